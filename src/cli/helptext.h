#pragma once

#include <QList>
#include <QString>

namespace tavelo {

// One command of the command line as its help describes it.
struct CommandHelp
{
    QString name;
    QString summary; // one line, for the list of commands
    QString text; // the whole help of `tavelo COMMAND --help`
};

// Every command the command line runs, in the order the help lists them.
const QList<CommandHelp> &commandHelps();

// `tavelo --help`: the program, its options, the commands in one line each.
QString usageText();

// `tavelo COMMAND --help`; empty for a name that is not a command.
QString commandUsage(QStringView command);

// `tavelo --version`.
QString versionText();

} // namespace tavelo
