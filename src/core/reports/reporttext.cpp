/*
 * Parses the brace fields of a report's texts and either fills them in, checks them against the
 * known tables, or collects the tables they name. walkText splits a text into literal pieces and
 * placeholders and hands each to two callbacks; filling, checking and collecting differ only in
 * those callbacks. A field reads the current row of an open table. A lookup uses one table's
 * current row to find a row in another, a value comes from what the screen handed, and aujourdhui
 * gives today's date. Filters use stored values with doubled quotes instead of displayed ones.
 */
#include "reporttext.h"

#include "core/data/clock.h"
#include "core/data/fieldvalue.h"
#include "core/data/formats.h"
#include "core/data/schema.h"
#include "core/data/table.h"
#include "core/data/where.h"
#include "core/reports/reporttables.h"

namespace tavelo {

namespace {

// One field of a text, between braces.
struct Placeholder
{
    // The syntax of each kind, as parsePlaceholder reads it: {aujourdhui}, {=name}, {T.f} and
    // {T[m=U.g].f}.
    enum class Kind { Field, Lookup, Value, Today } kind = Kind::Field;
    QString table;
    QString field;
    // Lookup: the row of `table` whose `matchField` equals `fromTable`.`fromField`.
    QString matchField;
    QString fromTable;
    QString fromField;
    QString value;
};

bool splitField(QStringView text, QString &table, QString &field)
{
    // The dot must have text on both sides: "T.f" gives T and f, while ".f", "T." and "Tf" fail;
    // only the first dot splits, so "a.b.c" gives a and "b.c".
    const qsizetype dot = text.indexOf(u'.');
    if (dot <= 0 || dot == text.size() - 1)
        return false;
    table = text.first(dot).toString();
    field = text.sliced(dot + 1).toString();
    return true;
}

std::optional<Placeholder> parsePlaceholder(QStringView inside, QString *error)
{
    Placeholder p;
    // The exact word is tested first, so aujourdhui is never read as a field.
    if (inside == u"aujourdhui") {
        p.kind = Placeholder::Kind::Today;
        return p;
    }
    if (inside.startsWith(u'=')) {
        p.kind = Placeholder::Kind::Value;
        p.value = inside.sliced(1).toString();
        // An empty name after "=" falls through to the error below.
        if (!p.value.isEmpty())
            return p;
    } else if (const qsizetype open = inside.indexOf(u'['); open > 0) {
        const qsizetype close = inside.indexOf(u']', open);
        const qsizetype eq = inside.indexOf(u'=', open);
        p.kind = Placeholder::Kind::Lookup;
        p.table = inside.first(open).toString();
        // The text needs "[" before "=" before "]", with a dot right after "]". For example,
        // Cours[Code=Paiement.Cours].Nom gives table Cours, matchField Code, source Paiement.Cours
        // and field Nom. A malformed lookup goes to the error and is not retried as a plain field.
        if (close > eq && eq > open && close + 1 < inside.size() && inside[close + 1] == u'.') {
            p.matchField = inside.sliced(open + 1, eq - open - 1).toString();
            p.field = inside.sliced(close + 2).toString();
            if (splitField(inside.sliced(eq + 1, close - eq - 1), p.fromTable, p.fromField)
                && !p.field.isEmpty())
                return p;
        }
    } else if (splitField(inside, p.table, p.field)) {
        return p;
    }
    *error = QStringLiteral("champ à remplir incompris : {%1}").arg(inside);
    return std::nullopt;
}

bool checkField(const QString &table, const QString &field, QString *error)
{
    const TableDef *def = reportTable(table);
    if (!def) {
        *error = QStringLiteral("table inconnue : %1").arg(table);
        return false;
    }
    if (def->fieldIndex(field) < 0) {
        *error = QStringLiteral("champ inconnu : %1.%2").arg(table, field);
        return false;
    }
    return true;
}

bool checkPlaceholder(const Placeholder &p, QString *error)
{
    switch (p.kind) {
    case Placeholder::Kind::Field:
        return checkField(p.table, p.field, error);
    case Placeholder::Kind::Lookup:
        // The chain stops at the first unknown name, so error holds only that fault.
        return checkField(p.table, p.field, error) && checkField(p.table, p.matchField, error)
            && checkField(p.fromTable, p.fromField, error);
    default:
        return true;
    }
}

// Calls `each` for the literal pieces and the fields of a text in order.
template<typename Literal, typename Field>
bool walkText(const QString &text, QString *error, Literal literal, Field field)
{
    qsizetype at = 0;
    while (at < text.size()) {
        const qsizetype open = text.indexOf(u'{', at);
        if (open < 0) {
            literal(QStringView(text).sliced(at));
            break;
        }
        // The closing brace is the first one after the opening brace, so fields cannot nest: in
        // "{a{b}c}" the field read is "a{b".
        const qsizetype close = text.indexOf(u'}', open);
        if (close < 0) {
            *error = QStringLiteral("accolade non fermée dans « %1 »").arg(text);
            return false;
        }
        // The literal before the brace is passed even when it is empty, as at the very start of a
        // text.
        literal(QStringView(text).sliced(at, open - at));
        const auto p
            = parsePlaceholder(QStringView(text).sliced(open + 1, close - open - 1), error);
        // A bad placeholder, or a field callback returning false, stops the walk; pieces already
        // handed to the callbacks stay with the caller.
        if (!p || !field(*p))
            return false;
        at = close + 1;
    }
    return true;
}

QString currentText(Table *table, const QString &field)
{
    if (!table || table->RecordCount() == 0)
        return {};
    const int index = table->fieldIndex(field);
    if (index < 0)
        return {};
    // Formats the current row's value the way the field's definition displays it.
    return formatForDisplay(table->def().fields[size_t(index)], table->value(index));
}

QString storedText(Table *table, const QString &field)
{
    if (!table || table->RecordCount() == 0)
        return {};
    const int index = table->fieldIndex(field);
    if (index < 0)
        return {};
    // Quotes are doubled, so O'Neil becomes O''Neil and stays inside a quoted value of the filter.
    return table->value(index).toString().replace(u'\'', QStringLiteral("''"));
}

} // namespace

QString formatHandedValue(const QVariant &value)
{
    // Dates and date-times both show only the date; a Double is shown as money, while an integer
    // is shown as plain digits.
    switch (value.typeId()) {
    case QMetaType::QDate:
        return formatDate(value.toDate());
    case QMetaType::QDateTime:
        return formatDate(value.toDateTime().date());
    case QMetaType::Double:
        return formatMoney(value.toDouble());
    default:
        return value.toString();
    }
}

namespace {

QString fill(const QString &text, const ReportSources &sources, bool forFilter)
{
    QString out;
    QString error;
    auto table = [&sources](const QString &name) {
        return sources.table ? sources.table(name) : nullptr;
    };
    // The walk's error is kept in a local and dropped. With an unclosed brace, the output stops at
    // the end of the last complete field.
    walkText(
        text, &error, [&out](QStringView piece) { out += piece; },
        [&](const Placeholder &p) {
            switch (p.kind) {
            case Placeholder::Kind::Today:
                out += formatDate(Clock::today());
                break;
            case Placeholder::Kind::Value:
                // A name that was not handed gives an invalid QVariant, whose text is empty.
                out += formatHandedValue(sources.values.value(p.value));
                break;
            case Placeholder::Kind::Field:
                out += forFilter ? storedText(table(p.table), p.field)
                                 : currentText(table(p.table), p.field);
                break;
            case Placeholder::Kind::Lookup: {
                Table *from = table(p.fromTable);
                Table *in = table(p.table);
                // Any missing table or row leaves this field empty instead of failing the whole
                // text.
                if (!from || !in || from->RecordCount() == 0)
                    break;
                const QVariant key = from->value(QStringView(p.fromField));
                if (key.isNull())
                    break;
                // The match field is compared with the source row's key as text, and findValue
                // reads p.field under that condition.
                const Where where = where::like(p.matchField, key.toString());
                const int index = in->fieldIndex(p.field);
                if (index >= 0)
                    out += formatForDisplay(in->def().fields[size_t(index)],
                                            in->findValue(where, p.field));
                break;
            }
            }
            // Always true: once a field has parsed, filling never stops on it.
            return true;
        });
    return out;
}

} // namespace

QString fillReportText(const QString &text, const ReportSources &sources)
{
    return fill(text, sources, false);
}

QString fillReportFilter(const QString &text, const ReportSources &sources)
{
    return fill(text, sources, true);
}

void tablesNamedIn(const QString &text, QStringList &tables)
{
    QString error;
    // Field, Today and Value placeholders leave fromTable or both names empty, and the empty check
    // skips those.
    auto add = [&tables](const QString &name) {
        if (!name.isEmpty() && !tables.contains(name))
            tables << name;
    };
    walkText(
        text, &error, [](QStringView) {},
        [&add](const Placeholder &p) {
            add(p.table);
            add(p.fromTable);
            return true;
        });
}

bool checkReportText(const QString &text, QString *error)
{
    // Checks both the brace syntax and the schema names, stopping at the first fault.
    return walkText(
        text, error, [](QStringView) {},
        [error](const Placeholder &p) { return checkPlaceholder(p, error); });
}

} // namespace tavelo
