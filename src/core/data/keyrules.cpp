/*
 * Reshapes or refuses each typed character by the input's key rule. Only ASCII a to z are raised
 * to capitals, so an accented letter passes as typed under every rule that capitalises.
 */
#include "keyrules.h"

namespace tavelo {

namespace {

QChar capital(QChar c)
{
    return c >= u'a' && c <= u'z' ? QChar(c.unicode() - (u'a' - u'A')) : c;
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

std::optional<QChar> applyKeyRule(KeyRule rule, QChar typed, QStringView beforeCaret,
                                  bool replacesAll)
{
    switch (rule) {
    case KeyRule::Capitals:
        return capital(typed);
    case KeyRule::GivenName:
        // A word starts when the whole input is being replaced or when the character left of the
        // caret is a space. For example, typing "c" after "ab " gives "C", and after "ab" gives
        // "c".
        if (replacesAll || (!beforeCaret.isEmpty() && beforeCaret.back() == u' '))
            return capital(typed);
        return typed;
    case KeyRule::Telephone:
        if (isDigit(typed) || typed == u' ' || typed == u'+' || typed == u'.' || typed == u'/')
            return typed;
        return std::nullopt;
    case KeyRule::Amount:
        if (isDigit(typed) || typed == u',')
            return typed;
        return std::nullopt;
    case KeyRule::BadgeSearch:
        if (isDigit(typed) || typed == u'A' || typed == u'D' || typed == u'E' || typed == u'N'
            || typed == u'T')
            return typed;
        return std::nullopt;
    }
    // Reached only by a value outside the enum, and such a key passes unchanged.
    return typed;
}

} // namespace tavelo
