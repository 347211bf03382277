#pragma once

#include <QString>
#include <QToolBox>
#include <vector>

class QToolButton;

namespace tavelo {

// One entry of the navigation bar: its text, its hint, and the name the program knows it by.
struct NavigationItem
{
    const char *name; // objectName
    QString text;
    QString hint;
    const char *icon; // under ":/icons/"
};

struct NavigationSection
{
    const char *name;
    QString caption;
    const char *icon;
    std::vector<NavigationItem> items;
};

// The seven sections of the navigation bar, in order, with their items.
const std::vector<NavigationSection> &navigationSections();

// The navigation bar on the left of the main window: sections that open one at a time, each with
// its items. Every item starts enabled; the last section is open at start.
class NavigationBar final : public QToolBox
{
    Q_OBJECT

public:
    explicit NavigationBar(QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(NavigationBar)

    // An item of the program's own beyond the sections' fixed ones, added by its subsystem's
    // install at the end of a section.
    void addNavigationItem(const char *sectionName, const NavigationItem &entry);
    QToolButton *item(const QString &name) const;
    void setItemEnabled(const QString &name, bool enabled);
    void openLastSection() { setCurrentIndex(count() - 1); }

Q_SIGNALS:
    void itemTriggered(const QString &name);

private:
    QToolButton *makeButton(QWidget *page, const NavigationItem &entry);
};

} // namespace tavelo
