#pragma once

#include "core/backup/backupsettings.h"
#include "core/startup/workfolder.h"
#include "gui/settings/settingspage.h"

#include <memory>

namespace Ui {
class BackupSettingsPage;
}

namespace tavelo {

// The "Sauvegardes" page of the settings: how often the automatic backup runs, the second place
// each archive is copied to, and how many archives stay.
class BackupSettingsPage final : public SettingsPage
{
    Q_OBJECT

public:
    BackupSettingsPage(const SchoolSettings &settings, WorkFolder folder,
                       QWidget *parent = nullptr);
    ~BackupSettingsPage() override;
    Q_DISABLE_COPY_MOVE(BackupSettingsPage)

    bool values(SettingValues *values, QString *refusal) const override;
    // "Choisir . . .": the folder chooser.
    void ChooseSecondPlace();

private:
    void showPlaceState();

    std::unique_ptr<Ui::BackupSettingsPage> m_ui;
    WorkFolder m_folder;
    QString m_savedPlace;
};

} // namespace tavelo
