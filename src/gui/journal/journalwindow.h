#pragma once

#include "core/journal/journalfilter.h"

#include <QDialog>
#include <QTimer>
#include <memory>

namespace Ui {
class JournalWindow;
}

namespace tavelo {

class Database;
class TableModel;

// "Journal des opérations": who did what, newest first, narrowed by dates, account, kind and
// a word of the detail; printed or exported as shown. Nothing in it can change a row.
class JournalWindow final : public QDialog
{
    Q_OBJECT

public:
    static constexpr int TypingPause = 300; // ms
    JournalWindow(Database &db, QString exportFolder, QWidget *parent = nullptr);
    ~JournalWindow() override;
    Q_DISABLE_COPY_MOVE(JournalWindow)

    // Reads the rows written since, by this desk or another, and keeps the filter.
    void RefreshJournal();
    void FilterJournal();
    void ShowAllDates();
    void PrintJournal();
    void ExportJournal();
    void OpenTillDay();

    JournalFilter filter() const;
    const Table &rows() const;

private:
    void fillLists();
    void showCount();
    void showChosenDetail();

    std::unique_ptr<Ui::JournalWindow> m_ui;
    Database &m_db;
    QString m_exportFolder;
    JournalView m_view;
    std::unique_ptr<TableModel> m_model;
    QTimer m_typing;
};

} // namespace tavelo
