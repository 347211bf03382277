#pragma once

#include <QString>

namespace tavelo::backupfiles {

// The last system call's error, in the system's words.
QString systemError();
// Writes a file or a folder's entries to the disk; false when the system refuses.
bool syncPath(const QString &path, bool folder = false);
// A new name beside `target`, hidden, that no other file holds: ".<name>.<pid>-<random>.tmp".
// The process id tells a later run whether the file's maker is still at work.
QString temporaryNameBeside(const QString &target);
// Removes from `folder` the temporary files (and their journals) that a run killed half-way
// left: those whose process has ended, and those of an older naming more than an hour old.
// Another user's files and a running process's stay.
void removeAbandonedTemporaries(const QString &folder);
// Makes `path` empty and readable by its owner only; refuses a file that is there already.
bool createPrivateFile(const QString &path, QString *error);
// A temporary file, removed when this goes unless it was kept.
class TemporaryFile
{
public:
    explicit TemporaryFile(QString path)
        : m_path(std::move(path))
    {
    }
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile &) = delete;
    TemporaryFile &operator=(const TemporaryFile &) = delete;

    const QString &path() const { return m_path; }
    void keep() { m_kept = true; }

private:
    QString m_path;
    bool m_kept = false;
};

} // namespace tavelo::backupfiles
