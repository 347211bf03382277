/*
 * Drives the top bar's search. Typing reruns RunGlobalSearch for the current mode and emits
 * changed, Enter calls the student or teacher file opener, and switching mode swaps the icons,
 * empties the box and searches again. Each of these actions first asks m_ready and does nothing
 * while it returns false.
 */
#include "gui/frame/globalsearchbox.h"

#include "core/data/database.h"
#include "core/data/fields.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

namespace tavelo {

GlobalSearchBox::GlobalSearchBox(Database &db, const Controls &controls,
                                 std::function<bool()> ready, QObject *parent)
    : QObject(parent)
    , m_db(db)
    , m_controls(controls)
    , m_ready(std::move(ready))
{
    connect(m_controls.edit, &QLineEdit::textChanged, this, &GlobalSearchBox::search);
    connect(m_controls.edit, &QLineEdit::returnPressed, this, &GlobalSearchBox::openResult);
    connect(m_controls.modeList, &QComboBox::currentIndexChanged, this,
            &GlobalSearchBox::changeMode);
}

SearchMode GlobalSearchBox::mode() const
{
    // The mode is the list's index cast to SearchMode, so the list's items must stay in the enum's
    // order.
    return SearchMode(m_controls.modeList->currentIndex());
}

void GlobalSearchBox::reset()
{
    // Moving back to index 0 fires changeMode only when the index actually changes; clear then
    // fires textChanged only if the box held text.
    m_controls.modeList->setCurrentIndex(0);
    m_controls.edit->clear();
}

void GlobalSearchBox::search()
{
    if (!m_ready())
        return;
    const GlobalSearchResult result = RunGlobalSearch(m_db, mode(), m_controls.edit->text());
    Q_EMIT changed(mode(), result);
}

void GlobalSearchBox::openResult()
{
    if (!m_ready())
        return;
    const bool students = mode() == SearchMode::Students;
    // No opener is called while the current mode's table has no records; an opener that was never
    // set is skipped too.
    if (m_db[students ? tables::Etudiant : tables::Professeurs].RecordCount() == 0)
        return;
    const auto &open = students ? m_openStudentFile : m_openTeacherFile;
    if (open)
        open();
}

void GlobalSearchBox::changeMode(int mode)
{
    m_controls.studentIcon->setVisible(mode == int(SearchMode::Students));
    m_controls.teacherIcon->setVisible(mode == int(SearchMode::Teachers));
    // Emptying the box searches the new mode with no text, which shows all its rows.
    {
        // The blocker keeps clear from firing textChanged, so the search below runs once rather
        // than twice.
        const QSignalBlocker quiet(m_controls.edit);
        m_controls.edit->clear();
    }
    search();
}

} // namespace tavelo
