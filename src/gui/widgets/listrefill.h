#pragma once

#include <QStringList>
#include <QStringView>

class QComboBox;

namespace tavelo {

class Table;

// Whether filling a list by program tells the screen, as a clerk's choice would.
enum class ListSignals { Quiet, Sent };

// Every non-empty value of a field over the whole table, in table order, whatever a screen
// shows; it moves no row.
QStringList allTexts(const Table &table, QStringView field);

// The list holds these items, the first one chosen (none when there are none).
void refill(QComboBox *list, const QStringList &items, ListSignals notify = ListSignals::Quiet);

// The list holds these items with `index` chosen (-1: none), without telling the screen.
void refillChoosing(QComboBox *list, const QStringList &items, int index);

// The list holds nothing and shows no choice, without telling the screen.
void emptyList(QComboBox *list);

// The chosen item's text; empty when none is chosen, whatever the edit field holds.
QString chosenText(const QComboBox *list);

// The list holds these items with `index` chosen. The screen hears of it once, and only when
// the chosen text changed.
void replaceItems(QComboBox *list, const QStringList &items, int index);

// The list holds these items and keeps the chosen text when they still hold it, else the first.
// The same items leave the list alone: a choice the clerk is making in its pop-up stays.
void refillKeepingText(QComboBox *list, const QStringList &items);

} // namespace tavelo
