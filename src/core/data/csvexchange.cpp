/*
 * Converts tables to and from CSV: UTF-8 text, RFC 4180 quoting and CRLF line ends. On export,
 * each row reaches CsvWriter through a callback that gives a field's raw value, either from an
 * open Table's columns or from rows the Store streams. On import, CsvReader splits the input into
 * byte fields. decodeCell then checks and decodes each one, and readRows maps the header to schema
 * fields, converts every line to typed values and passes each row to a sink. Depending on the
 * caller, that sink feeds a Store bulk insert or collects rows for Table::appendRows.
 */
#include "csvexchange.h"

#include "fieldvalue.h"
#include "numbertext.h"
#include "store.h"
#include "table.h"

#include <QBuffer>
#include <QStringDecoder>
#include <QStringList>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

namespace tavelo {

namespace {

// Writes the text as is unless it holds a comma, quote, CR or LF. Otherwise it wraps the text in
// quotes and doubles each inner quote, so say "hi" becomes "say ""hi""".
void appendQuoted(std::string &out, std::string_view text)
{
    // One pass over the bytes: find_first_of asks memchr once a byte.
    const bool plain = std::none_of(text.begin(), text.end(), [](char c) {
        return c == ',' || c == '"' || c == '\n' || c == '\r';
    });
    if (plain) {
        out += text;
        return;
    }
    out += '"';
    for (const char c : text) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

// Whether the bytes are UTF-8 as Qt's decoder reads it without replacing anything.
bool isValidUtf8(std::string_view text)
{
    // Walks the bytes one sequence at a time. It refuses lead bytes 0x80–0xC1 and 0xF5–0xFF,
    // truncated sequences, bad continuation bytes, overlong forms, surrogates and code points
    // above 0x10FFFF.
    for (size_t i = 0; i < text.size();) {
        const auto b = uint8_t(text[i]);
        if (b < 0x80) {
            ++i;
            continue;
        }
        size_t length = 0;
        uint32_t code = 0;
        if (b >= 0xC2 && b <= 0xDF) {
            length = 2;
            code = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            code = b & 0x0F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            code = b & 0x07;
        } else {
            return false;
        }
        if (i + length > text.size())
            return false;
        for (size_t k = 1; k < length; ++k) {
            const auto next = uint8_t(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        // ED A0 80 decodes to 0xD800, a surrogate, and is refused here. E0 80 80 decodes to 0, an
        // overlong form, and is refused too.
        if ((length == 3 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF)))
            || (length == 4 && (code < 0x10000 || code > 0x10FFFF)))
            return false;
        i += length;
    }
    return true;
}

void appendTwoDigits(std::string &out, int value)
{
    // The caller passes values from 0 to 99, so both digits are single characters.
    out += char('0' + value / 10);
    out += char('0' + value % 10);
}

// One value as plainText() writes it, straight from a column or from the engine: no QVariant,
// and dates without the locale machinery.
void appendCell(std::string &out, FieldType type, const RawValue &v)
{
    // A null value leaves the cell empty, whatever the type.
    if (v.null)
        return;
    // The largest finite double has 309 integer digits in fixed form, so 400 bytes hold any fixed
    // result.
    char buffer[400];
    switch (type) {
    case FieldType::AutoIncrement:
    case FieldType::Integer:
        out.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, v.integer).ptr);
        return;
    case FieldType::Boolean:
        out += v.integer != 0 ? '1' : '0';
        return;
    case FieldType::Float:
        // NaN is written as an empty cell, like null.
        if (std::isnan(v.real))
            return;
        if (v.real == 0) {
            out += '0'; // and never "-0"
            return;
        }
        out.append(
            buffer,
            std::to_chars(buffer, buffer + sizeof buffer, v.real, std::chars_format::fixed).ptr);
        return;
    // The day is a Julian day number. For 5 March 2024 the output is 05/03/2024, and the year goes
    // out as 20 then 24.
    case FieldType::DateTime: {
        int y = 0, m = 0, d = 0;
        const QDate date = QDate::fromJulianDay(v.day);
        date.getDate(&y, &m, &d);
        // The two pairs of digits only cover four-digit years, so other years go through
        // formatDate instead.
        if (y < 1000 || y > 9999) {
            out += formatDate(date).toStdString();
            return;
        }
        appendTwoDigits(out, d);
        out += '/';
        appendTwoDigits(out, m);
        out += '/';
        appendTwoDigits(out, y / 100);
        appendTwoDigits(out, y % 100);
        return;
    }
    // Invalid bytes are decoded and re-encoded by Qt, so each bad sequence becomes U+FFFD in the
    // output.
    case FieldType::Text:
    case FieldType::Memo:
        // Bytes another program stored out of UTF-8 are written as the text reads in Qt.
        if (isValidUtf8(v.bytes))
            appendQuoted(out, v.bytes);
        else
            appendQuoted(out,
                         QString::fromUtf8(v.bytes.data(), qsizetype(v.bytes.size()))
                             .toUtf8()
                             .toStdString());
        return;
    // Blob cells stay empty, though the comma still separates them.
    case FieldType::Blob:
        return;
    }
}

// Writes the list a line at a time, in blocks, whoever hands the lines over. Held blocks go out
// only once every line is made: a read that fails halfway then writes nothing, as a list made
// from rows already in memory never does.
class CsvWriter
{
public:
    // WriteAtOnce writes each full block as soon as it is ready. HoldUntilDone keeps every block
    // in memory until flush.
    enum class Blocks { WriteAtOnce, HoldUntilDone };

    // Builds the header line at once, so it is the first bytes written or held. The writer keeps a
    // reference to the definition's fields, so the definition must outlive it.
    CsvWriter(const TableDef &def, QIODevice &out, Blocks blocks = Blocks::WriteAtOnce)
        : m_fields(def.fields)
        , m_out(out)
        , m_hold(blocks == Blocks::HoldUntilDone)
    {
        for (size_t f = 0; f < m_fields.size(); ++f) {
            if (f > 0)
                m_text += ',';
            appendQuoted(m_text, m_fields[f].name.toString().toUtf8().toStdString());
        }
        m_text += "\r\n";
    }

    // valueAt(f) must return the RawValue of field f for the current row. This returns false only
    // when a write in WriteAtOnce mode fails.
    template<typename ValueAt> bool line(ValueAt valueAt)
    {
        for (size_t f = 0; f < m_fields.size(); ++f) {
            if (f > 0)
                m_text += ',';
            // A password, even hashed, is not handed to whoever reads the list.
            if (!m_fields[f].secret)
                appendCell(m_text, m_fields[f].type, valueAt(f));
        }
        m_text += "\r\n";
        // Text is gathered until it passes 65536 bytes and only then written or set aside.
        if (m_text.size() <= (1 << 16))
            return true;
        if (!m_hold)
            return flush();
        m_held.push_back(std::move(m_text));
        m_text = std::string();
        return true;
    }

    // Appends the pending text to the held blocks and writes them in order. After the first failed
    // write, later blocks are skipped, and empty blocks are never written.
    bool flush()
    {
        m_held.push_back(std::move(m_text));
        m_text = std::string();
        bool written = true;
        for (const std::string &block : m_held) {
            written = written
                && (block.empty() || m_out.write(block.data(), qint64(block.size())) >= 0);
        }
        m_held.clear();
        return written;
    }

private:
    const std::vector<FieldDef> &m_fields;
    QIODevice &m_out;
    const bool m_hold;
    std::string m_text;
    std::vector<std::string> m_held;
};

// RFC 4180 records read a block at a time; a quoted field may hold commas, quotes and line
// breaks. The separators are ASCII, so the bytes are split before any decoding.
class CsvReader
{
public:
    explicit CsvReader(QIODevice &input)
        : m_input(input)
    {
    }

    enum class Result { Record, End, Fault };

    // The next non-blank record, the line it starts on, and on a fault the column and the words.
    Result next(std::vector<QByteArray> &fields, int &line)
    {
        for (;;) {
            const Result r = read(fields, line);
            // A line with nothing on it reads as one empty unquoted field and is skipped. A line
            // holding only "" has a quoted field and is returned as a record.
            if (r != Result::Record || !(fields.size() == 1 && fields[0].isEmpty() && !m_quoted))
                return r;
        }
    }

    int faultColumn() const { return m_faultColumn; }
    int faultLine() const { return m_faultLine; }
    QString fault() const { return m_fault; }
    bool failedToRead() const { return m_readFailed; }

private:
    // Returns the next byte as 0–255, refilling the 1 MiB buffer when it runs dry. It returns -1
    // at end of input or after a failed read, and that end is sticky.
    int get()
    {
        if (m_pos == m_buffer.size()) {
            if (m_atEnd)
                return -1;
            m_buffer.resize(BlockSize);
            const qint64 got = m_input.read(m_buffer.data(), BlockSize);
            // A negative read leaves an empty buffer, so m_pos and the buffer size stay
            // consistent.
            m_buffer.resize(std::max<qint64>(got, 0));
            m_pos = 0;
            if (got <= 0) {
                m_atEnd = true;
                m_readFailed = got < 0;
                return -1;
            }
            if (m_first) {
                m_first = false;
                // A UTF-8 byte order mark is skipped only at the very start of the input. The
                // recursive call reads the next block if the first block held only the mark.
                if (m_buffer.startsWith("\xEF\xBB\xBF"))
                    m_pos = 3;
                return get();
            }
        }
        return uint8_t(m_buffer[m_pos++]);
    }

    // Looks at the next byte without taking it. At end of input nothing is pushed back.
    int peek()
    {
        const int c = get();
        if (c >= 0)
            --m_pos;
        return c;
    }

    Result faultAt(int column, int line, const QString &words)
    {
        m_faultColumn = column;
        m_faultLine = line;
        m_fault = words;
        return Result::Fault;
    }

    // Reads one record into fields as raw bytes, with quotes removed and doubled quotes undone.
    // line gets the line the record starts on.
    Result read(std::vector<QByteArray> &fields, int &line)
    {
        fields.clear();
        line = m_line;
        QByteArray field;
        m_quoted = false;
        enum { Start, Plain, Quoted, AfterQuote } state = Start;
        int quoteLine = m_line;
        auto endOfLine = [&](int c) {
            // CRLF counts as a single line end, and a lone CR or LF also ends a line.
            if (c == '\r' && peek() == '\n')
                get();
            ++m_line;
        };
        for (;;) {
            const int c = get();
            // The index of the field being read, which is the column that a fault reports.
            const int column = int(fields.size());
            switch (state) {
            case Start:
                // End of input after a trailing comma still reaches the end-of-record code through
                // Plain, giving a last empty field.
                if (c == -1 && fields.empty())
                    return Result::End;
                if (c == '"') {
                    state = Quoted;
                    m_quoted = true;
                    quoteLine = m_line;
                    continue;
                }
                state = Plain;
                [[fallthrough]];
            case Plain:
                if (c == '"') {
                    // For example, ab"c is refused: a quote may only open a field.
                    return faultAt(column, m_line,
                                   QStringLiteral("guillemet dans un champ sans guillemets ; "
                                                  "entourez le champ de guillemets et doublez "
                                                  "ceux qu'il contient."));
                }
                break;
            case Quoted:
                if (c == -1) {
                    return faultAt(column, quoteLine,
                                   QStringLiteral("guillemet fermant manquant."));
                }
                if (c == '"') {
                    // Two quotes inside a quoted field stand for one quote. A single quote closes
                    // the field.
                    if (peek() == '"') {
                        get();
                        field += '"';
                    } else {
                        state = AfterQuote;
                    }
                    continue;
                }
                // Line breaks inside a quoted field stay in its bytes but advance m_line, with
                // CRLF counted once at the LF. A later fault then names the right line.
                if (c == '\n' || (c == '\r' && peek() != '\n'))
                    ++m_line;
                field += char(c);
                continue;
            case AfterQuote:
                // After the closing quote only a comma, a line end or end of input may follow.
                if (c != -1 && c != ',' && c != '\r' && c != '\n') {
                    return faultAt(column, m_line,
                                   QStringLiteral("texte après le guillemet fermant."));
                }
                break;
            }
            if (c == ',') {
                fields.push_back(std::move(field));
                field = QByteArray();
                state = Start;
            } else if (c == -1 || c == '\r' || c == '\n') {
                if (c != -1)
                    endOfLine(c);
                fields.push_back(std::move(field));
                return Result::Record;
            } else {
                field += char(c);
            }
        }
    }

    static constexpr qint64 BlockSize = 1 << 20;
    QIODevice &m_input;
    QByteArray m_buffer;
    qsizetype m_pos = 0;
    bool m_first = true;
    bool m_atEnd = false;
    bool m_readFailed = false;
    bool m_quoted = false; // the last field read was quoted
    int m_line = 1;
    int m_faultColumn = 0;
    int m_faultLine = 0;
    QString m_fault;
};

// A cell's bytes as text, or why not: invalid UTF-8 (a spreadsheet saved in Windows-1252, most
// often) and control characters are refused. Line breaks pass only into a multi-line field.
bool decodeCell(QStringDecoder &decoder, const QByteArray &bytes, bool multiLine, QString &text,
                QString *why)
{
    bool ascii = true;
    for (const char b : bytes) {
        const auto u = uint8_t(b);
        if (u >= 0x80) {
            ascii = false;
        } else if ((u < 0x20 || u == 0x7F) && u != '\t'
                   && !(multiLine && (u == '\r' || u == '\n'))) {
            *why = u == '\r' || u == '\n'
                ? QStringLiteral("un saut de ligne dans un champ d'une seule ligne.")
                : QStringLiteral("caractère de contrôle interdit (code %1).").arg(u);
            return false;
        }
    }
    if (ascii) {
        // Pure ASCII reads the same in Latin-1 and UTF-8, so the decoder is skipped.
        text = QString::fromLatin1(bytes);
        return true;
    }
    // Each cell is decoded on its own, so no error state carries over from the previous cell.
    decoder.resetState();
    text = decoder.decode(bytes);
    if (decoder.hasError()) {
        *why = QStringLiteral("le texte n'est pas en UTF-8 (fichier enregistré dans un autre "
                              "codage, Windows-1252 par exemple) ; enregistrez-le en UTF-8.");
        return false;
    }
    for (const QChar c : std::as_const(text)) {
        // Unicode's own line and paragraph separators break a line as surely as a newline.
        if (!multiLine && (c.unicode() == 0x2028 || c.unicode() == 0x2029)) {
            *why = QStringLiteral("un saut de ligne dans un champ d'une seule ligne.");
            return false;
        }
        // C1 controls are checked after decoding, because in UTF-8 they are two-byte sequences (C2
        // 80 to C2 9F) that the byte scan passes.
        if (c.unicode() >= 0x80 && c.unicode() <= 0x9F) {
            *why = QStringLiteral("caractère de contrôle interdit (code %1).").arg(c.unicode());
            return false;
        }
    }
    return true;
}

using RowSink = std::function<bool(std::vector<QVariant> &row, QString *error)>;

// Reads, checks and converts every row, handing each to `sink`; -1 with `error` at the first
// fault.
qint64 readRows(const TableDef &def, QIODevice &input, QString *error, const ImportOptions &options,
                const RowSink &sink)
{
    CsvReader reader(input);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    std::vector<QByteArray> cells;
    QStringList names;
    auto columnName = [&](int column) {
        // The column's header text if one was decoded, otherwise a 1-based name such as "colonne
        // 3".
        return column < names.size() ? names[column] : QStringLiteral("colonne %1").arg(column + 1);
    };
    auto refuse = [&](int line, int column, const QString &why) {
        *error = QStringLiteral("Ligne %1, champ « %2 » : %3")
                     .arg(line)
                     .arg(excerpt(columnName(column)), why);
        return -1;
    };
    auto readFault = [&] {
        if (reader.failedToRead()) {
            *error = QStringLiteral("Lecture des lignes à importer impossible.");
            return -1;
        }
        return refuse(reader.faultLine(), reader.faultColumn(), reader.fault());
    };

    int line = 0;
    CsvReader::Result r = reader.next(cells, line);
    if (r == CsvReader::Result::Fault)
        return readFault();
    // An empty input, or one with only blank lines, has no header.
    if (r == CsvReader::Result::End) {
        *error = QStringLiteral("Ligne 1 : la ligne d'en-tête avec les noms des champs manque.");
        return -1;
    }
    std::vector<int> target; // schema field per CSV column, -1 to skip
    for (size_t c = 0; c < cells.size(); ++c) {
        QString name;
        QString why;
        if (!decodeCell(decoder, cells[c], false, name, &why))
            return refuse(line, int(c), why);
        names << name;
        // Header names are matched after trimming spaces, so " Nom " finds the field Nom.
        const int field = def.fieldIndex(name.trimmed());
        if (field < 0) {
            *error = QStringLiteral("Ligne %1 : le champ « %2 » n'existe pas dans la table « %3 ».")
                         .arg(line)
                         .arg(excerpt(name), def.name.toString());
            return -1;
        }
        // Checked against the fields that earlier columns were mapped to.
        for (int earlier : target) {
            if (earlier == field) {
                *error = QStringLiteral("Ligne %1 : le champ « %2 » est nommé deux fois.")
                             .arg(line)
                             .arg(excerpt(name));
                return -1;
            }
        }
        const FieldType type = def.fields[size_t(field)].type;
        // AutoIncrement and Blob columns are mapped to -1: their cells are read but never stored.
        target.push_back(type == FieldType::AutoIncrement || type == FieldType::Blob ? -1 : field);
    }
    std::vector<bool> multiLine;
    for (int field : target)
        multiLine.push_back(field >= 0 && def.fields[size_t(field)].type == FieldType::Memo);

    qint64 rows = 0;
    std::vector<QVariant> row;
    while ((r = reader.next(cells, line)) == CsvReader::Result::Record) {
        // Each line must have as many cells as the header. A header of 3 and a line of 4 give "4
        // valeurs pour 3 champs".
        if (cells.size() != target.size()) {
            *error = QStringLiteral("Ligne %1 : %2 valeurs pour %3 champs.")
                         .arg(line)
                         .arg(cells.size())
                         .arg(target.size());
            return -1;
        }
        // Fields the header does not name stay null in every row.
        row.assign(def.fields.size(), QVariant());
        for (size_t c = 0; c < cells.size(); ++c) {
            QString text;
            QString why;
            // Every cell is decoded before the skip check, so skipped columns must hold valid text
            // too.
            if (!decodeCell(decoder, cells[c], multiLine[c], text, &why))
                return refuse(line, int(c), why);
            const int field = target[c];
            if (field < 0)
                continue;
            // An empty cell is an empty field; a text keeps its spaces as written.
            QVariant raw = text.isEmpty() ? QVariant() : QVariant(text);
            const FieldDef &fieldDef = def.fields[size_t(field)];
            // Numeric text is parsed first. An invalid result means parseNumberText refused it,
            // and why says why.
            if (fieldDef.isNumeric() && !text.isEmpty()) {
                raw = parseNumberText(fieldDef, text, &why);
                if (!raw.isValid())
                    return refuse(line, int(c), why);
            }
            if (!toFieldValue(fieldDef, raw, &row[size_t(field)], &why))
                return refuse(line, int(c), why);
        }
        QString why;
        if (options.prepareRow && !options.prepareRow(row, &why)) {
            *error = QStringLiteral("Ligne %1 : %2").arg(line).arg(why);
            return -1;
        }
        // The sink sets error itself when it refuses a row.
        if (!sink(row, error))
            return -1;
        ++rows;
        // Progress is reported every 10000 rows.
        if (options.progress && rows % 10000 == 0)
            options.progress(rows);
    }
    // A failed read also ends the loop as End, so failedToRead is checked as well as Fault.
    if (r == CsvReader::Result::Fault || reader.failedToRead())
        return readFault();
    return rows;
}

} // namespace

bool exportCsv(const Table &table, QIODevice &out)
{
    CsvWriter writer(table.def(), out);
    std::vector<const Column *> columns;
    for (size_t f = 0; f < table.def().fields.size(); ++f)
        columns.push_back(&table.column(int(f)));
    // Rows are written in the table's current view order, through rowIndexAt.
    for (int position = 0; position < table.RecordCount(); ++position) {
        const size_t row = table.rowIndexAt(position);
        if (!writer.line([&](size_t f) { return columns[f]->raw(row); }))
            return false;
    }
    return writer.flush();
}

bool exportCsv(Store &store, const TableDef &table, QIODevice &out, QString *error,
               const FilterExpression *filter)
{
    // Blocks are held, so nothing reaches out until every row has been streamed.
    CsvWriter writer(table, out, CsvWriter::Blocks::HoldUntilDone);
    bool written = true;
    const bool read = store.streamRows(
        table,
        [&](const std::vector<RawValue> &row) {
            // In held mode line always returns true, so a write fault only shows at flush.
            written = writer.line([&row](size_t f) { return row[f]; });
            return written;
        },
        error, filter);
    // The flush runs only when the rows were read without error. A failed read therefore writes
    // nothing.
    if (read && !writer.flush())
        written = false;
    if (!written && error)
        *error = QStringLiteral("L'écriture de l'export a échoué.");
    return read && written;
}

QByteArray exportCsv(const Table &table)
{
    QByteArray csv;
    QBuffer buffer(&csv);
    // The boolean result is not checked: the bytes gathered in the buffer are returned as they
    // are.
    buffer.open(QIODevice::WriteOnly);
    exportCsv(table, buffer);
    return csv;
}

qint64 importCsv(Store &store, const TableDef &table, QIODevice &input, QString *error,
                 const ImportOptions &options)
{
    // Rows go to the bulk insert as they are read. Commit is only called when every line passed.
    Store::BulkInsert bulk(store, table);
    if (!bulk.start(error))
        return -1;
    const qint64 rows
        = readRows(table, input, error, options,
                   [&](std::vector<QVariant> &row, QString *why) { return bulk.add(row, why); });
    if (rows < 0 || !bulk.commit(error))
        return -1;
    return rows;
}

int importCsv(Table &table, const QByteArray &csv, QString *error, const ImportOptions &options)
{
    // QBuffer needs a non-const array, so the input is copied first.
    QByteArray data = csv;
    QBuffer input(&data);
    input.open(QIODevice::ReadOnly);
    std::vector<std::vector<QVariant>> rows;
    // Every row is gathered in memory first and then appended in one call. A fault on any line
    // means appendRows is never called.
    if (readRows(table.def(), input, error, options,
                 [&rows](std::vector<QVariant> &row, QString *) {
                     rows.push_back(row);
                     return true;
                 })
        < 0) {
        return -1;
    }
    if (!table.appendRows(rows)) {
        *error = table.lastError();
        return -1;
    }
    return int(rows.size());
}

} // namespace tavelo
