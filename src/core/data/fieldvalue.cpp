/*
 * Converts values between the form typed or imported and the form kept for each field, and back to
 * plain text. toFieldValue takes a QVariant and the field's definition and yields the stored value
 * or a French message, leaning on parseDate for dd/mm/yyyy dates and typedAmount for numbers with
 * a decimal comma and grouping spaces. plainText, formatDate, plainNumber and amountInputText go
 * the other way, so an amount written by amountInputText reads back through typedAmount to the
 * same double. Null or invalid input becomes a null value, and excerpt shortens whatever bad text
 * a message quotes.
 */
#include "fieldvalue.h"

#include "formats.h"

#include <QDateTime>
#include <charconv>
#include <cmath>
#include <limits>

namespace tavelo {

namespace {

// Sets *error only when a pointer is given and always returns false, so callers can write `return
// fail(...)`.
bool fail(QString *error, const QString &message)
{
    if (error)
        *error = message;
    return false;
}

// Removes every whitespace character, the no-break kinds included, so "1 234" becomes "1234"
// before an integer is read.
QString withoutSpaces(QStringView text)
{
    QString s;
    s.reserve(text.size());
    for (QChar c : text) {
        if (!c.isSpace() && c != QChar(0x202F) && c != QChar(0x00A0))
            s += c;
    }
    return s;
}

} // namespace

std::optional<QDate> parseDate(QStringView text)
{
    // Exactly dd/mm/yyyy in ASCII digits: a letter O for a zero, a space or a trailing word makes
    // it no date, never an empty one.
    if (text.size() != 10 || text[2] != u'/' || text[5] != u'/')
        return std::nullopt;
    // Returns -1 at the first non-digit; four digits top out at 9999, so v cannot overflow.
    auto digits = [&](int from, int count) {
        int v = 0;
        for (int i = from; i < from + count; ++i) {
            const char16_t c = text[i].unicode();
            if (c < u'0' || c > u'9')
                return -1;
            v = v * 10 + (c - u'0');
        }
        return v;
    };
    // Positions are fixed: "05/03/2024" gives day 5, month 3, year 2024; "31/02/2024" passes these
    // checks and is turned away by QDate::isValid.
    const int day = digits(0, 2);
    const int month = digits(3, 2);
    const int year = digits(6, 4);
    // Nobody the school deals with was born or paid before 1900; such a year is a typing slip.
    if (day < 0 || month < 0 || year < 1900)
        return std::nullopt;
    const QDate d(year, month, day);
    if (!d.isValid())
        return std::nullopt;
    return d;
}

QString formatDate(const QDate &date)
{
    return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString plainNumber(double value)
{
    if (value == 0)
        return QStringLiteral("0"); // and never "-0"
    // Fixed notation, never "1e+05": the shortest digits that read back as the same double.
    char buffer[400];
    // 400 characters are enough: the longest fixed form is that of the smallest subnormal, about
    // 326 characters with sign and "0.", and the largest double has 309 integer digits.
    const auto result
        = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

QString excerpt(QStringView text)
{
    constexpr qsizetype Longest = 60;
    // Beyond 60 UTF-16 units the text is cut and an ellipsis added, so a message stays short
    // however long the bad input.
    QString shown
        = text.size() > Longest ? text.first(Longest).toString() + QChar(0x2026) : text.toString();
    // A control character would garble the terminal or the message box that shows it.
    for (QChar &c : shown) {
        if (c.category() == QChar::Other_Control)
            c = QChar(0xFFFD);
    }
    return shown;
}

std::optional<double> typedAmount(QStringView text)
{
    QString plain;
    plain.reserve(text.size());
    for (QChar c : text) {
        // The school's locale groups thousands with a narrow no-break space.
        if (!c.isSpace())
            plain += c == u',' ? u'.' : c;
    }
    bool ok = false;
    const double value = plain.toDouble(&ok);
    // Rejects infinities and NaN, so only a finite amount comes back.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString amountInputText(double amount)
{
    // The inverse of typedAmount: 1234.5 becomes "1234,5", which reads back as the same double.
    return plainNumber(amount).replace(u'.', u',');
}

QString plainText(const FieldDef &field, const QVariant &value)
{
    // Null reads as empty text for every type, and a Blob has no text form.
    if (!value.isValid() || value.isNull())
        return {};
    switch (field.type) {
    case FieldType::AutoIncrement:
    case FieldType::Integer:
        return QString::number(value.toLongLong());
    case FieldType::Boolean:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case FieldType::Float:
        return plainNumber(value.toDouble());
    case FieldType::DateTime:
        return formatDate(value.toDate());
    case FieldType::Text:
    case FieldType::Memo:
        return value.toString();
    case FieldType::Blob:
        return {};
    }
    return {};
}

bool toFieldValue(const FieldDef &field, const QVariant &value, QVariant *out, QString *error)
{
    const QString name = field.name.toString();
    // An invalid or null input is stored as null for every field type, so this step never rejects
    // a missing value.
    if (!value.isValid() || value.isNull()) {
        *out = QVariant();
        return true;
    }
    const bool isText = value.typeId() == QMetaType::QString;
    switch (field.type) {
    case FieldType::Text:
    case FieldType::Memo: {
        const QString s = value.toString();
        // Only Text has a length limit, counted in UTF-16 units against field.size; Memo takes any
        // length.
        if (field.type == FieldType::Text && s.size() > field.size) {
            return fail(error,
                        QStringLiteral("Le champ « %1 » accepte au plus %2 caractères ; "
                                       "le texte donné en a %3.")
                            .arg(name)
                            .arg(field.size)
                            .arg(s.size()));
        }
        *out = s;
        return true;
    }
    case FieldType::AutoIncrement:
    case FieldType::Integer: {
        // Integral variants are taken as they are; any other number goes through a double and is
        // kept only when whole and within ±2^53: 3.0 gives 3, 3.5 is refused.
        if (!isText) {
            bool ok = false;
            if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong
                || value.typeId() == QMetaType::UInt) {
                *out = value.toLongLong();
                return true;
            }
            const double d = value.toDouble(&ok);
            // Beyond 2^53 a double no longer holds every integer.
            if (ok && d == std::floor(d) && std::fabs(d) <= 9007199254740992.0) {
                *out = qlonglong(d);
                return true;
            }
        } else {
            // Typed text loses its spaces first, "1 200" becoming 1200, and all-blank text stores
            // null.
            const QString s = withoutSpaces(value.toString());
            if (s.isEmpty()) {
                *out = QVariant();
                return true;
            }
            bool ok = false;
            const qlonglong v = s.toLongLong(&ok);
            if (ok) {
                *out = v;
                return true;
            }
        }
        return fail(error,
                    QStringLiteral("« %1 » n'est pas un nombre entier (champ « %2 »).")
                        .arg(excerpt(value.toString()), name));
    }
    case FieldType::Float: {
        bool ok = false;
        double d = 0;
        if (isText) {
            // Blank text stores null; other text goes through typedAmount, so a decimal comma and
            // grouping spaces are accepted.
            if (withoutSpaces(value.toString()).isEmpty()) {
                *out = QVariant();
                return true;
            }
            const auto typed = typedAmount(value.toString());
            ok = typed.has_value();
            d = typed.value_or(0);
        } else {
            d = value.toDouble(&ok);
        }
        if (!ok || !std::isfinite(d)) {
            return fail(error,
                        QStringLiteral("« %1 » n'est pas un nombre (champ « %2 »).")
                            .arg(excerpt(value.toString()), name));
        }
        *out = d;
        return true;
    }
    case FieldType::DateTime: {
        // A date-time keeps only its date part.
        if (value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime) {
            *out = value.toDate();
            return true;
        }
        const QString s = value.toString();
        // EmptyDateText from formats.h counts as no date, the same as blank text.
        if (s.trimmed().isEmpty() || s == EmptyDateText) {
            *out = QVariant();
            return true;
        }
        if (const auto d = parseDate(s)) {
            *out = *d;
            return true;
        }
        return fail(error,
                    QStringLiteral("« %1 » n'est pas une date jj/mm/aaaa (champ « %2 »).")
                        .arg(excerpt(s), name));
    }
    case FieldType::Boolean: {
        if (!isText) {
            *out = value.toBool();
            return true;
        }
        // Compared after trimming and lowering, so " OUI " is true and "Non" false.
        const QString s = value.toString().trimmed().toLower();
        if (s.isEmpty()) {
            *out = QVariant();
            return true;
        }
        if (s == u"1" || s == u"oui" || s == u"vrai" || s == u"true") {
            *out = true;
            return true;
        }
        if (s == u"0" || s == u"non" || s == u"faux" || s == u"false") {
            *out = false;
            return true;
        }
        return fail(error,
                    QStringLiteral("« %1 » n'est ni OUI ni NON (champ « %2 »).")
                        .arg(excerpt(value.toString()), name));
    }
    // Only a byte array is accepted; no text is converted into an image.
    case FieldType::Blob:
        if (value.typeId() == QMetaType::QByteArray) {
            *out = value;
            return true;
        }
        return fail(error, QStringLiteral("Le champ « %1 » attend une image.").arg(name));
    }
    // Reached only for a type outside the cases above: false, with *out and *error left as they
    // were.
    return false;
}

} // namespace tavelo
