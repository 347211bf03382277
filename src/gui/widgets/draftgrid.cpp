/*
 * A read-only grid with single-row selection whose right-click menu removes the clicked draft line
 * through the callback given to showDraft. It then reloads the model and keeps a neighbouring row
 * selected.
 */
#include "gui/widgets/draftgrid.h"

#include "gui/widgets/chosenrow.h"
#include "gui/widgets/gridcolumns.h"

#include <QHeaderView>
#include <QMenu>

namespace tavelo {

DraftGrid::DraftGrid(QWidget *parent)
    : QTableView(parent)
    , m_menu(new QMenu(this))
{
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setContextMenuPolicy(Qt::CustomContextMenu);
    verticalHeader()->hide();
    fitColumnsToContents(this);
    m_remove
        = m_menu->addAction(QStringLiteral("Supprimer . . ."), this, &DraftGrid::removeChosenLine);
    // chooseRowAt runs first, so removeChosenLine acts on the clicked row; `exec` returns once the
    // menu closes.
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        chooseRowAt(this, at);
        m_menu->exec(viewport()->mapToGlobal(at));
    });
}

void DraftGrid::showDraft(DraftModel *model, std::function<void(int)> remove)
{
    m_model = model;
    m_removeLine = std::move(remove);
    setModel(model);
}

void DraftGrid::removeChosenLine()
{
    const QModelIndex current = currentIndex();
    // Does nothing before showDraft, or while no row is current.
    if (!m_model || !current.isValid() || current.row() >= m_model->rowCount())
        return;
    // The line is dropped from the list before the reset, so the model reads the shortened list.
    // With 3 lines, removing row 2 selects row 1, and removing row 0 selects the new row 0.
    m_removeLine(current.row());
    m_model->reload();
    if (const int left = m_model->rowCount(); left > 0)
        selectRow(std::min(current.row(), left - 1));
    // Emitted even when the list is now empty.
    Q_EMIT lineRemoved();
}

} // namespace tavelo
