#include "core/payments/paymentmoney.h"

#include "core/data/fieldvalue.h"

#include <QString>

namespace tavelo {

std::optional<qint64> typedCentimes(QStringView text)
{
    const QString trimmed = text.trimmed().toString();
    if (trimmed.isEmpty())
        return 0;
    const auto amount = typedAmount(trimmed);
    if (!amount || *amount < 0)
        return std::nullopt;
    const qint64 centimes = toCentimes(*amount);
    // A third decimal would be dropped without the clerk knowing.
    if (std::abs(*amount * 100.0 - double(centimes)) > 1e-6)
        return std::nullopt;
    return centimes;
}

} // namespace tavelo
