#pragma once

#include "fieldvalue.h"
#include "schema.h"

#include <QLocale>
#include <QString>
#include <QVariant>

namespace tavelo {

// The French locale of Algeria, in which amounts and dates are shown.
QLocale schoolLocale();

// "1 234,50 DA": thousands grouped, two decimals, the dinar suffix.
QString formatMoney(double amount);

// A field's value as a grid or a label shows it, by the field's display format.
QString formatForDisplay(const FieldDef &field, const QVariant &value);

// What an empty masked edit reads.
inline constexpr QStringView EmptyDateText = u"  /  /    ";
inline constexpr QStringView EmptyHourText = u"  :  ";

} // namespace tavelo
