/*
 * Fills and reads the screens' combo boxes, mostly with the box's signals blocked so that a refill
 * by program does not pass for a clerk's choice. replaceItems compares chosenText before and after
 * and emits currentIndexChanged itself, once, only when the chosen text differs. refillKeepingText
 * builds on it and does nothing when the same items are already shown.
 */
#include "gui/widgets/listrefill.h"

#include "core/data/table.h"

#include <QComboBox>

namespace tavelo {

QStringList allTexts(const Table &table, QStringView field)
{
    QStringList texts;
    // Where() with no condition visits every row; returning true keeps the walk going to the last
    // one.
    table.visit(Where(), [&](const RowRef &row) {
        const QString text = row.text(field);
        if (!text.isEmpty())
            texts << text;
        return true;
    });
    return texts;
}

void refill(QComboBox *list, const QStringList &items, ListSignals notify)
{
    // A blocker on a null object blocks nothing, so Sent lets clear and setCurrentIndex emit as
    // usual.
    const QSignalBlocker quiet(notify == ListSignals::Quiet ? list : nullptr);
    list->clear();
    list->addItems(items);
    list->setCurrentIndex(items.isEmpty() ? -1 : 0);
}

void refillChoosing(QComboBox *list, const QStringList &items, int index)
{
    const QSignalBlocker quiet(list);
    list->clear();
    list->addItems(items);
    list->setCurrentIndex(index);
}

void emptyList(QComboBox *list)
{
    const QSignalBlocker quiet(list);
    list->clear();
    list->setCurrentIndex(-1);
}

QString chosenText(const QComboBox *list)
{
    return list->currentIndex() >= 0 ? list->currentText() : QString();
}

void replaceItems(QComboBox *list, const QStringList &items, int index)
{
    const QString before = chosenText(list);
    {
        const QSignalBlocker quiet(list);
        list->clear();
        list->addItems(items);
        list->setCurrentIndex(index);
    }
    if (chosenText(list) != before)
        Q_EMIT list->currentIndexChanged(list->currentIndex());
}

void refillKeepingText(QComboBox *list, const QStringList &items)
{
    QStringList shown;
    for (int i = 0; i < list->count(); ++i)
        shown << list->itemText(i);
    if (shown == items) {
        if (list->currentIndex() < 0 && !items.isEmpty())
            list->setCurrentIndex(0);
        return;
    }
    const QString before = chosenText(list);
    // Example: the list shows A, B with B chosen; new items C, B give kept 1 and B stays chosen,
    // while C, D give kept -1, so C is chosen and the screen hears once.
    const int kept = before.isEmpty() ? -1 : int(items.indexOf(before));
    replaceItems(list, items, kept >= 0 ? kept : (items.isEmpty() ? -1 : 0));
}

} // namespace tavelo
