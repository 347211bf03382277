/*
 * A widget holding two subject entries, support and improvement, switched by the course type list.
 * Each entry has two combo boxes that a shared CourseChoice refills when focus enters them. Each
 * entry's add button emits addRequested with the current subject and level. Changing the support
 * level, or leaving that list, empties the support subject list, so the subject is chosen again
 * for the new level. The event filter drives the refills, rechecks the add buttons when a list is
 * left, and opens the subject editor on Enter in a subject list.
 */
#include "gui/teachers/subjectentry.h"

#include "gui/forms/coursechoice.h"
#include "gui/widgets/listrefill.h"
#include "ui_subjectentry.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>

namespace tavelo {

using vocabulary::CourseType;

TeacherSubjectEntry::TeacherSubjectEntry(Database &db, vocabulary::CourseTypeList types,
                                         QWidget *parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::TeacherSubjectEntry>())
    , m_db(db)
{
    m_ui->setupUi(this);
    // The four entry lists go to CourseChoice, which refills them on entry and opens the subject
    // editor and the new-subject forms.
    m_courseChoice = new CourseChoice(m_db,
                                      {m_ui->supportLevelList, m_ui->supportSubjectList,
                                       m_ui->improvementSubjectList, m_ui->improvementLevelList},
                                      ListSignals::Quiet, this);
    m_ui->courseTypeList->addItems(vocabulary::courseTypeItems(types));
    // Only the support levels are filled here; the improvement levels are refilled on each switch
    // to the improvement type.
    m_ui->supportLevelList->addItems(vocabulary::editingLevels());
    for (QComboBox *list : {m_ui->supportLevelList, m_ui->supportSubjectList,
                            m_ui->improvementSubjectList, m_ui->improvementLevelList})
        list->installEventFilter(this);

    connect(m_ui->courseTypeList, &QComboBox::currentIndexChanged, this,
            &TeacherSubjectEntry::ChooseTeacherCourseType);
    // A new level voids the subject listed for the old one, so the subject list is emptied and the
    // button checked again.
    connect(m_ui->supportLevelList, &QComboBox::currentIndexChanged, this, [this] {
        m_ui->supportSubjectList->clear();
        UpdateSupportAddButton();
    });
    connect(m_ui->supportSubjectList, &QComboBox::currentIndexChanged, this,
            &TeacherSubjectEntry::UpdateSupportAddButton);
    for (QComboBox *list : {m_ui->improvementSubjectList, m_ui->improvementLevelList})
        connect(list, &QComboBox::currentIndexChanged, this,
                &TeacherSubjectEntry::UpdateImprovementAddButton);
    connect(m_ui->supportAddButton, &QPushButton::clicked, this,
            [this] { Q_EMIT addRequested(supportChoice()); });
    connect(m_ui->improvementAddButton, &QPushButton::clicked, this,
            [this] { Q_EMIT addRequested(improvementChoice()); });
    connect(m_ui->supportNewButton, &QToolButton::clicked, this,
            [this] { m_courseChoice->openNewSubject(CourseType::Support); });
    connect(m_ui->improvementNewButton, &QToolButton::clicked, this,
            [this] { m_courseChoice->openNewSubject(CourseType::Improvement); });

    QComboBox *subjects = m_ui->improvementSubjectList;
    subjects->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(subjects, &QWidget::customContextMenuRequested, this,
            [this, subjects](const QPoint &at) {
                // With no deletion callback set, a right click opens no menu.
                if (!m_removeImprovementSubject)
                    return;
                QMenu menu;
                menu.addAction(QStringLiteral("Supprimer . . ."), this, [this, subjects] {
                    // Removal is asked only when an item is selected and its text is not empty.
                    if (subjects->currentIndex() >= 0 && !subjects->currentText().isEmpty())
                        m_removeImprovementSubject(subjects->currentText());
                });
                menu.exec(subjects->mapToGlobal(at));
            });
    // Runs the support type step at construction even though index 0 may already be current.
    selectCourseType(CourseType::Support);
}

TeacherSubjectEntry::~TeacherSubjectEntry() = default;

void TeacherSubjectEntry::selectCourseType(CourseType type)
{
    // Support is item 0 of the course type list; any other type selects item 1.
    const int index = type == CourseType::Support ? 0 : 1;
    // QComboBox emits currentIndexChanged only on a real change, so an unchanged index calls the
    // step directly.
    if (m_ui->courseTypeList->currentIndex() == index)
        ChooseTeacherCourseType(index);
    else
        m_ui->courseTypeList->setCurrentIndex(index);
}

void TeacherSubjectEntry::ChooseTeacherCourseType(int index)
{
    // Any index other than 1, including -1, shows the support entry.
    const bool support = index != 1;
    m_ui->entries->setCurrentWidget(support ? m_ui->supportEntry : m_ui->improvementEntry);
    if (support) {
        {
            // The level resets with signals blocked, so the level lambda does not run; the subject
            // list is emptied and the button disabled by hand instead.
            const QSignalBlocker quiet(m_ui->supportLevelList);
            m_ui->supportLevelList->setCurrentIndex(0);
        }
        m_ui->supportSubjectList->clear();
        m_ui->supportAddButton->setEnabled(false);
        return;
    }
    m_ui->improvementSubjectList->clear();
    // The improvement levels are taken afresh from CourseChoice on each switch to that type, with
    // the subject list emptied first.
    refill(m_ui->improvementLevelList, m_courseChoice->improvementLevels());
    m_ui->improvementAddButton->setEnabled(false);
}

void TeacherSubjectEntry::UpdateSupportAddButton()
{
    // A level and a non-empty subject are both needed; -1 on either list keeps the button off.
    m_ui->supportAddButton->setEnabled(m_ui->supportLevelList->currentIndex() >= 0
                                       && m_ui->supportSubjectList->currentIndex() >= 0
                                       && !m_ui->supportSubjectList->currentText().isEmpty());
}

void TeacherSubjectEntry::UpdateImprovementAddButton()
{
    m_ui->improvementAddButton->setEnabled(m_ui->improvementSubjectList->currentIndex() >= 0
                                           && !m_ui->improvementSubjectList->currentText().isEmpty()
                                           && m_ui->improvementLevelList->currentIndex() >= 0
                                           && !m_ui->improvementLevelList->currentText().isEmpty());
}

SubjectChoice TeacherSubjectEntry::supportChoice() const
{
    return {CourseType::Support, m_ui->supportSubjectList->currentText(),
            m_ui->supportLevelList->currentText()};
}

SubjectChoice TeacherSubjectEntry::improvementChoice() const
{
    return {CourseType::Improvement, m_ui->improvementSubjectList->currentText(),
            m_ui->improvementLevelList->currentText()};
}

void TeacherSubjectEntry::disableAddButton(CourseType type)
{
    (type == CourseType::Support ? m_ui->supportAddButton : m_ui->improvementAddButton)
        ->setEnabled(false);
}

void TeacherSubjectEntry::setNewSubjectButtonsVisible(bool visible)
{
    m_ui->supportNewButton->setVisible(visible);
    m_ui->improvementNewButton->setVisible(visible);
}

void TeacherSubjectEntry::setImprovementSubjectDeletion(std::function<void(const QString &)> remove)
{
    m_removeImprovementSubject = std::move(remove);
}

bool TeacherSubjectEntry::eventFilter(QObject *watched, QEvent *event)
{
    // Only combo boxes are handled; the filter is installed on the four entry lists.
    auto *list = qobject_cast<QComboBox *>(watched);
    if (!list)
        return false;
    if (event->type() == QEvent::FocusIn) {
        // Refills happen only when CourseChoice::isEntry accepts the focus event.
        if (CourseChoice::isEntry(event))
            fillListOnEntry(list);
        return false;
    }
    // Leaving the support subject list only rechecks its button. Leaving an improvement list
    // rechecks the improvement button. Leaving the support level for its popup or another window
    // does nothing.
    if (event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Leaving the school level asks for its subject again; opening its own drop-down or
        // another window is no leaving.
        if (list == m_ui->supportLevelList && reason != Qt::PopupFocusReason
            && reason != Qt::ActiveWindowFocusReason) {
            m_ui->supportSubjectList->clear();
            UpdateSupportAddButton();
        } else if (list == m_ui->supportSubjectList)
            UpdateSupportAddButton();
        else if (list != m_ui->supportLevelList)
            UpdateImprovementAddButton();
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent *>(event)->key();
    // Return or Enter in a subject list opens the subject editor and is consumed there; in a level
    // list it passes on.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter)
        && (list == m_ui->supportSubjectList || list == m_ui->improvementSubjectList)) {
        m_courseChoice->openSubjectEditor(list);
        return true;
    }
    return false;
}

void TeacherSubjectEntry::fillListOnEntry(QComboBox *list)
{
    // When fillOnEntry returns false, no button is rechecked.
    if (!m_courseChoice->fillOnEntry(list))
        return;
    if (list == m_ui->supportSubjectList)
        UpdateSupportAddButton();
    else
        UpdateImprovementAddButton();
}

} // namespace tavelo
