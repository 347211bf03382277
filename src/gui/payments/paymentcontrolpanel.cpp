/*
 * Drives a payment search screen over the Paiement table. It has a grid, a search box whose
 * meaning depends on a mode combo, a from/to period, an activation check box and paid/unpaid radio
 * buttons. Each filter method gathers the widget values through inputs(), gets a PaymentFilter
 * from a core function and applies it to the table; when rows remain, it recomputes the three
 * totals and shows the grid. OpenPaymentControl refreshes and sorts the table, builds a fresh
 * model, and links the grid's current row and the table's current position in both directions.
 * Printing stays off until setPrinter supplies a callback, and deletion goes through the injected
 * confirmation function.
 */
#include "gui/payments/paymentcontrolpanel.h"

#include "core/data/database.h"
#include "core/data/fields.h"
#include "core/data/formats.h"
#include "core/data/keyrules.h"
#include "core/data/tablemodel.h"
#include "core/payments/paymentmoney.h"
#include "gui/payments/paymenteditor.h"
#include "gui/payments/receiptprinting.h"
#include "gui/widgets/chosenrow.h"
#include "gui/widgets/gridcolumns.h"
#include "gui/widgets/icons.h"
#include "gui/widgets/inputrules.h"
#include "gui/widgets/messages.h"
#include "gui/widgets/spreadsheetexport.h"
#include "ui_paymentcontrolpanel.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QSignalBlocker>

namespace tavelo {

namespace {

namespace F = fields::Paiement;

} // namespace

PaymentControlPanel::PaymentControlPanel(Database &db, ConfirmDeletion confirm, QWidget *parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::PaymentControlPanel>())
    , m_db(db)
    , m_confirm(std::move(confirm))
{
    m_ui->setupUi(this);
    fitColumnsToContents(m_ui->paymentGrid);
    setObjectName(QStringLiteral("paymentControl"));
    m_ui->searchModeList->addItems(paymentSearchModeTexts(paymentControlSearchModes()));
    inputrules::enterMovesFocus(m_ui->searchGroup);
    // After the Enter rule, so that this filter sees the scanner's Enter first.
    m_ui->searchEdit->installEventFilter(this);
    m_ui->paymentGrid->installEventFilter(this);
    // The column holding the search edit takes all spare width in the tools row.
    m_ui->toolsLayout->setColumnStretch(1, 1);
    m_ui->searchEdit->setMinimumWidth(160);
    m_ui->paymentGrid->verticalHeader()->hide();
    m_ui->paymentGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The grid stays hidden until OpenPaymentControl or a search finds rows.
    m_ui->paymentGrid->hide();

    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("paymentMenu"));
    m_menu->setToolTipsVisible(true);
    QAction *modify
        = m_menu->addAction(QStringLiteral("Modifier les informations de paiement . . ."));
    modify->setObjectName(QStringLiteral("modifyAction"));
    QMenu *print = m_menu->addMenu(QStringLiteral("Imprimer"));
    // Enabled once the printing section hands its printer.
    m_printList = print->addAction(QStringLiteral("Liste des paiements . . ."));
    m_printList->setObjectName(QStringLiteral("printListAction"));
    m_printList->setEnabled(false);
    m_printFile = print->addAction(QStringLiteral("Fichier de paiement . . ."));
    m_printFile->setObjectName(QStringLiteral("printFileAction"));
    m_printFile->setEnabled(false);
    QAction *printReceipt = print->addAction(QStringLiteral("Reçu . . ."));
    printReceipt->setObjectName(QStringLiteral("printReceiptAction"));
    // The payment the clerk chose: a print after the first is a counted duplicate.
    connect(printReceipt, &QAction::triggered, this, [this] {
        const Table &payments = m_db[tables::Paiement];
        // Needs a current row. The value in the key column identifies the payment whose receipt is
        // printed.
        if (payments.RecordCount() > 0 && payments.currentPosition() >= 0)
            printPaymentReceipt(this, m_db, payments.value(payments.def().keyIndex()).toLongLong());
    });
    connect(m_printList, &QAction::triggered, this, [this] { PrintPaymentList(false); });
    connect(m_printFile, &QAction::triggered, this, &PaymentControlPanel::PrintPaymentFile);
    connect(m_ui->printButton, &QPushButton::clicked, this, [this] { PrintPaymentList(true); });
    addSpreadsheetExport(m_menu, m_ui->paymentGrid, QStringLiteral("Paiements"));
    QAction *remove = m_menu->addAction(QStringLiteral("Supprimer le paiement . . ."));
    remove->setObjectName(QStringLiteral("deleteAction"));
    connect(modify, &QAction::triggered, this, &PaymentControlPanel::OpenPaymentEditor);
    connect(remove, &QAction::triggered, this, &PaymentControlPanel::DeletePayment);
    m_ui->optionsButton->setMenu(m_menu);
    m_ui->optionsButton->setPopupMode(QToolButton::InstantPopup);
    m_ui->optionsButton->setIcon(appIcon("options"));
    m_ui->optionsButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Like the two print menu entries, the button waits for setPrinter.
    m_ui->printButton->setEnabled(false);

    connect(m_ui->searchModeList, &QComboBox::currentIndexChanged, this,
            &PaymentControlPanel::ChoosePaymentControlSearchMode);
    // Typing resets the whole-badge flag, so each new character searches as a partial badge again.
    // Only Enter, in eventFilter, sets the flag.
    connect(m_ui->searchEdit, &QLineEdit::textChanged, this, [this] {
        m_wholeBadge = false;
        runSearch();
    });
    for (DatePickerEdit *date : {m_ui->fromEdit, m_ui->toEdit}) {
        // A date picked in either calendar, or leaving either date edit, re-runs the period
        // filter.
        connect(date, &DatePickerEdit::dateChosen, this, &PaymentControlPanel::filterByPeriod);
        connect(date, &DatePickerEdit::left, this, &PaymentControlPanel::filterByPeriod);
    }
    // clicked, not toggled: the programmatic setChecked(false) in OpenPaymentControl does not
    // start a filter.
    connect(m_ui->activateCheck, &QCheckBox::clicked, this,
            &PaymentControlPanel::applyCombinedFilter);
    // A payment another desk took shows here as soon as the server says so, totals included.
    connect(&m_db, &Database::refreshedFromElsewhere, this, [this](const QStringList &changed) {
        // Ignored when the refresh did not touch Paiement, or before OpenPaymentControl has built
        // a model.
        if (!changed.contains(tables::Paiement.toString()) || !m_model)
            return;
        showGridByRows();
        // Totals are recomputed only when they are already on view.
        if (m_ui->totalsGroup->isVisible())
            showTotals();
    });
    // clicked fires only on user action, so the radio reset in OpenPaymentControl does not filter.
    connect(m_ui->paidRadio, &QRadioButton::clicked, this, [this] { filterByState(true); });
    connect(m_ui->unpaidRadio, &QRadioButton::clicked, this, [this] { filterByState(false); });
    connect(m_ui->paymentGrid, &QTableView::clicked, this,
            &PaymentControlPanel::SelectPaymentStudent);
    connect(m_ui->paymentGrid, &QTableView::doubleClicked, this,
            &PaymentControlPanel::OpenPaymentEditor);
    connect(m_ui->paymentGrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { popupOnRow(m_ui->paymentGrid, m_menu, at); });
    // The totals group starts hidden.
    showTotals(false);
}

PaymentControlPanel::~PaymentControlPanel()
{
    // m_model is destroyed with the members, before the grid widget, which is a child deleted
    // later by QWidget. Detaching first keeps the view off a deleted model.
    m_ui->paymentGrid->setModel(nullptr);
}

void PaymentControlPanel::OpenPaymentControl()
{
    Table &payments = m_db[tables::Paiement];
    payments.ClearFilter();
    // A failed refresh is reported, but the screen still opens on whatever the table holds.
    if (!payments.Refresh())
        Messages::critical(this, payments.lastError());
    // Payments are listed by payment date, oldest first.
    payments.SetSort(F::DatePaiement.toString() + QStringLiteral(" ASC"));
    payments.First();
    // A grid over the table as it is now: a school made or restored meanwhile has new tables.
    disconnect(m_followTable);
    // The view is detached before the assignment below deletes the old model.
    m_ui->paymentGrid->setModel(nullptr);
    m_model = std::make_unique<TableModel>(payments);
    m_ui->paymentGrid->setModel(m_model.get());
    connect(m_ui->paymentGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                Table &t = m_db[tables::Paiement];
                // The table moves only when the rows differ, which stops the echo from
                // followTableRow.
                if (current.isValid() && current.row() != t.currentPosition())
                    t.setCurrentPosition(current.row());
            });
    m_followTable
        = connect(&payments, &Table::currentChanged, this, &PaymentControlPanel::followTableRow);
    const int widths[] = {80, 170, 95, 90, 130, 85, 85, 75, 105, 105};
    // Never narrower than the column's title, whatever the font.
    QHeaderView *titles = m_ui->paymentGrid->horizontalHeader();
    // Stops at the shorter of the list and the model's columns. Each width is at least the
    // header's size hint, e.g. a column set to 80 whose title needs 96 gets 96.
    for (int c = 0; c < int(std::size(widths)) && c < m_model->columnCount(); ++c)
        m_ui->paymentGrid->setColumnWidth(c, std::max(widths[c], titles->sectionSizeHint(c)));
    showGridByRows();
    // Puts the grid on the table's first row after First().
    followTableRow(payments.currentPosition());
    {
        // Blocked so that clearing the box does not run a search.
        const QSignalBlocker block(m_ui->searchEdit);
        m_ui->searchEdit->clear();
    }
    m_ui->fromEdit->clearDate();
    m_ui->toEdit->clearDate();
    m_ui->activateCheck->setChecked(false);
    for (QRadioButton *radio : {m_ui->paidRadio, m_ui->unpaidRadio}) {
        // An auto-exclusive radio button that is checked cannot be unchecked directly, so
        // exclusivity is lifted while both buttons are cleared.
        radio->setAutoExclusive(false);
        radio->setChecked(false);
        radio->setAutoExclusive(true);
    }
    showTotals(false);
}

void PaymentControlPanel::ChoosePaymentControlSearchMode()
{
    {
        const QSignalBlocker block(m_ui->searchEdit);
        m_ui->searchEdit->clear();
    }
    // Changing the mode drops the text and every filter. The grid then shows if the table has
    // rows.
    m_db[tables::Paiement].ClearFilter();
    showGridByRows();
}

PaymentSearchMode PaymentControlPanel::searchMode() const
{
    return paymentSearchModeAt(paymentControlSearchModes(), m_ui->searchModeList->currentIndex());
}

PaymentControlInputs PaymentControlPanel::inputs() const
{
    // Reads every widget value, plus the row count under whatever filter is already applied and
    // the whole-badge flag.
    return {searchMode(),
            m_ui->searchEdit->text(),
            m_ui->fromEdit->date(),
            m_ui->toEdit->date(),
            m_ui->activateCheck->isChecked(),
            m_db[tables::Paiement].RecordCount(),
            m_wholeBadge};
}

bool PaymentControlPanel::filter(const PaymentFilter &filter)
{
    Table &payments = m_db[tables::Paiement];
    // A failure to apply is reported, and the row count still decides what shows.
    if (!applyPaymentFilter(payments, filter))
        Messages::critical(this, payments.lastError());
    if (payments.RecordCount() == 0) {
        m_ui->paymentGrid->hide();
        return false;
    }
    return true;
}

void PaymentControlPanel::runSearch()
{
    // When no row is left, this returns before any total is touched.
    if (!filter(tavelo::SearchPayments(inputs())))
        return;
    showTotals();
    m_ui->paymentGrid->show();
}

void PaymentControlPanel::filterByPeriod()
{
    // Of the filter methods, only this one hides the totals group when no row is left and shows it
    // when rows remain.
    if (!filter(tavelo::FilterPaymentsByPeriod(inputs()))) {
        showTotals(false);
        return;
    }
    showTotals();
    m_ui->paymentGrid->show();
    showTotals(true);
}

void PaymentControlPanel::applyCombinedFilter()
{
    if (!filter(tavelo::ApplyCombinedPaymentFilter(inputs())))
        return;
    showTotals();
    m_ui->paymentGrid->show();
}

void PaymentControlPanel::filterByState(bool paid)
{
    if (!filter(tavelo::FilterPaymentsByState(inputs(), paid)))
        return;
    showTotals();
    m_ui->paymentGrid->show();
}

void PaymentControlPanel::showTotals()
{
    // Sums over the rows the current filter leaves. The result is kept in m_totals for totals().
    m_totals = SumPaymentTotals(m_db[tables::Paiement]);
    m_ui->totalLabel->setText(m_totals.amount.text());
    m_ui->totalPaidLabel->setText(m_totals.paid.text());
    m_ui->totalRemainderLabel->setText(m_totals.remainder.text());
}

void PaymentControlPanel::showTotals(bool shown)
{
    m_ui->totalsGroup->setVisible(shown);
}

void PaymentControlPanel::showGridByRows()
{
    // The grid shows only while the table has rows under its current filter.
    m_ui->paymentGrid->setVisible(m_db[tables::Paiement].RecordCount() > 0);
}

void PaymentControlPanel::followTableRow(int position)
{
    // Ignores positions outside the model, such as -1 for no current record, and calls made before
    // any model exists.
    if (!m_model || position < 0 || position >= m_model->rowCount())
        return;
    const QModelIndex index = m_model->index(position, 0);
    // Skipped when the grid is already on that row, which ends the round trip with the grid's own
    // currentRowChanged handler.
    if (m_ui->paymentGrid->currentIndex().row() != position) {
        m_ui->paymentGrid->setCurrentIndex(index);
        m_ui->paymentGrid->scrollTo(index);
    }
}

void PaymentControlPanel::SelectPaymentStudent()
{
    const Table &payments = m_db[tables::Paiement];
    if (payments.currentPosition() < 0)
        return;
    // Moves the student table's current record to this payment's student.
    m_db[tables::Etudiant].locateKey(payments.value(F::CodeEtudiant).toLongLong());
}

void PaymentControlPanel::OpenPaymentEditor()
{
    const Table &payments = m_db[tables::Paiement];
    if (payments.RecordCount() == 0 || payments.currentPosition() < 0)
        return;
    // Called first, so the student table is on this payment's student when the editor opens.
    SelectPaymentStudent();
    // Each open builds a new editor, replacing the previous one.
    m_editor = std::make_unique<PaymentEditor>(m_db, this);
    const bool stored = m_editor->OpenPaymentEditor();
    showGridByRows();
    // An edit changes the amounts on view: the totals say so at once.
    if (stored && payments.RecordCount() > 0)
        showTotals();
}

void PaymentControlPanel::setPrinter(Printer printer)
{
    // An empty function disables all three print entries, and a non-empty one enables them.
    m_print = std::move(printer);
    const bool on = bool(m_print);
    m_printList->setEnabled(on);
    m_printFile->setEnabled(on);
    m_ui->printButton->setEnabled(on);
}

void PaymentControlPanel::PrintPaymentList(bool fromButton)
{
    if (!m_print)
        return;
    // A print that cannot run says why; a click that does nothing looks like a fault.
    if (m_db[tables::Paiement].RecordCount() == 0) {
        Messages::information(this, QStringLiteral("Aucun paiement à imprimer dans la liste."));
        return;
    }
    const QDate from = m_ui->fromEdit->date();
    const QDate to = m_ui->toEdit->date();
    // A period needs both dates. With only one date, the menu entry prints the list with no
    // period.
    const bool period = from.isValid() && to.isValid();
    if (fromButton && !period) {
        Messages::information(this,
                              QStringLiteral("Choisissez d'abord la période à imprimer : une date "
                                             "dans « DU : » et une date dans « AU : »."));
        return;
    }
    QVariantMap values;
    if (period)
        values = {{QStringLiteral("Date1"), from}, {QStringLiteral("Date2"), to}};
    m_print(QStringLiteral("ListePaiement"), values);
}

void PaymentControlPanel::PrintPaymentFile()
{
    const Table &payments = m_db[tables::Paiement];
    if (!m_print || payments.RecordCount() == 0 || payments.currentPosition() < 0)
        return;
    m_print(QStringLiteral("FichierPaiement"), {});
}

void PaymentControlPanel::DeletePayment()
{
    const Table &payments = m_db[tables::Paiement];
    if (payments.RecordCount() == 0 || payments.currentPosition() < 0)
        return;
    DeletionRequest request;
    request.kind = DeletionKind::Payment;
    // The key value is narrowed to int for the request.
    request.paymentCode = int(payments.value(payments.def().keyIndex()).toLongLong());
    const DeletionOutcome outcome = m_confirm(request);
    // An error is shown whatever deleted says. Grid visibility is updated either way, because a
    // deletion can empty the table.
    if (!outcome.error.isEmpty())
        Messages::critical(this, outcome.error);
    showGridByRows();
    if (outcome.deleted)
        showTotals();
}

bool PaymentControlPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_ui->searchEdit) {
        // Leaving the search box brings grid visibility back in line with the row count.
        if (event->type() == QEvent::FocusOut)
            showGridByRows();
        if (event->type() == QEvent::KeyPress && searchMode() == PaymentSearchMode::Badge) {
            const auto *key = static_cast<QKeyEvent *>(event);
            // A scanner ends the badge number with Enter: that badge only.
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
                && !m_ui->searchEdit->text().isEmpty()) {
                m_wholeBadge = true;
                runSearch();
            }
            const QString text = key->text();
            // A single printable character, typed without Ctrl or Meta, is checked against the
            // badge key rule. A rejected character is swallowed, so it never reaches the text;
            // shortcuts still pass.
            if (text.size() == 1 && text[0].isPrint()
                && !(key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
                && !applyKeyRule(KeyRule::BadgeSearch, text[0], {}, false))
                return true;
        }
    } else if (watched == m_ui->paymentGrid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Enter on the grid opens the editor for the current payment, and the key is consumed.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            OpenPaymentEditor();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tavelo
