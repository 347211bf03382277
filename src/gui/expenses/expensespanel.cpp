/*
 * Records expenses and shows them. Entry covers category, supplier, document type, number, amount,
 * payment mode and observation. A salary category enables a group with a person list and a period,
 * and these compose the observation. After each change UpdateExpenseSaveButton asks canSaveExpense
 * whether saving is allowed, and submitExpense saves with SaveExpense. Viewing builds an
 * ExpenseView over `Frais` for one day, for a month, year and category, or for everything; the
 * total, the date column and the print items follow that view. An event filter moves focus on
 * Enter along two chains and refills lists from their tables on focus. OpenExpenses must run
 * first, since it creates the grid's model.
 */
#include "gui/expenses/expensespanel.h"

#include "core/data/clock.h"
#include "core/data/database.h"
#include "core/data/fields.h"
#include "core/data/fieldvalue.h"
#include "core/data/formats.h"
#include "core/data/tablemodel.h"
#include "core/expenses/expensenames.h"
#include "core/expenses/expensetexts.h"
#include "core/expenses/expensewaits.h"
#include "core/expenses/salaries.h"
#include "gui/widgets/chosenrow.h"
#include "gui/widgets/gridcolumns.h"
#include "gui/widgets/icons.h"
#include "gui/widgets/inputrules.h"
#include "gui/widgets/listrefill.h"
#include "gui/widgets/messages.h"
#include "gui/widgets/namelistdialog.h"
#include "gui/widgets/spreadsheetexport.h"
#include "ui_expensespanel.h"

#include <QCalendarWidget>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QTimer>
#include <QWidgetAction>

namespace tavelo {

namespace T = expensetexts;

namespace {

// Signals are blocked so that handlers tied to textChanged (the save button, the day view, the
// salary note) do not run. Callers then run whatever they need themselves.
void setTextQuietly(QLineEdit *edit, const QString &text)
{
    const QSignalBlocker quiet(edit);
    edit->setText(text);
    // An emptied date is typed from its first digit.
    if (text.isEmpty())
        edit->setCursorPosition(0);
}

bool isBlankDate(const QLineEdit *edit)
{
    // A masked date with nothing typed displays the mask's empty form, which is compared with
    // EmptyDateText.
    return edit->displayText() == EmptyDateText;
}

} // namespace

ExpensesPanel::ExpensesPanel(Database &db, NameListDialog &names, Confirm confirm, QWidget *parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::ExpensesPanel>())
    , m_db(db)
    , m_names(names)
    , m_confirm(std::move(confirm))
{
    m_ui->setupUi(this);
    fitColumnsToContents(m_ui->expenseGrid);
    setObjectName(QStringLiteral("expensesForm"));
    // Menus are built before connectSteps, because the grid's context-menu slot uses m_gridMenu.
    setUpInputs();
    setUpMenus();
    setUpEnterChain();
    connectSteps();
    // The name dialog is told which combo boxes to refill when categories or suppliers change.
    m_names.setTargetList(NameListDialog::ExpenseCategory, m_ui->categoryList);
    m_names.setTargetList(NameListDialog::Supplier, m_ui->supplierList);
    // The grid stays hidden and saving stays off until OpenExpenses sets a model and the entry is
    // complete. showTotal shows the total of the empty default view.
    m_ui->expenseGrid->hide();
    m_ui->salaryGroup->setEnabled(false);
    m_ui->saveButton->setEnabled(false);
    showTotal();
}

ExpensesPanel::~ExpensesPanel()
{
    // Detaches the grid before the model is freed, so the view never keeps a pointer to a deleted
    // model.
    dropModel();
}

void ExpensesPanel::setUpInputs()
{
    // Document numbers: digits, spaces, "." and "/".
    m_ui->documentNumberEdit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9 ./]*")), m_ui->documentNumberEdit));
    // The length of the number and of the observation is limited by the Frais fields NoDocument
    // and NPMontant, as they stand.
    inputrules::limitToField(m_ui->documentNumberEdit, tables::Frais, fields::Frais::NoDocument);
    inputrules::attach(m_ui->amountEdit, KeyRule::Amount);
    m_ui->amountEdit->setPlaceholderText(QStringLiteral("0,00"));
    inputrules::attach(m_ui->observationEdit, KeyRule::Capitals);
    inputrules::limitToField(m_ui->observationEdit, tables::Frais, fields::Frais::NPMontant);
    for (QLineEdit *edit : {m_ui->dateEdit, m_ui->fromEdit, m_ui->toEdit})
        inputrules::attachDateMask(edit);
    attachCalendar(m_ui->dateCalendarButton, m_ui->dateEdit);
    attachCalendar(m_ui->fromCalendarButton, m_ui->fromEdit);
    attachCalendar(m_ui->toCalendarButton, m_ui->toEdit);
    m_ui->monthList->addItems(T::Months);
    // Chosen quietly, with no month (-1), so ShowMonthExpenses does not run during setup.
    chooseQuietly(m_ui->monthList, -1);
    chooseQuietly(m_ui->documentTypeList, 0);
    // When the header sizes columns to their contents, it measures up to 200 rows.
    m_ui->expenseGrid->horizontalHeader()->setResizeContentsPrecision(200);
    m_ui->expenseGrid->verticalHeader()->hide();
}

// Gives the button a pop-up menu holding a calendar. Opening it selects the edit's parsed date, or
// today when the text does not parse. A click closes the menu and writes the date with setText,
// which is not quiet: textChanged runs ShowDayExpenses for the day field and fillSalaryNote for
// the period fields. Focus then returns to the edit.
void ExpensesPanel::attachCalendar(QToolButton *button, QLineEdit *edit)
{
    button->setIcon(appIcon("calendar"));
    button->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(button);
    auto *calendar = new QCalendarWidget(menu);
    calendar->setGridVisible(true);
    auto *action = new QWidgetAction(menu);
    action->setDefaultWidget(calendar);
    menu->addAction(action);
    button->setMenu(menu);
    connect(menu, &QMenu::aboutToShow, calendar, [edit, calendar] {
        const std::optional<QDate> shown = parseDate(edit->displayText());
        calendar->setSelectedDate(shown ? *shown : Clock::today());
    });
    connect(calendar, &QCalendarWidget::clicked, menu, [edit, menu](const QDate &date) {
        menu->close();
        edit->setText(formatDate(date));
        edit->setFocus(Qt::OtherFocusReason);
    });
}

void ExpensesPanel::setUpMenus()
{
    m_gridMenu = new QMenu(this);
    QMenu *print = m_gridMenu->addMenu(QStringLiteral("Imprimer frais"));
    m_dayPrint
        = print->addAction(QStringLiteral("De jour"), this, &ExpensesPanel::PrintDayExpenses);
    m_monthPrint
        = print->addAction(QStringLiteral("Du mois"), this, &ExpensesPanel::PrintMonthExpenses);
    addSpreadsheetExport(m_gridMenu, m_ui->expenseGrid, QStringLiteral("Frais"));
    m_showAll = m_gridMenu->addAction(QStringLiteral("Afficher toute les frais"), this,
                                      &ExpensesPanel::ShowAllExpenses);
    m_delete
        = m_gridMenu->addAction(QStringLiteral("Supprimer"), this, &ExpensesPanel::DeleteExpense);
    // Can only run after both print actions exist. It disables them until a view and the printers
    // allow them.
    updatePrintItems();

    m_categoryMenu = new QMenu(this);
    m_categoryMenu->addAction(QStringLiteral("Supprimer . . ."), this,
                              &ExpensesPanel::deleteChosenCategory);
    m_supplierMenu = new QMenu(this);
    m_supplierMenu->addAction(QStringLiteral("Supprimer . . ."), this,
                              &ExpensesPanel::deleteChosenSupplier);
}

void ExpensesPanel::setUpEnterChain()
{
    // The list order is the Enter order used by eventFilter: the entry fields end at the save
    // button, and the view fields end at the grid.
    m_entryChain = {m_ui->categoryList,       m_ui->supplierList, m_ui->documentTypeList,
                    m_ui->documentNumberEdit, m_ui->amountEdit,   m_ui->observationEdit,
                    m_ui->fromEdit,           m_ui->toEdit,       m_ui->personList,
                    m_ui->saveButton};
    m_viewChain = {m_ui->dateEdit, m_ui->monthList, m_ui->yearList, m_ui->viewCategoryList,
                   m_ui->expenseGrid};
    // Every widget in both chains, and the two radios, report their key and focus events to
    // eventFilter.
    for (const auto *chain : {&m_entryChain, &m_viewChain}) {
        for (QWidget *w : *chain)
            w->installEventFilter(this);
    }
    for (QWidget *w : QList<QWidget *>{m_ui->cashRadio, m_ui->chequeRadio})
        w->installEventFilter(this);
}

void ExpensesPanel::connectSteps()
{
    auto *ui = m_ui.get();
    connect(ui->addCategoryButton, &QToolButton::clicked, this, &ExpensesPanel::AddExpenseCategory);
    connect(ui->addSupplierButton, &QToolButton::clicked, this, &ExpensesPanel::AddSupplier);
    // A category change reshapes the document type and the salary group. The other entry fields
    // only recheck whether saving is allowed.
    connect(ui->categoryList, &QComboBox::currentIndexChanged, this,
            &ExpensesPanel::ChooseExpenseCategory);
    connect(ui->supplierList, &QComboBox::currentIndexChanged, this,
            &ExpensesPanel::UpdateExpenseSaveButton);
    connect(ui->documentTypeList, &QComboBox::currentIndexChanged, this,
            &ExpensesPanel::ChooseDocumentType);
    connect(ui->documentNumberEdit, &QLineEdit::textChanged, this,
            &ExpensesPanel::UpdateExpenseSaveButton);
    connect(ui->amountEdit, &QLineEdit::textChanged, this, &ExpensesPanel::UpdateExpenseSaveButton);
    connect(ui->cashRadio, &QRadioButton::clicked, this, &ExpensesPanel::UpdateExpenseSaveButton);
    connect(ui->chequeRadio, &QRadioButton::clicked, this, &ExpensesPanel::UpdateExpenseSaveButton);
    connect(ui->personList, &QComboBox::currentIndexChanged, this, &ExpensesPanel::fillSalaryNote);
    connect(ui->fromEdit, &QLineEdit::textChanged, this, &ExpensesPanel::fillSalaryNote);
    connect(ui->toEdit, &QLineEdit::textChanged, this, &ExpensesPanel::fillSalaryNote);
    connect(ui->saveButton, &QPushButton::clicked, this, &ExpensesPanel::submitExpense);

    connect(ui->showAllButton, &QPushButton::clicked, this, &ExpensesPanel::ShowAllExpenses);
    // The day view is rebuilt on every keystroke. A partly typed date fails to parse and only
    // updates the grid's visibility.
    connect(ui->dateEdit, &QLineEdit::textChanged, this, &ExpensesPanel::ShowDayExpenses);
    for (QComboBox *list : {ui->monthList, ui->yearList, ui->viewCategoryList})
        connect(list, &QComboBox::currentIndexChanged, this, &ExpensesPanel::ShowMonthExpenses);

    // The grid asks for its menu through popupOnRow. The category and supplier lists pop up their
    // delete menus where they were clicked.
    connect(ui->expenseGrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { popupOnRow(m_ui->expenseGrid, m_gridMenu, at); });
    connect(ui->categoryList, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        m_categoryMenu->popup(m_ui->categoryList->mapToGlobal(at));
    });
    connect(ui->supplierList, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        m_supplierMenu->popup(m_ui->supplierList->mapToGlobal(at));
    });
}

// Enter moves focus along a chain, and focus changes refill lists or update the view, the salary
// note or the save button. Events are always passed on afterwards unless Enter was handled.
bool ExpensesPanel::eventFilter(QObject *watched, QEvent *event)
{
    auto *w = qobject_cast<QWidget *>(watched);
    if (!w)
        return QWidget::eventFilter(watched, event);
    // Enter on the save button or on the grid is not handled here and goes on to the widget
    // itself.
    if (inputrules::isEnter(event) && w != m_ui->saveButton && w != m_ui->expenseGrid) {
        // A widget in neither chain, such as a radio button, is looked up in the view chain, gets
        // -1 there and falls through.
        const QList<QWidget *> &chain = m_entryChain.contains(w) ? m_entryChain : m_viewChain;
        const qsizetype at = chain.indexOf(w);
        if (at >= 0) {
            // Leaving by Enter runs what leaving by Tab runs.
            for (qsizetype i = at + 1; i < chain.size(); ++i) {
                if (chain[i]->isEnabled() && chain[i]->isVisible()) {
                    chain[i]->setFocus(Qt::TabFocusReason);
                    return true;
                }
            }
            // Enter is consumed even when no later widget can take focus, so focus stays where it
            // is.
            return true;
        }
    }
    // The focus coming back from a list's own pop-up is no entering of the list.
    if (event->type() == QEvent::FocusIn
        && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason) {
        auto *edit = qobject_cast<QLineEdit *>(w);
        if (edit && !edit->inputMask().isEmpty() && isBlankDate(edit)) {
            // A click lands the caret where it points; a blank date starts at its first digit.
            QTimer::singleShot(0, edit, [edit] {
                if (isBlankDate(edit))
                    edit->setCursorPosition(0);
            });
        }
        // Each list is refilled from its table when it gains focus, so names added in the meantime
        // are offered.
        if (w == m_ui->categoryList)
            FillExpenseCategories();
        else if (w == m_ui->supplierList)
            FillSuppliers();
        else if (w == m_ui->personList)
            FillSalaryPersons();
    } else if (event->type() == QEvent::FocusOut
               && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason) {
        // Leaving a month, year or category list shows the month view. Leaving a person or period
        // field rewrites the salary note. Leaving any other entry field rechecks the save button.
        if (w == m_ui->monthList || w == m_ui->yearList || w == m_ui->viewCategoryList)
            ShowMonthExpenses();
        else if (w == m_ui->personList || w == m_ui->fromEdit || w == m_ui->toEdit)
            fillSalaryNote();
        else if (m_entryChain.contains(w))
            UpdateExpenseSaveButton();
    }
    return QWidget::eventFilter(watched, event);
}

void ExpensesPanel::chooseQuietly(QComboBox *list, int index)
{
    const QSignalBlocker quiet(list);
    list->setCurrentIndex(index);
}

void ExpensesPanel::dropModel()
{
    // The grid lets go of the model before reset frees it, and it stays hidden while it has none.
    m_ui->expenseGrid->setModel(nullptr);
    m_ui->expenseGrid->hide();
    m_model.reset();
}

void ExpensesPanel::OpenExpenses()
{
    Table &expenses = m_db[tables::Frais];
    dropModel();
    // Each opening makes a new model on `Frais`. Its signals show or hide the grid as rows appear
    // and disappear.
    m_model = std::make_unique<TableModel>(expenses);
    connect(m_model.get(), &QAbstractItemModel::modelReset, this,
            &ExpensesPanel::updateGridVisibility);
    connect(m_model.get(), &QAbstractItemModel::rowsInserted, this,
            &ExpensesPanel::updateGridVisibility);
    connect(m_model.get(), &QAbstractItemModel::rowsRemoved, this,
            &ExpensesPanel::updateGridVisibility);
    m_ui->expenseGrid->setModel(m_model.get());
    m_ui->expenseGrid->hide();
    // The tables go when the database closes (at the end, or for a restore), before this panel.
    connect(&expenses, &QObject::destroyed, this, &ExpensesPanel::dropModel, Qt::UniqueConnection);

    resetSalaryOptions();
    // The year, category and supplier tables are refreshed before the lists built from them are
    // filled.
    m_db[tables::Annee].Refresh();
    m_db[tables::TypeFrais].Refresh();
    m_db[tables::Fournisseur].Refresh();
    resetEntry();
    refillChoosing(m_ui->categoryList, expenseCategories(m_db[tables::TypeFrais]), -1);
    refillChoosing(m_ui->supplierList, suppliers(m_db[tables::Fournisseur]), -1);
    fillViewLists();
    // The view starts empty, so its total and print rights hold until ShowDayExpenses replaces it.
    m_view = ExpenseView();
    // Set quietly, then shown once explicitly, so the day view is built a single time.
    setTextQuietly(m_ui->dateEdit, formatDate(Clock::today()));
    ShowDayExpenses();
}

void ExpensesPanel::resetEntry()
{
    chooseQuietly(m_ui->documentTypeList, 0);
    m_ui->documentNumberEdit->setEnabled(true);
    setTextQuietly(m_ui->documentNumberEdit, QString());
    setTextQuietly(m_ui->observationEdit, QString());
    setTextQuietly(m_ui->amountEdit, QString());
    m_ui->cashRadio->setChecked(true);
    chooseQuietly(m_ui->categoryList, -1);
    chooseQuietly(m_ui->supplierList, -1);
    m_ui->saveButton->setEnabled(false);
}

void ExpensesPanel::resetSalaryOptions()
{
    m_ui->salaryGroup->setEnabled(false);
    emptyList(m_ui->personList);
    setTextQuietly(m_ui->fromEdit, QString());
    setTextQuietly(m_ui->toEdit, QString());
}

void ExpensesPanel::fillViewLists()
{
    const QStringList years = allTexts(m_db[tables::Annee], fields::Annee::Annee);
    const QStringList categories
        = QStringList{T::AllCategories} + expenseCategories(m_db[tables::TypeFrais]);
    refillChoosing(m_ui->yearList, years, -1);
    refillChoosing(m_ui->viewCategoryList, categories, -1);
    chooseQuietly(m_ui->monthList, -1);
}

void ExpensesPanel::refillViewCategories(const QStringList &categories)
{
    // The shown category is looked up in the new list. If it is gone, indexOf gives -1 and nothing
    // is chosen. Example: a shown name at position 3 of the new list is chosen again at 3.
    const QString shown = chosenText(m_ui->viewCategoryList);
    const QStringList viewed = QStringList{T::AllCategories} + categories;
    refillChoosing(m_ui->viewCategoryList, viewed,
                   shown.isEmpty() ? -1 : int(viewed.indexOf(shown)));
}

void ExpensesPanel::AddExpenseCategory()
{
    m_names.OpenNameListDialog(NameListDialog::ExpenseCategory);
    // The view's category list offers the new name too, keeping what it shows.
    refillViewCategories(expenseCategories(m_db[tables::TypeFrais]));
}

void ExpensesPanel::AddSupplier()
{
    m_names.OpenNameListDialog(NameListDialog::Supplier);
}

void ExpensesPanel::FillExpenseCategories()
{
    Table &categories = m_db[tables::TypeFrais];
    categories.Refresh();
    refillKeepingText(m_ui->categoryList, expenseCategories(categories));
}

void ExpensesPanel::FillSuppliers()
{
    Table &names = m_db[tables::Fournisseur];
    names.Refresh();
    refillKeepingText(m_ui->supplierList, suppliers(names));
}

void ExpensesPanel::ChooseExpenseCategory()
{
    // A salary is entered with no invoice. If the document type already reads "no invoice",
    // setCurrentIndex would emit nothing, so ChooseDocumentType is called directly to fill in and
    // lock the number.
    if (isSalaryCategory(chosenText(m_ui->categoryList))) {
        const int noInvoice = m_ui->documentTypeList->findText(T::NoInvoice);
        if (m_ui->documentTypeList->currentIndex() != noInvoice)
            m_ui->documentTypeList->setCurrentIndex(noInvoice);
        else
            ChooseDocumentType();
        m_ui->salaryGroup->setEnabled(true);
        {
            // The person list is emptied quietly, so FillSalaryPersons finds it different from the
            // table and refills it, choosing a person.
            const QSignalBlocker quiet(m_ui->personList);
            m_ui->personList->clear();
        }
        FillSalaryPersons();
    } else {
        // Any other category clears the document type. setCurrentIndex(-1) emits, so
        // ChooseDocumentType empties and enables the number. The salary group is then reset.
        if (m_ui->documentTypeList->currentIndex() != -1)
            m_ui->documentTypeList->setCurrentIndex(-1);
        resetSalaryOptions();
    }
    UpdateExpenseSaveButton();
}

void ExpensesPanel::ChooseDocumentType()
{
    // "No invoice" writes the fixed number and locks the field. The write is not quiet, so
    // textChanged also rechecks the save button.
    if (chosenText(m_ui->documentTypeList) == T::NoInvoice) {
        m_ui->documentNumberEdit->setText(T::NoDocumentNumber);
        m_ui->documentNumberEdit->setEnabled(false);
    } else {
        m_ui->documentNumberEdit->clear();
        m_ui->documentNumberEdit->setEnabled(true);
    }
    UpdateExpenseSaveButton();
}

ExpenseEntry ExpensesPanel::entry() const
{
    ExpenseEntry e;
    e.category = chosenText(m_ui->categoryList);
    e.supplier = chosenText(m_ui->supplierList);
    e.documentType = chosenText(m_ui->documentTypeList);
    e.documentNumber = m_ui->documentNumberEdit->text();
    e.amountText = m_ui->amountEdit->text();
    // With neither radio checked the mode is empty, which canSaveExpense judges.
    e.paymentMode = m_ui->cashRadio->isChecked() ? T::Cash
        : m_ui->chequeRadio->isChecked()         ? T::Cheque
                                                 : QString();
    e.observation = m_ui->observationEdit->text();
    return e;
}

void ExpensesPanel::UpdateExpenseSaveButton()
{
    const ExpenseEntry typed = entry();
    m_ui->saveButton->setEnabled(canSaveExpense(typed));
    // The hint names what the entry still lacks, from the same typed values that decide the
    // button.
    m_ui->saveHintLabel->setText(expenseWaitsFor(typed));
}

void ExpensesPanel::FillSalaryPersons()
{
    // The persons are read only while the salary group is enabled.
    if (!m_ui->salaryGroup->isEnabled())
        return;
    Table &teachers = m_db[tables::Professeurs];
    teachers.Refresh();
    const QStringList persons = salaryPersons(teachers);
    const QString before = chosenText(m_ui->personList);
    QStringList shown;
    for (int i = 0; i < m_ui->personList->count(); ++i)
        shown << m_ui->personList->itemText(i);
    // The same names with a choice already made: nothing is touched, so the choice and the note
    // stay.
    if (shown == persons && m_ui->personList->currentIndex() >= 0)
        return;
    {
        const QSignalBlocker quiet(m_ui->personList);
        m_ui->personList->clear();
        m_ui->personList->addItems(persons);
        // The separator only separates.
        if (auto *model = qobject_cast<QStandardItemModel *>(m_ui->personList->model()))
            model->item(1)->setEnabled(false);
        // The earlier name is kept when it is found at index 0 or above 1. Otherwise, when it was
        // missing (-1) or landed on the separator (1), firstSalaryPerson chooses. Example: no
        // earlier name gives -1, so firstSalaryPerson is used.
        const int kept = before.isEmpty() ? -1 : int(persons.indexOf(before));
        m_ui->personList->setCurrentIndex(kept > 1 || kept == 0 ? kept
                                                                : firstSalaryPerson(persons));
    }
    // Signals were blocked during the refill, so the note is rewritten here, and only when the
    // choice changed.
    if (chosenText(m_ui->personList) != before)
        fillSalaryNote();
}

void ExpensesPanel::fillSalaryNote()
{
    const int person = m_ui->personList->currentIndex();
    // Without a person, or on the separator, the observation is left as it is.
    if (!m_ui->salaryGroup->isEnabled() || person < 0 || person == 1)
        return;
    // The period fields' displayText is passed, so a blank masked date goes through in its
    // displayed form.
    m_ui->observationEdit->setText(tavelo::ComposeSalaryNote(m_ui->personList->currentText(),
                                                             m_ui->fromEdit->displayText(),
                                                             m_ui->toEdit->displayText()));
}

void ExpensesPanel::submitExpense()
{
    Table &expenses = m_db[tables::Frais];
    const QDate today = Clock::today();
    // Saved with today's date. On failure the message is shown and every field keeps what was
    // typed.
    const Outcome saved = SaveExpense(expenses, entry(), today);
    if (!saved.isDone()) {
        Messages::critical(this, saved.text());
        return;
    }
    // Ready for the next expense of the same kind: the figures go, the choices stay.
    setTextQuietly(m_ui->amountEdit, QString());
    // Under "no invoice" the fixed document number stays in place.
    if (chosenText(m_ui->documentTypeList) != T::NoInvoice)
        setTextQuietly(m_ui->documentNumberEdit, QString());
    setTextQuietly(m_ui->observationEdit, QString());
    UpdateExpenseSaveButton();
    // The day of the new expense shows, with it chosen in the grid.
    setTextQuietly(m_ui->dateEdit, formatDate(today));
    ShowDayExpenses();
    // After ShowDayExpenses shows today, locateKey moves the table to the new row, and the table's
    // current position is used as the grid row.
    if (expenses.locateKey(saved.key()) && m_model)
        m_ui->expenseGrid->selectRow(expenses.currentPosition());
}

void ExpensesPanel::ShowDayExpenses()
{
    const std::optional<QDate> day = parseDate(m_ui->dateEdit->displayText());
    // A blank or partly typed date gives no day, so only the grid's visibility is updated.
    if (!day) {
        updateGridVisibility();
        return;
    }
    // A future day is emptied rather than shown.
    if (isFutureDay(*day, Clock::today())) {
        setTextQuietly(m_ui->dateEdit, QString());
        updateGridVisibility();
        return;
    }
    showView(tavelo::dayExpensesView(m_db[tables::Frais], *day));
}

void ExpensesPanel::ShowMonthExpenses()
{
    const int month = m_ui->monthList->currentIndex();
    const QString year = chosenText(m_ui->yearList);
    const QString category = chosenText(m_ui->viewCategoryList);
    // All three choices are needed. The month index counts from 0, so index 0 asks for month 1.
    if (month < 0 || year.isEmpty() || category.isEmpty()) {
        updateGridVisibility();
        return;
    }
    showView(tavelo::monthExpensesView(m_db[tables::Frais], month + 1, year, category));
}

void ExpensesPanel::ShowAllExpenses()
{
    // The day and month choices are cleared quietly, so their handlers build no other view first.
    setTextQuietly(m_ui->dateEdit, QString());
    for (QComboBox *list : {m_ui->monthList, m_ui->yearList, m_ui->viewCategoryList})
        chooseQuietly(list, -1);
    showView(tavelo::allExpensesView(m_db[tables::Frais]));
}

void ExpensesPanel::showView(const ExpenseView &view)
{
    // An error keeps the previous view, its total and its print rights.
    if (!view.error.isEmpty()) {
        Messages::critical(this, view.error);
        return;
    }
    m_view = view;
    if (m_model)
        m_model->setFieldVisible(fields::Frais::Date, view.showsDate());
    showTotal();
    updatePrintItems();
    updateGridVisibility();
    // Columns are resized to contents only when there are rows to measure.
    if (m_model && m_model->rowCount() > 0)
        m_ui->expenseGrid->resizeColumnsToContents();
}

void ExpensesPanel::showTotal()
{
    m_ui->totalLabel->setText(m_view.total.text());
}

void ExpensesPanel::updateGridVisibility()
{
    m_ui->expenseGrid->setVisible(m_model && m_model->rowCount() > 0);
}

void ExpensesPanel::updatePrintItems()
{
    // A print item is enabled only when the view allows it and a printer has been given through
    // setPrinters.
    m_dayPrint->setEnabled(m_view.allowsDayPrint() && bool(m_printDay));
    m_monthPrint->setEnabled(m_view.allowsMonthPrint() && bool(m_printMonth));
}

// Until this is called both printers are empty, and their menu items stay disabled.
void ExpensesPanel::setPrinters(std::function<void()> printDay, std::function<void()> printMonth)
{
    m_printDay = std::move(printDay);
    m_printMonth = std::move(printMonth);
    updatePrintItems();
}

void ExpensesPanel::PrintDayExpenses()
{
    // Checked again when triggered, together with `Frais` having at least one record.
    if (m_printDay && m_view.allowsDayPrint() && m_db[tables::Frais].RecordCount() > 0)
        m_printDay();
}

void ExpensesPanel::PrintMonthExpenses()
{
    if (m_printMonth && m_view.allowsMonthPrint() && m_db[tables::Frais].RecordCount() > 0)
        m_printMonth();
}

qint64 ExpensesPanel::chosenExpenseKey() const
{
    if (!m_model || !m_ui->expenseGrid->selectionModel())
        return 0;
    // The key comes from the first selected row's key column. It is 0 without a model, without a
    // selection model or without a selected row.
    const QModelIndexList rows = m_ui->expenseGrid->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return 0;
    const Table &expenses = m_model->table();
    return expenses.valueAt(rows.first().row(), expenses.def().keyIndex()).toLongLong();
}

void ExpensesPanel::DeleteExpense()
{
    Table &expenses = m_db[tables::Frais];
    const qint64 key = chosenExpenseKey();
    // Nothing happens on an empty table or without a chosen key.
    if (expenses.RecordCount() == 0 || key == 0)
        return;
    DeletionRequest request;
    request.kind = DeletionKind::Expense;
    request.key = key;
    // The workspace confirms and deletes. Its error is shown, and the total is updated only when a
    // row was actually deleted.
    const DeletionOutcome outcome = m_confirm(request);
    if (!outcome.error.isEmpty())
        Messages::critical(this, outcome.error);
    if (outcome.deleted) {
        // The total is recomputed from the shown rows of `Frais` rather than by rebuilding the
        // view.
        m_view.total = shownExpensesTotal(expenses);
        showTotal();
    }
    updateGridVisibility();
}

void ExpensesPanel::deleteChosenCategory()
{
    const NameDeleted deleted = tavelo::DeleteExpenseCategory(m_db, chosenText(m_ui->categoryList));
    // Only a failure is reported. Any other result that is not Deleted returns without a message.
    if (deleted.result == NameDeletion::Failed)
        Messages::critical(this, deleted.error);
    if (deleted.result != NameDeletion::Deleted)
        return;
    const QStringList categories = expenseCategories(m_db[tables::TypeFrais]);
    // The entry list is refilled with no choice. The view list keeps the category it showed when
    // that category still exists.
    replaceItems(m_ui->categoryList, categories, -1);
    refillViewCategories(categories);
}

void ExpensesPanel::deleteChosenSupplier()
{
    const NameDeleted deleted = tavelo::DeleteSupplier(m_db, chosenText(m_ui->supplierList));
    if (deleted.result == NameDeletion::Failed)
        Messages::critical(this, deleted.error);
    if (deleted.result != NameDeletion::Deleted)
        return;
    // The supplier list is refilled with no choice. The view lists do not include suppliers.
    replaceItems(m_ui->supplierList, suppliers(m_db[tables::Fournisseur]), -1);
}

} // namespace tavelo
