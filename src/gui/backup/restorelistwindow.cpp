/*
 * Lists the backup archives of the program folder and the second place, one row each, and lets the
 * clerk pick one or ask for another file. Day, place, size and path are filled at once. A worker
 * thread then unpacks each archive in turn and queues its counts back to the window's thread.
 * There showCounts fills the row and, after the last one, emits countsShown. The destructor raises
 * m_stop and joins the thread.
 */
#include "gui/backup/restorelistwindow.h"

#include "gui/backup/backuptexts.h"
#include "ui_restorelistwindow.h"

#include <QDir>
#include <QHeaderView>
#include <QLocale>

namespace tavelo {

namespace {

namespace texts = backuptexts;

enum Column { Day, Place, Size, Students, Payments, File };

QTableWidgetItem *cell(const QString &text, bool number = false)
{
    auto *item = new QTableWidgetItem(text);
    if (number)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

QString sizeText(qint64 bytes)
{
    // Sizes in powers of 1024 with one decimal, written in that locale's number form.
    return QLocale(QLocale::French, QLocale::Algeria)
        .formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

} // namespace

RestoreListWindow::RestoreListWindow(const WorkFolder &folder, const QString &secondPlace,
                                     QWidget *parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::RestoreListWindow>())
    , m_archives(listBackupArchives(folder, secondPlace))
{
    m_ui->setupUi(this);
    QTableWidget *grid = m_ui->archiveGrid;
    grid->verticalHeader()->hide();
    grid->setRowCount(int(m_archives.size()));
    for (int row = 0; row < int(m_archives.size()); ++row) {
        const ListedArchive &a = m_archives[row];
        grid->setItem(row, Day, cell(a.day.toString(QStringLiteral("dd/MM/yyyy"))));
        grid->setItem(row, Place, cell(a.inSecondPlace ? texts::PlaceSecond : texts::PlaceProgram));
        grid->setItem(row, Size, cell(sizeText(a.bytes), true));
        grid->setItem(row, Students, cell(texts::Counting, true));
        grid->setItem(row, Payments, cell(texts::Counting, true));
        grid->setItem(row, File, cell(QDir::toNativeSeparators(a.path)));
    }
    grid->resizeColumnsToContents();
    grid->horizontalHeader()->setStretchLastSection(true);
    m_ui->countLabel->setText(m_archives.isEmpty() ? texts::NoArchive
                                                   : texts::ArchivesFound.arg(m_archives.size()));
    connect(m_ui->restoreButton, &QPushButton::clicked, this, &RestoreListWindow::RestoreChosen);
    connect(m_ui->otherButton, &QPushButton::clicked, this, &RestoreListWindow::ChooseOtherFile);
    connect(m_ui->cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(grid, &QTableWidget::itemSelectionChanged, this, &RestoreListWindow::followChoice);
    connect(grid, &QTableWidget::cellDoubleClicked, this, &RestoreListWindow::RestoreChosen);
    if (!m_archives.isEmpty())
        grid->selectRow(0);
    // Called directly because an empty list selects no row and so emits no selection change.
    followChoice();

    // Each archive is unpacked in memory to be counted: a folder of large ones takes a while,
    // and the list is of use before.
    QList<QString> paths;
    for (const ListedArchive &a : std::as_const(m_archives))
        paths << a.path;
    // The paths are copied so the thread never reads m_archives; m_stop is checked between
    // archives, so the destructor waits at most for the one being counted.
    m_counter = std::thread([this, folder, paths] {
        for (int row = 0; row < int(paths.size()) && !m_stop; ++row) {
            const ArchiveCounts counts = countArchive(folder, paths[row]);
            QMetaObject::invokeMethod(
                this, [this, row, counts] { showCounts(row, counts); }, Qt::QueuedConnection);
        }
    });
    // With no archive the thread posts nothing, so countsShown is queued here and arrives after
    // the constructor, once receivers have connected.
    if (m_archives.isEmpty())
        QMetaObject::invokeMethod(this, &RestoreListWindow::countsShown, Qt::QueuedConnection);
}

RestoreListWindow::~RestoreListWindow()
{
    m_stop = true;
    m_counter.join();
}

void RestoreListWindow::showCounts(int row, const ArchiveCounts &counts)
{
    QTableWidget *grid = m_ui->archiveGrid;
    if (counts.error.isEmpty()) {
        grid->item(row, Students)->setText(QString::number(counts.students));
        grid->item(row, Payments)->setText(QString::number(counts.payments));
    } else {
        grid->item(row, Students)->setText(texts::Unreadable.arg(counts.error));
        grid->item(row, Payments)->setText(QString());
    }
    // Counts arrive in row order, one call each, so m_counted reaches the list's size only with
    // the last archive.
    if (++m_counted == int(m_archives.size())) {
        grid->resizeColumnToContents(Students);
        Q_EMIT countsShown();
    }
}

void RestoreListWindow::followChoice()
{
    m_ui->restoreButton->setEnabled(!m_ui->archiveGrid->selectedItems().isEmpty());
}

void RestoreListWindow::RestoreChosen()
{
    const QList<QTableWidgetItem *> chosen = m_ui->archiveGrid->selectedItems();
    if (chosen.isEmpty())
        return;
    // The path is taken from the row of the first selected item.
    m_chosen = m_archives[chosen.front()->row()].path;
    m_other = false;
    accept();
}

void RestoreListWindow::ChooseOtherFile()
{
    m_other = true;
    accept();
}

} // namespace tavelo
