/*
 * Reads an amount typed in the French form into exact centimes, and converts Money to and from its
 * stored REAL and its shown text. readMoney walks the trimmed text once. It skips group spaces in
 * the whole part, switches to decimals at the first comma, and stops at the first character or
 * count that breaks the rule, answering with the matching French sentence.
 */
#include "money.h"

#include "formats.h"

namespace tavelo {

namespace {

// Beyond this the stored REAL no longer keeps every centime.
constexpr int MostWholeDigits = 13;

MoneyReading refuse(const QString &why)
{
    return {std::nullopt, why};
}

bool isGroupSpace(QChar c)
{
    // What the school's locale and a pasted figure use between thousands.
    return c == u' ' || c == QChar(0x00A0) || c == QChar(0x202F);
}

} // namespace

MoneyReading readMoney(QStringView text)
{
    const QStringView t = text.trimmed();
    if (t.isEmpty())
        return refuse(moneytexts::Empty);
    if (t.startsWith(u'-'))
        return refuse(moneytexts::Negative);
    qint64 whole = 0;
    int wholeDigits = 0;
    int decimals = 0;
    qint64 fraction = 0;
    bool afterComma = false;
    for (QChar c : t) {
        // Group spaces are skipped only after a whole digit and before the comma. A space anywhere
        // else falls through to the digit test and is refused as not a figure.
        if (isGroupSpace(c) && !afterComma && wholeDigits > 0)
            continue;
        if (c == u',' && !afterComma) {
            afterComma = true;
            continue;
        }
        if (c < u'0' || c > u'9')
            return refuse(moneytexts::NotAFigure);
        const int digit = c.unicode() - u'0';
        if (afterComma) {
            if (++decimals > 2)
                return refuse(moneytexts::TooManyDecimals);
            fraction = fraction * 10 + digit;
        } else {
            if (whole == 0 && digit == 0 && wholeDigits > 0)
                continue; // leading zeros say nothing
            if (++wholeDigits > MostWholeDigits)
                return refuse(moneytexts::TooLarge);
            whole = whole * 10 + digit;
        }
    }
    if (afterComma && decimals == 0)
        return refuse(moneytexts::NotAFigure);
    // One decimal means tenths: "1 500,5" gives 1500 × 100 + 5 × 10 = 150050 centimes, while "1
    // 500,05" gives 150005.
    return {Money::fromCentimes(whole * 100 + (decimals == 1 ? fraction * 10 : fraction)),
            QString()};
}

Money Money::fromStored(const QVariant &value)
{
    return fromStored(value.toDouble());
}

QString Money::text() const
{
    return formatMoney(toStored());
}

} // namespace tavelo
