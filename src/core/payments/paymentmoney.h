#pragma once

#include "core/data/formats.h"
#include "core/data/money.h"

#include <QStringView>
#include <optional>

namespace tavelo {

// An amount typed in a payment's amount input: an empty text is 0, anything else follows the
// rule of every amount input.
MoneyReading readPaymentAmount(QStringView text);
std::optional<Money> typedPaymentAmount(QStringView text);

} // namespace tavelo
