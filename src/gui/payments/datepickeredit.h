#pragma once

#include <QDate>
#include <QLineEdit>

class QCalendarWidget;

namespace tavelo {

// A date chosen with the calendar only: the text cannot be typed. It reads "  /  /    " while
// empty. A click, Space or Alt+Down opens the calendar.
class DatePickerEdit final : public QLineEdit
{
    Q_OBJECT

public:
    explicit DatePickerEdit(QWidget *parent = nullptr);
    ~DatePickerEdit() override;
    Q_DISABLE_COPY_MOVE(DatePickerEdit)

    QDate date() const { return m_date; }
    // Shows the date (an invalid one empties the edit) without announcing a choice.
    void setDate(const QDate &date);
    void clearDate() { setDate(QDate()); }
    bool isEmptyDate() const { return !m_date.isValid(); }
    void openCalendar();

    // Room for a whole date beside the calendar button, however narrow the layout.
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

Q_SIGNALS:
    // The clerk chose a date in the calendar.
    void dateChosen(const QDate &date);
    // The focus left the edit (not for the calendar it opened).
    void left();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QDate m_date;
    QCalendarWidget *m_calendar = nullptr;
};

} // namespace tavelo
