/*
 * Parses the command-line arguments and either prints usage and an error or picks the Qt
 * application object the work needs. A named command runs under a GUI-less QCoreApplication,
 * except print, which runs under a QGuiApplication. No command starts the windowed program under a
 * full QApplication.
 */
#include "cli/commandline.h"
#include "gui/main/startprogram.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdio>

int main(int argc, char *argv[])
{
    // argv[0] is skipped; each other argument is decoded from the local 8-bit encoding.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const tavelo::Invocation invocation = tavelo::parseCommandLine(arguments);
    // The stream and exit code follow help alone: with help set, the text, any error line first,
    // goes to stdout and the program succeeds; otherwise it goes to stderr with BadArguments.
    if (!invocation.error.isEmpty() || invocation.help) {
        const QByteArray text = ((invocation.error.isEmpty() ? QString() : invocation.error + u'\n')
                                 + tavelo::usageText())
                                    .toUtf8();
        std::fputs(text.constData(), invocation.help ? stdout : stderr);
        return invocation.help ? tavelo::exitcodes::Success : tavelo::exitcodes::BadArguments;
    }
    if (invocation.command == u"print") {
        // Reports are drawn with fonts, which need the graphics side of Qt but no screen.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // Only an unset QT_QPA_PLATFORM becomes offscreen; a platform the user chose is kept.
        QGuiApplication app(argc, argv);
        return tavelo::runCommand(invocation, QCoreApplication::applicationDirPath());
    }
    // Every other command runs without the graphics side of Qt.
    if (!invocation.command.isEmpty()) {
        QCoreApplication app(argc, argv);
        return tavelo::runCommand(invocation, QCoreApplication::applicationDirPath());
    }
    // No command: the windowed program, given the home folder and splash choice from the command
    // line.
    QApplication app(argc, argv);
    return tavelo::StartProgram(app, invocation.home, invocation.splash);
}
