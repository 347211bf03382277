#pragma once

#include "core/data/databaseaddress.h"

#include <QString>

namespace tavelo {

// The folder the program works in: the database, the shipped report and document folders, the
// settings file and the backups. It is `--home DIR`, else TAVELO_HOME, else the default
// (ProgramFiles says which).
class WorkFolder
{
public:
    explicit WorkFolder(const QString &root);
    static WorkFolder resolve(const QString &homeOption, const QString &defaultFolder);

    QString root() const { return m_root; }
    QString databasePath() const;
    // The school's database: the server named by `--server` or by the settings file's
    // `Serveur…` keys, else the file at databasePath().
    DatabaseAddress databaseAddress() const;
    // Names the server on the command line, over what the settings file says.
    void setServer(const QString &keywords) { m_server = keywords; }
    QString settingsPath() const;
    QString filesFolder() const;
    QString reportsFolder() const;

    // The database password: TAVELO_DATABASE_PASSWORD, else `DatabasePassword` in the settings
    // file, taken literally, else empty. Never logged or shown.
    QString databasePassword() const;

private:
    QString m_root;
    QString m_server;
};

// The value of `key` in the text of a settings file, character for character (only spaces
// around it are dropped, and a pair of double quotes around it); empty when absent.
QString settingValue(const QByteArray &ini, QStringView key);

} // namespace tavelo
