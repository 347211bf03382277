/*
 * Keeps one SettingsPages object per main window, found by object name among its direct children
 * and created on first request, so every install function reaches the same ordered list.
 */
#include "gui/settings/settingspages.h"

#include "gui/frame/workspace.h"

#include <QWidget>

namespace tavelo {

namespace {

const QString ListName = QStringLiteral("SettingsPages");

} // namespace

SettingsPages::SettingsPages(QObject *parent)
    : QObject(parent)
{
    setObjectName(ListName);
}

SettingsPages &SettingsPages::of(Workspace &workspace)
{
    QWidget &window = workspace.window();
    if (auto *pages = window.findChild<SettingsPages *>(ListName, Qt::FindDirectChildrenOnly))
        return *pages;
    // Parented to the window, which deletes it; the object name set in the constructor lets the
    // next lookup find it.
    return *new SettingsPages(&window);
}

void SettingsPages::add(const QString &title, SettingsPageFactory make)
{
    m_pages.push_back({title, std::move(make)});
}

void addSettingsPage(Workspace &workspace, const QString &title, SettingsPageFactory make)
{
    SettingsPages::of(workspace).add(title, std::move(make));
}

} // namespace tavelo
