#pragma once

#include "core/data/where.h"

#include <QString>
#include <optional>

namespace tavelo {

// What a bar-code scanner types when it reads a badge: the badge number (the student's code
// written with at least four digits), perhaps behind a letter prefix some scanners add, perhaps
// with more or fewer leading zeros, then Enter. Gives the badge number as stored ("0042"), or
// nothing when the text is not a badge number.
std::optional<QString> scannedBadgeNumber(const QString &typed);

// "NBadge like '0042'": the one badge read, not every number that contains it; nothing when the
// text is not a badge number.
std::optional<Where> scannedBadgeCondition(QStringView field, const QString &typed);

} // namespace tavelo
