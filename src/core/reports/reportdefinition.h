#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

namespace tavelo {

// One report as its file in Imprimer/ describes it. Texts may hold fields to fill in:
// {Table.Champ} (the table's current row, shown in the field's display format),
// {Table[Champ=Autre.Champ].Champ2} (the row of Table whose Champ equals Autre.Champ's current
// value, found without moving anything), {=Nom} (a value the screen hands the report) and
// {aujourdhui}.
struct ReportColumn
{
    QString field;
    QString title;
    double width = 1; // a share of the table's width
    Qt::Alignment align = Qt::AlignLeft;
    bool alignGiven = false;
    bool total = false; // a money column added up under the list
};

struct ReportBlock
{
    // Stamp: a short text in large letters across the page (a receipt's "DUPLICATA").
    enum class Kind { Text, Table, Card, Amounts, Signature, Attendance, Stamp };
    Kind kind = Kind::Text;
    QString condition; // printed only when this text, filled in, is not empty
    QString title;
    QString text; // Text, Signature, Stamp
    // Table: the rows as the screen shows them, or those `where` finds (filled in first).
    QString table;
    QString where;
    std::vector<ReportColumn> columns;
    QString empty; // printed in place of a list without rows
    QString count; // after the list: the number of rows, then this text
    // Attendance: a list whose rows end in one empty box per session, titled by these texts.
    QStringList boxes;
    // Card and Amounts: label and value pairs.
    std::vector<std::pair<QString, QString>> lines;
};

// Cards of the ID-1 size (85.6 × 54 mm), one for each row printed: by field names of the
// report's table, so that every row fills its own card without moving the current one.
struct ReportBadge
{
    QString title; // over the card, under the school's name
    QString photo; // a picture field
    QString name;
    std::vector<std::pair<QString, QString>> lines; // label, field
    QString number; // printed under the bar code and encoded in it
};

struct ReportDefinition
{
    QString name;
    QString title;
    QString subtitle;
    bool landscape = false;
    // The table that must have rows for the report to print; --filter, --sort and --key of
    // the command line act on it.
    QString table;
    std::vector<ReportBlock> blocks;
    std::optional<ReportBadge> badge; // a badge report prints cards in place of blocks
};

// Every table a definition reads, its own first.
QStringList tablesOfReport(const ReportDefinition &definition);

// Reads a definition file; a missing or malformed one gives a French message naming the file.
std::optional<ReportDefinition> loadReportDefinition(const QString &path, QString *error);
std::optional<ReportDefinition> parseReportDefinition(const QByteArray &json,
                                                      const QString &fileName, QString *error);

} // namespace tavelo
