/*
 * Dialog with one student's account. showStudent computes the statement lines with
 * accountStatement and puts them into the DebtView table, which the grid reads through a
 * TableModel. It also keeps statementValues for the labels and the print. OpenStatement fills the
 * window and then runs it modally. printStatement passes that view and those values to
 * printFromScreen.
 */
#include "gui/debts/statementwindow.h"

#include "core/data/database.h"
#include "core/data/fields.h"
#include "core/data/tablemodel.h"
#include "core/debts/accountstatement.h"
#include "core/debts/debttexts.h"
#include "gui/reports/printfromscreen.h"
#include "gui/widgets/gridcolumns.h"
#include "gui/widgets/messages.h"
#include "gui/widgets/spreadsheetexport.h"
#include "ui_statementwindow.h"

#include <QHeaderView>

namespace tavelo {

StatementWindow::StatementWindow(Database &db, QWidget *parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::StatementWindow>())
    , m_db(db)
    , m_view(db.store(), views::ReleveCompte)
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("statementWindow"));
    // The model sits on m_view's table, so every m_view.show call refills the grid without setting
    // a new model.
    m_ui->statementGrid->setModel(new TableModel(m_view.table(), this));
    m_ui->statementGrid->verticalHeader()->hide();
    fitColumnsToContents(m_ui->statementGrid);
    giveSpreadsheetMenu(m_ui->statementGrid, QStringLiteral("Relevé de compte"));
    connect(m_ui->printButton, &QPushButton::clicked, this, &StatementWindow::printStatement);
    connect(m_ui->closeButton, &QPushButton::clicked, this, &QDialog::accept);
}

StatementWindow::~StatementWindow() = default;

void StatementWindow::OpenStatement(qint64 studentKey)
{
    showStudent(studentKey);
    Messages::exec(*this);
}

void StatementWindow::showStudent(qint64 studentKey)
{
    const Table &payments = m_db[tables::Paiement];
    const std::vector<StatementLine> lines = accountStatement(payments, studentKey);
    m_view.show(lines);
    // Kept in a member because printStatement reads the same values later. The labels below read
    // its "Etudiant", "Niveau" and "Telephone" entries.
    m_values = statementValues(m_db[tables::Etudiant], payments, studentKey, lines);
    const QString name = m_values.value(QStringLiteral("Etudiant")).toString();
    m_ui->nameLabel->setText(name);
    m_ui->levelLabel->setText(m_values.value(QStringLiteral("Niveau")).toString());
    m_ui->phoneLabel->setText(m_values.value(QStringLiteral("Telephone")).toString());
    // The last line's balance is what remains after the latest payment. With no lines the amount
    // owed is zero Money, and printing is disabled.
    const Money owed = lines.empty() ? Money() : lines.back().balance;
    m_ui->statementOwedLabel->setText(debttexts::OwesStill.arg(owed.text()));
    m_ui->printButton->setEnabled(!lines.empty());
    setWindowTitle(debttexts::StatementTitle + QStringLiteral(" — ") + name);
}

void StatementWindow::printStatement()
{
    Table &view = m_view.table();
    printFromScreen(
        this,
        [this, &view](QStringView table) -> Table * {
            // The statement table name resolves to this window's view. Any other name goes to the
            // database.
            return table == views::ReleveCompte ? &view : m_db.table(table);
        },
        QStringLiteral("ReleveCompte"), m_values);
}

} // namespace tavelo
