#pragma once

#include <QString>

class QWidget;

namespace tavelo {

// A short French note shown just under an input, saying why what it holds is refused; an empty
// text hides it. The note belongs to the input's window and follows the input's place.
void showInputNote(QWidget *input, const QString &text);
// The note shown under `input`, empty when none.
QString inputNote(const QWidget *input);

} // namespace tavelo
