/*
 * Holds the fixed French texts of the debtor list and the account statement, so the screens and
 * reports that show them use one spelling. The `%1` and `%2` markers are filled in with
 * `QString::arg` by whoever shows the text.
 */
#pragma once

#include <QString>

namespace tavelo::debttexts {

inline const QString DebtorsTitle = QStringLiteral("Liste des débiteurs");
inline const QString StatementTitle = QStringLiteral("Relevé de compte");
// "Doit encore : 1 500,00 DA" in the payment entry.
inline const QString OwesStill = QStringLiteral("Doit encore : %1");
// `%1` is the formatted total of what the listed debtors owe.
inline const QString Total = QStringLiteral("TOTAL RESTE : %1");
inline const QString DebtorCount = QStringLiteral("%1 débiteur(s)");
inline const QString AllLevels = QStringLiteral("Tous les niveaux");
inline const QString AllClasses = QStringLiteral("Toutes les classes");
inline const QString AllCourses = QStringLiteral("Tous les cours");
inline const QString ByAmount = QStringLiteral("Par montant restant");
inline const QString ByAge = QStringLiteral("Par ancienneté");
inline const QString ExportCaption = QStringLiteral("Exporter la liste des débiteurs");
inline const QString ExportFilter = QStringLiteral("Fichier CSV (*.csv)");
// `%1` is the file name and `%2` the error text of the failed write.
inline const QString ExportFailed = QStringLiteral("Le fichier « %1 » n'a pas pu être écrit : %2");
inline const QString StudentGone
    = QStringLiteral("Cet étudiant n'existe plus : sa fiche a été supprimée.");

} // namespace tavelo::debttexts
