#pragma once

#include <QString>
#include <QStringList>

namespace tavelo {

class ProgramFiles;

// What the program was asked to do: start the screens, or run one command and exit.
struct Invocation
{
    QString home;
    QString server; // libpq keywords of the school's server, over the settings file's
    bool splash = true;
    bool help = false; // with a command, that command's help
    bool version = false;
    QString command; // empty to start the screens
    QStringList arguments;
    QString error; // a bad argument, in words
};

Invocation parseCommandLine(const QStringList &arguments);

// Runs `init`, `export`, `import`, `backup` or `restore`; returns the exit code (0, 1 for a
// failure, 2 for bad arguments). Messages go to stderr, data to stdout.
int runCommand(const Invocation &invocation, const ProgramFiles &program);

namespace exitcodes {
inline constexpr int Success = 0;
inline constexpr int Failure = 1;
inline constexpr int BadArguments = 2;
} // namespace exitcodes

} // namespace tavelo
