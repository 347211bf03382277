/*
 * Implements a read-only line edit whose date is set only through a popup calendar, which is
 * created on first use and then reused. setDate keeps m_date and the shown text in step. A click
 * on the calendar, or an activation, hides it, stores the date and emits dateChosen. Losing focus
 * emits left, unless the focus went to that popup.
 */
#include "gui/payments/datepickeredit.h"

#include "core/data/clock.h"
#include "core/data/fieldvalue.h"
#include "core/data/formats.h"
#include "gui/widgets/icons.h"

#include <QAction>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>

namespace tavelo {

DatePickerEdit::DatePickerEdit(QWidget *parent)
    : QLineEdit(parent)
{
    // Read-only, so the text can never disagree with m_date.
    setReadOnly(true);
    setText(EmptyDateText.toString());
    QAction *pick = addAction(appIcon("calendar"), QLineEdit::TrailingPosition);
    pick->setToolTip(QStringLiteral("Choisir une date"));
    connect(pick, &QAction::triggered, this, &DatePickerEdit::openCalendar);
}

DatePickerEdit::~DatePickerEdit() = default;

QSize DatePickerEdit::minimumSizeHint() const
{
    // The text, the button of the calendar (an icon square of the edit's height) and the
    // frame's margins on both sides.
    const int text = fontMetrics().horizontalAdvance(QStringLiteral("00/00/0000  "));
    const QSize base = QLineEdit::minimumSizeHint();
    // The height is QLineEdit's own minimum. Only the width is widened.
    return {text + base.height() + 16, base.height()};
}

QSize DatePickerEdit::sizeHint() const
{
    const QSize least = minimumSizeHint();
    // Eight pixels wider than the minimum, at QLineEdit's preferred height.
    return {least.width() + 8, QLineEdit::sizeHint().height()};
}

void DatePickerEdit::setDate(const QDate &date)
{
    // Invalid input is turned into a null QDate, so date() and isEmptyDate agree.
    m_date = date.isValid() ? date : QDate();
    setText(m_date.isValid() ? formatDate(m_date) : EmptyDateText.toString());
}

void DatePickerEdit::openCalendar()
{
    if (!isEnabled())
        return;
    // Built once as a child of the edit, so it is deleted with the edit.
    if (!m_calendar) {
        m_calendar = new QCalendarWidget(this);
        // As a Qt::Popup it closes when the user clicks outside it.
        m_calendar->setWindowFlags(Qt::Popup);
        m_calendar->setLocale(schoolLocale());
        m_calendar->setFirstDayOfWeek(Qt::Sunday);
        m_calendar->setObjectName(QStringLiteral("calendar"));
        // Activation (Enter or a double-click) and a single click both choose the date, so one
        // click is enough.
        connect(m_calendar, &QCalendarWidget::activated, this, [this](QDate chosen) {
            m_calendar->hide();
            setDate(chosen);
            Q_EMIT dateChosen(chosen);
        });
        connect(m_calendar, &QCalendarWidget::clicked, this, [this](QDate chosen) {
            m_calendar->hide();
            setDate(chosen);
            Q_EMIT dateChosen(chosen);
        });
    }
    // Opens on the current date, or on today when the edit is empty.
    m_calendar->setSelectedDate(m_date.isValid() ? m_date : Clock::today());
    m_calendar->adjustSize();
    // Placed just under the edit's bottom-left corner, in screen coordinates.
    m_calendar->move(mapToGlobal(QPoint(0, height())));
    m_calendar->show();
    m_calendar->setFocus(Qt::PopupFocusReason);
}

void DatePickerEdit::mousePressEvent(QMouseEvent *event)
{
    QLineEdit::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        openCalendar();
}

void DatePickerEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_F4
        || (event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier))) {
        openCalendar();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void DatePickerEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // The popup takes focus with PopupFocusReason, so opening the calendar does not count as
    // leaving.
    if (event->reason() != Qt::PopupFocusReason)
        Q_EMIT left();
}

} // namespace tavelo
