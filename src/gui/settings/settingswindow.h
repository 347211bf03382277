#pragma once

#include "core/settings/schoolsettings.h"
#include "gui/settings/settingspages.h"

#include <QDialog>
#include <memory>
#include <vector>

namespace Ui {
class SettingsWindow;
}

namespace tavelo {

class Database;

// "Réglages": the pages the subsystems added, one on view at a time; "Enregistrer" saves every
// page's values at once, "Annuler" and closing save nothing.
class SettingsWindow final : public QDialog
{
    Q_OBJECT

public:
    SettingsWindow(Database &db, const std::vector<SettingsPages::Page> &pages,
                   QWidget *parent = nullptr);
    ~SettingsWindow() override;
    Q_DISABLE_COPY_MOVE(SettingsWindow)

    // Saves and closes; a page that refuses or a failed write keeps the window open, saying why.
    void SaveSettings();
    void showPage(int index);
    SettingsPage *page(int index) const;
    int pageCount() const { return int(m_pages.size()); }

private:
    std::unique_ptr<Ui::SettingsWindow> m_ui;
    SchoolSettings m_settings;
    std::vector<SettingsPage *> m_pages;
};

} // namespace tavelo
