#pragma once

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QString>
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

} // namespace tavelo::test
