/*
 * Turns a schema field into a spreadsheet column kind and format, and gives the Excel number
 * format each column is written with.
 */
#include "core/spreadsheet/columnkind.h"

#include "core/data/schema.h"

namespace tavelo {

SheetColumn sheetColumnOf(const FieldDef &field, const QString &title)
{
    SheetColumn column{title, ColumnKind::Text, {}};
    // The money format wins over the field's type, so a money field is Money whatever type it is
    // stored as.
    if (field.format == formats::Money) {
        column.kind = ColumnKind::Money;
        return column;
    }
    switch (field.type) {
    case FieldType::AutoIncrement:
    case FieldType::Integer:
        column.kind = ColumnKind::Integer;
        if (field.format.endsWith(u"0000")) {
            // "PAM0000" shows key 12 as PAM0012: the prefix becomes a literal of the format.
            const QStringView prefix = field.format.chopped(4);
            // With no prefix the format stays "0000", which pads key 12 to 0012.
            column.numberFormat = prefix.isEmpty()
                ? QStringLiteral("0000")
                : QStringLiteral("\"%1\"0000").arg(prefix.toString());
        }
        break;
    case FieldType::Float:
        column.kind = ColumnKind::Decimal;
        break;
    case FieldType::DateTime:
        column.kind = ColumnKind::Date;
        break;
    default:
        break;
    }
    return column;
}

QString numberFormatOf(const SheetColumn &column)
{
    // A format set by sheetColumnOf wins; otherwise the kind decides, and Text returns empty, so
    // no number format is made for it.
    if (!column.numberFormat.isEmpty())
        return column.numberFormat;
    switch (column.kind) {
    case ColumnKind::Integer:
        return QStringLiteral("0");
    case ColumnKind::Decimal:
        return QStringLiteral("#,##0.00");
    case ColumnKind::Money:
        return QStringLiteral("#,##0.00 \"DA\"");
    case ColumnKind::Date:
        return QStringLiteral("dd/mm/yyyy");
    case ColumnKind::Text:
        break;
    }
    return {};
}

} // namespace tavelo
