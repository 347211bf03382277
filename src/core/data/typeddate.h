#pragma once

#include <QString>
#include <QStringView>

namespace tavelo {

namespace datetexts {
inline const QString Incomplete
    = QStringLiteral("Date incomplète : jour, mois et année (exemple : 14/03/2012).");
inline const QString Impossible = QStringLiteral("Cette date n'existe pas : %1.");
} // namespace datetexts

// Why a date as a masked edit shows it ("31/02/2012", "14/03/    ") is no date, in French;
// empty for a date and for an edit left wholly blank.
QString typedDateRefusal(QStringView shown);

} // namespace tavelo
