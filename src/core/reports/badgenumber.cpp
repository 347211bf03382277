/*
 * Turns what a badge scanner typed into the stored badge number, and that number into a LIKE
 * condition; both functions reject exactly the same texts.
 */
#include "badgenumber.h"

namespace tavelo {

std::optional<QString> scannedBadgeNumber(const QString &typed)
{
    const QString text = typed.trimmed();
    qsizetype start = 0;
    // Only leading letters are skipped; a letter after the digits makes the digit check below
    // fail.
    while (start < text.size() && text[start].isLetter())
        ++start;
    const QStringView digits = QStringView(text).sliced(start);
    // Eighteen digits always fit in a qint64, so the conversion cannot overflow.
    if (digits.isEmpty() || digits.size() > 18)
        return std::nullopt;
    for (QChar c : digits)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    const qint64 code = digits.toLongLong();
    if (code <= 0)
        return std::nullopt;
    // For example "A000042" gives 42, then "0042"; "123456" stays "123456".
    return QString::number(code).rightJustified(4, u'0');
}

std::optional<Where> scannedBadgeCondition(QStringView field, const QString &typed)
{
    const std::optional<QString> badge = scannedBadgeNumber(typed);
    if (!badge)
        return std::nullopt;
    return where::like(field, *badge);
}

} // namespace tavelo
