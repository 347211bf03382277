/*
 * Parses the arguments first, and the result decides which Qt application object is built. Errors,
 * help and version text are answered before any application exists. print gets a GUI application,
 * offscreen unless QT_QPA_PLATFORM is already set. Any other command gets a console application,
 * and no command at all starts the windowed program.
 */
#include "app/startprogram.h"
#include "cli/commandline.h"
#include "cli/helptext.h"
#include "core/startup/programfiles.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdio>

namespace {

// Writes the text to the given stream as UTF-8 and returns the exit code, so each early exit in
// main is a single return.
int answer(const QString &text, std::FILE *stream, int code)
{
    const QByteArray utf8 = text.toUtf8();
    std::fputs(utf8.constData(), stream);
    return code;
}

} // namespace

int main(int argc, char *argv[])
{
    QStringList arguments;
    // argv[0] is the program path, so parsing starts at the first real argument; each one is
    // decoded from the local 8-bit encoding.
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const tavelo::Invocation invocation = tavelo::parseCommandLine(arguments);
    // A parse error takes precedence over --help and --version: the error and the full usage go to
    // stderr.
    if (!invocation.error.isEmpty())
        return answer(invocation.error + u'\n' + tavelo::usageText(), stderr,
                      tavelo::exitcodes::BadArguments);
    // Help given after a command word shows that command's usage; help given before any command
    // shows the general usage.
    if (invocation.help)
        return answer(invocation.command.isEmpty() ? tavelo::usageText()
                                                   : tavelo::commandUsage(invocation.command),
                      stdout, tavelo::exitcodes::Success);
    if (invocation.version)
        return answer(tavelo::versionText(), stdout, tavelo::exitcodes::Success);
    if (invocation.command == u"print") {
        // Reports are drawn with fonts, which need the graphics side of Qt but no screen.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication app(argc, argv);
        return tavelo::runCommand(invocation, tavelo::ProgramFiles::running());
    }
    // Every command other than print runs under a QCoreApplication, which has no widgets and no
    // fonts.
    if (!invocation.command.isEmpty()) {
        QCoreApplication app(argc, argv);
        return tavelo::runCommand(invocation, tavelo::ProgramFiles::running());
    }
    // With no command, the windowed program starts with the home folder, server keywords and
    // splash choice from the parse.
    QApplication app(argc, argv);
    return tavelo::StartProgram(app, invocation.home, invocation.server, invocation.splash);
}
