/*
 * Decides which dated program archives in a folder survive a retention rule, and deletes the rest.
 * programArchives lists the files whose names parse to a date, newest first. keptArchiveDays picks
 * the days to keep from daily, weekly and monthly buckets. pruneArchives maps each file back to
 * its day and removes the files whose day was not kept. It stops at the first file that cannot be
 * removed, so later archives stay.
 */
#include "retention.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <set>

namespace tavelo {

QDate archiveDay(const QString &fileName)
{
    // The pattern is anchored at both ends, so any text before or after the eight digits makes the
    // name no archive. Being static, it is compiled only once.
    static const QRegularExpression pattern(QStringLiteral("^DBTavelo_le_(\\d{8})\\.zip$"));
    const QRegularExpressionMatch match = pattern.match(fileName);
    if (!match.hasMatch())
        return {};
    // "05032024" reads as 5 March 2024. Digits that form no real date give an invalid QDate, which
    // every caller treats as no archive.
    return QDate::fromString(match.captured(1), QStringLiteral("ddMMyyyy"));
}

QList<QDate> keptArchiveDays(QList<QDate> days, const RetentionRule &rule)
{
    // Sorting newest first and then dropping adjacent equal days leaves one entry per day, so each
    // bucket below counts distinct days.
    std::sort(days.begin(), days.end(), std::greater<>());
    days.erase(std::unique(days.begin(), days.end()), days.end());
    std::set<QDate> kept;
    // The newest day is kept even when every count is 0.
    if (!days.isEmpty())
        kept.insert(days.front());
    // Newest first, each period's first day met is its newest archive.
    const auto keepNewestOf = [&](int count, auto period) {
        std::set<qint64> periods;
        for (const QDate &day : std::as_const(days)) {
            // Stops once `count` distinct periods have been seen, so a count of 0 or less keeps
            // nothing for that bucket.
            if (int(periods.size()) >= count)
                break;
            // insert reports true only for a period not yet seen, and that day is the period's
            // newest.
            if (periods.insert(period(day)).second)
                kept.insert(day);
        }
    };
    keepNewestOf(rule.daily, [](const QDate &day) { return day.toJulianDay(); });
    keepNewestOf(rule.weekly, [](const QDate &day) {
        int year = 0;
        const int week = day.weekNumber(&year);
        // Uses the ISO week's own year, so 31 December 2024, in week 1 of 2025, gives 202501.
        return qint64(year) * 100 + week;
    });
    keepNewestOf(rule.monthly,
                 [](const QDate &day) { return qint64(day.year()) * 100 + day.month(); });
    // std::set iterates oldest first, so reverse iterators give newest first.
    QList<QDate> result(kept.rbegin(), kept.rend());
    return result;
}

QStringList programArchives(const QString &folder)
{
    QList<std::pair<QDate, QString>> found;
    const QStringList names
        = QDir(folder).entryList({QStringLiteral("DBTavelo_le_*.zip")}, QDir::Files);
    for (const QString &name : names) {
        const QDate day = archiveDay(name);
        if (day.isValid())
            found.append({day, name});
    }
    std::sort(found.begin(), found.end(),
              [](const auto &a, const auto &b) { return a.first > b.first; });
    QStringList paths;
    for (const auto &entry : std::as_const(found))
        paths << QDir(folder).filePath(entry.second);
    return paths;
}

// `removed` and `error` are dereferenced without a check, so both must be non-null. On failure,
// `removed` keeps the names already deleted.
bool pruneArchives(const QString &folder, const RetentionRule &rule, QStringList *removed,
                   QString *error)
{
    const QStringList archives = programArchives(folder);
    QList<QDate> days;
    for (const QString &path : archives)
        days << archiveDay(QFileInfo(path).fileName());
    const QList<QDate> kept = keptArchiveDays(days, rule);
    for (const QString &path : archives) {
        if (kept.contains(archiveDay(QFileInfo(path).fileName())))
            continue;
        QFile file(path);
        if (!file.remove()) {
            *error = QStringLiteral("L'ancienne sauvegarde %1 n'a pas pu être supprimée : %2")
                         .arg(QDir::toNativeSeparators(path), file.errorString());
            return false;
        }
        *removed << QFileInfo(path).fileName();
    }
    return true;
}

} // namespace tavelo
