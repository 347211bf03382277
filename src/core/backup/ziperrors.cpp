/*
 * Turns libzip errors into French messages for display. zipErrorText first checks the system errno
 * for a full disk or an exceeded quota and returns the shared disk-full text. Otherwise it maps
 * the zip code through cause and appends the system's own message when the operating system failed
 * underneath. The integer overload wraps a bare code in a zip_error_t, so both forms go through
 * one path.
 */
#include "ziperrors.h"

#include "core/data/storeerrors.h"

#include <cerrno>
#include <cstring>

namespace tavelo {

namespace {

// Codes that call for the same remedy share a message: seek and tell, zlib and compressed data,
// missing and wrong password.
QString cause(int code)
{
    switch (code) {
    case ZIP_ER_OK:
        return QStringLiteral("aucune erreur");
    case ZIP_ER_MULTIDISK:
        return QStringLiteral("archive en plusieurs volumes, non prise en charge");
    case ZIP_ER_RENAME:
        return QStringLiteral("impossible de renommer le fichier temporaire");
    case ZIP_ER_CLOSE:
        return QStringLiteral("impossible de fermer le fichier");
    case ZIP_ER_SEEK:
    case ZIP_ER_TELL:
        return QStringLiteral("impossible de se déplacer dans le fichier");
    case ZIP_ER_READ:
        return QStringLiteral("impossible de lire le fichier");
    case ZIP_ER_WRITE:
        return QStringLiteral("impossible d'écrire le fichier");
    case ZIP_ER_CRC:
        return QStringLiteral("la somme de contrôle (CRC) est fausse : l'archive est endommagée");
    case ZIP_ER_ZIPCLOSED:
        return QStringLiteral("l'archive a été fermée");
    case ZIP_ER_NOENT:
        return QStringLiteral("fichier introuvable");
    case ZIP_ER_EXISTS:
        return QStringLiteral("le fichier existe déjà");
    case ZIP_ER_OPEN:
        return QStringLiteral("impossible d'ouvrir le fichier");
    case ZIP_ER_TMPOPEN:
        return QStringLiteral("impossible de créer le fichier temporaire");
    case ZIP_ER_ZLIB:
    case ZIP_ER_COMPRESSED_DATA:
        return QStringLiteral("les données compressées sont endommagées");
    case ZIP_ER_MEMORY:
        return QStringLiteral("mémoire insuffisante");
    case ZIP_ER_CHANGED:
        return QStringLiteral("l'entrée a été modifiée");
    case ZIP_ER_COMPNOTSUPP:
        return QStringLiteral("méthode de compression non prise en charge");
    case ZIP_ER_EOF:
        return QStringLiteral("fin de fichier inattendue : l'archive est incomplète");
    case ZIP_ER_INVAL:
        return QStringLiteral("argument invalide");
    case ZIP_ER_NOZIP:
        return QStringLiteral("ce fichier n'est pas une archive zip");
    case ZIP_ER_INTERNAL:
        return QStringLiteral("erreur interne de la bibliothèque zip");
    case ZIP_ER_INCONS:
        return QStringLiteral("l'archive est incohérente : elle est endommagée");
    case ZIP_ER_REMOVE:
        return QStringLiteral("impossible de supprimer le fichier");
    case ZIP_ER_DELETED:
        return QStringLiteral("l'entrée a été supprimée");
    case ZIP_ER_ENCRNOTSUPP:
        return QStringLiteral("méthode de chiffrement non prise en charge");
    case ZIP_ER_RDONLY:
        return QStringLiteral("l'archive est en lecture seule");
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD:
        return QStringLiteral("l'archive est protégée par un mot de passe");
    case ZIP_ER_OPNOTSUPP:
        return QStringLiteral("opération non prise en charge");
    case ZIP_ER_INUSE:
        return QStringLiteral("la ressource est déjà utilisée");
    case ZIP_ER_CANCELLED:
        return QStringLiteral("opération interrompue");
    default:
        // An unknown code keeps its number, so code 99 gives "erreur 99 de la bibliothèque zip".
        return QStringLiteral("erreur %1 de la bibliothèque zip").arg(code);
    }
}

} // namespace

QString zipErrorText(const zip_error_t *error)
{
    // The system code counts as an errno only when the type is ZIP_ET_SYS, hence isErrno guards
    // each use below.
    const int system = zip_error_code_system(error);
    const bool isErrno = zip_error_system_type(error) == ZIP_ET_SYS;
    // A full disk replaces the zip cause entirely, since it tells the user what to do.
    if (isErrno && (system == ENOSPC || system == EDQUOT))
        return diskFullText();
    QString text = cause(zip_error_code_zip(error));
    // A system code of 0 adds nothing to the text.
    if (isErrno && system > 0)
        text += QStringLiteral(" (%1)").arg(QString::fromLocal8Bit(std::strerror(system)));
    return text;
}

QString zipErrorText(int zipCode)
{
    zip_error_t e;
    // Builds the struct the first overload expects from the code alone, and zip_error_fini
    // releases it afterwards.
    zip_error_init_with_code(&e, zipCode);
    const QString text = zipErrorText(&e);
    zip_error_fini(&e);
    return text;
}

} // namespace tavelo
