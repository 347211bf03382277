#pragma once

#include "core/data/outcome.h"

#include <QString>
#include <functional>

namespace tavelo {

class SheetSource;

// Called every few thousand rows with the rows written so far and the rows in all; false stops
// the writing.
using SpreadsheetProgress = std::function<bool(qint64 done, qint64 total)>;

// Writes the rows of `source` as an Excel workbook (.xlsx) at `path`: a bold header of the
// column titles, frozen, with a filter; money as numbers in dinars, dates as dates, numbers as
// numbers; each column as wide as its longest value. A list longer than a sheet goes on in the
// next sheet, under the same header. Rows go to the file as they are read, so a list of any
// length takes the same memory.
//
// The file appears whole or not at all, over any file of that name: written beside it under
// another name, then moved into place. Done holds the number of rows written; a cancel is a
// refusal; a failure says why in French and leaves no file behind.
Outcome writeSpreadsheet(const SheetSource &source, const QString &path,
                         const QString &sheetName = QString(),
                         const SpreadsheetProgress &progress = {});

} // namespace tavelo
