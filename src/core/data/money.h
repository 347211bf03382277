#pragma once

#include <QString>
#include <QStringView>
#include <QVariant>
#include <cmath>
#include <compare>
#include <optional>

namespace tavelo {

namespace moneytexts {
inline const QString Empty = QStringLiteral("Saisissez un montant.");
inline const QString Negative = QStringLiteral("Un montant ne peut pas être négatif.");
inline const QString NotAFigure = QStringLiteral(
    "Un montant s'écrit en chiffres, avec une virgule avant les centimes (exemple : 1 500,50).");
inline const QString TooManyDecimals
    = QStringLiteral("Un montant a au plus deux chiffres après la virgule.");
inline const QString TooLarge = QStringLiteral("Ce montant est trop grand.");
} // namespace moneytexts

// An amount of dinars in whole centimes: sums and remainders are exact however many amounts
// they add. It is read once from what the clerk typed (readMoney), shown once (text()), and
// becomes the file's REAL only where a row is written (toStored()).
class Money
{
public:
    constexpr Money() = default;
    static constexpr Money fromCentimes(qint64 centimes) { return Money(centimes); }
    // A stored REAL, rounded to the centime (halves away from zero).
    static Money fromStored(double amount)
    {
        // llround's own result without its library call: a total may add a million amounts.
        // x - trunc(x) is exact for any x of that size.
        const double x = amount * 100.0;
        if (!(std::fabs(x) < 4.0e18))
            return Money(std::llround(x));
        const auto whole = qint64(x);
        const double fraction = x - double(whole);
        return Money(whole + (fraction >= 0.5 ? 1 : 0) - (fraction <= -0.5 ? 1 : 0));
    }
    static Money fromStored(const QVariant &value);

    constexpr qint64 centimes() const { return m_centimes; }
    double toStored() const { return double(m_centimes) / 100.0; }
    // "1 234,50 DA": thousands grouped, two decimals, the dinar suffix.
    QString text() const;

    constexpr bool isZero() const { return m_centimes == 0; }
    constexpr Money operator+(Money other) const { return Money(m_centimes + other.m_centimes); }
    constexpr Money operator-(Money other) const { return Money(m_centimes - other.m_centimes); }
    constexpr Money operator*(qint64 times) const { return Money(m_centimes * times); }
    constexpr Money &operator+=(Money other)
    {
        m_centimes += other.m_centimes;
        return *this;
    }
    constexpr auto operator<=>(const Money &) const = default;

private:
    constexpr explicit Money(qint64 centimes)
        : m_centimes(centimes)
    {
    }
    qint64 m_centimes = 0;
};

// What stays owed, or what was paid beyond: never below zero.
constexpr Money atLeastZero(Money amount)
{
    return amount < Money() ? Money() : amount;
}

// An amount as the clerk typed or pasted it, read by the one rule every amount input follows:
// the French form ("1 500,50"), never negative, at most two decimals. A text that breaks the
// rule gives no amount and a French sentence saying why.
struct MoneyReading
{
    std::optional<Money> amount;
    QString refusal;
};

MoneyReading readMoney(QStringView text);

} // namespace tavelo
