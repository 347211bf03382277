/*
 * Turns SQLite failures into French messages a clerk can act on. sqliteCauseText maps a result
 * code to advice, and databaseErrorText applies it to a Qt SQL error whose native code is numeric,
 * falling back on the driver's own text.
 */
#include "storeerrors.h"

#include <QDir>
#include <QSqlError>
#include <sqlite3.h>

namespace tavelo {

QString diskFullText()
{
    return QStringLiteral("Le disque est plein : libérez de la place (d'anciennes sauvegardes, "
                          "des fichiers inutiles) puis recommencez.");
}

QString databaseBusyText()
{
    return QStringLiteral("La base de données est bloquée par un autre programme ou un autre "
                          "poste : fermez-le puis recommencez.");
}

QString databaseReadOnlyText(const QString &path)
{
    return QStringLiteral("La base de données est en lecture seule (%1) : donnez-vous le droit "
                          "d'y écrire, sur le fichier et sur son dossier, puis recommencez.")
        .arg(QDir::toNativeSeparators(path));
}

QString sqliteCauseText(int code)
{
    // Masking with 0xff reduces an extended code to its primary one. For example,
    // SQLITE_BUSY_SNAPSHOT becomes SQLITE_BUSY.
    switch (code & 0xff) {
    case SQLITE_FULL:
        return diskFullText();
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return databaseBusyText();
    case SQLITE_READONLY:
        return QStringLiteral("La base de données est en lecture seule : donnez-vous le droit "
                              "d'y écrire, sur le fichier et sur son dossier, puis recommencez.");
    case SQLITE_CORRUPT:
        return QStringLiteral("La base de données est endommagée : restaurez une sauvegarde.");
    case SQLITE_NOTADB:
        return QStringLiteral("Ce fichier n'est pas une base de données Tavelo : restaurez une "
                              "sauvegarde.");
    default:
        return {};
    }
}

QString databaseErrorText(const QSqlError &error)
{
    bool isNumber = false;
    // A native code that isn't a number yields no cause, so the engine's text is kept.
    const int code = error.nativeErrorCode().toInt(&isNumber);
    const QString cause = isNumber ? sqliteCauseText(code) : QString();
    return cause.isEmpty() ? error.text() : cause;
}

} // namespace tavelo
