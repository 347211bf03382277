/*
 * Turns the journal screen's inputs into a condition, a caption and a list of accounts. It also
 * fills JournalView with a copy of the journal rows that condition keeps. JournalView owns its own
 * Table. show() first binds the condition to the journal's definition, then visits the matching
 * rows and copies each field's raw value into fresh columns, which the view adopts in one step.
 * The sort set in the constructor orders whatever is adopted.
 */
#include "core/journal/journalfilter.h"

#include "core/data/column.h"
#include "core/data/fields.h"
#include "core/data/fieldvalue.h"
#include "core/data/schema.h"
#include "core/data/table.h"

#include <QCollator>
#include <algorithm>
#include <set>

namespace tavelo {

namespace J = fields::JournalOperations;

namespace {

// One empty column per field, in the definition's order and with its type, so column f lines up
// with field f.
std::vector<Column> emptyColumns(const TableDef &def)
{
    std::vector<Column> columns;
    for (const FieldDef &f : def.fields)
        columns.emplace_back(f.type);
    return columns;
}

} // namespace

Where journalCondition(const JournalFilter &filter)
{
    Where condition;
    // Each filled input adds one more condition joined by and. With nothing filled, the default
    // Where is returned unchanged.
    if (filter.from.isValid())
        condition = condition && where::from(J::Date, filter.from);
    if (filter.until.isValid())
        condition = condition && where::until(J::Date, filter.until);
    if (!filter.account.isEmpty())
        condition = condition && where::equals(J::Compte, filter.account);
    if (!filter.kind.isEmpty())
        condition = condition && where::equals(J::Genre, filter.kind);
    // Text made only of spaces narrows nothing.
    const QString text = filter.text.trimmed();
    if (!text.isEmpty())
        condition = condition && where::contains(J::Detail, text);
    return condition;
}

QString describeJournalFilter(const JournalFilter &filter)
{
    QStringList parts;
    if (filter.from.isValid() && filter.until.isValid())
        parts
            << QStringLiteral("Du %1 au %2").arg(formatDate(filter.from), formatDate(filter.until));
    else if (filter.from.isValid())
        parts << QStringLiteral("À partir du %1").arg(formatDate(filter.from));
    else if (filter.until.isValid())
        parts << QStringLiteral("Jusqu'au %1").arg(formatDate(filter.until));
    if (!filter.account.isEmpty())
        parts << QStringLiteral("Compte : %1").arg(filter.account);
    if (!filter.kind.isEmpty())
        parts << QStringLiteral("Opération : %1").arg(filter.kind);
    if (!filter.text.trimmed().isEmpty())
        parts << QStringLiteral("Détail contenant « %1 »").arg(filter.text.trimmed());
    return parts.join(QStringLiteral(" · "));
}

bool isJournalPeriod(const QDate &from, const QDate &until)
{
    // An open bound on either side always makes a valid period, and equal dates keep that one day.
    return !from.isValid() || !until.isValid() || from <= until;
}

QStringList journalAccounts(const Table &journal)
{
    const int field = journal.fieldIndex(J::Compte);
    std::set<QString> seen;
    journal.visit(Where(), [&](const RowRef &row) {
        const QString account = row.value(field).toString();
        if (!account.isEmpty())
            seen.insert(account);
        return true;
    });
    QStringList accounts(seen.begin(), seen.end());
    // A French, case-insensitive collator puts accented names with their base letter. A plain
    // QString comparison would put É after z.
    QCollator collator(QLocale(QLocale::French));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(accounts.begin(), accounts.end(), collator);
    return accounts;
}

JournalView::JournalView(Store &store)
    : m_table(std::make_unique<Table>(store, *Schema::table(tables::JournalOperations)))
{
    m_table->adopt(emptyColumns(m_table->def()));
    // The highest Code is listed first.
    m_table->SetSort(J::Code.toString() + QStringLiteral(" DESC"));
}

JournalView::~JournalView() = default;

bool JournalView::show(const Table &journal, const JournalFilter &filter, QString *error)
{
    const Where condition = journalCondition(filter);
    QString why;
    // A failed bind returns before the view's columns are touched, so the view keeps the rows it
    // already showed.
    if (!condition.bind(journal.def(), &why)) {
        if (error)
            *error = why;
        return false;
    }
    std::vector<Column> columns = emptyColumns(journal.def());
    journal.visit(condition, [&](const RowRef &row) {
        for (size_t f = 0; f < columns.size(); ++f)
            columns[f].appendRaw(journal.column(int(f)).raw(row.index()));
        return true;
    });
    m_table->adopt(std::move(columns));
    return true;
}

} // namespace tavelo
