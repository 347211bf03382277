#pragma once

#include <QChar>
#include <QStringView>
#include <optional>

namespace tavelo {

// What a typed character does in an input of each kind. Editing keys (Backspace and the like)
// carry no character and always pass.
enum class KeyRule {
    Capitals, // names, codes, addresses: a to z become A to Z; accented letters unchanged
    GivenName, // the first letter of each word becomes a capital
    Telephone, // digits, space, "+", "." and "/"
    Amount, // digits and the decimal comma
    BadgeSearch, // digits and the capitals A, D, E, N, T
};

// The character to insert, or nothing when the key is refused. `beforeCaret` is the text left of
// the caret; `replacesAll` is true when the input is empty or wholly selected.
std::optional<QChar> applyKeyRule(KeyRule rule, QChar typed, QStringView beforeCaret,
                                  bool replacesAll);

} // namespace tavelo
