#pragma once

#include <QString>
#include <Qt>

namespace tavelo {

struct FieldDef;

// What a column of a list holds, so that a spreadsheet gets numbers it can add and dates it can
// sort instead of the texts a grid shows.
enum class ColumnKind { Text, Integer, Decimal, Money, Date };

// A model that is not over an open table (a list a rule computed) declares its columns' kinds
// through this role: headerData(column, Qt::Horizontal, ColumnKindRole) gives
// int(ColumnKind). Its data(index, Qt::EditRole) then gives the plain value (a number, a
// QDate, or a Money's stored form as a double); a model that gives only the shown text is read
// from that text ("1 234,50 DA", "05/03/2026"). A column that declares nothing is judged from
// its first values.
inline constexpr int ColumnKindRole = Qt::UserRole + 0x5EE;

struct SheetColumn
{
    QString title;
    ColumnKind kind = ColumnKind::Text;
    // Excel's number format; empty for the kind's own.
    QString numberFormat;
};

// The column a field of the schema makes, under `title`: money in dinars, dates, the display
// formats of codes ("PAM0000") kept as number formats over the plain number.
SheetColumn sheetColumnOf(const FieldDef &field, const QString &title);

// The number format of a column as Excel writes it.
QString numberFormatOf(const SheetColumn &column);

} // namespace tavelo
