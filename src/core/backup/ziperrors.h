#pragma once

#include <QString>
#include <zip.h>

namespace tavelo {

// An error of the zip library in French: its cause, and the system's own words (or the full
// disk) when the system failed underneath.
QString zipErrorText(const zip_error_t *error);
// A code as zip_open() gives it.
QString zipErrorText(int zipCode);

} // namespace tavelo
