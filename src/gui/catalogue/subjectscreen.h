#pragma once

#include "core/catalogue/subjects.h"

#include <QDialog>
#include <QObject>
#include <QSize>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace tavelo {

class Table;
class TableModel;

// What the four subject screens share.
namespace subjectscreen {

// Centred on the desktop, at the fixed size its form gives it.
void placeCentred(QDialog &dialog);

// Price inputs take digits and the decimal comma only.
void attachPriceInput(QLineEdit *edit);
// Code and name inputs: capitals as typed, no longer than their fields.
void attachCodeInput(QLineEdit *edit, QStringView table);
void attachNameInput(QLineEdit *edit, QStringView table);

} // namespace subjectscreen

// A read-only grid over a price list, shown only while the list has rows. Its model lives while
// the screen is open, so a database opened again later is followed without stale rows. A screen
// keeps it as a member, so it goes before the screen's widgets do.
class PriceListGrid final : public QObject
{
    Q_OBJECT

public:
    PriceListGrid();
    ~PriceListGrid() override;
    Q_DISABLE_COPY_MOVE(PriceListGrid)

    void setView(QTableView *view);
    void open(Table &table);
    void close();
    // Brings a visible row into view, selected.
    void showRow(int position);

private:
    void refreshVisibility();

    QTableView *m_view = nullptr;
    std::unique_ptr<TableModel> m_model;
};

// What the two "Ajouter un nouveau matiere" windows share: the grid over the whole price list
// while open, the refusal label, and a fresh screen after every close.
class PriceListWindow : public QDialog
{
    Q_OBJECT

public:
    ~PriceListWindow() override;
    Q_DISABLE_COPY_MOVE(PriceListWindow)

protected:
    PriceListWindow(Table &table, QWidget *parent);
    // Called by the subclass once its form is set up.
    void setUpList(QTableView *grid, QLabel *refusal, QPushButton *save);
    Table &table() { return m_table; }
    // Shows what became of an added subject; true when it landed, then shown in the grid and
    // "Enregistrer" enabled.
    bool showWritten(const Outcome &written);
    // Empties the inputs, the refusal and the buttons, as at opening.
    virtual void resetNew() = 0;

    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    Table &m_table;
    PriceListGrid m_grid;
    QLabel *m_refusal = nullptr;
    QPushButton *m_save = nullptr;
};

} // namespace tavelo
