#pragma once

#include "core/spreadsheet/columnkind.h"

#include <QtGlobal>
#include <string>
#include <vector>

namespace tavelo {

// One value to write, already in the form the file takes.
struct SheetCell
{
    enum class Type { Empty, Number, Date, Text };
    Type type = Type::Empty;
    double number = 0; // a Number's value
    qint64 julianDay = 0; // a Date's day
    std::string text; // a Text's UTF-8

    void setEmpty() { type = Type::Empty; }
    void setNumber(double value)
    {
        type = Type::Number;
        number = value;
    }
    void setDate(qint64 day)
    {
        type = Type::Date;
        julianDay = day;
    }
    void setText(std::string_view utf8)
    {
        type = Type::Text;
        text.assign(utf8);
    }
};

// The rows a spreadsheet is written from, one at a time, so that none need be held.
class SheetSource
{
public:
    virtual ~SheetSource() = default;

    virtual const std::vector<SheetColumn> &columns() const = 0;
    virtual qint64 rowCount() const = 0;
    // Fills one cell a column with the values of the row at `position`; only while unchanged(),
    // which the writer asks before each row.
    virtual void readRow(qint64 position, std::vector<SheetCell> &cells) const = 0;
    // False once the rows changed under the writer (a refresh while the file was written): what
    // was written no longer matches one list.
    virtual bool unchanged() const { return true; }
};

} // namespace tavelo
