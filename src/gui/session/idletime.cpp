/*
 * Measures idle time from the first source that applies, checked in milliseconds() in this order:
 * a test source set with setSource, the X screen saver extension when the build has it and the X
 * server reports it, or an elapsed timer that an application-wide event filter restarts on key,
 * button, move and wheel input. The X11 choice is made once, at construction, and the filter is
 * installed only when X11 is not used.
 */
#include "gui/session/idletime.h"

#include <QEvent>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

namespace tavelo {

namespace {

#ifdef TAVELO_HAVE_XSS
// Xlib's macros (KeyPress, None…) clash with Qt's names: its calls live at the end of the file.
bool x11HasIdleTime();
qint64 x11IdleTime();
#endif

} // namespace

IdleTime::IdleTime(QObject *parent)
    : QObject(parent)
{
    // Started at once so idle time counts from construction until the first input.
    m_sinceInput.start();
#ifdef TAVELO_HAVE_XSS
    m_x11 = x11HasIdleTime();
#endif
    // The program's own input, for desktops without the extension.
    if (!m_x11 && qGuiApp)
        qGuiApp->installEventFilter(this);
}

IdleTime::~IdleTime() = default;

qint64 IdleTime::milliseconds()
{
    if (m_source)
        return m_source();
#ifdef TAVELO_HAVE_XSS
    if (m_x11)
        return x11IdleTime();
#endif
    return m_sinceInput.elapsed();
}

bool IdleTime::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::Wheel:
        m_sinceInput.restart();
        break;
    default:
        break;
    }
    // The event is passed on unchanged; the filter only watches.
    return QObject::eventFilter(watched, event);
}

} // namespace tavelo

#ifdef TAVELO_HAVE_XSS
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

namespace tavelo {
namespace {

Display *x11Display()
{
    if (auto *x11
        = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr)
        return x11->display();
    return nullptr;
}

bool x11HasIdleTime()
{
    int event = 0;
    int error = 0;
    Display *display = x11Display();
    return display && XScreenSaverQueryExtension(display, &event, &error);
}

qint64 x11IdleTime()
{
    Display *display = x11Display();
    XScreenSaverInfo *info = XScreenSaverAllocInfo();
    qint64 idle = 0;
    // If the query fails, the idle time stays 0, which reads as input just now.
    if (info && XScreenSaverQueryInfo(display, DefaultRootWindow(display), info))
        idle = qint64(info->idle);
    XFree(info);
    return idle;
}

} // namespace
} // namespace tavelo
#endif
