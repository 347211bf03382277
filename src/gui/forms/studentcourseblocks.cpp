/*
 * Builds the two course blocks of a student's course and reads them back. The constructor fills
 * the fixed lists (booking types, days), attaches the hour masks and pairs each block's active and
 * waiting checks. attach must run before followBooking or choice(), because it creates the
 * CourseChoice that refills the database-backed lists; until then m_choice is null. The ready
 * checks pass one block's texts to the registration rules, and lineChoice copies every input of
 * one block into a LineChoice.
 */
#include "gui/forms/studentcourseblocks.h"

#include "core/registration/registrationrules.h"
#include "gui/widgets/inputrules.h"
#include "ui_studentcourseblocks.h"

namespace tavelo {

using vocabulary::CourseType;

StudentCourseBlocks::StudentCourseBlocks(QWidget *parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::StudentCourseBlocks>())
{
    m_ui->setupUi(this);
    for (QComboBox *list : {m_ui->supportBookingList, m_ui->improvementBookingList})
        list->addItems(vocabulary::bookingTypes());
    for (QComboBox *list : {m_ui->supportDay1List, m_ui->improvementDay1List})
        list->addItems(vocabulary::weekdays());
    // The second-day lists take vocabulary::secondDays rather than the weekdays used for the first
    // day.
    for (QComboBox *list : {m_ui->supportDay2List, m_ui->improvementDay2List})
        list->addItems(vocabulary::secondDays());
    for (QLineEdit *edit : {m_ui->supportHour1Edit, m_ui->supportHour2Edit,
                            m_ui->improvementHour1Edit, m_ui->improvementHour2Edit})
        inputrules::attachHourMask(edit);
    inputrules::uncheckEachOther(m_ui->supportActiveCheck, m_ui->supportWaitingCheck);
    inputrules::uncheckEachOther(m_ui->improvementActiveCheck, m_ui->improvementWaitingCheck);
}

StudentCourseBlocks::~StudentCourseBlocks() = default;

void StudentCourseBlocks::attach(Database &db, ListSignals notify)
{
    // The CourseChoice is parented to this widget, so Qt deletes it along with the widget;
    // m_choice only points at it and does not own it.
    m_choice = new CourseChoice(db,
                                {m_ui->supportLevelList, m_ui->supportSubjectList,
                                 m_ui->improvementSubjectList, m_ui->improvementLevelList,
                                 m_ui->supportGroupList, m_ui->improvementGroupList},
                                notify, this);
}

void StudentCourseBlocks::setCourseTypes(vocabulary::CourseTypeList types)
{
    // addItems appends, so a second call would repeat the items after the first set.
    m_ui->courseTypeList->addItems(vocabulary::courseTypeItems(types));
}

void StudentCourseBlocks::showBlock(CourseType type)
{
    // Every type other than Support shows the improvement block.
    m_ui->courseBlocks->setCurrentWidget(type == CourseType::Support ? m_ui->supportBlock
                                                                     : m_ui->improvementBlock);
}

void StudentCourseBlocks::setNewSubjectButtonsVisible(bool visible)
{
    m_ui->supportNewSubjectButton->setVisible(visible);
    m_ui->improvementNewSubjectButton->setVisible(visible);
}

bool StudentCourseBlocks::supportLineReady() const
{
    // The hour is read with displayText, so the rule receives an unfinished masked hour together
    // with the mask's blank characters.
    return CheckSupportLineReady(
        m_ui->supportLevelList->currentText(), m_ui->supportSubjectList->currentText(),
        m_ui->supportBookingList->currentText(), m_ui->supportDay1List->currentText(),
        m_ui->supportHour1Edit->displayText());
}

bool StudentCourseBlocks::improvementLineReady() const
{
    return CheckImprovementLineReady(
        m_ui->improvementSubjectList->currentText(), m_ui->improvementLevelList->currentText(),
        m_ui->improvementBookingList->currentText(), m_ui->improvementDay1List->currentText(),
        m_ui->improvementHour1Edit->displayText());
}

void StudentCourseBlocks::followBooking(CourseType type)
{
    const bool support = type == CourseType::Support;
    QComboBox *booking = support ? m_ui->supportBookingList : m_ui->improvementBookingList;
    QComboBox *group = support ? m_ui->supportGroupList : m_ui->improvementGroupList;
    // Only an exact match with vocabulary::GroupBooking counts as a group booking.
    const bool inGroup = booking->currentText() == vocabulary::GroupBooking;
    // The list is enabled before the refill below because fillOnEntry leaves a disabled group list
    // untouched.
    group->setEnabled(inGroup);
    if (inGroup) {
        // A list that already holds groups is not refilled, so groups loaded earlier stay as they
        // are.
        if (group->count() == 0)
            m_choice->fillOnEntry(group);
        // Chooses the first group, or no selection when the table gave none.
        group->setCurrentIndex(group->count() > 0 ? 0 : -1);
    } else {
        // Other bookings clear the selection but keep the items, so switching back to a group
        // booking skips the refill.
        group->setCurrentIndex(-1);
    }
}

LineChoice StudentCourseBlocks::lineChoice(CourseType type) const
{
    LineChoice c;
    c.type = type;
    if (type == CourseType::Support) {
        c.subject = m_ui->supportSubjectList->currentText();
        c.level = m_ui->supportLevelList->currentText();
        // In the support block the level list is the school level, so it fills both fields.
        c.schoolLevel = c.level;
        c.bookingType = m_ui->supportBookingList->currentText();
        c.group = m_ui->supportGroupList->currentText();
        c.day1 = m_ui->supportDay1List->currentText();
        c.hour1 = m_ui->supportHour1Edit->displayText();
        c.day2 = m_ui->supportDay2List->currentText();
        c.hour2 = m_ui->supportHour2Edit->displayText();
        c.active = m_ui->supportActiveCheck->isChecked();
        c.waiting = m_ui->supportWaitingCheck->isChecked();
    } else {
        c.subject = m_ui->improvementSubjectList->currentText();
        // The improvement level comes from its own list; schoolLevel keeps its default here.
        c.level = m_ui->improvementLevelList->currentText();
        c.bookingType = m_ui->improvementBookingList->currentText();
        c.group = m_ui->improvementGroupList->currentText();
        c.day1 = m_ui->improvementDay1List->currentText();
        c.hour1 = m_ui->improvementHour1Edit->displayText();
        c.day2 = m_ui->improvementDay2List->currentText();
        c.hour2 = m_ui->improvementHour2Edit->displayText();
        c.active = m_ui->improvementActiveCheck->isChecked();
        c.waiting = m_ui->improvementWaitingCheck->isChecked();
    }
    return c;
}

} // namespace tavelo
