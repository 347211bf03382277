/*
 * Turns a stored value into the text a grid or a label shows. The field's display format is
 * checked before its type, so a money or zero-padded format wins over the type's default. Money
 * uses the Algerian French locale with the dinar suffix, and floats use the same locale without a
 * suffix.
 */
#include "formats.h"

#include "fieldvalue.h"

namespace tavelo {

QLocale schoolLocale()
{
    return QLocale(QLocale::French, QLocale::Algeria);
}

QString formatMoney(double amount)
{
    // Built on the first call and reused by every later call.
    static const QLocale locale = schoolLocale();
    return locale.toString(amount, 'f', 2) + QStringLiteral(" DA");
}

QString formatForDisplay(const FieldDef &field, const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    if (field.format == formats::Money)
        return formatMoney(value.toDouble());
    // Example: format "PRF0000" with value 7 gives prefix "PRF" and "0007", so "PRF0007". The
    // width of four is a minimum, so a five-digit value is not cut.
    if (field.format.endsWith(u"0000")) {
        // "0000", "PRF0000", "PAM0000": a prefix and at least four digits.
        const QStringView prefix = field.format.chopped(4);
        return prefix.toString()
            + QStringLiteral("%1").arg(value.toLongLong(), 4, 10, QLatin1Char(u'0'));
    }
    switch (field.type) {
    case FieldType::DateTime:
        return formatDate(value.toDate());
    case FieldType::Boolean:
        return value.toBool() ? QStringLiteral("OUI") : QStringLiteral("NON");
    case FieldType::Float:
        return schoolLocale().toString(value.toDouble(), 'f', 2);
    case FieldType::Blob:
        return {};
    default:
        return value.toString();
    }
}

} // namespace tavelo
