#pragma once

#include "core/catalogue/subjects.h"
#include "gui/catalogue/subjectscreen.h"

#include <memory>

namespace Ui {
class ImprovementSubjectWindow;
}

namespace tavelo {

class Database;

// "Ajouter un nouveau matiere" for improvement courses: adds subjects with their three category
// prices and the à-la-carte price, and stays open for the next one until "Enregistrer" or Escape
// closes it.
class ImprovementSubjectWindow final : public PriceListWindow
{
    Q_OBJECT

public:
    explicit ImprovementSubjectWindow(Database &db, QWidget *parent = nullptr);
    ~ImprovementSubjectWindow() override;
    Q_DISABLE_COPY_MOVE(ImprovementSubjectWindow)

    void OpenNewImprovementSubject();

    void RefreshImprovementSubjectAddButton();
    void addImprovementSubject();

protected:
    void resetNew() override;

private:
    ImprovementSubjectInput input() const;
    void resetInputs();

    std::unique_ptr<Ui::ImprovementSubjectWindow> m_ui;
};

} // namespace tavelo
