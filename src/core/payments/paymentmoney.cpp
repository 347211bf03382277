#include "core/payments/paymentmoney.h"

namespace tavelo {

MoneyReading readPaymentAmount(QStringView text)
{
    if (text.trimmed().isEmpty())
        return {0, QString()};
    return readMoney(text);
}

std::optional<qint64> typedCentimes(QStringView text)
{
    return readPaymentAmount(text).centimes;
}

} // namespace tavelo
