/*
 * French words of the backup screens, shared by the settings page, the restore list, the backup
 * screens and the journal entries; each %1, %2 and %3 is filled by QString::arg where the text is
 * used.
 */
#pragma once

#include <QString>

namespace tavelo::backuptexts {

inline const QString SettingsPage = QStringLiteral("Sauvegardes");
inline const QString EveryDay = QStringLiteral("Chaque jour");
// %1 is the interval's number of days, used for every choice but 1 and for a number not in the
// list.
inline const QString EveryNDays = QStringLiteral("Tous les %1 jours");
inline const QString ChooseSecondPlace
    = QStringLiteral("Choisir le second emplacement des sauvegardes");
inline const QString NoSecondPlace
    = QStringLiteral("Aucun second emplacement : les sauvegardes ne sont écrites que dans le "
                     "dossier du programme.");
inline const QString SecondPlaceFine
    = QStringLiteral("Dernière copie dans le second emplacement : %1.");
// %1 is the place as typed; the escaped backslashes show as two in the text.
inline const QString SecondPlaceNotAbsolute
    = QStringLiteral("Le second emplacement doit être un chemin complet (par exemple "
                     "/media/CLE_USB ou \\\\serveur\\partage) : %1");
// %1 is the second copy's error, followed by the reassurance that the first copy was written.
inline const QString SecondCopyFailed
    = QStringLiteral("%1\nLa sauvegarde a bien été écrite dans le dossier du programme.");

// The journal's words.
inline const QString Written = QStringLiteral("Archive écrite et vérifiée : %1 (%2 étudiant(s), "
                                              "%3 paiement(s))");
inline const QString SecondWritten
    = QStringLiteral("Copie vérifiée dans le second emplacement : %1");
inline const QString SecondFailed
    = QStringLiteral("Copie dans le second emplacement impossible : %1");
inline const QString Failed = QStringLiteral("Sauvegarde échouée : %1");
inline const QString Removed = QStringLiteral("Anciennes sauvegardes supprimées : %1");

// The restore list.
inline const QString PlaceProgram = QStringLiteral("Dossier du programme");
inline const QString PlaceSecond = QStringLiteral("Second emplacement");
// Shown in the students and payments cells until the worker thread has counted that archive.
inline const QString Counting = QStringLiteral("…");
inline const QString Unreadable = QStringLiteral("Illisible : %1");
// Also names the button that leads to the file chooser, so the clerk still has a way on.
inline const QString NoArchive
    = QStringLiteral("Aucune sauvegarde trouvée : choisissez « Autre fichier . . . ».");
inline const QString ArchivesFound = QStringLiteral("%1 sauvegarde(s) trouvée(s), la plus "
                                                    "récente en premier.");

} // namespace tavelo::backuptexts
