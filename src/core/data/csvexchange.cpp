#include "csvexchange.h"

#include "fieldvalue.h"
#include "table.h"

#include <QStringList>

namespace tavelo {

namespace {

QString quoted(const QString &text)
{
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n')
        && !text.contains(u'\r'))
        return text;
    QString q = text;
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

struct Record
{
    QStringList fields;
    int line = 0; // where the record starts, counting from 1
};

// RFC 4180 records; a quoted field may hold commas, quotes and line breaks.
bool readRecords(const QString &text, std::vector<Record> &records, QString *error)
{
    qsizetype i = 0;
    int line = 1;
    const qsizetype n = text.size();
    while (i < n) {
        Record record;
        record.line = line;
        QString field;
        bool atFieldStart = true;
        bool endOfRecord = false;
        while (!endOfRecord) {
            if (i >= n) {
                record.fields << field;
                break;
            }
            const QChar c = text[i];
            if (atFieldStart && c == u'"') {
                const int startLine = line;
                ++i;
                for (;;) {
                    if (i >= n) {
                        *error = QStringLiteral("Ligne %1 : guillemet fermant manquant.")
                                     .arg(startLine);
                        return false;
                    }
                    if (text[i] == u'"') {
                        if (i + 1 < n && text[i + 1] == u'"') {
                            field += u'"';
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    if (text[i] == u'\n')
                        ++line;
                    field += text[i++];
                }
                atFieldStart = false;
                if (i < n && text[i] != u',' && text[i] != u'\r' && text[i] != u'\n') {
                    *error
                        = QStringLiteral("Ligne %1 : texte après un guillemet fermant.").arg(line);
                    return false;
                }
                continue;
            }
            if (c == u',') {
                record.fields << field;
                field.clear();
                atFieldStart = true;
                ++i;
            } else if (c == u'\r' || c == u'\n') {
                record.fields << field;
                if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
                    ++i;
                ++i;
                ++line;
                endOfRecord = true;
            } else {
                field += c;
                atFieldStart = false;
                ++i;
            }
        }
        // A blank line carries no row.
        if (!(record.fields.size() == 1 && record.fields.front().isEmpty()))
            records.push_back(std::move(record));
    }
    return true;
}

} // namespace

QByteArray exportCsv(const Table &table)
{
    const auto &fields = table.def().fields;
    QString out;
    QStringList header;
    for (const FieldDef &f : fields)
        header << quoted(f.name.toString());
    out += header.join(u',') + QStringLiteral("\r\n");
    QStringList cells;
    for (int row = 0; row < table.RecordCount(); ++row) {
        cells.clear();
        for (size_t f = 0; f < fields.size(); ++f)
            cells << quoted(plainText(fields[f], table.valueAt(row, int(f))));
        out += cells.join(u',') + QStringLiteral("\r\n");
    }
    return out.toUtf8();
}

int importCsv(Table &table, const QByteArray &csv, QString *error)
{
    QString text = QString::fromUtf8(csv);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    std::vector<Record> records;
    if (!readRecords(text, records, error))
        return -1;
    if (records.empty()) {
        *error = QStringLiteral("Ligne 1 : la ligne d'en-tête avec les noms des champs manque.");
        return -1;
    }
    const TableDef &def = table.def();
    const Record &header = records.front();
    std::vector<int> target; // schema field per CSV column, -1 to skip
    for (const QString &name : header.fields) {
        const int field = def.fieldIndex(name.trimmed());
        if (field < 0) {
            *error = QStringLiteral("Ligne %1 : le champ « %2 » n'existe pas dans la table « %3 ».")
                         .arg(header.line)
                         .arg(name, table.name());
            return -1;
        }
        for (int earlier : target) {
            if (earlier == field) {
                *error = QStringLiteral("Ligne %1 : le champ « %2 » est nommé deux fois.")
                             .arg(header.line)
                             .arg(name);
                return -1;
            }
        }
        const FieldType type = def.fields[size_t(field)].type;
        target.push_back(type == FieldType::AutoIncrement || type == FieldType::Blob ? -1 : field);
    }

    std::vector<std::vector<QVariant>> rows;
    rows.reserve(records.size() - 1);
    for (size_t r = 1; r < records.size(); ++r) {
        const Record &record = records[r];
        if (record.fields.size() != header.fields.size()) {
            *error = QStringLiteral("Ligne %1 : %2 valeurs pour %3 champs.")
                         .arg(record.line)
                         .arg(record.fields.size())
                         .arg(header.fields.size());
            return -1;
        }
        std::vector<QVariant> row(def.fields.size());
        for (qsizetype c = 0; c < record.fields.size(); ++c) {
            const int field = target[size_t(c)];
            if (field < 0)
                continue;
            const FieldDef &fd = def.fields[size_t(field)];
            const QString &cell = record.fields[c];
            // An empty cell is an empty field; a text keeps its spaces as written.
            const QVariant raw = cell.isEmpty() ? QVariant() : QVariant(cell);
            QString message;
            if (!toFieldValue(fd, raw, &row[size_t(field)], &message)) {
                *error = QStringLiteral("Ligne %1, champ « %2 » : %3")
                             .arg(record.line)
                             .arg(fd.name.toString(), message);
                return -1;
            }
        }
        rows.push_back(std::move(row));
    }
    if (!table.appendRows(rows)) {
        *error = table.lastError();
        return -1;
    }
    return int(rows.size());
}

} // namespace tavelo
