/*
 * Command-line entry that takes one folder and two flags, skips the work when isStressSchoolReady
 * reports a finished file of the same mark, and otherwise runs makeStressSchool and prints the
 * seconds it took. Exit codes: 0 made or already there, 1 generation failed, 2 bad usage.
 */
#include "stressschool.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <cstdio>

// tavelo_stressschool DIR [--force] [--unordered-payments]: makes the stress school in working
// folder DIR, unless a finished one of the same version and payment order is already there.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    // removeAll drops every copy, so a repeated flag counts once and only the folder should
    // remain.
    const bool force = args.removeAll(QStringLiteral("--force")) > 0;
    tavelo::bench::StressSchoolSize size;
    size.paymentsByDate = args.removeAll(QStringLiteral("--unordered-payments")) == 0;
    if (args.size() != 1 || args[0].startsWith(u'-')) {
        std::fprintf(stderr, "usage: tavelo_stressschool DIR [--force] [--unordered-payments]\n");
        return 2;
    }
    const QString folder = args[0];
    const QString path = tavelo::bench::stressDatabasePath(folder);
    QString why;
    if (!force && tavelo::bench::isStressSchoolReady(path, size, &why)) {
        std::printf("%s: already made\n", qPrintable(path));
        return 0;
    }
    if (!force)
        std::printf("%s: making it (%s)\n", qPrintable(path), qPrintable(why));
    QElapsedTimer timer;
    timer.start();
    QString error;
    if (!tavelo::bench::makeStressSchool(folder, size, &error)) {
        std::fprintf(stderr, "tavelo_stressschool: %s\n", qPrintable(error));
        return 1;
    }
    // elapsed() is in milliseconds, so 83412 ms prints as 83.4 s.
    std::printf("%s: made in %.1f s\n", qPrintable(path), double(timer.elapsed()) / 1000.0);
    return 0;
}
