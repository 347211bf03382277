/*
 * Lists the students who still owe and lets the clerk act on that list. OpenDebtors connects to
 * the payment table's change signals once, refreshes `Etudiant` and `Paiement`, refills the level
 * and class filters, then calls refreshDebtors. refreshDebtors builds the list with debtorList
 * from filter() and the chosen order, hands it to DebtorModel and selects a row again. Payment
 * changes, and refreshes made by other desks, go through paymentsChanged, which merges a burst of
 * them into one deferred rebuild. Statement, print and export all work on the list as the grid
 * shows it: view() copies the model's debtors into the DebtView table, and the StatementWindow is
 * created on first use.
 */
#include "gui/debts/debtorspanel.h"

#include "core/data/csvexchange.h"
#include "core/data/database.h"
#include "core/debts/debtormodel.h"
#include "core/debts/debttexts.h"
#include "gui/debts/statementwindow.h"
#include "gui/reports/printfromscreen.h"
#include "gui/widgets/gridcolumns.h"
#include "gui/widgets/listrefill.h"
#include "gui/widgets/messages.h"
#include "gui/widgets/spreadsheetexport.h"
#include "ui_debtorspanel.h"

#include <QDir>
#include <QHeaderView>
#include <QSaveFile>
#include <QTimer>

namespace tavelo {

DebtorsPanel::DebtorsPanel(Database &db, QWidget *parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::DebtorsPanel>())
    , m_db(db)
    , m_view(db.store(), views::Debiteurs)
{
    // setupUi must come first: every later line reaches the widgets through m_ui.
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("debtors"));
    // Index 0 is the "all courses" entry, so list index i stands for courseCode(i - 1) in
    // filter(); index 3, for example, reads courseCode(2).
    m_ui->courseTypeList->addItem(debttexts::AllCourses);
    m_ui->courseTypeList->addItems(
        vocabulary::courseTypeItems(vocabulary::CourseTypeList::Payment));
    m_ui->orderList->addItems({debttexts::ByAmount, debttexts::ByAge});
    m_model = new DebtorModel(this);
    m_ui->debtorGrid->setModel(m_model);
    m_ui->debtorGrid->verticalHeader()->hide();
    fitColumnsToContents(m_ui->debtorGrid);
    giveSpreadsheetMenu(m_ui->debtorGrid, QStringLiteral("Débiteurs"));

    // A change in any of the four lists rebuilds the list. fillFilterLists blocks the level and
    // class lists while it refills them, so a refill does not start a rebuild of its own.
    for (QComboBox *list :
         {m_ui->courseTypeList, m_ui->levelList, m_ui->classList, m_ui->orderList})
        connect(list, &QComboBox::currentIndexChanged, this, &DebtorsPanel::refreshDebtors);
    connect(m_ui->debtorGrid, &QTableView::doubleClicked, this, &DebtorsPanel::openStatement);
    connect(m_ui->statementButton, &QPushButton::clicked, this, &DebtorsPanel::openStatement);
    connect(m_ui->printButton, &QPushButton::clicked, this, &DebtorsPanel::printDebtors);
    connect(m_ui->exportButton, &QPushButton::clicked, this, &DebtorsPanel::exportDebtors);
    // Rows written by other desks take the same merged, deferred path as local payment changes.
    connect(&m_db, &Database::refreshedFromElsewhere, this, &DebtorsPanel::paymentsChanged);
}

DebtorsPanel::~DebtorsPanel() = default;

void DebtorsPanel::OpenDebtors()
{
    // The tables are read by now: follow every change of the payments from here on.
    static const char *const Following = "followsPayments";
    Table &payments = m_db[tables::Paiement];
    // The flag is stored on the widget, so the four connections are made at the first opening
    // only, even though OpenDebtors runs on every navigation. Without it, each opening would add
    // another set of connections.
    if (!property(Following).toBool()) {
        setProperty(Following, true);
        connect(&payments, &Table::reset, this, &DebtorsPanel::paymentsChanged);
        connect(&payments, &Table::rowsInserted, this, &DebtorsPanel::paymentsChanged);
        connect(&payments, &Table::rowRemoved, this, &DebtorsPanel::paymentsChanged);
        connect(&payments, &Table::rowChanged, this, &DebtorsPanel::paymentsChanged);
    }
    // What other desks wrote since.
    m_db[tables::Etudiant].Refresh();
    payments.Refresh();
    // The filter lists are filled after the refreshes, so the levels and classes they offer come
    // from the tables as just read.
    fillFilterLists();
    refreshDebtors();
}

void DebtorsPanel::fillFilterLists()
{
    // Both blockers stay active until the function returns, so neither refill emits
    // currentIndexChanged into refreshDebtors.
    const QSignalBlocker a(m_ui->levelList);
    const QSignalBlocker b(m_ui->classList);
    refillKeepingText(m_ui->levelList,
                      QStringList{debttexts::AllLevels} + studentLevels(m_db[tables::Etudiant]));
    refillKeepingText(m_ui->classList,
                      QStringList{debttexts::AllClasses} + debtorClasses(m_db[tables::Paiement]));
}

DebtorFilter DebtorsPanel::filter() const
{
    DebtorFilter f;
    // Only an index above 0 narrows the list. Index 0 ("all") and -1 (nothing chosen) both leave
    // that field of the filter unset.
    if (m_ui->levelList->currentIndex() > 0)
        f.level = m_ui->levelList->currentText();
    if (m_ui->classList->currentIndex() > 0)
        f.classCode = m_ui->classList->currentText();
    if (m_ui->courseTypeList->currentIndex() > 0)
        f.courseType = vocabulary::CourseType(
            vocabulary::courseCode(m_ui->courseTypeList->currentIndex() - 1));
    return f;
}

void DebtorsPanel::refreshDebtors()
{
    // The flag is cleared first. A deferred call that paymentsChanged already queued then finds it
    // false and does nothing, because this rebuild has covered it. A change that arrives
    // afterwards can queue a fresh rebuild.
    m_pending = false;
    // The student is read before setDebtors replaces the rows, while the current index still
    // points at the old line.
    const qint64 chosen = chosenStudent();
    const DebtorOrder order
        = m_ui->orderList->currentIndex() == 1 ? DebtorOrder::Age : DebtorOrder::Amount;
    m_model->setDebtors(
        debtorList(m_db[tables::Paiement], m_db[tables::Etudiant], filter(), order));
    const std::vector<Debtor> &debtors = m_model->debtors();
    // The clerk's line stays chosen when it is still there.
    const int row = chosen > 0 ? m_model->rowOf(chosen) : -1;
    // A negative row, meaning the student is gone or none was chosen, falls back to the first line
    // when there is one.
    if (row >= 0)
        m_ui->debtorGrid->selectRow(row);
    else if (!debtors.empty())
        m_ui->debtorGrid->selectRow(0);
    m_ui->debtorsTotalLabel->setText(debttexts::Total.arg(debtorsTotal(debtors).text()));
    m_ui->debtorsCountLabel->setText(debttexts::DebtorCount.arg(debtors.size()));
    // With an empty list there is nothing to open, print or export, so all three buttons are
    // disabled.
    const bool any = !debtors.empty();
    m_ui->statementButton->setEnabled(any);
    m_ui->printButton->setEnabled(any);
    m_ui->exportButton->setEnabled(any);
}

// While the panel is hidden nothing is scheduled; OpenDebtors rebuilds the list when the panel is
// opened again. Example: a refresh that emits reset and then five rowChanged signals sets the flag
// and queues one call on the first signal. The other five return at once, and the list is rebuilt
// a single time.
void DebtorsPanel::paymentsChanged()
{
    // Several rows change at once (a refresh, a deletion): the list is rebuilt once after them,
    // and only while the clerk can see it.
    if (m_pending || !isVisible())
        return;
    m_pending = true;
    // A zero-delay timer runs only after control returns to the event loop, which is after the
    // signals of the current batch have all been delivered.
    QTimer::singleShot(0, this, [this] {
        if (m_pending)
            refreshDebtors();
    });
}

StatementWindow &DebtorsPanel::statementWindow()
{
    // The window is made on first use and parented to the panel, so Qt deletes it with the panel.
    if (!m_statement)
        m_statement = new StatementWindow(m_db, this);
    return *m_statement;
}

qint64 DebtorsPanel::chosenStudent() const
{
    const QModelIndex current = m_ui->debtorGrid->currentIndex();
    // A current row beyond the debtor count gives 0, just as an invalid index does, so callers
    // test only for 0.
    if (!current.isValid() || current.row() >= int(m_model->debtors().size()))
        return 0;
    return m_model->debtors()[size_t(current.row())].studentKey;
}

void DebtorsPanel::openStatement()
{
    const qint64 student = chosenStudent();
    if (student == 0)
        return;
    statementWindow().OpenStatement(student);
}

Table &DebtorsPanel::view()
{
    // The table is refilled from the model's debtors on every call, so print and export see the
    // lines exactly as the grid shows them at that moment.
    m_view.show(m_model->debtors());
    return m_view.table();
}

void DebtorsPanel::printDebtors()
{
    // Each list with a real choice (index above 0) adds its text. The texts are joined with " — "
    // into the "Filtre" value, which is empty when nothing narrows the list.
    QStringList narrowed;
    for (QComboBox *list : {m_ui->courseTypeList, m_ui->levelList, m_ui->classList}) {
        if (list->currentIndex() > 0)
            narrowed << list->currentText();
    }
    Table &shown = view();
    printFromScreen(this,
                    [this, &shown](QStringView table) -> Table * {
                        // The debtor table is resolved to the view just filled. Every other table
                        // name goes to the database.
                        return table == views::Debiteurs ? &shown : m_db.table(table);
                    },
                    QStringLiteral("ListeDebiteurs"),
                    {{QStringLiteral("Filtre"), narrowed.join(u" — ")}});
}

void DebtorsPanel::exportDebtors()
{
    const QString path = Messages::saveFileName(this, debttexts::ExportCaption, QDir::homePath(),
                                                debttexts::ExportFilter);
    // An empty path means the clerk cancelled the dialog, so nothing is written.
    if (path.isEmpty())
        return;
    // QSaveFile writes to a temporary file and replaces the target only on commit. The conditions
    // short-circuit: if open fails, no export is attempted, and any failure reports the path with
    // errorString.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !exportCsv(view(), file) || !file.commit())
        Messages::critical(this, debttexts::ExportFailed.arg(path, file.errorString()));
}

} // namespace tavelo
