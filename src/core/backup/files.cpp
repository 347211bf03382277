#include "files.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace tavelo::backupfiles {

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

bool syncPath(const QString &path, bool folder)
{
    const int flags = O_RDONLY | O_CLOEXEC | (folder ? O_DIRECTORY : 0);
    const int fd = ::open(QFile::encodeName(path).constData(), flags);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

QString temporaryNameBeside(const QString &target)
{
    const QFileInfo info(target);
    return QStringLiteral("%1/.%2.%3.tmp")
        .arg(info.absolutePath(), info.fileName())
        .arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'));
}

bool createPrivateFile(const QString &path, QString *error)
{
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        *error = QStringLiteral("Impossible de créer le fichier %1 : %2").arg(path, systemError());
        return false;
    }
    ::close(fd);
    return true;
}

TemporaryFile::~TemporaryFile()
{
    if (m_kept)
        return;
    // SQLite may have left its journals beside a database file.
    for (const char *suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(m_path + QLatin1String(suffix));
}

} // namespace tavelo::backupfiles
