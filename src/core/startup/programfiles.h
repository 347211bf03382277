#pragma once

#include "core/startup/workfolder.h"

#include <QString>

namespace tavelo {

// Where the program finds the files it ships (report definitions, documents) and where a school
// lives when nobody names a folder. Run from its build folder, both are the program's own
// folder. Installed, the program's folder is not the user's to write: a `share/tavelo` beside
// the program's `bin` holds the shipped files, and a school lives in the user's data folder.
class ProgramFiles
{
public:
    ProgramFiles(const QString &programFolder, const QString &userDataFolder);
    // The running program's: its own folder and the user's data folder "…/Tavelo".
    static ProgramFiles running();

    bool installed() const { return m_installed; }
    QString sharedFolder() const { return m_shared; }
    QString reportsFolder() const { return m_shared + QStringLiteral("/Imprimer"); }
    QString filesFolder() const { return m_shared + QStringLiteral("/Fichiers"); }
    QString defaultHome() const { return m_defaultHome; }

private:
    QString m_shared;
    QString m_defaultHome;
    bool m_installed = false;
};

// `--home DIR`, else TAVELO_HOME, else the program's default home. An installed program's
// default is created, for its owner only, when missing: the first start then finds a folder to
// make the school in.
WorkFolder chooseWorkFolder(const QString &homeOption, const ProgramFiles &program);

} // namespace tavelo
