#pragma once

#include "schema.h"

#include <QString>
#include <QVariant>

namespace tavelo {

// A number field's text as a file gives it: ASCII digits with at most one decimal point, nothing
// else (no sign, grouping, comma or exponent, which would each be read as another number). An
// amount takes at most two decimals and twelve digits before the point; an integer no point.
// Returns the value (qlonglong or double), or an invalid QVariant with `why` said in French.
QVariant parseNumberText(const FieldDef &field, QStringView text, QString *why);

} // namespace tavelo
