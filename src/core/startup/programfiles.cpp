#include "core/startup/programfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <sys/stat.h>

namespace tavelo {

ProgramFiles::ProgramFiles(const QString &programFolder, const QString &userDataFolder)
{
    const QString program = QDir::cleanPath(QDir(programFolder).absolutePath());
    const QString shared = QDir::cleanPath(program + QStringLiteral("/../share/tavelo"));
    // A build folder holds its own Imprimer/ and never a share/tavelo beside it.
    m_installed
        = QFileInfo(shared).isDir() && !QFileInfo(program + QStringLiteral("/Imprimer")).isDir();
    m_shared = m_installed ? shared : program;
    m_defaultHome = m_installed ? QDir::cleanPath(userDataFolder) : program;
}

ProgramFiles ProgramFiles::running()
{
    return ProgramFiles(QCoreApplication::applicationDirPath(),
                        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                            + QStringLiteral("/Tavelo"));
}

WorkFolder chooseWorkFolder(const QString &homeOption, const ProgramFiles &program)
{
    const WorkFolder folder = WorkFolder::resolve(homeOption, program.defaultHome());
    if (program.installed() && homeOption.isEmpty() && qEnvironmentVariableIsEmpty("TAVELO_HOME")
        && !QFileInfo(folder.root()).isDir()) {
        // The parents are the user's usual folders; only the school's own is closed to others.
        QDir().mkpath(QFileInfo(folder.root()).absolutePath());
        ::mkdir(QFile::encodeName(folder.root()).constData(), 0700);
    }
    return folder;
}

} // namespace tavelo
