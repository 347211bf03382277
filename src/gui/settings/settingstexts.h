/*
 * The French texts of the settings item, its hint and its messages, shared by the install code and
 * the window; SaveFailed expects the failure text in %1.
 */
#pragma once

#include <QString>

namespace tavelo::settingstexts {

inline const QString Item = QStringLiteral("Réglages");
inline const QString ItemHint
    = QStringLiteral("Réglages de l'école : sauvegardes et autres choix enregistrés");
inline const QString FullRightsOnly
    = QStringLiteral("Les réglages sont réservés aux comptes à droits complets.");
inline const QString NoPage = QStringLiteral("Aucun réglage n'est proposé.");
inline const QString SaveFailed = QStringLiteral("Les réglages n'ont pas été enregistrés : %1");

} // namespace tavelo::settingstexts
