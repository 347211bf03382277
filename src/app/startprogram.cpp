#include "app/startprogram.h"

#include "app/subsystems.h"
#include "core/backup/files.h"
#include "core/data/formats.h"
#include "core/startup/programfiles.h"
#include "gui/main/mainwindow.h"
#include "gui/main/splashscreen.h"
#include "gui/widgets/pictures.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QLibraryInfo>
#include <QPalette>
#include <QStyleFactory>
#include <QTranslator>

namespace tavelo {

namespace {

// One palette for the whole program, over Fusion: light surfaces, the navy of the splash for
// selections.
QPalette schoolPalette()
{
    QPalette p;
    const QColor navy(0x17, 0x49, 0x7f);
    p.setColor(QPalette::Window, QColor(0xf3, 0xf5, 0xf8));
    p.setColor(QPalette::WindowText, QColor(0x1b, 0x24, 0x30));
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::AlternateBase, QColor(0xf2, 0xf6, 0xfb));
    p.setColor(QPalette::Text, QColor(0x1b, 0x24, 0x30));
    p.setColor(QPalette::Button, QColor(0xe9, 0xed, 0xf2));
    p.setColor(QPalette::ButtonText, QColor(0x1b, 0x24, 0x30));
    p.setColor(QPalette::Highlight, navy);
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, navy);
    p.setColor(QPalette::ToolTipBase, QColor(0xff, 0xf8, 0xe6));
    p.setColor(QPalette::ToolTipText, QColor(0x1b, 0x24, 0x30));
    p.setColor(QPalette::PlaceholderText, QColor(0x8a, 0x94, 0xa3));
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x9a, 0xa3, 0xae));
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(0x9a, 0xa3, 0xae));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x9a, 0xa3, 0xae));
    return p;
}

} // namespace

int StartProgram(QApplication &app, const QString &home, const QString &server, bool splash)
{
    loadPictures();
    // The standard dialogs (file choosers, print preview, message buttons) speak French too.
    QTranslator qtTranslator;
    if (qtTranslator.load(schoolLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtTranslator);
    QLocale::setDefault(schoolLocale());
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(schoolPalette());
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/tavelo.svg")));
    // The program ends only when its main window closes, or when the first-run window quits.
    QGuiApplication::setQuitOnLastWindowClosed(false);

    if (splash)
        showSplashScreen(SplashDelay);

    WorkFolder folder = chooseWorkFolder(home, ProgramFiles::running());
    if (!server.isEmpty())
        folder.setServer(server);
    // What a killed backup, restore or creation left is no use to anyone and holds the school.
    for (const QString &dir : {folder.root(), QFileInfo(folder.databasePath()).absolutePath()})
        backupfiles::removeAbandonedTemporaries(dir);
    MainWindow mainWindow(folder, installSubsystems);
    mainWindow.showStartScreen();
    return app.exec();
}

} // namespace tavelo
