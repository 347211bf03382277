/*
 * Builds the pop-up menu for a student's course lines on one grid, and runs each entry on the line
 * key that chosenKey reads from that grid. The constructor connects the entries to their slots.
 * aboutToShow runs refreshEntries, so the entries are enabled or disabled by the current choice
 * just before each display. Each action reads the line again and returns when the key is not
 * positive. Otherwise it calls the database, the assignment hook or the confirm callback, reports
 * a failure with Messages::critical, and emits linesChanged so the owning screen redraws its
 * grids.
 */
#include "gui/students/courselinemenu.h"

#include "core/catalogue/vocabulary.h"
#include "core/data/database.h"
#include "core/session/deletion.h"
#include "core/students/levelsteps.h"
#include "core/students/studentdeletion.h"
#include "core/students/studentfile.h"
#include "gui/students/courseassignmenthook.h"
#include "gui/widgets/chosenrow.h"
#include "gui/widgets/messages.h"
#include "gui/widgets/spreadsheetexport.h"

#include <QLabel>
#include <QMenu>
#include <QTableView>

namespace tavelo {

CourseLineMenu::CourseLineMenu(Database &db, ConfirmDeletion confirm, QTableView *grid,
                               QLabel *info, bool withStatus, QWidget *parent)
    : QObject(parent)
    , m_db(db)
    , m_confirm(std::move(confirm))
    , m_grid(grid)
    , m_info(info)
    , m_parent(parent)
{
    m_menu = new QMenu(parent);
    m_menu->setObjectName(QStringLiteral("courseMenu"));
    m_assign
        = m_menu->addAction(QStringLiteral("Ajouter/Modifier le professeur pour cette cours . . ."),
                            this, &CourseLineMenu::assignTeacherToLine);
    // Only the student file passes withStatus true; the student list builds this menu without the
    // status submenu.
    if (withStatus) {
        QMenu *status = m_menu->addMenu(QStringLiteral("Contrôle de statu"));
        const QString texts[] = {QStringLiteral("Actif . . ."), QStringLiteral("En attente  . . ."),
                                 QStringLiteral("Archivé  . . .")};
        // Entry i passes i to setLineStatus, which stores vocabulary::statuses().at(i), so the
        // three texts pair with that list by position.
        for (int i = 0; i < 3; ++i)
            status->addAction(texts[i], this, [this, i] { setLineStatus(i); });
    }
    QMenu *level = m_menu->addMenu(QStringLiteral("Contrôle de niveau"));
    level->addAction(QStringLiteral("Passer au prochain niveau . . ."), this,
                     &CourseLineMenu::promoteLine);
    level->addAction(QStringLiteral("Retour au niveau précédent . . ."), this,
                     &CourseLineMenu::returnLine);
    m_menu->addAction(QStringLiteral("Supprimer . . ."), this, &CourseLineMenu::deleteCourseLine);
    m_export = addSpreadsheetExport(m_menu, m_grid, QStringLiteral("Cours"));
    // The entries are enabled again on every display, because the chosen line can change between
    // two right clicks.
    connect(m_menu, &QMenu::aboutToShow, this, &CourseLineMenu::refreshEntries);

    // Without CustomContextMenu the grid never emits customContextMenuRequested, and the menu
    // would never open on a right click.
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { popupOnRow(m_grid, m_menu, at); });
}

CourseLineMenu::~CourseLineMenu() = default;

void CourseLineMenu::refreshEntries()
{
    // A key of 0 or below means no line is chosen.
    const bool chosen = currentLine() > 0;
    // The list goes out whole, whichever line is chosen.
    for (QAction *entry : m_menu->actions())
        entry->setEnabled(chosen || entry == m_export);
    // This overrides the value the loop just gave: assignment also needs the teachers' subsystem
    // to have set the hook.
    m_assign->setEnabled(chosen && courseAssignmentHook() != nullptr);
}

qint64 CourseLineMenu::currentLine() const
{
    // The line chosen in this grid: the table's own current row may be another screen's.
    return chosenKey(m_grid);
}

void CourseLineMenu::assignTeacherToLine()
{
    const qint64 line = currentLine();
    // The hook is checked again because the slot is public and can be called without the menu.
    if (line <= 0 || !courseAssignmentHook())
        return;
    courseAssignmentHook()(m_parent, line);
    // linesChanged is emitted once the hook returns, whether or not the teacher changed.
    Q_EMIT linesChanged();
}

void CourseLineMenu::setLineStatus(int statusIndex)
{
    const qint64 line = currentLine();
    if (line <= 0)
        return;
    // A failed write is reported, but linesChanged is still emitted so the grid is reloaded from
    // the database.
    const Outcome write = SetClassStatus(m_db, line, vocabulary::statuses().at(statusIndex));
    if (write.isFailed())
        Messages::critical(m_parent, write.error());
    Q_EMIT linesChanged();
}

void CourseLineMenu::promoteLine()
{
    step(true);
}

void CourseLineMenu::returnLine()
{
    step(false);
}

void CourseLineMenu::step(bool promote)
{
    const qint64 line = currentLine();
    if (line <= 0)
        return;
    const Outcome outcome
        = promote ? tavelo::PromoteCourseLine(m_db, line) : tavelo::ReturnCourseLine(m_db, line);
    if (outcome.isFailed())
        Messages::critical(m_parent, outcome.error());
    // The refusal text replaces the label's text on every step, so an empty refusal clears an
    // earlier message.
    m_info->setText(outcome.refusal());
    Q_EMIT linesChanged();
}

void CourseLineMenu::deleteCourseLine()
{
    const qint64 line = currentLine();
    // A line that has a payment is skipped without any message.
    if (line <= 0 || courseLineHasPayment(m_db, line))
        return;
    DeletionRequest request;
    request.kind = DeletionKind::CourseLine;
    request.key = line;
    // The confirm callback asks the user and performs the deletion; only its error text is read
    // here.
    const DeletionOutcome outcome = m_confirm(request);
    if (!outcome.error.isEmpty())
        Messages::critical(m_parent, outcome.error);
    // Emitted after a cancel too; the screen then just shows the same lines again.
    Q_EMIT linesChanged();
}

} // namespace tavelo
