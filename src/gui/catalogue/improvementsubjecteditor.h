#pragma once

#include "core/catalogue/subjects.h"

#include <QDialog>
#include <memory>

class QLineEdit;

namespace Ui {
class ImprovementSubjectEditor;
}

namespace tavelo {

class Database;

// "Modifier les informations de matiere" for an improvement subject: shows the current row of
// the improvement price list locked; "Modifier" unlocks it, "Enregistrer" stores what is shown
// and locks it again; closing drops what was not stored.
class ImprovementSubjectEditor final : public QDialog
{
    Q_OBJECT

public:
    explicit ImprovementSubjectEditor(Database &db, QWidget *parent = nullptr);
    ~ImprovementSubjectEditor() override;
    Q_DISABLE_COPY_MOVE(ImprovementSubjectEditor)

    // Makes the subject of that name current and shows the screen modally over it; a subject
    // not found leaves the current row where it was, and that row is shown.
    void OpenImprovementSubjectEditor(const QString &subject);

    void ModifySubject();
    void SaveSubject();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    ImprovementSubjectInput input() const;
    void ShowCurrentSubject();
    void setInputsEnabled(bool enabled);
    void lock();

    std::unique_ptr<Ui::ImprovementSubjectEditor> m_ui;
    Database &m_db;
};

} // namespace tavelo
