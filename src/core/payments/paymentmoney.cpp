/*
 * Reads a payment's amount input: blank or all-space text gives a default Money with an empty
 * text, and any other text goes through readMoney.
 */
#include "core/payments/paymentmoney.h"

namespace tavelo {

MoneyReading readPaymentAmount(QStringView text)
{
    if (text.trimmed().isEmpty())
        return {Money(), QString()};
    return readMoney(text);
}

std::optional<Money> typedPaymentAmount(QStringView text)
{
    return readPaymentAmount(text).amount;
}

} // namespace tavelo
