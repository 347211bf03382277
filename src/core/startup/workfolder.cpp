#include "workfolder.h"

#include <QDir>
#include <QFile>
#include <QStringList>

namespace tavelo {

WorkFolder::WorkFolder(const QString &root)
    : m_root(QDir::cleanPath(QDir(root).absolutePath()))
{
}

WorkFolder WorkFolder::resolve(const QString &homeOption, const QString &defaultFolder)
{
    if (!homeOption.isEmpty())
        return WorkFolder(homeOption);
    const QString fromEnvironment = qEnvironmentVariable("TAVELO_HOME");
    if (!fromEnvironment.isEmpty())
        return WorkFolder(fromEnvironment);
    return WorkFolder(defaultFolder);
}

QString WorkFolder::databasePath() const
{
    return m_root + QStringLiteral("/Base de données/Compte réel/BDTavelo.mdb");
}

DatabaseAddress WorkFolder::databaseAddress() const
{
    // A desk of a server school keeps its column snapshot in its own working folder.
    const auto onServer = [this](const QString &keywords) {
        DatabaseAddress address = DatabaseAddress::ofServer(keywords);
        address.serverSnapshot = m_root + QStringLiteral("/BDTavelo.serveur.colonnes");
        return address;
    };
    if (!m_server.isEmpty())
        return onServer(m_server);
    QFile file(settingsPath());
    if (!file.open(QIODevice::ReadOnly))
        return DatabaseAddress::ofFile(databasePath());
    const QByteArray ini = file.readAll();
    // One key per libpq keyword a school's helper fills in; the password stays in ~/.pgpass.
    static const struct
    {
        QStringView setting;
        const char *keyword;
    } keys[] = {{u"ServeurService", "service"},  {u"ServeurHote", "host"},
                {u"ServeurPort", "port"},        {u"ServeurBase", "dbname"},
                {u"ServeurUtilisateur", "user"}, {u"ServeurTLS", "sslmode"}};
    QStringList keywords;
    for (const auto &key : keys) {
        const QString value = settingValue(ini, key.setting);
        if (!value.isEmpty())
            keywords << QLatin1String(key.keyword) + u'=' + keywordValue(value);
    }
    if (keywords.isEmpty())
        return DatabaseAddress::ofFile(databasePath());
    return onServer(keywords.join(u' '));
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
    QFile file(settingsPath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return settingValue(file.readAll(), u"DatabasePassword");
}

QString settingValue(const QByteArray &ini, QStringView key)
{
    // Read by hand: an INI reader would take commas for a list, a semicolon for a comment and a
    // backslash for an escape, and a password may hold any of them.
    QString section;
    for (const QByteArray &rawLine : ini.split('\n')) {
        QString line = QString::fromUtf8(rawLine);
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(u'[') && trimmed.endsWith(u']')) {
            section = trimmed.mid(1, trimmed.size() - 2).trimmed();
            continue;
        }
        if (!section.isEmpty() && section.compare(u"General", Qt::CaseInsensitive) != 0)
            continue;
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0 || QStringView(line).first(equals).trimmed() != key)
            continue;
        QString value = line.mid(equals + 1).trimmed();
        // Quotes keep spaces at either end.
        if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
            value = value.mid(1, value.size() - 2);
        return value;
    }
    return {};
}

} // namespace tavelo
