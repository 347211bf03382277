#include "workfolder.h"

#include <QDir>
#include <QSettings>

namespace tavelo {

WorkFolder::WorkFolder(const QString &root)
    : m_root(QDir::cleanPath(QDir(root).absolutePath()))
{
}

WorkFolder WorkFolder::resolve(const QString &homeOption, const QString &programFolder)
{
    if (!homeOption.isEmpty())
        return WorkFolder(homeOption);
    const QString fromEnvironment = qEnvironmentVariable("TAVELO_HOME");
    if (!fromEnvironment.isEmpty())
        return WorkFolder(fromEnvironment);
    return WorkFolder(programFolder);
}

QString WorkFolder::databasePath() const
{
    return m_root + QStringLiteral("/Base de données/Compte réel/BDTavelo.mdb");
}

QString WorkFolder::settingsPath() const
{
    return m_root + QStringLiteral("/tavelo.ini");
}

QString WorkFolder::filesFolder() const
{
    return m_root + QStringLiteral("/Fichiers");
}

QString WorkFolder::reportsFolder() const
{
    return m_root + QStringLiteral("/Imprimer");
}

QString WorkFolder::databasePassword() const
{
    if (qEnvironmentVariableIsSet("TAVELO_DATABASE_PASSWORD"))
        return qEnvironmentVariable("TAVELO_DATABASE_PASSWORD");
    const QSettings settings(settingsPath(), QSettings::IniFormat);
    return settings.value(QStringLiteral("DatabasePassword")).toString();
}

} // namespace tavelo
