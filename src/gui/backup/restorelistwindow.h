#pragma once

#include "core/backup/archivelist.h"
#include "core/startup/workfolder.h"

#include <QDialog>
#include <atomic>
#include <memory>
#include <thread>

namespace Ui {
class RestoreListWindow;
}

namespace tavelo {

// The first step of "Restauration de données": the archives of both places, newest first, with
// their date, place and size at once and their students and payments as a worker thread counts
// them; "Autre fichier . . ." leads to the file chooser.
class RestoreListWindow final : public QDialog
{
    Q_OBJECT

public:
    RestoreListWindow(const WorkFolder &folder, const QString &secondPlace,
                      QWidget *parent = nullptr);
    ~RestoreListWindow() override;
    Q_DISABLE_COPY_MOVE(RestoreListWindow)

    // "Restaurer": the archive of the row chosen.
    void RestoreChosen();
    // "Autre fichier . . .".
    void ChooseOtherFile();

    QString chosenArchive() const { return m_chosen; }
    bool otherFileAsked() const { return m_other; }
    bool countsDone() const { return m_counted == int(m_archives.size()); }

Q_SIGNALS:
    // Every archive of the list has its counts shown.
    void countsShown();

private:
    void showCounts(int row, const ArchiveCounts &counts);
    void followChoice();

    std::unique_ptr<Ui::RestoreListWindow> m_ui;
    QList<ListedArchive> m_archives;
    QString m_chosen;
    bool m_other = false;
    int m_counted = 0;
    std::atomic<bool> m_stop = false;
    std::thread m_counter;
};

} // namespace tavelo
