#pragma once

#include <QClipboard>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QString>
#include <QTest>
#include <QWidget>

namespace tavelo::test {

// Types `text` key by key, accented letters included (QTest::keyClicks only knows ASCII).
inline void type(QWidget *widget, const QString &text)
{
    for (QChar c : text) {
        const int key = c.isLetter() ? c.toUpper().unicode() : c.unicode();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(widget, &release);
    }
}

// Replaces what the input holds by `text` pasted from the clipboard with Ctrl+V, which no key
// rule sees.
inline void paste(QWidget *widget, const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
    QKeyEvent selectAll(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
    QCoreApplication::sendEvent(widget, &selectAll);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
    QCoreApplication::sendEvent(widget, &press);
}

// Replaces what an input holds by typing, as a clerk selects it all and types over it.
inline void retype(QLineEdit *edit, const QString &text)
{
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    type(edit, text);
}

// Types ASCII text at the start of an input, before anything it holds.
inline void typeInto(QLineEdit *edit, const QString &text)
{
    edit->home(false);
    QTest::keyClicks(edit, text);
}

// Tells a control it gained (FocusIn) or lost (FocusOut) the focus as a Tab does, without moving
// the real focus: the rules that run on entering or leaving run, wherever the window is.
inline void sendFocus(QWidget *widget, QEvent::Type type)
{
    QFocusEvent event(type, Qt::TabFocusReason);
    QCoreApplication::sendEvent(widget, &event);
}

} // namespace tavelo::test
