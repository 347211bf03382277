#pragma once

#include "core/catalogue/vocabulary.h"

#include <QDialog>
#include <QList>
#include <functional>

class QLineEdit;
class QLabel;
class QRadioButton;

namespace tavelo {

// `Form9`, "Ajouter les date": four or eight lesson dates, a week apart from the first, for the
// attendance sheet of the class the consultation shows.
class AttendanceSheetDialog final : public QDialog
{
    Q_OBJECT

public:
    // Prints the sheet `report` with the dates handed as "DT1" … "DT8".
    using Printer = std::function<void(const QString &report, const QVariantMap &values)>;

    AttendanceSheetDialog(Printer print, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(AttendanceSheetDialog)

    // Option "4" and dates from today, for that course type; shows the dialog modally.
    void OpenAttendanceSheetDialog(vocabulary::CourseType type);
    void reset();
    void ChooseSheetSize(int sessions);
    void SpreadLessonDates();
    void PrintAttendanceSheet();

    int sessions() const;
    // The dates as typed; one that is not a date is a null date.
    QList<QDate> dates() const;
    QLineEdit *dateEdit(int index) const { return m_dates.value(index); }

Q_SIGNALS:
    // "Faire l'appel . . .": the session of the sheet's first date.
    void rollCallRequested(const QDate &date);

private:
    Printer m_print;
    vocabulary::CourseType m_type = vocabulary::CourseType::Support;
    QRadioButton *m_four = nullptr;
    QRadioButton *m_eight = nullptr;
    QList<QLabel *> m_labels;
    QList<QLineEdit *> m_dates;
};

} // namespace tavelo
