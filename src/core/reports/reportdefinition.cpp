/*
 * Turns a report definition's JSON into a ReportDefinition and checks it against the schema before
 * anything prints. parseReportDefinition reads the top-level keys, then the badge and each block,
 * through a Reader. The Reader's helpers fill the structs in place and keep only the first
 * failure, as a French message naming the file. The parse stops before the next block once an
 * error exists and returns nullopt with that message. loadReportDefinition reads a file and passes
 * its bytes and path to the parser, and tablesOfReport lists the tables a parsed definition reads.
 */
#include "reportdefinition.h"

#include "core/data/schema.h"
#include "reportcatalogue.h"
#include "reporttables.h"
#include "reporttext.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tavelo {

namespace {

// Holds the file name for messages and the first error met. Every check returns false on failure,
// so a caller can return its result directly, and parseReportDefinition tests error() between
// steps.
class Reader
{
public:
    explicit Reader(const QString &fileName)
        : m_file(fileName)
    {
    }

    // Only the first reason is kept: a later call still returns false but leaves the message as it
    // was, so the user sees the earliest mistake in the file.
    bool fail(const QString &why)
    {
        if (m_error.isEmpty())
            m_error = QStringLiteral("La définition d'état « %1 » est incorrecte : %2.")
                          .arg(m_file, why);
        return false;
    }
    QString error() const { return m_error; }

    // A text that may hold fields to fill in: checked against the schema now, so that a typing
    // mistake is reported before anything prints.
    QString text(const QJsonObject &o, const QString &key)
    {
        const QJsonValue v = o.value(key);
        // A missing key gives an empty text, which callers treat as not given. A wrong type, or a
        // text that checkReportText rejects, is recorded, yet the text is still returned so
        // parsing can go on.
        if (v.isUndefined())
            return {};
        if (!v.isString()) {
            fail(QStringLiteral("« %1 » doit être un texte").arg(key));
            return {};
        }
        QString why;
        if (!checkReportText(v.toString(), &why))
            fail(why);
        return v.toString();
    }

    bool table(const QString &name)
    {
        // An unknown name makes reportTable return no definition; the conditional lets the failure
        // itself be the return value.
        return reportTable(name) ? true : fail(QStringLiteral("table inconnue : %1").arg(name));
    }

    bool column(const QJsonValue &v, const QString &tableName, ReportColumn &c)
    {
        const QJsonObject o = v.toObject();
        c.field = o.value(u"champ").toString();
        // def is not tested for null here: block() calls table() on the same name before reading
        // the columns and returns when it fails.
        const TableDef *def = reportTable(tableName);
        if (c.field.isEmpty() || def->fieldIndex(c.field) < 0)
            return fail(
                QStringLiteral("colonne sans champ connu de %1 : « %2 »").arg(tableName, c.field));
        // The title falls back on the field name and the width on 10. Widths are shares of the
        // list's room, so a column without largeur beside one with 20 gets a third of the room.
        c.title = o.value(u"titre").toString(c.field);
        c.width = o.value(u"largeur").toDouble(10);
        if (c.width <= 0)
            return fail(QStringLiteral("largeur nulle pour la colonne %1").arg(c.field));
        const QString align = o.value(u"aligne").toString();
        // alignGiven records whether the file chose an alignment. When it did not, the renderers
        // right-align numeric fields instead of using the left alignment set below.
        c.alignGiven = !align.isEmpty();
        if (align == u"droite")
            c.align = Qt::AlignRight;
        else if (align == u"centre")
            c.align = Qt::AlignHCenter;
        else if (align.isEmpty() || align == u"gauche")
            c.align = Qt::AlignLeft;
        else
            return fail(QStringLiteral("alignement « %1 » : gauche, centre ou droite").arg(align));
        c.total = o.value(u"total").toBool(false);
        return true;
    }

    bool pairs(const QJsonValue &v, ReportBlock &b)
    {
        // An empty list is accepted and gives a block without lines. Only the value of each pair
        // is checked as a text with fields; the label prints as written.
        if (!v.isArray())
            return fail(
                QStringLiteral("« lignes » doit être une liste de paires [libellé, valeur]"));
        for (const QJsonValue &line : v.toArray()) {
            const QJsonArray pair = line.toArray();
            if (pair.size() != 2 || !pair[0].isString() || !pair[1].isString())
                return fail(QStringLiteral("chaque ligne est une paire [libellé, valeur]"));
            QString why;
            if (!checkReportText(pair[1].toString(), &why))
                return fail(why);
            b.lines.emplace_back(pair[0].toString(), pair[1].toString());
        }
        return true;
    }

    bool boxes(const QJsonValue &v, ReportBlock &b)
    {
        if (!v.isArray() || v.toArray().isEmpty())
            return fail(QStringLiteral("« cases » doit être une liste de titres, un par séance"));
        for (const QJsonValue &box : v.toArray()) {
            QString why;
            // When box is not a string, checkReportText is never reached and why stays empty,
            // which picks the generic message; otherwise why carries the checker's reason.
            if (!box.isString() || !checkReportText(box.toString(), &why))
                return fail(why.isEmpty() ? QStringLiteral("chaque case a un titre") : why);
            b.boxes << box.toString();
        }
        return true;
    }

    bool block(const QJsonValue &v, ReportBlock &b)
    {
        if (!v.isObject())
            return fail(QStringLiteral("chaque bloc est un objet"));
        const QJsonObject o = v.toObject();
        // Condition and title are read for every kind. text() records their errors without
        // returning them, which is why the block ends by testing m_error.
        b.condition = text(o, QStringLiteral("si"));
        b.title = text(o, QStringLiteral("titre"));
        // The first of these keys present sets the kind, in this order, so an object holding both
        // texte and tableau is a Text block and its table keys are ignored.
        if (o.contains(u"texte")) {
            b.kind = ReportBlock::Kind::Text;
            b.text = text(o, QStringLiteral("texte"));
        } else if (o.contains(u"signature")) {
            b.kind = ReportBlock::Kind::Signature;
            b.text = text(o, QStringLiteral("signature"));
        } else if (o.contains(u"tableau") || o.contains(u"présence")) {
            // présence wins over tableau when both are given, and its box titles are checked
            // before the table name.
            const bool sheet = o.contains(u"présence");
            b.kind = sheet ? ReportBlock::Kind::Attendance : ReportBlock::Kind::Table;
            b.table = o.value(sheet ? u"présence" : u"tableau").toString();
            if (sheet && !boxes(o.value(u"cases"), b))
                return false;
            if (!table(b.table))
                return false;
            b.where = text(o, QStringLiteral("où"));
            // A list without vide prints the shared no-information text when it has no rows.
            b.empty = o.value(u"vide").toString(NoInformationText.toString());
            b.count = o.value(u"compte").toString();
            const QJsonArray columns = o.value(u"colonnes").toArray();
            if (columns.isEmpty())
                return fail(QStringLiteral("tableau %1 sans colonnes").arg(b.table));
            for (const QJsonValue &c : columns) {
                // The column is appended before it is filled so column() writes straight into the
                // vector. On failure the half-filled entry stays, but the whole parse then returns
                // nullopt.
                b.columns.emplace_back();
                if (!column(c, b.table, b.columns.back()))
                    return false;
            }
        } else if (o.contains(u"fiche")) {
            b.kind = ReportBlock::Kind::Card;
            // Card and Amounts return at once. An error already recorded for si or titre is still
            // in m_error, and parseReportDefinition checks it after the loop.
            return pairs(o.value(u"fiche"), b);
        } else if (o.contains(u"montants")) {
            b.kind = ReportBlock::Kind::Amounts;
            return pairs(o.value(u"montants"), b);
        } else {
            return fail(QStringLiteral("bloc sans « texte », « tableau », « présence », "
                                       "« fiche », « montants » ni « signature »"));
        }
        // Table and Attendance blocks end here. A bad si, titre, texte or où recorded by text()
        // makes the block fail even though each step went on.
        return m_error.isEmpty();
    }

    bool badge(const QJsonValue &v, const QString &tableName, ReportBadge &b)
    {
        const QJsonObject o = v.toObject();
        const TableDef *def = reportTable(tableName);
        // Checks one badge field name against the report's table. An empty optional name passes.
        // def is tested too, so an unknown table fails each required field instead of being
        // dereferenced.
        auto field = [&](const QString &name, bool required) {
            if (name.isEmpty() && !required)
                return true;
            return def && def->fieldIndex(name) >= 0
                ? true
                : fail(QStringLiteral("badge : champ inconnu de %1 : « %2 »").arg(tableName, name));
        };
        b.title = o.value(u"titre").toString();
        b.photo = o.value(u"photo").toString();
        b.name = o.value(u"nom").toString();
        b.number = o.value(u"numéro").toString();
        if (!field(b.photo, false) || !field(b.name, true) || !field(b.number, true))
            return false;
        for (const QJsonValue &line : o.value(u"lignes").toArray()) {
            const QJsonArray pair = line.toArray();
            // A value that is not a string converts to an empty name, which fails as a required
            // field, so the pair message covers it.
            if (pair.size() != 2 || !pair[0].isString() || !field(pair[1].toString(), true))
                return fail(QStringLiteral("badge : chaque ligne est une paire [libellé, champ]"));
            b.lines.emplace_back(pair[0].toString(), pair[1].toString());
        }
        return true;
    }

private:
    QString m_file;
    QString m_error;
};

} // namespace

std::optional<ReportDefinition> parseReportDefinition(const QByteArray &json,
                                                      const QString &fileName, QString *error)
{
    Reader r(fileName);
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isObject()) {
        const int line = int(json.left(parseError.offset).count('\n')) + 1;
        r.fail(parseError.error != QJsonParseError::NoError
                   ? QStringLiteral("ligne %1 : %2").arg(line).arg(parseError.errorString())
                   : QStringLiteral("le fichier doit contenir un objet { … }"));
        *error = r.error();
        return std::nullopt;
    }
    const QJsonObject o = doc.object();
    ReportDefinition d;
    // The name is the file name without its last suffix: recu.json gives recu, and a.b.json gives
    // a.b.
    d.name = QFileInfo(fileName).completeBaseName();
    d.title = r.text(o, QStringLiteral("titre"));
    d.subtitle = r.text(o, QStringLiteral("sous-titre"));
    const QString orientation = o.value(u"orientation").toString(QStringLiteral("portrait"));
    if (orientation != u"portrait" && orientation != u"paysage")
        r.fail(QStringLiteral("orientation « %1 » : portrait ou paysage").arg(orientation));
    // Any value other than paysage gives portrait, including a rejected one whose error is already
    // recorded.
    d.landscape = orientation == u"paysage";
    d.table = o.value(u"table").toString();
    if (d.table.isEmpty())
        r.fail(QStringLiteral("« table » manque : la table dont les lignes s'impriment"));
    else
        r.table(d.table);
    const QJsonArray blocks = o.value(u"blocs").toArray();
    // A badge is parsed only while no error is recorded, so its table has been found valid. With a
    // badge, blocks may be absent, but any that are given are still parsed below.
    if (o.contains(u"badge") && r.error().isEmpty()) {
        d.badge.emplace();
        r.badge(o.value(u"badge"), d.table, *d.badge);
    } else if (blocks.isEmpty())
        r.fail(QStringLiteral("« blocs » manque ou est vide"));
    for (const QJsonValue &v : blocks) {
        // fail would keep the first message anyway; stopping here skips parsing blocks whose
        // result will be thrown away.
        if (!r.error().isEmpty())
            break;
        d.blocks.emplace_back();
        r.block(v, d.blocks.back());
    }
    if (!r.error().isEmpty()) {
        *error = r.error();
        return std::nullopt;
    }
    return d;
}

QStringList tablesOfReport(const ReportDefinition &d)
{
    // The report's own table comes first. Tables named by field references in the texts follow,
    // then each block's list table not yet present. Column fields, count texts and badge fields
    // are not walked.
    QStringList tables{d.table};
    tablesNamedIn(d.title, tables);
    tablesNamedIn(d.subtitle, tables);
    for (const ReportBlock &b : d.blocks) {
        if (!b.table.isEmpty() && !tables.contains(b.table))
            tables << b.table;
        for (const QString *text : {&b.condition, &b.title, &b.text, &b.where, &b.empty})
            tablesNamedIn(*text, tables);
        for (const auto &line : b.lines)
            tablesNamedIn(line.second, tables);
        for (const QString &box : b.boxes)
            tablesNamedIn(box, tables);
    }
    return tables;
}

std::optional<ReportDefinition> loadReportDefinition(const QString &path, QString *error)
{
    QFile file(path);
    // Checked before opening so a missing file gets its own message rather than the open error.
    if (!file.exists()) {
        *error = QStringLiteral("La définition d'état « %1 » est introuvable.").arg(path);
        return std::nullopt;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("La définition d'état « %1 » ne peut pas être lue : %2")
                     .arg(path, file.errorString());
        return std::nullopt;
    }
    // The full path, not just the name, goes into the parser's error messages.
    return parseReportDefinition(file.readAll(), path, error);
}

} // namespace tavelo
