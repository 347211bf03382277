#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace tavelo {

// What a line of "Par :" on the payment screens searches by; a separator line searches nothing.
enum class PaymentSearchMode {
    Separator,
    NameAndGivenName,
    Address,
    Telephone,
    Badge,
    Subject,
    Class,
};

// The lines of "Par :", in the order of each screen's list.
const std::vector<PaymentSearchMode> &paymentEntrySearchModes();
const std::vector<PaymentSearchMode> &paymentControlSearchModes();
// The texts of a list's lines, as the screen shows them.
QStringList paymentSearchModeTexts(const std::vector<PaymentSearchMode> &modes);
// The mode of a list's line; a separator for a line the list lacks.
PaymentSearchMode paymentSearchModeAt(const std::vector<PaymentSearchMode> &modes, int line);
// The line of a mode in a list; -1 when the list lacks it.
int paymentSearchModeLine(const std::vector<PaymentSearchMode> &modes, PaymentSearchMode mode);

} // namespace tavelo
