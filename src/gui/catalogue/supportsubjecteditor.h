#pragma once

#include "core/catalogue/subjects.h"

#include <QDialog>
#include <memory>

namespace Ui {
class SupportSubjectEditor;
}

namespace tavelo {

class Database;

// "Modifier les informations de matiere" for a support subject: shows the current row of the
// support price list locked; "Modifier" unlocks it, "Enregistrer" stores what is shown and locks
// it again; closing drops what was not stored.
class SupportSubjectEditor final : public QDialog
{
    Q_OBJECT

public:
    explicit SupportSubjectEditor(Database &db, QWidget *parent = nullptr);
    ~SupportSubjectEditor() override;
    Q_DISABLE_COPY_MOVE(SupportSubjectEditor)

    // Makes the subject of that name and level current and shows the screen modally over it; a
    // subject not found leaves the current row where it was, and that row is shown.
    void OpenSupportSubjectEditor(const QString &subject, const QString &level);

    void ModifySubject();
    void SaveSubject();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    SupportSubjectInput input() const;
    void ShowCurrentSubject();
    void setInputsEnabled(bool enabled);
    void lock();

    std::unique_ptr<Ui::SupportSubjectEditor> m_ui;
    Database &m_db;
};

} // namespace tavelo
