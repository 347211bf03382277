#pragma once

#include "core/catalogue/subjects.h"
#include "gui/catalogue/subjectscreen.h"

#include <QDialog>
#include <memory>

namespace Ui {
class ImprovementSubjectWindow;
}

namespace tavelo {

class Database;

// "Ajouter un nouveau matiere" for improvement courses: adds subjects with their three category
// prices and the à-la-carte price, and stays open for the next one until "Enregistrer" or Escape
// closes it.
class ImprovementSubjectWindow final : public QDialog
{
    Q_OBJECT

public:
    explicit ImprovementSubjectWindow(Database &db, QWidget *parent = nullptr);
    ~ImprovementSubjectWindow() override;
    Q_DISABLE_COPY_MOVE(ImprovementSubjectWindow)

    void OpenNewImprovementSubject();

    void RefreshImprovementSubjectAddButton();
    void AddImprovementSubject();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    ImprovementSubjectInput input() const;
    void ResetInputs();
    void ResetNewImprovementSubject();

    std::unique_ptr<Ui::ImprovementSubjectWindow> m_ui;
    Database &m_db;
    PriceListGrid m_grid;
};

} // namespace tavelo
