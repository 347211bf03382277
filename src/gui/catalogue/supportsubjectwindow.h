#pragma once

#include "core/catalogue/subjects.h"
#include "gui/catalogue/subjectscreen.h"

#include <memory>

namespace Ui {
class SupportSubjectWindow;
}

namespace tavelo {

class Database;

// "Ajouter un nouveau matiere" for support courses: adds subjects to the support price list, one
// per level, and stays open for the next one until "Enregistrer" or Escape closes it.
class SupportSubjectWindow final : public PriceListWindow
{
    Q_OBJECT

public:
    explicit SupportSubjectWindow(Database &db, QWidget *parent = nullptr);
    ~SupportSubjectWindow() override;
    Q_DISABLE_COPY_MOVE(SupportSubjectWindow)

    // Shows the screen modally, with `level` selected when it is an item of the level list and
    // nothing selected otherwise.
    void OpenNewSupportSubject(const QString &level);
    void preselectLevel(const QString &level);

    void RefreshSupportSubjectAddButton();
    void addSupportSubject();

protected:
    void resetNew() override;

private:
    SupportSubjectInput input() const;

    std::unique_ptr<Ui::SupportSubjectWindow> m_ui;
};

} // namespace tavelo
