#pragma once

#include "core/data/formats.h"

#include <QStringView>
#include <optional>

namespace tavelo {

// An amount typed in an amount input ("12,5" is 12,50): an empty text is 0; a text that is no
// amount, a negative one or one with more than two decimals gives nothing.
std::optional<qint64> typedCentimes(QStringView text);

} // namespace tavelo
