/*
 * Produces the forms of a report other than pages, a QTextDocument and 80-column plain text, from
 * one shared traversal. walkReport fills the definition's texts from the screen's sources and
 * calls a ReportWalker in a fixed order: heading once, then for each block an optional section
 * title and a paragraph, a pairs table or a listStart, listRow calls and a listEnd, and closing
 * once. DocumentWalker writes these calls through a QTextCursor; PlainWalker buffers each list
 * until listEnd to size its columns. A false answer from the progress callback stops the walk, and
 * both entry points then return nothing.
 */
#include "reportdocument.h"

#include "core/data/clock.h"
#include "core/data/fieldvalue.h"
#include "core/data/formats.h"
#include "core/data/table.h"
#include "reportattendance.h"
#include "reportrows.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

namespace tavelo {

namespace {

// What every format shows, walked once per format: texts filled in, lists row by row.
class ReportWalker
{
public:
    virtual ~ReportWalker() = default;
    // walkReport calls listRow only between a listStart and its listEnd, so an implementation may
    // keep per-list state between them.
    virtual void heading(const QStringList &header, const QString &title, const QString &subtitle)
        = 0;
    virtual void section(const QString &title) = 0;
    virtual void paragraph(const QString &text) = 0;
    virtual void pairs(const std::vector<std::pair<QString, QString>> &lines) = 0;
    virtual void listStart(const QStringList &titles, const std::vector<bool> &right) = 0;
    virtual void listRow(const QStringList &cells) = 0;
    virtual void listEnd(const QStringList &totals, const QString &count, const QString &empty) = 0;
    virtual void closing(const QStringList &footer, const QString &printed) = 0;
};

// Trims each header or footer line and drops the blank ones, so the five settings lines can be
// partly empty without leaving gaps.
QStringList nonEmpty(const QStringList &lines)
{
    QStringList out;
    for (const QString &l : lines)
        if (!l.trimmed().isEmpty())
            out << l.trimmed();
    return out;
}

// Returns false only when the progress callback cancels; the walker then holds a partial report.
bool walkReport(const ReportDefinition &d, const ReportInputs &in, ReportWalker &w,
                const ReportProgress &progress)
{
    const ReportSources &src = in.sources;
    w.heading(nonEmpty(in.header), fillReportText(d.title, src), fillReportText(d.subtitle, src));
    if (d.badge) {
        // Each badge as its lines: the cards themselves only print on pages.
        Table *table = src.table ? src.table(d.table) : nullptr;
        if (table && table->RecordCount() > 0) {
            std::vector<int> rows;
            // TousLesBadges among the screen's values asks for one badge per row. Otherwise only
            // the current row is shown, and a position below zero is taken as row 0.
            if (src.values.value(QStringLiteral("TousLesBadges")).toBool())
                for (int r = 0; r < table->RecordCount(); ++r)
                    rows.push_back(r);
            else
                rows.push_back(std::max(0, table->currentPosition()));
            // Reads a row by index without moving the table's current row and shows the value in
            // its field's display format; the fields were checked against this table when the
            // definition was parsed.
            auto text = [table](int row, const QString &field) {
                const int f = table->fieldIndex(field);
                return formatForDisplay(table->def().fields[size_t(f)], table->valueAt(row, f));
            };
            for (int row : rows) {
                // Each badge becomes one pairs table: the name first, then the definition's lines,
                // then the badge number.
                std::vector<std::pair<QString, QString>> lines{
                    {QStringLiteral("Nom"), text(row, d.badge->name)}};
                for (const auto &[label, field] : d.badge->lines)
                    lines.emplace_back(label, text(row, field));
                lines.emplace_back(QStringLiteral("N° Badge"), text(row, d.badge->number));
                w.pairs(lines);
            }
        }
    }
    qint64 done = 0;
    qint64 total = 0;
    // The rows of all list blocks are counted before any is walked, so progress can report done
    // out of total.
    for (const ReportBlock &b : d.blocks)
        if (b.kind == ReportBlock::Kind::Table || b.kind == ReportBlock::Kind::Attendance)
            total += ListRows(b, src).count();
    for (const ReportBlock &b : d.blocks) {
        // A block with a condition prints only when the filled-in condition is not empty, for
        // instance when a named field holds a value for the current row.
        if (!b.condition.isEmpty() && fillReportText(b.condition, src).isEmpty())
            continue;
        if (!b.title.isEmpty())
            w.section(fillReportText(b.title, src));
        switch (b.kind) {
        case ReportBlock::Kind::Text:
            w.paragraph(fillReportText(b.text, src));
            break;
        case ReportBlock::Kind::Signature:
            // These formats have no frames, so a signature is its caption followed by a line to
            // sign on.
            w.paragraph(fillReportText(b.text, src) + QStringLiteral(" : ____________________"));
            break;
        case ReportBlock::Kind::Stamp:
            // A stamp has no large framed lettering here and is shown as a section heading.
            w.section(fillReportText(b.text, src));
            break;
        case ReportBlock::Kind::Card:
        case ReportBlock::Kind::Amounts: {
            std::vector<std::pair<QString, QString>> lines;
            for (const auto &[label, value] : b.lines)
                lines.emplace_back(label, fillReportText(value, src));
            w.pairs(lines);
            break;
        }
        case ReportBlock::Kind::Attendance: {
            const ListRows rows(b, src);
            const QStringList titles = attendanceTitles(b, src);
            // All attendance columns are left-aligned.
            w.listStart(titles, std::vector<bool>(size_t(titles.size()), false));
            for (qint64 r = 0; r < rows.count(); ++r)
                w.listRow(attendanceCells(b, rows, r));
            w.listEnd({}, {}, rows.count() == 0 ? fillReportText(b.empty, src) : QString());
            break;
        }
        case ReportBlock::Kind::Table: {
            const ListRows rows(b, src);
            const size_t n = b.columns.size();
            QStringList titles;
            std::vector<bool> right;
            for (size_t i = 0; i < n; ++i) {
                titles << b.columns[i].title;
                // An explicit alignment wins. Otherwise a numeric field is right-aligned, and
                // rows.field(i) is asked only when there are rows, so an empty list leaves every
                // column left-aligned.
                right.push_back(b.columns[i].alignGiven
                                    ? b.columns[i].align == Qt::AlignRight
                                    : rows.count() > 0 && isNumericField(rows.field(i)));
            }
            w.listStart(titles, right);
            std::vector<Money> sums(n);
            for (qint64 r = 0; r < rows.count(); ++r) {
                QStringList cells;
                for (size_t i = 0; i < n; ++i) {
                    const QVariant v = rows.value(r, i);
                    // Null cells are skipped; the others are added as Money, as the page renderer
                    // adds them.
                    if (b.columns[i].total && !v.isNull())
                        sums[i] += Money::fromStored(v.toDouble());
                    cells << formatForDisplay(rows.field(i), v);
                }
                w.listRow(cells);
                // Progress is reported every 500 rows and at the last one, and a false answer
                // cancels the whole walk. A single list of 1200 rows reports at 500, 1000 and
                // 1200.
                if (progress && (++done % 500 == 0 || done == total) && !progress(done, total))
                    return false;
            }
            QStringList totals;
            const bool any = std::any_of(b.columns.begin(), b.columns.end(),
                                         [](const ReportColumn &c) { return c.total; });
            // A totals row exists only when some column is totalled and the list has rows. Its
            // first cell reads TOTAL unless that column is itself a total: with three columns and
            // only the last totalled, the row is TOTAL, empty, the sum.
            if (any && rows.count() > 0)
                for (size_t i = 0; i < n; ++i)
                    totals << (b.columns[i].total ? sums[i].text() : QString());
            if (!totals.isEmpty())
                totals[0] = totals[0].isEmpty() ? QStringLiteral("TOTAL") : totals[0];
            w.listEnd(totals,
                      b.count.isEmpty() || rows.count() == 0
                          ? QString()
                          : QStringLiteral("%1 %2").arg(rows.count()).arg(b.count),
                      rows.count() == 0 ? fillReportText(b.empty, src) : QString());
            break;
        }
        }
    }
    // The print date is today by the program's clock, in its date format.
    w.closing(nonEmpty(in.footer), QStringLiteral("Imprimé le %1").arg(formatDate(Clock::today())));
    return true;
}

// Writes into the caller's QTextDocument, which must outlive it. m_list is the table of the list
// under way between listStart and listEnd.
class DocumentWalker final : public ReportWalker
{
public:
    explicit DocumentWalker(QTextDocument &doc)
        : m_cursor(&doc)
    {
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPointSizeF(10);
        doc.setDefaultFont(f);
    }

    void heading(const QStringList &header, const QString &title, const QString &subtitle) override
    {
        // The first header line is set at 14 points bold, the rest at 10.
        for (qsizetype i = 0; i < header.size(); ++i)
            line(header[i], Qt::AlignHCenter, i == 0 ? 14 : 10, i == 0);
        if (!title.isEmpty())
            line(title, Qt::AlignHCenter, 16, true);
        if (!subtitle.isEmpty())
            line(subtitle, Qt::AlignHCenter, 10, false);
    }
    void section(const QString &title) override { line(title, Qt::AlignLeft, 12, true); }
    void paragraph(const QString &text) override { line(text, Qt::AlignLeft, 10, false); }
    void pairs(const std::vector<std::pair<QString, QString>> &lines) override
    {
        // A two-column table with the labels in plain type and the values in bold.
        QTextTable *t = table(int(lines.size()), 2);
        for (int r = 0; r < int(lines.size()); ++r) {
            cell(t, r, 0, lines[size_t(r)].first, false, false);
            cell(t, r, 1, lines[size_t(r)].second, true, false);
        }
        // insertTable leaves the cursor inside the table; moving to the end puts the next text
        // after it.
        m_cursor.movePosition(QTextCursor::End);
    }
    void listStart(const QStringList &titles, const std::vector<bool> &right) override
    {
        m_right = right;
        m_list = table(1, int(titles.size()));
        QTextTableFormat format = m_list->format();
        // One header row, which Qt repeats at the top of each page when the document is paginated.
        format.setHeaderRowCount(1);
        m_list->setFormat(format);
        for (int c = 0; c < int(titles.size()); ++c)
            cell(m_list, 0, c, titles[c], true, false);
    }
    void listRow(const QStringList &cells) override
    {
        // Rows are appended one at a time because their count is not known at listStart. m_right
        // needs an entry for each cell's column.
        m_list->appendRows(1);
        const int r = m_list->rows() - 1;
        for (int c = 0; c < int(cells.size()); ++c)
            cell(m_list, r, c, cells[c], false, m_right[size_t(c)]);
    }
    void listEnd(const QStringList &totals, const QString &count, const QString &empty) override
    {
        // The totals row is bold and right-aligned, except its first cell, which holds the TOTAL
        // label.
        if (!totals.isEmpty()) {
            m_list->appendRows(1);
            const int r = m_list->rows() - 1;
            for (int c = 0; c < int(totals.size()); ++c)
                cell(m_list, r, c, totals[c], true, c > 0);
        }
        // Leaves the table before the empty or count line, as pairs does.
        m_cursor.movePosition(QTextCursor::End);
        if (!empty.isEmpty())
            line(empty, Qt::AlignHCenter, 10, true);
        if (!count.isEmpty())
            line(count, Qt::AlignRight, 9, false);
    }
    void closing(const QStringList &footer, const QString &printed) override
    {
        for (const QString &l : footer)
            line(l, Qt::AlignHCenter, 8, false);
        line(printed, Qt::AlignLeft, 8, false);
    }

private:
    void line(const QString &text, Qt::Alignment align, double points, bool bold)
    {
        QTextBlockFormat block;
        block.setAlignment(align);
        QTextCharFormat chars;
        chars.setFontPointSize(points);
        chars.setFontWeight(bold ? QFont::Bold : QFont::Normal);
        // A new QTextDocument already holds one empty block. The first line formats that block
        // instead of inserting another, so the document does not open with a blank line.
        if (!m_first)
            m_cursor.insertBlock(block, chars);
        else {
            m_cursor.setBlockFormat(block);
            m_cursor.setBlockCharFormat(chars);
        }
        m_first = false;
        m_cursor.insertText(text, chars);
    }
    QTextTable *table(int rows, int columns)
    {
        QTextTableFormat format;
        format.setCellPadding(3);
        format.setCellSpacing(0);
        format.setBorder(0.5);
        format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
        // Once a table is in, later lines open a block of their own instead of reformatting the
        // one under the cursor.
        m_first = false;
        return m_cursor.insertTable(rows, columns, format);
    }
    static void cell(QTextTable *t, int r, int c, const QString &text, bool bold, bool right)
    {
        // Each cell is written at its first position, with the alignment set on its block and the
        // weight only on the inserted characters.
        QTextCursor at = t->cellAt(r, c).firstCursorPosition();
        QTextBlockFormat block;
        block.setAlignment(right ? Qt::AlignRight : Qt::AlignLeft);
        at.setBlockFormat(block);
        QTextCharFormat chars;
        chars.setFontWeight(bold ? QFont::Bold : QFont::Normal);
        at.insertText(text, chars);
    }

    QTextCursor m_cursor;
    QTextTable *m_list = nullptr;
    std::vector<bool> m_right;
    bool m_first = true;
};

// Builds the whole text in m_out. Each list is held in m_rows until listEnd, because every
// column's width depends on all of its rows.
class PlainWalker final : public ReportWalker
{
public:
    // Centred lines, full rules and the count line are laid out against this width; lists take
    // only the width they need.
    static constexpr int Width = 80;

    void heading(const QStringList &header, const QString &title, const QString &subtitle) override
    {
        for (const QString &l : header)
            centred(l);
        // The header lines sit above a full-width rule of = signs, with the title and subtitle
        // below it.
        rule(u'=');
        if (!title.isEmpty())
            centred(title);
        if (!subtitle.isEmpty())
            centred(subtitle);
        m_out += u'\n';
    }
    void section(const QString &title) override
    {
        m_out += u'\n' + title + u'\n' + QString(title.size(), u'-') + u'\n';
    }
    void paragraph(const QString &text) override { m_out += text + u'\n'; }
    void pairs(const std::vector<std::pair<QString, QString>> &lines) override
    {
        for (const auto &[label, value] : lines)
            m_out += (label + QStringLiteral(" :")).leftJustified(26) + u' ' + value + u'\n';
        m_out += u'\n';
    }
    void listStart(const QStringList &titles, const std::vector<bool> &right) override
    {
        m_right = right;
        m_rows.clear();
        // The titles are kept as the first buffered row and sized with the cells, since a column
        // must fit its widest text.
        m_rows << titles;
    }
    void listRow(const QStringList &cells) override { m_rows << cells; }
    void listEnd(const QStringList &totals, const QString &count, const QString &empty) override
    {
        if (!totals.isEmpty())
            m_rows << totals;
        // Columns as wide as their widest text; the page is only as wide as that needs.
        std::vector<qsizetype> widths(size_t(m_rows.first().size()), 0);
        for (const QStringList &r : std::as_const(m_rows))
            for (qsizetype c = 0; c < r.size(); ++c)
                widths[size_t(c)] = std::max(widths[size_t(c)], r[c].size());
        // Two spaces separate the columns: widths 10, 6 and 8 make a list 10 + 6 + 8 + 2 × 2 = 28
        // characters wide, the length of its dashed rules.
        qsizetype tableWidth = 2 * (qsizetype(widths.size()) - 1);
        for (qsizetype w : widths)
            tableWidth += w;
        for (qsizetype r = 0; r < m_rows.size(); ++r) {
            // When a totals row was added it is the last row, and a rule sets it apart; another
            // rule follows the titles.
            if (r == m_rows.size() - 1 && !totals.isEmpty())
                rule(u'-', tableWidth);
            QStringList cells;
            for (qsizetype c = 0; c < m_rows[r].size(); ++c)
                cells << (m_right[size_t(c)] ? m_rows[r][c].rightJustified(widths[size_t(c)])
                                             : m_rows[r][c].leftJustified(widths[size_t(c)]));
            // trimmed drops the padding after the last column, and also leading spaces, so a
            // right-aligned first column loses its indent.
            m_out += cells.join(QStringLiteral("  ")).trimmed() + u'\n';
            if (r == 0)
                rule(u'-', tableWidth);
        }
        // Cleared so the next list starts empty.
        m_rows.clear();
        if (!empty.isEmpty())
            centred(empty);
        if (!count.isEmpty())
            m_out += count.rightJustified(Width) + u'\n';
        m_out += u'\n';
    }
    void closing(const QStringList &footer, const QString &printed) override
    {
        rule(u'=');
        for (const QString &l : footer)
            centred(l);
        m_out += printed + u'\n';
    }

    QString text() const { return m_out; }

private:
    void centred(const QString &s)
    {
        // Half the spare width goes before the text: a 20-character line gets 30 spaces, and a
        // line over 80 characters gets none and runs past the width.
        m_out += QString(std::max<qsizetype>(0, (Width - s.size()) / 2), u' ') + s + u'\n';
    }
    void rule(QChar c, qsizetype width = Width) { m_out += QString(width, c) + u'\n'; }

    QString m_out;
    QList<QStringList> m_rows;
    std::vector<bool> m_right;
};

} // namespace

std::unique_ptr<QTextDocument> reportDocument(const ReportDefinition &definition,
                                              const ReportInputs &inputs,
                                              const ReportProgress &progress)
{
    auto doc = std::make_unique<QTextDocument>();
    // The report's name becomes the document title, which Qt's HTML output writes as the page
    // title.
    doc->setMetaInformation(QTextDocument::DocumentTitle, definition.name);
    DocumentWalker walker(*doc);
    // After a cancelled walk the half-built document is dropped and nullptr returned.
    if (!walkReport(definition, inputs, walker, progress))
        return nullptr;
    return doc;
}

std::optional<QString> reportPlainText(const ReportDefinition &definition,
                                       const ReportInputs &inputs, const ReportProgress &progress)
{
    PlainWalker walker;
    // The text is returned only after a complete walk.
    if (!walkReport(definition, inputs, walker, progress))
        return std::nullopt;
    return walker.text();
}

} // namespace tavelo
