#include "core/spreadsheet/spreadsheetfile.h"

#include "core/data/fieldvalue.h"
#include "core/data/storeerrors.h"
#include "core/spreadsheet/sheetsource.h"
#include "core/spreadsheet/spreadsheettexts.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStorageInfo>
#include <QUtf8StringView>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <dirent.h>
#include <set>
#include <unistd.h>
#include <utility>
#include <xlsxwriter.h>

namespace tavelo {

namespace texts = spreadsheettexts;

namespace {

// Excel's own limits.
constexpr qint64 SheetRows = 1048576;
constexpr size_t CellCharacters = 32767;
constexpr int SheetNameCharacters = 31;

constexpr qint64 ProgressRows = 4096;
// Wider than this, a column hides its neighbours; its cells still hold the whole text.
constexpr int WidestColumn = 60;

// Excel counts days from 30/12/1899, and believes 1900 was a leap year: its days before
// 01/03/1900 are one fewer. Before 1900 it has no dates.
constexpr qint64 ExcelEpoch = 2415019; // 30/12/1899
constexpr qint64 FirstOfMarch1900 = 2415080;
constexpr qint64 FirstDay = 2415021; // 01/01/1900
constexpr qint64 LastDay = 5373484; // 31/12/9999

bool isContinuation(char c)
{
    return (uchar(c) & 0xC0) == 0x80;
}

size_t characters(const std::string &utf8)
{
    return size_t(
        std::count_if(utf8.begin(), utf8.end(), [](char c) { return !isContinuation(c); }));
}

// A text the XML of the file can hold: valid UTF-8 without control characters other than tab
// and line ends, at most the characters a cell takes.
void cleanText(std::string &text)
{
    bool ascii = true;
    bool control = false;
    for (const char c : text) {
        ascii = ascii && uchar(c) < 0x80;
        control = control || (uchar(c) < 0x20 && c != '\t' && c != '\n' && c != '\r');
    }
    if (control || (!ascii && !QUtf8StringView(text).isValidUtf8())) {
        QString s = QString::fromUtf8(text.data(), qsizetype(text.size()));
        s.removeIf([](QChar c) {
            return (c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r')
                || c.unicode() == 0xFFFE || c.unicode() == 0xFFFF;
        });
        text = s.toStdString();
    }
    if (text.size() > CellCharacters && characters(text) > CellCharacters) {
        size_t kept = 0;
        size_t end = 0;
        while (end < text.size() && kept <= CellCharacters) {
            if (!isContinuation(text[end]) && ++kept > CellCharacters)
                break;
            ++end;
        }
        text.resize(end);
    }
}

int digits(double value)
{
    const double whole = std::floor(std::fabs(value));
    return whole < 10 ? 1 : int(std::floor(std::log10(whole))) + 1;
}

// How many characters a number takes as the column's format shows it.
int shownWidth(const SheetColumn &column, double value)
{
    const int sign = value < 0 ? 1 : 0;
    const int d = digits(value);
    switch (column.kind) {
    case ColumnKind::Money:
        return sign + d + (d - 1) / 3 + 3 + 3; // grouped, ",00", " DA"
    case ColumnKind::Decimal:
        return sign + d + (d - 1) / 3 + 3;
    case ColumnKind::Integer:
        // "0000" and "PRF0000": the prefix and at least four digits.
        if (column.numberFormat.isEmpty())
            return sign + d;
        return sign + int(column.numberFormat.size() - column.numberFormat.count(u'"'))
            + std::max(0, d - 4);
    case ColumnKind::Date:
    case ColumnKind::Text:
        break;
    }
    return 10;
}

QString sheetNameOf(const QString &name, int sheet)
{
    QString s = name;
    s.removeIf([](QChar c) { return QStringView(u"[]:*?/\\").contains(c) || c.unicode() < 0x20; });
    while (s.startsWith(u'\''))
        s.remove(0, 1);
    while (s.endsWith(u'\''))
        s.chop(1);
    s = s.trimmed();
    if (s.isEmpty())
        s = texts::SheetName;
    const QString suffix = sheet > 1 ? QStringLiteral(" (%1)").arg(sheet) : QString();
    return s.left(SheetNameCharacters - suffix.size()).trimmed() + suffix;
}

QString shownPath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// The workbook being written, freed however the writing ends.
class Workbook
{
public:
    Workbook(const QByteArray &file, const QByteArray &tmpdir, bool zip64)
        : m_tmpdir(tmpdir)
    {
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        options.tmpdir = m_tmpdir.data();
        options.use_zip64 = zip64 ? LXW_TRUE : LXW_FALSE;
        m_book = workbook_new_opt(file.constData(), &options);
    }
    ~Workbook()
    {
        if (m_book)
            lxw_workbook_free(m_book);
    }
    Q_DISABLE_COPY_MOVE(Workbook)

    lxw_workbook *get() const { return m_book; }
    lxw_error close()
    {
        lxw_workbook *book = std::exchange(m_book, nullptr);
        return workbook_close(book);
    }

private:
    QByteArray m_tmpdir;
    lxw_workbook *m_book = nullptr;
};

class SheetWriter
{
public:
    SheetWriter(Workbook &book, const SheetSource &source, const QString &name)
        : m_book(book)
        , m_columns(source.columns())
        , m_name(name)
    {
        m_header = workbook_add_format(book.get());
        format_set_bold(m_header);
        format_set_bottom(m_header, LXW_BORDER_THIN);
        for (const SheetColumn &column : m_columns) {
            const QString number = numberFormatOf(column);
            lxw_format *format = nullptr;
            if (!number.isEmpty()) {
                format = workbook_add_format(book.get());
                format_set_num_format(format, number.toUtf8().constData());
            }
            m_formats.push_back(format);
        }
        m_dateText = workbook_add_format(book.get());
        format_set_align(m_dateText, LXW_ALIGN_RIGHT);
    }

    // Starts a sheet with the header; false when the file cannot take one.
    bool startSheet()
    {
        const QByteArray name = sheetNameOf(m_name, ++m_sheets).toUtf8();
        m_sheet = workbook_add_worksheet(m_book.get(), name.constData());
        if (!m_sheet)
            return false;
        m_row = 0;
        m_widths.assign(m_columns.size(), 0);
        for (size_t c = 0; c < m_columns.size(); ++c) {
            std::string title = m_columns[c].title.toStdString();
            cleanText(title);
            // Bold letters take a little more room.
            m_widths[c] = int(characters(title)) + 1;
            if (worksheet_write_string(m_sheet, 0, lxw_col_t(c), title.c_str(), m_header))
                return false;
        }
        ++m_row;
        return true;
    }

    bool sheetFull() const { return m_row >= SheetRows; }

    bool writeRow(std::vector<SheetCell> &cells)
    {
        const auto row = lxw_row_t(m_row++);
        for (size_t c = 0; c < cells.size(); ++c) {
            SheetCell &cell = cells[c];
            const auto col = lxw_col_t(c);
            lxw_error e = LXW_NO_ERROR;
            int width = 0;
            switch (cell.type) {
            case SheetCell::Type::Empty:
                continue;
            case SheetCell::Type::Number:
                if (!std::isfinite(cell.number))
                    continue;
                e = worksheet_write_number(m_sheet, row, col, cell.number, m_formats[c]);
                width = shownWidth(m_columns[c], cell.number);
                break;
            case SheetCell::Type::Date:
                if (cell.julianDay >= FirstDay && cell.julianDay <= LastDay) {
                    const qint64 serial
                        = cell.julianDay - ExcelEpoch - (cell.julianDay < FirstOfMarch1900 ? 1 : 0);
                    e = worksheet_write_number(m_sheet, row, col, double(serial), m_formats[c]);
                } else {
                    // A date Excel cannot hold stays readable as the program shows it.
                    const std::string shown
                        = formatDate(QDate::fromJulianDay(cell.julianDay)).toStdString();
                    e = worksheet_write_string(m_sheet, row, col, shown.c_str(), m_dateText);
                }
                width = 10;
                break;
            case SheetCell::Type::Text:
                cleanText(cell.text);
                e = worksheet_write_string(m_sheet, row, col, cell.text.c_str(), nullptr);
                width = int(std::min(characters(cell.text), size_t(WidestColumn)));
                break;
            }
            if (e != LXW_NO_ERROR)
                return false;
            m_widths[c] = std::max(m_widths[c], width);
        }
        return true;
    }

    // Column widths and the frozen header: kept by the writer and placed when the file is made.
    void finishSheet()
    {
        for (size_t c = 0; c < m_columns.size(); ++c) {
            const int width = std::min(std::max(m_widths[c], 6), WidestColumn) + 2;
            worksheet_set_column(m_sheet, lxw_col_t(c), lxw_col_t(c), width, nullptr);
        }
        worksheet_freeze_panes(m_sheet, 1, 0);
        if (!m_columns.empty())
            worksheet_autofilter(m_sheet, 0, 0, lxw_row_t(m_row - 1),
                                 lxw_col_t(m_columns.size() - 1));
    }

private:
    Workbook &m_book;
    const std::vector<SheetColumn> &m_columns;
    QString m_name;
    lxw_format *m_header = nullptr;
    lxw_format *m_dateText = nullptr;
    std::vector<lxw_format *> m_formats;
    lxw_worksheet *m_sheet = nullptr;
    int m_sheets = 0;
    qint64 m_row = 0;
    std::vector<int> m_widths;
};

// The files the process holds open, by descriptor.
std::set<int> openDescriptors()
{
    std::set<int> open;
    DIR *list = ::opendir("/proc/self/fd");
    if (!list)
        return open;
    while (const dirent *entry = ::readdir(list)) {
        bool number = false;
        const int fd = QByteArray(entry->d_name).toInt(&number);
        if (number && fd != ::dirfd(list))
            open.insert(fd);
    }
    ::closedir(list);
    return open;
}

// The library leaves a temporary file of its own open when it cannot finish the zip (a full
// disk): deleted but held, its room stays taken until the program ends, and a clerk who frees
// space to try again would find it gone. Closes what was opened since `before` on deleted files
// of `folder`, where the temporary files go, and nothing else.
void closeLeftTemporaryFiles(const QString &folder, const std::set<int> &before)
{
    const QByteArray prefix = QFile::encodeName(folder) + '/';
    for (const int fd : openDescriptors()) {
        if (before.count(fd))
            continue;
        char target[4096];
        const QByteArray link = "/proc/self/fd/" + QByteArray::number(fd);
        const ssize_t size = ::readlink(link.constData(), target, sizeof target - 1);
        if (size <= 0)
            continue;
        const QByteArray file(target, qsizetype(size));
        if (file.startsWith(prefix) && file.endsWith(" (deleted)"))
            ::close(fd);
    }
}

QString failureText(const QString &path, const QString &folder, int error)
{
    const QStorageInfo storage(folder);
    if (error == ENOSPC || (storage.isValid() && storage.bytesAvailable() < (1 << 20)))
        return texts::WriteFailed.arg(shownPath(path)) + u' ' + diskFullText();
    return texts::WriteFailed.arg(shownPath(path));
}

} // namespace

Outcome writeSpreadsheet(const SheetSource &source, const QString &path, const QString &sheetName,
                         const SpreadsheetProgress &progress)
{
    const QFileInfo target(path);
    const QString folder = target.absolutePath();
    if (!QFileInfo(folder).isDir())
        return Outcome::failed(texts::NoFolder.arg(shownPath(folder)));
    if (target.isDir())
        return Outcome::failed(texts::NotAFile.arg(shownPath(path)));
    if (!QFileInfo(folder).isWritable())
        return Outcome::failed(texts::FolderReadOnly.arg(shownPath(folder)));

    // Hidden beside the target, on the same disk, so that moving it into place is one step.
    const QString partial = QDir(folder).filePath(
        QStringLiteral(".%1.%2.partiel")
            .arg(target.fileName())
            .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
    // Whatever stops the writing removes what it had made; declared before the workbook, so
    // that it runs once the workbook is freed.
    struct Leftover
    {
        QString file;
        QString folder;
        std::set<int> open = openDescriptors();
        ~Leftover()
        {
            if (file.isEmpty())
                return;
            closeLeftTemporaryFiles(folder, open);
            QFile::remove(file);
        }
    } leftover{partial, folder};

    const qint64 total = source.rowCount();
    const auto cellCount = double(total) * double(source.columns().size());
    // Beyond about 4 GB of sheet text the zip needs its large form; smaller files keep the
    // plain one, which every spreadsheet program reads.
    Workbook book(QFile::encodeName(partial), QFile::encodeName(folder), cellCount > 4.0e7);
    if (!book.get())
        return Outcome::failed(texts::WriteFailed.arg(shownPath(path)));
    SheetWriter writer(book, source, sheetName);
    if (!writer.startSheet())
        return Outcome::failed(failureText(path, folder, 0));

    std::vector<SheetCell> cells;
    for (qint64 position = 0; position < total; ++position) {
        if (position % ProgressRows == 0 && progress && !progress(position, total))
            return Outcome::refused(texts::Cancelled);
        if (!source.unchanged())
            return Outcome::failed(texts::ListChanged);
        if (writer.sheetFull()) {
            writer.finishSheet();
            if (!writer.startSheet())
                return Outcome::failed(failureText(path, folder, 0));
        }
        source.readRow(position, cells);
        if (!writer.writeRow(cells))
            return Outcome::failed(failureText(path, folder, 0));
    }
    if (progress && !progress(total, total))
        return Outcome::refused(texts::Cancelled);
    if (!source.unchanged())
        return Outcome::failed(texts::ListChanged);
    writer.finishSheet();

    errno = 0;
    if (book.close() != LXW_NO_ERROR || !QFileInfo(partial).isFile())
        return Outcome::failed(failureText(path, folder, errno));
    if (std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(path).constData())
        != 0)
        return Outcome::failed(texts::ReplaceFailed.arg(shownPath(path)));
    leftover.file.clear();
    return Outcome::done(total);
}

} // namespace tavelo
