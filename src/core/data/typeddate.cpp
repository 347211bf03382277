/*
 * Chooses the French refusal for a masked date: none when blank or parseable, incomplete when
 * digits are short or gapped, else impossible.
 */
#include "typeddate.h"

#include "fieldvalue.h"

namespace tavelo {

QString typedDateRefusal(QStringView shown)
{
    const QString digits = shown.toString().remove(u'/').trimmed();
    if (digits.isEmpty() || parseDate(shown))
        return {};
    if (digits.size() < 8 || digits.contains(u' '))
        return datetexts::Incomplete;
    return datetexts::Impossible.arg(shown.toString());
}

} // namespace tavelo
