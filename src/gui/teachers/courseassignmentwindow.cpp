/*
 * A modal dialog that stores a teacher for one enrolment. The teacher list is rebuilt from the
 * teacher table each time the dialog shows. It is also rebuilt each time the list takes focus,
 * unless that focus comes from its own drop-down or from a window switch. A rebuild keeps the
 * earlier choice when its key is still listed. m_choices holds the keys in the same order as the
 * combo box items, so a combo index picks a key. Saving passes that key to AssignTeacher, then
 * either shows the refusal or closes with m_assigned set.
 */
#include "gui/teachers/courseassignmentwindow.h"

#include "core/data/database.h"
#include "gui/widgets/messages.h"
#include "gui/widgets/placement.h"
#include "ui_courseassignmentwindow.h"

#include <QFocusEvent>

namespace tavelo {

CourseAssignmentWindow::CourseAssignmentWindow(Database &db, qint64 enrolmentKey, QWidget *parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::CourseAssignmentWindow>())
    , m_db(db)
    , m_enrolmentKey(enrolmentKey)
{
    m_ui->setupUi(this);
    m_ui->teacherList->installEventFilter(this);
    connect(m_ui->teacherList, &QComboBox::currentIndexChanged, this,
            &CourseAssignmentWindow::ChooseAssignedTeacher);
    connect(m_ui->saveButton, &QPushButton::clicked, this,
            &CourseAssignmentWindow::assignChosenTeacher);
}

CourseAssignmentWindow::~CourseAssignmentWindow() = default;

void CourseAssignmentWindow::showEvent(QShowEvent *event)
{
    // Each showing starts again at the minimum size, centred, with a freshly filled list.
    resize(minimumSize());
    centreOnDesktop(*this);
    FillTeacherChooser();
    QDialog::showEvent(event);
}

bool CourseAssignmentWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_ui->teacherList && event->type() == QEvent::FocusIn) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Focus coming back from the list's own drop-down or from another window leaves the list
        // untouched, so a choice in progress is not reset.
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            FillTeacherChooser();
    }
    return false;
}

void CourseAssignmentWindow::FillTeacherChooser()
{
    // The old key is read from m_choices before it is replaced; an empty selection (index -1)
    // gives 0.
    const qint64 chosen = m_ui->teacherList->currentIndex() >= 0
        ? m_choices[size_t(m_ui->teacherList->currentIndex())].key
        : 0;
    m_choices = tavelo::teacherChoices(m_db[tables::Professeurs]);
    // The items change with signals blocked; ChooseAssignedTeacher is then called once by hand to
    // clear the refusal and set the save button.
    const QSignalBlocker quiet(m_ui->teacherList);
    m_ui->teacherList->clear();
    int keep = -1;
    for (size_t i = 0; i < m_choices.size(); ++i) {
        m_ui->teacherList->addItem(m_choices[i].label);
        if (m_choices[i].key == chosen)
            keep = int(i);
    }
    // keep stays -1 when the earlier teacher is no longer listed: no choice, and the save button
    // is off.
    m_ui->teacherList->setCurrentIndex(keep);
    ChooseAssignedTeacher();
}

void CourseAssignmentWindow::ChooseAssignedTeacher()
{
    m_ui->refusalLabel->clear();
    m_ui->saveButton->setEnabled(m_ui->teacherList->currentIndex() >= 0);
}

void CourseAssignmentWindow::assignChosenTeacher()
{
    const int index = m_ui->teacherList->currentIndex();
    if (index < 0 || index >= int(m_choices.size()))
        return;
    const Outcome outcome
        = tavelo::AssignTeacher(m_db, m_enrolmentKey, m_choices[size_t(index)].key);
    // A failure shows an error box and a refusal fills the label; in both cases the dialog stays
    // open.
    if (outcome.isFailed()) {
        Messages::critical(this, outcome.error());
        return;
    }
    if (!outcome.isDone()) {
        m_ui->refusalLabel->setText(outcome.refusal());
        return;
    }
    m_assigned = true;
    accept();
}

bool openCourseAssignment(QWidget *parent, Database &db, qint64 enrolmentKey)
{
    // The window lives on the stack for the modal run, and assigned() is read after it returns.
    CourseAssignmentWindow window(db, enrolmentKey, parent);
    Messages::exec(window);
    return window.assigned();
}

} // namespace tavelo
