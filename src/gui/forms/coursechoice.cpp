/*
 * Connects a screen's course lists to the database. Entering a list calls fillOnEntry, which picks
 * the table that feeds that list and refills it through refill with the screen's notify setting.
 * openSubjectEditor and openNewSubject create their editor or new-subject window on first use,
 * then keep it for later calls. The lists and the notify choice are fixed at construction, so each
 * method decides what to do by comparing the given combo box with those stored pointers.
 */
#include "gui/forms/coursechoice.h"

#include "core/catalogue/subjects.h"
#include "core/data/database.h"
#include "core/data/fields.h"
#include "gui/catalogue/improvementsubjecteditor.h"
#include "gui/catalogue/improvementsubjectwindow.h"
#include "gui/catalogue/supportsubjecteditor.h"
#include "gui/catalogue/supportsubjectwindow.h"

#include <QComboBox>
#include <QFocusEvent>

namespace tavelo {

CourseChoice::CourseChoice(Database &db, const Lists &lists, ListSignals notify, QWidget *parent)
    : QObject(parent)
    , m_db(db)
    , m_lists(lists)
    , m_notify(notify)
    , m_parent(parent)
{
}

CourseChoice::~CourseChoice() = default;

bool CourseChoice::isEntry(const QEvent *event)
{
    if (event->type() != QEvent::FocusIn)
        return false;
    // The cast holds because the type check above lets only FocusIn events through, and those are
    // QFocusEvent objects.
    const Qt::FocusReason reason = static_cast<const QFocusEvent *>(event)->reason();
    return reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason;
}

QStringList CourseChoice::improvementLevels() const
{
    return allTexts(m_db[tables::Niveau], fields::Niveau::Niveau);
}

QStringList CourseChoice::groups() const
{
    return allTexts(m_db[tables::Groupe], fields::Groupe::Groupe);
}

bool CourseChoice::fillOnEntry(QComboBox *list)
{
    if (!list)
        return false;
    // `list` is non-null from here on, so a list a screen left null in m_lists can never match it.
    if (list == m_lists.supportSubject) {
        const QString level = m_lists.supportLevel->currentText();
        // With no school level chosen, the subject list keeps its current items, yet the call
        // still returns true because the list is one of ours.
        if (!level.isEmpty())
            refill(list, supportSubjectsOfLevel(m_db[tables::MatiereSoutiens], level), m_notify);
    } else if (list == m_lists.improvementSubject) {
        refill(list, improvementSubjectNames(m_db[tables::MatierePerfectionnement]), m_notify);
    } else if (list == m_lists.improvementLevel) {
        refill(list, improvementLevels(), m_notify);
    } else if (list == m_lists.supportGroup || list == m_lists.improvementGroup) {
        // À la carte has no group to offer.
        if (list->isEnabled())
            refill(list, groups(), m_notify);
    } else {
        // Any other widget, including a support or improvement level list, is not refilled here.
        return false;
    }
    return true;
}

void CourseChoice::openSubjectEditor(QComboBox *list)
{
    const QString subject = list->currentText();
    // Nothing is opened when no item is selected or the selected item has empty text.
    if (list->currentIndex() < 0 || subject.isEmpty())
        return;
    if (list == m_lists.supportSubject) {
        // The editor is built once, parented to the screen, and owned by the unique_ptr; later
        // calls reuse it for whichever subject is chosen.
        if (!m_supportEditor)
            m_supportEditor = std::make_unique<SupportSubjectEditor>(m_db, m_parent);
        // A support subject is opened together with the school level currently shown, possibly an
        // empty one.
        m_supportEditor->OpenSupportSubjectEditor(subject, m_lists.supportLevel->currentText());
    } else if (list == m_lists.improvementSubject) {
        if (!m_improvementEditor)
            m_improvementEditor = std::make_unique<ImprovementSubjectEditor>(m_db, m_parent);
        m_improvementEditor->OpenImprovementSubjectEditor(subject);
    }
}

void CourseChoice::openNewSubject(vocabulary::CourseType type)
{
    // Every type other than Support opens the improvement window.
    if (type == vocabulary::CourseType::Support) {
        if (!m_newSupportSubject)
            m_newSupportSubject = std::make_unique<SupportSubjectWindow>(m_db, m_parent);
        // The new support subject starts from the school level currently shown, which may be
        // empty.
        m_newSupportSubject->OpenNewSupportSubject(m_lists.supportLevel->currentText());
    } else {
        if (!m_newImprovementSubject)
            m_newImprovementSubject = std::make_unique<ImprovementSubjectWindow>(m_db, m_parent);
        m_newImprovementSubject->OpenNewImprovementSubject();
    }
}

} // namespace tavelo
