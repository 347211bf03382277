/*
 * Builds a dialog that lays out MaxDates date fields with a four-or-eight sessions choice, fills
 * every date after the first a lesson interval apart whenever the first one changes, and prints an
 * attendance sheet through the Printer handed in. The constructor wires the radio buttons to
 * ChooseSheetSize, the first date to SpreadLessonDates and the print button to
 * PrintAttendanceSheet, then calls reset. OpenAttendanceSheetDialog stores the course type, resets
 * the fields and runs the dialog. The roll-call button emits rollCallRequested with the first date
 * only, leaving the session to whoever listens.
 */
#include "gui/classes/attendancesheetdialog.h"

#include "core/classes/consultation.h"
#include "core/data/clock.h"
#include "core/data/fieldvalue.h"
#include "gui/widgets/icons.h"
#include "gui/widgets/inputrules.h"
#include "gui/widgets/messages.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tavelo {

// The Printer is kept for PrintAttendanceSheet, which hands it the report name and the values
// built from the dates shown.
AttendanceSheetDialog::AttendanceSheetDialog(Printer print, QWidget *parent)
    : QDialog(parent)
    , m_print(std::move(print))
{
    setObjectName(QStringLiteral("Form9"));
    setWindowTitle(QStringLiteral("Ajouter les date"));
    setFixedSize(612, 290);
    auto *layout = new QHBoxLayout(this);
    auto *options = new QGroupBox(QStringLiteral("Options"), this);
    options->setObjectName(QStringLiteral("optionsBox"));
    auto *optionsLayout = new QVBoxLayout(options);
    m_four = new QRadioButton(QStringLiteral("4"), options);
    m_eight = new QRadioButton(QStringLiteral("8"), options);
    m_four->setObjectName(QStringLiteral("fourOption"));
    m_eight->setObjectName(QStringLiteral("eightOption"));
    optionsLayout->addWidget(m_four);
    optionsLayout->addWidget(m_eight);
    optionsLayout->addStretch();
    layout->addWidget(options);

    auto *datesBox = new QWidget(this);
    auto *grid = new QGridLayout(datesBox);
    for (int i = 0; i < attendance::MaxDates; ++i) {
        // The number is padded to two digits, so index 0 gives "DATE 01 :" and index 7 gives "DATE
        // 08 :".
        auto *label
            = new QLabel(QStringLiteral("DATE %1 :").arg(i + 1, 2, 10, QLatin1Char('0')), datesBox);
        auto *edit = new QLineEdit(datesBox);
        edit->setObjectName(QStringLiteral("date%1Edit").arg(i + 1));
        edit->setAccessibleName(label->text());
        // The label's text doubles as the accessible name, so each field is announced with its own
        // number.
        inputrules::attachDateMask(edit);
        label->setBuddy(edit);
        // Two columns: 01–04 on the left, 05–08 on the right.
        grid->addWidget(label, i % 4, (i / 4) * 2);
        // Worked case: i = 5 goes to row 5 % 4 = 1, with its label in column (5 / 4) * 2 = 2 and
        // its edit in column 3.
        grid->addWidget(edit, i % 4, (i / 4) * 2 + 1);
        m_labels << label;
        m_dates << edit;
    }
    layout->addWidget(datesBox, 1);

    auto *printButton = new QPushButton(this);
    printButton->setObjectName(QStringLiteral("printButton"));
    printButton->setIcon(appIcon("print-settings"));
    printButton->setIconSize(QSize(32, 32));
    printButton->setMinimumSize(64, 120);
    printButton->setToolTip(QStringLiteral("Imprimer la feuille de présence"));
    printButton->setAccessibleName(printButton->toolTip());
    // The first date's session taken on screen rather than on paper.
    auto *rollCall = new QPushButton(QStringLiteral("Faire l'appel . . ."), this);
    rollCall->setObjectName(QStringLiteral("rollCallButton"));
    rollCall->setToolTip(QStringLiteral("Marquer les présents de la séance du « DATE 01 : »"));
    rollCall->setAutoDefault(false);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(printButton);
    buttons->addWidget(rollCall);
    layout->addLayout(buttons);
    connect(rollCall, &QPushButton::clicked, this, [this] {
        // When the first date does not parse, the click does nothing and no message is shown.
        if (const std::optional<QDate> first = parseDate(m_dates[0]->text()))
            Q_EMIT rollCallRequested(*first);
    });

    connect(m_four, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            ChooseSheetSize(4);
    });
    connect(m_eight, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            ChooseSheetSize(attendance::MaxDates);
    });
    // Any edit of the first date that parses rewrites all the later dates, overwriting what the
    // clerk typed there.
    connect(m_dates[0], &QLineEdit::textChanged, this, &AttendanceSheetDialog::SpreadLessonDates);
    connect(printButton, &QPushButton::clicked, this, &AttendanceSheetDialog::PrintAttendanceSheet);
    inputrules::enterMovesFocus(this);
    reset();
}

void AttendanceSheetDialog::reset()
{
    // If the four option was already checked, setChecked emits no toggled signal, so the explicit
    // ChooseSheetSize(4) is what hides the extra rows.
    m_four->setChecked(true);
    ChooseSheetSize(4);
    // The first date starts at today, and the remaining dates follow from it.
    m_dates[0]->setText(formatDate(Clock::today()));
    SpreadLessonDates();
}

void AttendanceSheetDialog::OpenAttendanceSheetDialog(vocabulary::CourseType type)
{
    // The type is set before the dialog is shown, because PrintAttendanceSheet reads it to choose
    // the report.
    m_type = type;
    reset();
    m_dates[0]->setFocus();
    Messages::exec(*this);
}

void AttendanceSheetDialog::ChooseSheetSize(int sessions)
{
    // Rows 0 to 3 always stay visible; the later rows show only for exactly MaxDates sessions, so
    // any other count hides them. The radio buttons are not touched here.
    for (int i = 4; i < attendance::MaxDates; ++i) {
        m_labels[i]->setVisible(sessions == attendance::MaxDates);
        m_dates[i]->setVisible(sessions == attendance::MaxDates);
    }
}

void AttendanceSheetDialog::SpreadLessonDates()
{
    const std::optional<QDate> first = parseDate(m_dates[0]->text());
    if (!first)
        return;
    // The loop reads up to index MaxDates - 1, so this list must hold at least MaxDates dates.
    // Index 0 is not written back, which keeps the clerk's own text in the first field.
    const QList<QDate> dates = attendance::spreadLessonDates(*first);
    for (int i = 1; i < attendance::MaxDates; ++i)
        m_dates[i]->setText(formatDate(dates[i]));
}

int AttendanceSheetDialog::sessions() const
{
    return m_eight->isChecked() ? attendance::MaxDates : 4;
}

QList<QDate> AttendanceSheetDialog::dates() const
{
    QList<QDate> dates;
    for (const QLineEdit *edit : m_dates)
        dates << parseDate(edit->text()).value_or(QDate());
    return dates;
}

void AttendanceSheetDialog::PrintAttendanceSheet()
{
    const QList<QDate> all = dates();
    // Only the first sessions() dates are checked. With option "4", hidden dates 5 to 8 are passed
    // on in all without being validated, and sheetValues receives the count to know how many
    // apply.
    for (int i = 0; i < sessions(); ++i) {
        if (!all[i].isValid()) {
            Messages::warning(this,
                              QStringLiteral("La date %1 n'est pas une date : "
                                             "jour/mois/année, par exemple 07/10/2015.")
                                  .arg(i + 1, 2, 10, QLatin1Char('0')));
            // Focus goes to the first bad field, and nothing is printed.
            m_dates[i]->setFocus();
            return;
        }
    }
    m_print(attendance::sheetReport(m_type, sessions()), attendance::sheetValues(all, sessions()));
}

} // namespace tavelo
