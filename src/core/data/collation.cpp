/*
 * Builds the French (France) collator for sorting: case-insensitive, punctuation kept, and numeric
 * mode off.
 */
#include "collation.h"

#include <QLocale>

namespace tavelo {

QCollator frenchCollator()
{
    QCollator collator(QLocale(QLocale::French, QLocale::France));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setIgnorePunctuation(false);
    collator.setNumericMode(false);
    return collator;
}

} // namespace tavelo
