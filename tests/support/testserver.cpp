/*
 * Makes throwaway PostgreSQL databases for the server tests. The superuser's libpq keywords are
 * read from the cluster's conninfo file. The constructor uses them to make the shared login role
 * if it is missing, then a uniquely named database that the role owns; the destructor drops that
 * database by force. Keyword strings are parsed into key/value pairs, changed and joined again, so
 * one connection text can point at the new database as either the role or the superuser. Every
 * statement runs on a short-lived QPSQL connection with a name of its own.
 */
#include "testserver.h"

#include <QCoreApplication>
#include <QFile>
#include <QList>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <atomic>
#include <utility>

namespace tavelo::test {

namespace {

using Keywords = QList<std::pair<QString, QString>>;

// libpq's "key=value key='quoted value'" form, backslash escapes inside quotes.
Keywords parseKeywords(const QString &text)
{
    Keywords result;
    // i is shared with skipSpaces and moves through the text only forward; each turn of the loop
    // reads one key, steps over one character, then reads one value.
    qsizetype i = 0;
    const auto skipSpaces = [&] {
        while (i < text.size() && text.at(i).isSpace())
            ++i;
    };
    while (true) {
        skipSpaces();
        if (i >= text.size())
            break;
        QString key;
        while (i < text.size() && text.at(i) != u'=' && !text.at(i).isSpace())
            key += text.at(i++);
        skipSpaces();
        ++i; // the '='
        skipSpaces();
        QString value;
        if (i < text.size() && text.at(i) == u'\'') {
            // Inside quotes, a backslash makes the next character literal: 'a\'b' reads as a'b.
            // The closing quote is stepped over after the loop.
            for (++i; i < text.size() && text.at(i) != u'\''; ++i) {
                if (text.at(i) == u'\\' && i + 1 < text.size())
                    ++i;
                value += text.at(i);
            }
            ++i;
        } else {
            // An unquoted value runs up to the next space or the end of the text.
            while (i < text.size() && !text.at(i).isSpace())
                value += text.at(i++);
        }
        result.append({key, value});
    }
    return result;
}

QString joinKeywords(const Keywords &keywords)
{
    QStringList parts;
    for (const auto &[key, value] : keywords) {
        // A value goes bare only when it is non-empty and holds no space, quote or backslash.
        // Otherwise it is escaped and quoted: an empty value becomes '' and a b becomes 'a b'.
        const bool plain = !value.isEmpty()
            && std::none_of(value.begin(), value.end(),
                            [](QChar c) { return c.isSpace() || c == u'\'' || c == u'\\'; });
        QString quoted = value;
        // Backslashes are doubled before quotes are escaped, so the backslash added in front of
        // each quote is not doubled again.
        quoted.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("\\'"));
        parts.append(key + u'=' + (plain ? value : u'\'' + quoted + u'\''));
    }
    return parts.join(u' ');
}

// The keywords with some replaced or added, each key kept once so that a reader sees one value.
QString withKeywords(const QString &keywords, const Keywords &changes)
{
    // A key that already exists keeps its place and gets the new value, while a new key goes at
    // the end: host=h dbname=postgres with dbname=x gives host=h dbname=x.
    Keywords result = parseKeywords(keywords);
    for (const auto &change : changes) {
        const auto same = std::find_if(result.begin(), result.end(),
                                       [&](const auto &k) { return k.first == change.first; });
        if (same == result.end())
            result.append(change);
        else
            same->second = change.second;
    }
    return joinKeywords(result);
}

// Runs the statements one by one, outside any transaction (CREATE DATABASE needs that), on a
// connection of their own that is gone again on return.
bool runStatements(const QString &keywords, const QStringList &statements, QString *error)
{
    // The atomic counter gives each call a different connection name, even when calls come from
    // several threads.
    static std::atomic_int serial{0};
    const QString connection = QStringLiteral("tavelo-test-server-%1").arg(++serial);
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
        db.setConnectOptions(keywords);
        // isValid is false when no QPSQL driver could be loaded, which keeps that case apart from
        // a failed connection.
        if (!db.isValid()) {
            *error = QStringLiteral("Le pilote PostgreSQL de Qt (QPSQL) manque : lancez "
                                    "scripts/install-deps.sh.");
            ok = false;
        } else if (!db.open()) {
            *error = QStringLiteral("Connexion au serveur de test impossible (%1) : %2")
                         .arg(keywords, db.lastError().text());
            ok = false;
        }
        // The loop breaks once ok is false, so `error` holds either the connection problem or the
        // first statement that failed.
        for (const QString &statement : statements) {
            if (!ok)
                break;
            QSqlQuery query(db);
            if (!query.exec(statement)) {
                *error = QStringLiteral("%1 : %2").arg(statement, query.lastError().text());
                ok = false;
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return ok;
}

QString quotedName(const QString &name)
{
    // Embedded double quotes are doubled and the name is wrapped in double quotes: a"b becomes
    // "a""b".
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

} // namespace

QString serverRole()
{
    return QStringLiteral("tavelo_poste");
}

QString clusterAdmin(QString *error)
{
    const QString cluster = qEnvironmentVariable("TAVELO_TEST_CLUSTER");
    if (cluster.isEmpty()) {
        *error = QStringLiteral("TAVELO_TEST_CLUSTER n'est pas défini : lancez ce test par ctest, "
                                "qui démarre le serveur de test.");
        return {};
    }
    QFile file(cluster + QStringLiteral("/conninfo"));
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("Le serveur de test n'est pas démarré : %1 manque (%2).")
                     .arg(file.fileName(), file.errorString());
        return {};
    }
    const QString keywords = QString::fromUtf8(file.readAll()).trimmed();
    // An empty file sets the error but still returns its empty text, so callers test the error and
    // not the result.
    if (keywords.isEmpty())
        *error = QStringLiteral("%1 est vide.").arg(file.fileName());
    return keywords;
}

ServerDatabase::ServerDatabase()
{
    // When clusterAdmin gives a reason, m_name stays empty: isReady() is false and the destructor
    // drops nothing.
    m_admin = clusterAdmin(&m_error);
    if (!m_error.isEmpty())
        return;
    // The name joins the process id with a random 32-bit number written as eight hex digits: pid
    // 4242 and 0x1a2b give tavelo_test_4242_00001a2b. Parallel or repeated runs are therefore
    // unlikely to clash.
    const QString name = QStringLiteral("tavelo_test_%1_%2")
                             .arg(QCoreApplication::applicationPid())
                             .arg(QRandomGenerator::global()->generate(), 8, 16, QChar(u'0'));
    const QString role = quotedName(serverRole());
    // Two test programs may make the role at the same moment: the loser of that race finds it
    // made.
    const QString makeRole
        = QStringLiteral("DO $$ BEGIN "
                         "IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = '%1') THEN "
                         "CREATE ROLE %2 LOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE; "
                         "END IF; "
                         "EXCEPTION WHEN duplicate_object OR unique_violation THEN NULL; "
                         "END $$")
              .arg(serverRole(), role);
    // The role is made before the database because the database names it as owner. template0 with
    // UTF8 gives a database without anything added to template1. m_name is set only when both
    // statements succeed.
    if (runStatements(m_admin,
                      {makeRole,
                       QStringLiteral("CREATE DATABASE %1 OWNER %2 TEMPLATE template0 "
                                      "ENCODING 'UTF8'")
                           .arg(quotedName(name), role)},
                      &m_error))
        m_name = name;
}

ServerDatabase::~ServerDatabase()
{
    if (m_name.isEmpty())
        return;
    QString error;
    // WITH (FORCE) ends any connection still open on the database before it is dropped. A failure
    // is only logged, because a destructor cannot return it.
    if (!runStatements(
            m_admin,
            {QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(quotedName(m_name))},
            &error))
        qWarning("%s", qPrintable(error));
}

QString ServerDatabase::keywords() const
{
    // dbname is replaced and user is set to the role; all other keywords of the superuser stay as
    // they are.
    return withKeywords(
        m_admin, {{QStringLiteral("dbname"), m_name}, {QStringLiteral("user"), serverRole()}});
}

QString ServerDatabase::adminKeywords() const
{
    // Only dbname changes, so this connection keeps the superuser's user.
    return withKeywords(m_admin, {{QStringLiteral("dbname"), m_name}});
}

} // namespace tavelo::test
