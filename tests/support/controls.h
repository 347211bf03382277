#pragma once

#include "core/data/table.h"
#include "core/data/tablemodel.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QStringList>
#include <QTest>

namespace tavelo::test {

// A control by its object name; a missing one ends the program naming it, where a null pointer
// would crash later without a word.
template<typename T> T *child(const QObject *parent, const char *name)
{
    T *found = parent->findChild<T *>(QString::fromLatin1(name));
    if (!found)
        qFatal("no control %s", name);
    return found;
}

template<typename T> T *child(const QObject &parent, const char *name)
{
    return child<T>(&parent, name);
}

inline QString labelText(const QObject *parent, const char *name)
{
    return child<QLabel>(parent, name)->text();
}

// The entries of a list, in the order the clerk sees them.
inline QStringList items(const QComboBox *list)
{
    QStringList all;
    for (int i = 0; i < list->count(); ++i)
        all << list->itemText(i);
    return all;
}

// Chooses an entry of a list by its whole text, as a clerk picks it.
inline void choose(QComboBox *list, const QString &item)
{
    const int index = list->findText(item, Qt::MatchExactly);
    QVERIFY2(index >= 0, qPrintable(item));
    list->setCurrentIndex(index);
}

// What a grid shows in one column, row after row.
inline QStringList columnTexts(const QAbstractItemView *grid, int column)
{
    QStringList texts;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        texts << grid->model()->index(r, column).data().toString();
    return texts;
}

// The column a grid over a table shows a field in; -1 when the field is not shown.
inline int fieldColumn(const QAbstractItemView *grid, QStringView field)
{
    const auto *model = static_cast<const TableModel *>(grid->model());
    return model->columnOf(model->table().fieldIndex(field));
}

inline QStringList fieldTexts(const QAbstractItemView *grid, QStringView field)
{
    return columnTexts(grid, fieldColumn(grid, field));
}

} // namespace tavelo::test
