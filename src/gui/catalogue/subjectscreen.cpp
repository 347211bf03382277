/*
 * Shared parts of the subject screens: input rules for code, name and price fields, a grid over a
 * price table, and the base dialog of the add windows. On each non-spontaneous show,
 * PriceListWindow clears the table's filter and opens the grid over the table. On each
 * non-spontaneous hide it closes the grid and calls the subclass's resetNew. A successful add
 * selects the table's current row in the grid and enables the save button, which accepts the
 * dialog.
 */
#include "gui/catalogue/subjectscreen.h"

#include "core/data/fields.h"
#include "core/data/table.h"
#include "core/data/tablemodel.h"
#include "gui/widgets/gridcolumns.h"
#include "gui/widgets/inputrules.h"
#include "gui/widgets/messages.h"
#include "gui/widgets/placement.h"
#include "gui/widgets/spreadsheetexport.h"

#include <QDialog>
#include <QHeaderView>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>

namespace tavelo {

namespace subjectscreen {

void placeCentred(QDialog &dialog)
{
    // Shrinks to the minimum size first, so the centring is worked out on that size.
    dialog.resize(dialog.minimumSize());
    centreOnDesktop(dialog);
}

void attachPriceInput(QLineEdit *edit)
{
    inputrules::attach(edit, KeyRule::Amount);
}

void attachCodeInput(QLineEdit *edit, QStringView table)
{
    inputrules::attach(edit, KeyRule::Capitals);
    inputrules::limitToField(edit, table, fields::MatiereSoutiens::SimpleMatiere);
}

void attachNameInput(QLineEdit *edit, QStringView table)
{
    inputrules::attach(edit, KeyRule::Capitals);
    inputrules::limitToField(edit, table, fields::MatiereSoutiens::Matiere);
}

} // namespace subjectscreen

PriceListGrid::PriceListGrid() = default;

void PriceListGrid::setView(QTableView *view)
{
    m_view = view;
    // The view stays hidden until open() finds rows through refreshVisibility.
    m_view->hide();
    giveSpreadsheetMenu(m_view, QStringLiteral("Matières"));
}

PriceListGrid::~PriceListGrid()
{
    close();
}

void PriceListGrid::open(Table &table)
{
    // Dropping any earlier model first means each opening builds a fresh model over the table as
    // it is now.
    close();
    m_model = std::make_unique<TableModel>(table);
    // Resets, insertions and removals all run refreshVisibility, so the grid appears with the
    // first row and hides when the last one goes.
    connect(m_model.get(), &QAbstractItemModel::modelReset, this,
            &PriceListGrid::refreshVisibility);
    connect(m_model.get(), &QAbstractItemModel::rowsInserted, this,
            &PriceListGrid::refreshVisibility);
    connect(m_model.get(), &QAbstractItemModel::rowsRemoved, this,
            &PriceListGrid::refreshVisibility);
    m_view->setModel(m_model.get());
    fitColumnsToContents(m_view);
    refreshVisibility();
}

void PriceListGrid::close()
{
    // The view is detached before the model is destroyed, so it never holds a deleted model.
    if (m_view)
        m_view->setModel(nullptr);
    m_model.reset();
}

void PriceListGrid::showRow(int position)
{
    // Calls with no model, or with a position out of range such as -1, are ignored.
    if (!m_model || position < 0 || position >= m_model->rowCount())
        return;
    const QModelIndex index = m_model->index(position, 0);
    m_view->selectRow(position);
    m_view->scrollTo(index);
}

void PriceListGrid::refreshVisibility()
{
    m_view->setVisible(m_model && m_model->rowCount() > 0);
}

PriceListWindow::PriceListWindow(Table &table, QWidget *parent)
    : QDialog(parent)
    , m_table(table)
{
    setModal(true);
}

PriceListWindow::~PriceListWindow() = default;

void PriceListWindow::setUpList(QTableView *grid, QLabel *refusal, QPushButton *save)
{
    m_grid.setView(grid);
    m_refusal = refusal;
    m_save = save;
    connect(m_save, &QPushButton::clicked, this, &QDialog::accept);
}

bool PriceListWindow::showWritten(const Outcome &written)
{
    if (written.isFailed()) {
        Messages::critical(this, written.error());
        return false;
    }
    if (!written.isDone()) {
        m_refusal->setText(written.refusal());
        return false;
    }
    m_grid.showRow(m_table.currentPosition());
    m_save->setEnabled(true);
    return true;
}

void PriceListWindow::showEvent(QShowEvent *event)
{
    if (!event->spontaneous()) {
        subjectscreen::placeCentred(*this);
        // The list shows every subject, whatever filter a registration left.
        m_table.ClearFilter();
        m_grid.open(m_table);
    }
    QDialog::showEvent(event);
}

void PriceListWindow::hideEvent(QHideEvent *event)
{
    // A minimised program hides its windows too; only a real close resets the screen.
    if (!event->spontaneous()) {
        m_grid.close();
        resetNew();
    }
    QDialog::hideEvent(event);
}

} // namespace tavelo
