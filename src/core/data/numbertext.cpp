/*
 * Checks a number field's text from a file character by character before any conversion. It then
 * converts with std::from_chars, which does not depend on the locale. Integer fields accept digits
 * only. Amounts (Float fields) also accept one point, and are held to two decimals and twelve
 * whole digits so that the double keeps every centime. Each refusal writes its French reason into
 * `why`, which must point to a string.
 */
#include "numbertext.h"

#include "fieldvalue.h"

#include <charconv>

namespace tavelo {

namespace {

// Twelve digits of dinars with their centimes stay exact in a double.
constexpr qsizetype LongestWholePart = 12;

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

QVariant parseNumberText(const FieldDef &field, QStringView text, QString *why)
{
    const bool amount = field.type == FieldType::Float;
    qsizetype point = -1;
    bool valid = !text.isEmpty();
    for (qsizetype i = 0; valid && i < text.size(); ++i) {
        // Only the first point of an amount is taken as the decimal point. A second point, or any
        // point in an integer field, fails the digit test and makes the text invalid.
        if (text[i] == u'.' && point < 0 && amount)
            point = i;
        else
            valid = isDigit(text[i]);
    }
    // A point needs digits on both sides: ".5" and "5." are typing slips, not numbers.
    if (point == 0 || point == text.size() - 1)
        valid = false;
    if (!valid) {
        *why = amount ? QStringLiteral("« %1 » n'est pas un montant : chiffres seulement, avec au "
                                       "plus un point décimal (1500 ou 1500.50).")
                            .arg(excerpt(text))
                      : QStringLiteral("« %1 » n'est pas un nombre entier : chiffres seulement.")
                            .arg(excerpt(text));
        return {};
    }
    const QByteArray ascii = text.toLatin1();
    if (!amount) {
        qlonglong value = 0;
        const auto r = std::from_chars(ascii.constData(), ascii.constData() + ascii.size(), value);
        // Only digits remain at this point, so a failure here means the value does not fit in a
        // qlonglong.
        if (r.ec != std::errc() || r.ptr != ascii.constData() + ascii.size()) {
            *why = QStringLiteral("« %1 » est un nombre trop grand.").arg(excerpt(text));
            return {};
        }
        return value;
    }
    // Counts the characters after the point: "12.345" has three and is refused.
    if (point >= 0 && text.size() - point - 1 > 2) {
        *why = QStringLiteral("« %1 » a plus de deux décimales ; un montant se donne au centime.")
                   .arg(excerpt(text));
        return {};
    }
    // The whole part is the text before the point, or all of it when there is none:
    // "1234567890123.5" has thirteen whole digits and is refused.
    if ((point < 0 ? text.size() : point) > LongestWholePart) {
        *why = QStringLiteral("« %1 » est un montant trop grand.").arg(excerpt(text));
        return {};
    }
    double value = 0;
    const auto r = std::from_chars(ascii.constData(), ascii.constData() + ascii.size(), value);
    return r.ec == std::errc() ? QVariant(value) : QVariant();
}

} // namespace tavelo
