/*
 * French texts for exporting a list to Excel: one cancel, five refusals and failures whose %1 is
 * filled by QString::arg with the folder or file concerned, one change notice, and a sheet name.
 */
#pragma once

#include <QString>

namespace tavelo::spreadsheettexts {

// Holds no %1, since a cancelled export leaves no file to name.
inline const QString Cancelled = QStringLiteral("Export vers Excel annulé : aucun fichier écrit.");
inline const QString NoFolder = QStringLiteral("Le dossier « %1 » n'existe pas.");
inline const QString FolderReadOnly
    = QStringLiteral("Le dossier « %1 » n'est pas accessible en écriture : choisissez-en un autre "
                     "ou demandez le droit d'y écrire.");
inline const QString NotAFile
    = QStringLiteral("« %1 » est un dossier : donnez un nom de fichier se terminant par .xlsx.");
inline const QString WriteFailed = QStringLiteral("Le fichier « %1 » n'a pas pu être écrit.");
// The only message that tells the user what to do before trying the same path again.
inline const QString ReplaceFailed
    = QStringLiteral("Le fichier « %1 » n'a pas pu être remplacé : fermez-le s'il est ouvert dans "
                     "un tableur, puis recommencez.");
// Like the cancel, it names no file, because none is left behind.
inline const QString ListChanged
    = QStringLiteral("La liste a changé pendant l'export (une mise à jour est arrivée) : aucun "
                     "fichier écrit, recommencez.");
inline const QString SheetName = QStringLiteral("Liste");

} // namespace tavelo::spreadsheettexts
