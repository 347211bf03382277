#pragma once

#include <QString>
#include <QStringView>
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

// An amount as the clerk typed or pasted it, read by the one rule every amount input follows:
// the French form ("1 500,50"), never negative, at most two decimals. A text that breaks the
// rule gives no amount and a French sentence saying why.
struct MoneyReading
{
    std::optional<qint64> centimes;
    QString refusal;
};

MoneyReading readMoney(QStringView text);

} // namespace tavelo
