#include "schoolsetup.h"

#include "core/data/database.h"
#include "core/session/passwords.h"
#include "core/startup/workfolder.h"
#include "core/startup/yearlist.h"

#include <QDir>
#include <QFileInfo>

namespace tavelo {

QString normalizedAccountName(const QString &name)
{
    QString upper = name.trimmed();
    // Only a to z become capitals, as the accounts screen types them.
    for (QChar &c : upper) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
    }
    return upper;
}

bool isValidAccountName(const QString &name, QString *error)
{
    if (name.isEmpty()) {
        *error = QStringLiteral("Le nom d'utilisateur est vide.");
        return false;
    }
    if (name.size() > 20) {
        *error = QStringLiteral("Le nom d'utilisateur dépasse 20 caractères.");
        return false;
    }
    return true;
}

bool CreateSchoolDatabase(const WorkFolder &folder, const QString &adminName,
                          const QString &adminPassword, const QDate &today, QString *error)
{
    const QString path = folder.databasePath();
    if (QFileInfo::exists(path)) {
        *error = QStringLiteral("Une base de données existe déjà : %1").arg(path);
        return false;
    }
    const QString name = normalizedAccountName(adminName);
    if (!isValidAccountName(name, error))
        return false;
    if (adminPassword.isEmpty() || adminPassword.size() > 29) {
        *error = QStringLiteral("Le mot de passe doit avoir de 1 à 29 caractères.");
        return false;
    }
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        *error = QStringLiteral("Impossible de créer le dossier %1")
                     .arg(QFileInfo(path).absolutePath());
        return false;
    }
    if (!Store::create(path, error))
        return false;

    Database db;
    bool ok = db.open(path, folder.databasePassword(), error);
    if (ok) {
        Table &settings = db[tables::Parametres];
        settings.Append();
        ok = settings.Post();
        ok = ok && AppendCurrentYear(db[tables::Annee], today);
        Table &users = db[tables::Utilisateurs];
        if (ok) {
            users.Append();
            users.setValue(u"Utilisateur", name);
            users.setValue(u"Passe", HashPassword(adminPassword));
            users.setValue(u"Type", QStringLiteral("Administrateur"));
            users.setValue(u"Numéro", 1);
            ok = users.Post();
        }
        if (!ok) {
            for (Table *t : {&settings, &db[tables::Annee], &users}) {
                if (!t->lastError().isEmpty())
                    *error = t->lastError();
            }
        }
    }
    db.close();
    if (!ok) {
        // A half-made school is worse than none: the next start offers to create it again.
        QFile::remove(path);
        QFile::remove(path + QStringLiteral("-wal"));
        QFile::remove(path + QStringLiteral("-shm"));
    }
    return ok;
}

} // namespace tavelo
