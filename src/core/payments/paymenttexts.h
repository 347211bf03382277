#pragma once

#include <QString>

// What the payment screens say, written once.
namespace tavelo::paymenttexts {

inline const QString StudentGone
    = QStringLiteral("ATTENTION ! : Cet étudiant n'existe plus dans la liste . . .");
inline const QString CourseGone
    = QStringLiteral("ATTENTION ! : Ce cours n'est plus dans la liste des cours de l'étudiant, "
                     "choisissez de nouveau la matiere . . .");
inline const QString IncompletePeriod
    = QStringLiteral("ATTENTION ! : La période de paiement est incomplète . . .");
inline const QString InvalidSessions
    = QStringLiteral("ATTENTION ! : Nombre de session invalide . . .");
// Shown before saving, as the file keeps such a payment.
inline const QString Overpaid = QStringLiteral("Le versement dépasse le montant de %1.");
inline const QString PaymentGone
    = QStringLiteral("ATTENTION ! : Ce paiement n'existe plus dans la liste . . .");

} // namespace tavelo::paymenttexts
