/*
 * French texts of the journal and till-day windows, kept as inline constants so every translation
 * unit shares one object each. The callers fill the %n placeholders with QString::arg, in order.
 * For example, Exported takes the row count and then the file path. ExportFailed takes the file's
 * error string.
 */
#pragma once

#include <QString>

namespace tavelo::journaltexts {

// AllAccounts and AllKinds are placed at index 0 of their lists. JournalWindow::filter reads index
// 0 as no narrowing.
inline const QString AllAccounts = QStringLiteral("Tous les comptes");
inline const QString AllKinds = QStringLiteral("Toutes les opérations");
inline const QString PeriodReversed
    = QStringLiteral("La date « AU » est avant la date « DU » : aucune opération ne peut s'y "
                     "trouver.");
inline const QString FullRightsOnly
    = QStringLiteral("Le journal des opérations est réservé aux comptes à droits complets.");
inline const QString NothingToPrint = QStringLiteral("Aucune opération à imprimer.");
inline const QString NothingToExport = QStringLiteral("Aucune opération à exporter.");
inline const QString ExportCaption = QStringLiteral("Exporter le journal des opérations");
inline const QString CsvFilter = QStringLiteral("Fichiers CSV (*.csv)");
inline const QString ExportFailed = QStringLiteral("Le fichier n'a pas pu être écrit : %1");
inline const QString Exported = QStringLiteral("%1 opération(s) exportée(s) dans « %2 ».");
inline const QString Count = QStringLiteral("%1 opération(s)");
inline const QString NoMoneyThatDay
    = QStringLiteral("Aucun paiement ni aucune dépense enregistrés ce jour-là.");
// The six placeholders are filled with the payment count, then the saved, correction, takings,
// expense and balance amounts.
inline const QString TillTotal
    = QStringLiteral("TOTAL : %1 paiement(s) · Encaissé %2 · Corrections %3 · Recettes %4 · "
                     "Dépenses %5 · Solde %6");

} // namespace tavelo::journaltexts
