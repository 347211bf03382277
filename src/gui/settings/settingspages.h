#pragma once

#include "gui/settings/settingspage.h"

#include <QObject>
#include <QString>
#include <vector>

namespace tavelo {

class Workspace;

// The pages of the "Réglages" window, in the order the subsystems added them; one list a main
// window, held by it.
class SettingsPages final : public QObject
{
    Q_OBJECT

public:
    struct Page
    {
        QString title;
        SettingsPageFactory make;
    };

    // The window's list, made the first time it is asked for.
    static SettingsPages &of(Workspace &workspace);
    Q_DISABLE_COPY_MOVE(SettingsPages)

    void add(const QString &title, SettingsPageFactory make);
    const std::vector<Page> &pages() const { return m_pages; }

Q_SIGNALS:
    // The clerk saved the window: whatever follows a setting reads it again.
    void saved();

private:
    explicit SettingsPages(QObject *parent);

    std::vector<Page> m_pages;
};

// A subsystem's page in the "Réglages" window, from its install function.
void addSettingsPage(Workspace &workspace, const QString &title, SettingsPageFactory make);

} // namespace tavelo
