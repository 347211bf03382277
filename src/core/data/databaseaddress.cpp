/*
 * Gives an address its text for messages and its snapshot path, and checks and quotes the libpq
 * keyword strings that name a server.
 */
#include "databaseaddress.h"

#include "columnsnapshot.h"

#include <QRegularExpression>

namespace tavelo {

QString DatabaseAddress::shown() const
{
    return isServer() ? QStringLiteral("serveur PostgreSQL « %1 »").arg(server) : file;
}

QString DatabaseAddress::snapshotFile() const
{
    if (isServer())
        return serverSnapshot;
    return ColumnSnapshot::pathFor(file);
}

QString serverKeywordsProblem(const QString &keywords)
{
    if (keywords.trimmed().isEmpty())
        return QStringLiteral(
            "Le serveur n'est pas nommé : donnez ses mots-clés libpq, par exemple "
            "« service=ecole » ou « host=… dbname=… user=… ».");
    // Qt's driver takes a semicolon for a separator.
    if (keywords.contains(u';'))
        return QStringLiteral("Les mots-clés du serveur ne peuvent pas contenir de point-virgule.");
    // keyword = value pairs, values bare or in single quotes with backslash escapes.
    static const QRegularExpression pair(
        QStringLiteral(R"(\s*([A-Za-z_]+)\s*=\s*('(?:[^'\\]|\\.)*'|[^\s']*))"));
    // Walks the string pair by pair, each match anchored at `at`: "host=db dbname='a b'" matches
    // "host=db", then " dbname='a b'", and the loop stops at the end of the string.
    qsizetype at = 0;
    while (at < keywords.size()) {
        // Only blanks left means every pair was read, so trailing spaces pass.
        if (keywords.mid(at).trimmed().isEmpty())
            break;
        const auto match = pair.match(keywords, at, QRegularExpression::NormalMatch,
                                      QRegularExpression::AnchorAtOffsetMatchOption);
        // The zero-length test keeps `at` from standing still on a match that consumed nothing.
        if (!match.hasMatch() || match.capturedLength() == 0)
            return QStringLiteral("Les mots-clés du serveur sont mal formés près de « %1 ».")
                .arg(keywords.mid(at, 20).trimmed());
        // Lowered so that "PASSWORD=" is refused just like "password=".
        const QString keyword = match.captured(1).toLower();
        if (keyword == u"password" || keyword == u"passfile_password")
            return QStringLiteral(
                "Le mot de passe du serveur ne s'écrit ni dans tavelo.ini ni sur la ligne de "
                "commande : mettez-le dans le fichier ~/.pgpass (droits 0600) ou dans un fichier "
                "de service ~/.pg_service.conf.");
        at = match.capturedEnd();
    }
    return {};
}

// Backslashes are doubled before quotes are escaped, so the backslash put before a quote is not
// doubled in turn; a value a'b comes out as 'a\'b'.
QString keywordValue(const QString &value)
{
    QString quoted = value;
    quoted.replace(u'\\', QStringLiteral("\\\\"));
    quoted.replace(u'\'', QStringLiteral("\\'"));
    return u'\'' + quoted + u'\'';
}

} // namespace tavelo
