/*
 * Records a new payment: a search finds the student, the course type and subject lists pick one of
 * his course lines, the sessions count and paid sum give the remainder, and the period and payment
 * date complete the entry. Control runs as a chain: FindPayingStudent sets m_studentKey and resets
 * the course part, fillSubjects fills m_courses, and refreshFigures looks the line up again,
 * computes m_figures and rules on the save button through UpdatePaymentSaveButton. m_courses and
 * the subject list are kept index for index, and QSignalBlocker keeps changes made by the program
 * from restarting the chain. submitPayment stores the payment, emits paymentSaved, resets the
 * panel and offers the receipt.
 */
#include "gui/payments/paymententrypanel.h"

#include "core/catalogue/vocabulary.h"
#include "core/data/clock.h"
#include "core/data/database.h"
#include "core/data/fields.h"
#include "core/data/formats.h"
#include "core/data/keyrules.h"
#include "core/journal/receiptprint.h"
#include "core/payments/paymentmoney.h"
#include "core/payments/paymenttexts.h"
#include "core/reports/badgenumber.h"
#include "gui/attendance/sessionslabel.h"
#include "gui/debts/owedlabel.h"
#include "gui/payments/receiptprinting.h"
#include "gui/widgets/inputrules.h"
#include "gui/widgets/messages.h"
#include "ui_paymententrypanel.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QSignalBlocker>

namespace tavelo {

namespace {

namespace E = fields::Etudiant;
namespace L = fields::PlanningCours;

// A focus loss counts as leaving unless a popup took it, such as a combo box's own drop-down, so
// opening a list does not run the step meant for leaving it.
bool isLeaving(QEvent *event)
{
    return event->type() == QEvent::FocusOut
        && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason;
}

} // namespace

PaymentEntryPanel::PaymentEntryPanel(Database &db, QWidget *parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::PaymentEntryPanel>())
    , m_db(db)
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("paymentEntry"));
    // Filled from the same mode list that searchMode indexes, so a list index maps to the mode
    // shown.
    m_ui->searchModeList->addItems(paymentSearchModeTexts(paymentEntrySearchModes()));
    m_ui->courseTypeList->addItems(
        vocabulary::courseTypeItems(vocabulary::CourseTypeList::Payment));
    m_ui->sessionsList->addItems(vocabulary::sessionCounts());
    inputrules::attach(m_ui->paidEdit, KeyRule::Amount);
    // Enter walks the inputs in the order a clerk fills them.
    const QList<QWidget *> order
        = {m_ui->searchModeList,  m_ui->searchEdit,      m_ui->courseTypeList, m_ui->subjectList,
           m_ui->sessionsList,    m_ui->paidEdit,        m_ui->startEdit,      m_ui->endEdit,
           m_ui->paymentDateEdit, m_ui->observationEdit, m_ui->saveButton};
    // Starts at 1 so each widget is chained to the one before it.
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    inputrules::enterMovesFocus(this);
    // The search edit is filtered for telephone keys; the three lists run their steps on focus in
    // and out.
    for (QWidget *w :
         {static_cast<QWidget *>(m_ui->searchEdit), static_cast<QWidget *>(m_ui->subjectList),
          static_cast<QWidget *>(m_ui->courseTypeList), static_cast<QWidget *>(m_ui->sessionsList)})
        w->installEventFilter(this);

    connect(m_ui->searchModeList, &QComboBox::currentIndexChanged, this,
            &PaymentEntryPanel::ChoosePaymentSearchMode);
    connect(m_ui->searchEdit, &QLineEdit::textChanged, this, &PaymentEntryPanel::FindPayingStudent);
    connect(m_ui->courseTypeList, &QComboBox::currentIndexChanged, this,
            &PaymentEntryPanel::ChoosePaymentCourseType);
    // m_filling keeps the refill in fillSubjects from running the subject step; fillSubjects makes
    // its own single call afterwards.
    connect(m_ui->subjectList, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            refreshFigures(true);
    });
    // No subject step here, so changing the sessions or the paid sum leaves the period as it is.
    connect(m_ui->sessionsList, &QComboBox::currentIndexChanged, this,
            [this] { refreshFigures(); });
    connect(m_ui->paidEdit, &QLineEdit::textChanged, this, [this] { refreshFigures(); });
    connect(m_ui->startEdit, &DatePickerEdit::dateChosen, this, [this] { keepPeriod(true); });
    connect(m_ui->startEdit, &DatePickerEdit::left, this, [this] { keepPeriod(true); });
    connect(m_ui->endEdit, &DatePickerEdit::dateChosen, this, [this] { keepPeriod(false); });
    connect(m_ui->endEdit, &DatePickerEdit::left, this, [this] { keepPeriod(false); });
    connect(m_ui->saveButton, &QPushButton::clicked, this, &PaymentEntryPanel::submitPayment);
    // Offered right after a save: the clerk hands the receipt over at once.
    m_printReceipt = new QPushButton(QStringLiteral("Imprimer le reçu"), this);
    m_printReceipt->setObjectName(QStringLiteral("printReceiptButton"));
    m_printReceipt->setMinimumHeight(36);
    // The message label moves to row 4 across two columns, leaving column 2 of that row for the
    // print button.
    m_ui->panelLayout->removeWidget(m_ui->messageLabel);
    m_ui->panelLayout->addWidget(m_ui->messageLabel, 4, 0, 1, 2);
    m_ui->panelLayout->addWidget(m_printReceipt, 4, 2);
    // m_savedPayment is read at click time, so the button prints the payment saved last.
    connect(m_printReceipt, &QPushButton::clicked, this,
            [this] { printPaymentReceipt(this, m_db, m_savedPayment); });
    // The owed label follows the student through setStudentShown; the sessions label follows the
    // course line through refreshFigures.
    m_owed = new OwedLabel(db, m_ui->searchGroup);
    m_ui->searchGroupLayout->addWidget(m_owed, 6, 0, 1, 2);
    m_sessions = new SessionsLabel(db, m_ui->searchGroup);
    m_ui->searchGroupLayout->addWidget(m_sessions, 7, 0, 1, 2);
    // The tables may still be on their way in: they are read when the panel opens.
    resetControls();
}

PaymentEntryPanel::~PaymentEntryPanel() = default;

// A table not present in the database is skipped, since `table` returns a null pointer for it.
void PaymentEntryPanel::OpenPaymentEntry()
{
    // What other desks added since: new students, their courses, payments.
    for (QStringView name : {tables::Etudiant, tables::PlanningCours, tables::Paiement}) {
        if (Table *table = m_db.table(name))
            table->Refresh();
    }
    resetControls();
}

void PaymentEntryPanel::resetControls()
{
    setStudentShown(false);
    m_ui->courseLabel->hide();
    m_ui->courseCaption->hide();
    m_ui->paymentDateEdit->setDate(Clock::today());
    m_ui->saveButton->setEnabled(false);
    m_printReceipt->hide();
    {
        // Signals are blocked so these resets do not run the search, the type choice or the
        // figures while the panel is half cleared.
        const QSignalBlocker a(m_ui->searchModeList);
        const QSignalBlocker b(m_ui->courseTypeList);
        const QSignalBlocker c(m_ui->searchEdit);
        const QSignalBlocker d(m_ui->sessionsList);
        const QSignalBlocker e(m_ui->paidEdit);
        m_ui->searchModeList->setCurrentIndex(0);
        m_ui->courseTypeList->setCurrentIndex(0);
        m_ui->searchEdit->clear();
        m_ui->sessionsList->setCurrentIndex(0);
        m_ui->paidEdit->setText(QStringLiteral("0"));
    }
    // With no student key and no condition, the next search starts from nothing.
    m_studentKey = 0;
    m_studentCondition.reset();
    m_courses.clear();
    {
        const QSignalBlocker block(m_ui->subjectList);
        m_ui->subjectList->clear();
    }
    m_ui->startEdit->clearDate();
    m_ui->endEdit->clearDate();
    showRemainder(false);
    m_ui->observationEdit->clear();
    // figures() reads empty until a course line is found again.
    m_figures = {};
    m_lineFound = false;
    m_ui->messageLabel->clear();
}

PaymentSearchMode PaymentEntryPanel::searchMode() const
{
    return paymentSearchModeAt(paymentEntrySearchModes(), m_ui->searchModeList->currentIndex());
}

// The explicit call runs the search even when the text was already empty and clearing it changed
// nothing.
void PaymentEntryPanel::ChoosePaymentSearchMode()
{
    m_studentCondition.reset();
    m_ui->searchEdit->clear();
    FindPayingStudent();
}

void PaymentEntryPanel::FindPayingStudent()
{
    const PaymentSearchMode mode = searchMode();
    const QString text = m_ui->searchEdit->text();
    std::optional<Where> condition = paymentStudentCondition(mode, text);
    // The separator line leaves the search as it was.
    if (condition || text.isEmpty())
        m_studentCondition = std::move(condition);
    // Reset before each search so a search with no match shows no student and keeps saving off.
    m_studentKey = 0;
    if (!text.isEmpty() && m_studentCondition) {
        // A whole badge number, as a scanner types it, finds that badge's student; else the
        // first match in table order, as the program has always taken it.
        if (mode == PaymentSearchMode::Badge) {
            // A full badge scan is tried first; when it finds no student, the mode's own condition
            // is used.
            if (const std::optional<Where> badge = scannedBadgeCondition(E::NBadge, text))
                m_studentKey = m_db[tables::Etudiant].findKey(*badge).value_or(0);
        }
        // findKey gives no value on no match, read here as 0.
        if (m_studentKey <= 0)
            m_studentKey = m_db[tables::Etudiant].findKey(*m_studentCondition).value_or(0);
    }
    setStudentShown(m_studentKey > 0);
    // Without a student the period is emptied, which also feeds the save ruling.
    if (m_studentKey <= 0) {
        m_ui->startEdit->clearDate();
        m_ui->endEdit->clearDate();
    }
    // The course part is reset on every search change, even when the same student is found again.
    resetCoursePart();
    UpdatePaymentSaveButton();
}

void PaymentEntryPanel::setStudentShown(bool shown)
{
    if (shown) {
        // The visitor stops after the first row that matches the key.
        m_db[tables::Etudiant].visit(where::key(E::Code, m_studentKey), [this](const RowRef &row) {
            m_ui->studentNameLabel->setText(row.text(E::NomPrenom));
            m_ui->categoryLabel->setText(row.text(E::Categorie));
            m_ui->levelLabel->setText(row.text(E::NiveauScolaire));
            return false;
        });
    }
    for (QWidget *w : {m_ui->studentNameLabel, m_ui->categoryCaption, m_ui->categoryLabel,
                       m_ui->levelCaption, m_ui->levelLabel})
        w->setVisible(shown);
    // 0 is passed when no student is shown.
    m_owed->showStudent(shown ? m_studentKey : 0);
}

// Clears only what depends on the course line; the search, the type, the sessions, the dates and
// the observation stay.
void PaymentEntryPanel::resetCoursePart()
{
    m_courses.clear();
    {
        const QSignalBlocker block(m_ui->subjectList);
        m_ui->subjectList->clear();
    }
    {
        const QSignalBlocker block(m_ui->paidEdit);
        m_ui->paidEdit->setText(QStringLiteral("0"));
    }
    m_lineFound = false;
    m_figures = {};
    showRemainder(false);
    m_ui->messageLabel->clear();
}

void PaymentEntryPanel::showRemainder(bool shown)
{
    m_ui->remainderCaption->setVisible(shown);
    m_ui->remainderLabel->setVisible(shown);
    m_ui->courseCaption->setVisible(shown);
    m_ui->courseLabel->setVisible(shown);
}

// The current subject text is kept so the subject step runs only when the refill changes what the
// list shows. Example: if the new list starts with the same subject as before, no refresh runs and
// the figures stay.
void PaymentEntryPanel::fillSubjects(CourseOrder order)
{
    const QString before = m_ui->subjectList->currentText();
    m_courses.clear();
    const int type = m_ui->courseTypeList->currentIndex();
    // Courses are read only with a search text, a found student and a chosen type; otherwise the
    // list stays empty.
    if (!m_ui->searchEdit->text().isEmpty() && m_studentKey > 0 && type >= 0) {
        m_courses = paymentCourses(m_db[tables::PlanningCours], m_studentKey,
                                   vocabulary::courseCode(type), order);
    }
    m_filling = true;
    {
        const QSignalBlocker block(m_ui->subjectList);
        m_ui->subjectList->clear();
        for (const PaymentCourse &course : m_courses)
            m_ui->subjectList->addItem(course.text);
        // -1 on an empty list, so lineKey and refreshFigures see no subject.
        m_ui->subjectList->setCurrentIndex(m_courses.empty() ? -1 : 0);
    }
    m_filling = false;
    // A program's choice runs the subject's step as the clerk's does, when the text changes.
    if (m_ui->subjectList->currentText() != before)
        refreshFigures(!m_courses.empty());
}

// Entering the subject list refills it sorted, while a type change refills it in table order.
void PaymentEntryPanel::FillPaidSubjects()
{
    fillSubjects(CourseOrder::Sorted);
}

void PaymentEntryPanel::ChoosePaymentCourseType()
{
    fillSubjects(CourseOrder::TableOrder);
    // Runs the figures again even when the subject text did not change, so they follow the new
    // type.
    refreshFigures();
}

qint64 PaymentEntryPanel::lineKey() const
{
    const int index = m_ui->subjectList->currentIndex();
    // Guards against a list index that m_courses does not cover.
    if (index < 0 || size_t(index) >= m_courses.size())
        return 0;
    return m_courses[size_t(index)].lineKey;
}

void PaymentEntryPanel::refreshFigures(bool subjectStep)
{
    const int index = m_ui->subjectList->currentIndex();
    m_lineFound = false;
    // Cleared first so every early return leaves no figures and no line found.
    m_figures = {};
    if (index < 0 || size_t(index) >= m_courses.size()) {
        m_sessions->showLine(0);
        showRemainder(false);
        UpdatePaymentSaveButton();
        return;
    }
    const PaymentCourse &course = m_courses[size_t(index)];
    const int type = m_ui->courseTypeList->currentIndex();
    // The line is read again by key, student, type code and subject, so a line removed since the
    // list was filled ends in the `CourseGone` message.
    const std::optional<CourseLine> line
        = findPaidCourseLine(m_db[tables::PlanningCours], course.lineKey, m_studentKey,
                             vocabulary::courseCode(type), course.subject);
    m_lineFound = line.has_value();
    m_sessions->showLine(m_lineFound ? course.lineKey : 0);
    if (!m_lineFound) {
        showRemainder(false);
        showMessage(paymenttexts::CourseGone);
        UpdatePaymentSaveButton();
        return;
    }
    const MoneyReading paid = readPaymentAmount(m_ui->paidEdit->text());
    // Index 0 of the sessions list means one session: index 2 gives 3. A paid text that does not
    // read counts as zero here, and its refusal is what the message shows.
    m_figures = ComputePaymentRemainder(line->sessionPrice, m_ui->sessionsList->currentIndex() + 1,
                                        paid.amount.value_or(Money()));
    showMessage(!paid.amount ? paid.refusal
                    : !m_figures.excess.isZero()
                    ? paymenttexts::Overpaid.arg(m_figures.excess.text())
                    : QString());
    m_ui->remainderLabel->setText(m_figures.remainder.text());
    m_ui->courseLabel->setText(line->course);
    showRemainder(true);
    UpdatePaymentSaveButton();
    // Example: today as 1 March gives an end date PaymentPeriodDays later.
    if (subjectStep) {
        const QDate today = Clock::today();
        m_ui->startEdit->setDate(today);
        m_ui->endEdit->setDate(today.addDays(PaymentPeriodDays));
    }
}

void PaymentEntryPanel::UpdatePaymentSaveButton()
{
    PaymentEntryState state;
    state.courseTypeChosen = m_ui->courseTypeList->currentIndex() >= 0;
    // A subject counts as chosen only when its course line was found.
    state.subjectChosen = m_ui->subjectList->currentIndex() >= 0 && m_lineFound;
    state.sessionsChosen = m_ui->sessionsList->currentIndex() >= 0;
    state.start = m_ui->startEdit->date();
    state.end = m_ui->endEdit->date();
    state.studentFound = m_studentKey > 0;
    // canSavePayment makes the ruling from these six facts.
    m_ui->saveButton->setEnabled(canSavePayment(state));
}

void PaymentEntryPanel::keepPeriod(bool startChanged)
{
    const PaymentPeriod period
        = KeepPaymentPeriod({m_ui->startEdit->date(), m_ui->endEdit->date()}, startChanged);
    m_ui->startEdit->setDate(period.start);
    m_ui->endEdit->setDate(period.end);
    UpdatePaymentSaveButton();
}

void PaymentEntryPanel::submitPayment()
{
    // Ruled again before reading, so a button state left over from earlier input cannot store a
    // payment.
    UpdatePaymentSaveButton();
    if (!m_ui->saveButton->isEnabled())
        return;
    const int index = m_ui->subjectList->currentIndex();
    PaymentInput input;
    input.studentKey = m_studentKey;
    input.courseCode = vocabulary::courseCode(m_ui->courseTypeList->currentIndex());
    input.lineKey = lineKey();
    input.subject = m_courses[size_t(index)].subject;
    input.start = m_ui->startEdit->date();
    input.end = m_ui->endEdit->date();
    // Same index-plus-one reading as in refreshFigures.
    input.sessions = m_ui->sessionsList->currentIndex() + 1;
    const MoneyReading paid = readPaymentAmount(m_ui->paidEdit->text());
    // An unreadable sum shows its refusal and nothing is stored.
    if (!paid.amount) {
        showMessage(paid.refusal);
        return;
    }
    input.paid = *paid.amount;
    input.observation = m_ui->observationEdit->toPlainText();
    input.paymentDate = m_ui->paymentDateEdit->date();
    const Outcome saved = SavePayment(m_db, input).outcome;
    // A failure opens an error dialog; a refusal goes into the red message line instead.
    if (saved.isFailed()) {
        Messages::critical(this, saved.error());
        return;
    }
    if (!saved.isDone()) {
        showMessage(saved.refusal());
        return;
    }
    // OpenPaymentEntry refreshes the tables and resets every control, hiding the print button and
    // clearing the message, so the saved key, message and button are set after it.
    Q_EMIT paymentSaved(saved.key());
    OpenPaymentEntry();
    m_savedPayment = saved.key();
    const std::optional<ReceiptCopy> receipt = findReceipt(m_db, saved.key());
    // The key is padded to four digits: 37 gives PAM0037. The receipt number is added only when a
    // receipt is found.
    showMessage(
        QStringLiteral("Le paiement PAM%1 est enregistré%2 . . .")
            .arg(saved.key(), 4, 10, QLatin1Char('0'))
            .arg(receipt ? QStringLiteral(" : reçu n° %1").arg(receipt->number) : QString()),
        true);
    m_printReceipt->setVisible(receipt.has_value());
}

void PaymentEntryPanel::showMessage(const QString &text, bool done)
{
    m_ui->messageLabel->setStyleSheet(done ? QStringLiteral("color: #1b6e3a; font-weight: bold;")
                                           : QStringLiteral("color: #b3261e; font-weight: bold;"));
    m_ui->messageLabel->setText(text);
}

bool PaymentEntryPanel::eventFilter(QObject *watched, QEvent *event)
{
    // In telephone mode, one printable character typed without Ctrl or Meta that the telephone
    // rule refuses is swallowed; shortcuts and other keys go through.
    if (watched == m_ui->searchEdit && event->type() == QEvent::KeyPress
        && searchMode() == PaymentSearchMode::Telephone) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        if (text.size() == 1 && text[0].isPrint()
            && !(key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
            && !applyKeyRule(KeyRule::Telephone, text[0], {}, false))
            return true;
    } else if (watched == m_ui->subjectList) {
        // Entering the list, other than by its own popup, refills the subjects; leaving it runs
        // the subject step.
        if (event->type() == QEvent::FocusIn
            && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
            FillPaidSubjects();
        else if (isLeaving(event))
            refreshFigures(true);
    } else if (watched == m_ui->courseTypeList && isLeaving(event)) {
        ChoosePaymentCourseType();
    } else if (watched == m_ui->sessionsList && isLeaving(event)) {
        refreshFigures();
    }
    // Every event still goes on to the base handling, even the ones acted on here.
    return QWidget::eventFilter(watched, event);
}

} // namespace tavelo
