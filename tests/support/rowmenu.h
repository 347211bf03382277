#pragma once

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTimer>

namespace tavelo::test {

inline QAction *menuEntry(QMenu *menu, const QString &text)
{
    for (QAction *a : menu->actions()) {
        if (a->text() == text)
            return a;
        if (a->menu()) {
            if (QAction *inner = menuEntry(a->menu(), text))
                return inner;
        }
    }
    return nullptr;
}

// A right click on a grid's row, as the mouse makes it (the context menu event alone, so the
// grid's current row is whatever it was), then `entry` chosen in the pop-up menu that opens.
// Returns whether that menu opened, held the entry enabled, and ran it.
inline bool chooseInRowMenu(QAbstractItemView *grid, int row, const QString &entry)
{
    bool ran = false;
    bool answered = false;
    // The menu may run its own loop (exec) or just show (popup): answer it from the event loop.
    QTimer::singleShot(0, grid, [&] {
        answered = true;
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QAction *action = menu ? menuEntry(menu, entry) : nullptr;
        if (menu)
            menu->close();
        if (action && action->isEnabled()) {
            action->trigger();
            ran = true;
        }
    });
    const QPoint at = grid->visualRect(grid->model()->index(row, 0)).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, grid->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(grid->viewport(), &event);
    while (!answered)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    return ran;
}

} // namespace tavelo::test
