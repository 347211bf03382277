/*
 * File helpers shared by backup and restore: hidden temporary names beside a target, owner-only
 * file creation, fsync of a file or a folder, and removal of temporaries that killed runs left
 * behind. TemporaryFile removes its file, and any SQLite journals beside it, when it goes out of
 * scope, unless keep() was called.
 */
#include "files.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <qplatformdefs.h>
#include <unistd.h>

namespace tavelo::backupfiles {

QString systemError()
{
    // errno belongs to the last failing call, so this must run before any other call can change
    // it.
    return QString::fromLocal8Bit(std::strerror(errno));
}

bool syncPath(const QString &path, bool folder)
{
    // With O_DIRECTORY the folder itself is opened, and its fsync makes the renames and new names
    // inside it durable.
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
    // Example: target "/w/a.zip" in process 1234 gives "/w/.a.zip.1234-", then 16 lowercase hex
    // digits padded with zeros, then ".tmp".
    return QStringLiteral("%1/.%2.%3-%4.tmp")
        .arg(info.absolutePath(), info.fileName())
        .arg(qint64(::getpid()))
        .arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'));
}

void removeAbandonedTemporaries(const QString &folder)
{
    // ".<name>.<pid>-<16 hex>.tmp", then what SQLite ("-wal") or libzip (".XXXXXX") adds.
    static const QRegularExpression current(
        QStringLiteral("^\\..+\\.(\\d+)-[0-9a-f]{16}\\.tmp(?:-wal|-shm|-journal|\\.\\w{6})?$"));
    static const QRegularExpression older(QStringLiteral(
        "^\\.(?:BDTavelo\\.mdb|DBTavelo_le_\\d{8}\\.zip(?:\\.mdb)?)\\.[0-9a-f]{16}\\.tmp"));
    const QDir dir(folder);
    const QDateTime hourAgo = QDateTime::currentDateTime().addSecs(-3600);
    const QStringList names
        = dir.entryList({QStringLiteral(".*.tmp*")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        const QString path = dir.filePath(name);
        QT_STATBUF st;
        // lstat does not follow links, and a file owned by another user is never touched.
        if (QT_LSTAT(QFile::encodeName(path).constData(), &st) != 0 || st.st_uid != ::geteuid())
            continue;
        bool abandoned = false;
        if (const auto m = current.match(name); m.hasMatch()) {
            const pid_t pid = pid_t(m.captured(1).toLongLong());
            // kill with signal 0 only tests whether the process exists. ESRCH means there is no
            // such process; any other result, such as another user's running process, keeps the
            // file.
            abandoned = pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH;
        } else if (older.match(name).hasMatch()) {
            // Older names carry no process id, so only the file's age decides.
            abandoned = QFileInfo(path).lastModified() < hourAgo;
        }
        if (abandoned)
            QFile::remove(path);
    }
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
