/*
 * Describes the "Par :" lists of the two payment screens as ordered vectors of modes. It turns
 * each list into the texts a list box shows and maps a line to its mode and a mode to its line.
 * The vectors are function statics, so every caller gets the same object, and a line number found
 * in one call still holds for the next.
 */
#include "core/payments/paymentsearchmode.h"

#include <algorithm>

namespace tavelo {

namespace {

QString modeText(PaymentSearchMode mode)
{
    switch (mode) {
    case PaymentSearchMode::Separator:
        // Separator leaves the switch and gets the dashed line below; a value outside the enum
        // ends there too.
        break;
    case PaymentSearchMode::NameAndGivenName:
        return QStringLiteral("NOM & PRÉNOM");
    case PaymentSearchMode::Address:
        return QStringLiteral("ADRESSE");
    case PaymentSearchMode::Telephone:
        return QStringLiteral("TÉLÉPHONE");
    case PaymentSearchMode::Badge:
        return QStringLiteral("N° BADGE");
    case PaymentSearchMode::Subject:
        return QStringLiteral("MATIERE");
    case PaymentSearchMode::Class:
        return QStringLiteral("CLASSE");
    }
    return QStringLiteral("- - - - - - - - - - -");
}

} // namespace

const std::vector<PaymentSearchMode> &paymentEntrySearchModes()
{
    using enum PaymentSearchMode;
    // Built once, on the first call; the returned reference stays valid for the rest of the
    // program.
    static const std::vector<PaymentSearchMode> modes
        = {NameAndGivenName, Address, Telephone, Separator, Badge};
    return modes;
}

const std::vector<PaymentSearchMode> &paymentControlSearchModes()
{
    using enum PaymentSearchMode;
    static const std::vector<PaymentSearchMode> modes
        = {NameAndGivenName, Separator, Badge, Separator, Subject, Separator, Class};
    return modes;
}

QStringList paymentSearchModeTexts(const std::vector<PaymentSearchMode> &modes)
{
    // One text per mode, in order, so text i and paymentSearchModeAt(modes, i) describe the same
    // line.
    QStringList texts;
    for (PaymentSearchMode mode : modes)
        texts << modeText(mode);
    return texts;
}

PaymentSearchMode paymentSearchModeAt(const std::vector<PaymentSearchMode> &modes, int line)
{
    // A negative line such as -1, or one past the end, gives Separator, which searches nothing.
    if (line < 0 || line >= int(modes.size()))
        return PaymentSearchMode::Separator;
    return modes[size_t(line)];
}

int paymentSearchModeLine(const std::vector<PaymentSearchMode> &modes, PaymentSearchMode mode)
{
    // The first match wins: Separator appears three times in the control list, and its line there
    // is 1.
    const auto found = std::find(modes.begin(), modes.end(), mode);
    return found == modes.end() ? -1 : int(found - modes.begin());
}

} // namespace tavelo
