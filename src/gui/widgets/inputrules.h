#pragma once

#include "core/data/keyrules.h"

#include <QStringView>

class QCheckBox;
class QEvent;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

// The input rules every screen attaches to its edits, written once.
namespace tavelo::inputrules {

// Typed characters follow `rule` (capitals, given names, telephone, amount, badge search).
void attach(QLineEdit *edit, KeyRule rule);
// A remark: typed in capitals, like the names; Enter makes a new line there.
void attachCapitals(QPlainTextEdit *edit);

// Masked edits: day/month/year reading "  /  /    " when empty, and hours reading "  :  ". Read
// them with displayText(), which keeps the blanks.
void attachDateMask(QLineEdit *edit);
void attachHourMask(QLineEdit *edit);

// The input takes no more characters than the field holds.
void limitToField(QLineEdit *edit, QStringView table, QStringView field);

// A surname and a given name that are also stored together, "NOM Prénom", in `table`.`field`:
// each input takes no more than leaves room for the other and the space between them.
void limitFullName(QLineEdit *name, QLineEdit *givenName, QStringView table, QStringView field);

// Two statuses of which at most one holds: checking one unchecks the other; both may stay
// unchecked.
void uncheckEachOther(QCheckBox *one, QCheckBox *other);

// A press of Return or of the keypad's Enter.
bool isEnter(const QEvent *event);

// Enter in any input of `form` moves the focus to the next input.
void enterMovesFocus(QWidget *form);

} // namespace tavelo::inputrules
