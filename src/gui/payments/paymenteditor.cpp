/*
 * Edits one stored payment in a modal dialog built on the record-editing base. The base binds the
 * amount, paid and observation inputs to the payment's fields and runs the modify and save
 * buttons, while this class handles the two dates, the read-only labels and the live remainder.
 * showRow reads the payment row by its key, then the student row that payment names, and showEvent
 * runs it on each show the program asks for. followLock keeps the date pickers enabled exactly
 * when the base has unlocked the record. saveRecord hands the five inputs to SavePaymentEdits and
 * records in m_stored whether a save succeeded, which OpenPaymentEditor returns.
 */
#include "gui/payments/paymenteditor.h"

#include "core/data/database.h"
#include "core/data/fields.h"
#include "core/data/formats.h"
#include "core/data/where.h"
#include "core/payments/paymentcontrol.h"
#include "core/payments/paymentmoney.h"
#include "core/payments/paymenttexts.h"
#include "gui/widgets/inputrules.h"
#include "gui/widgets/messages.h"
#include "ui_paymenteditor.h"

#include <QShowEvent>

namespace tavelo {

namespace {

namespace F = fields::Paiement;
namespace E = fields::Etudiant;

} // namespace

PaymentEditor::PaymentEditor(Database &db, QWidget *parent)
    : RecordEditor(db[tables::Paiement], parent)
    , m_ui(std::make_unique<Ui::PaymentEditor>())
    , m_db(db)
{
    m_ui->setupUi(this);
    setModal(true);
    inputrules::attach(m_ui->amountEdit, KeyRule::Amount);
    inputrules::attach(m_ui->paidEdit, KeyRule::Amount);
    inputrules::attach(m_ui->observationEdit, KeyRule::Capitals);
    inputrules::enterMovesFocus(this);
    binder().bind(m_ui->amountEdit, F::Montant, FieldBinder::Kind::Amount);
    binder().bind(m_ui->paidEdit, F::Verse, FieldBinder::Kind::Amount);
    binder().bind(m_ui->observationEdit, F::Observation);
    setUpEditing(m_ui->modifyButton, m_ui->saveButton, m_ui->refusalLabel);
    // After the editing base has locked or unlocked the bound inputs, the dates follow.
    connect(m_ui->modifyButton, &QPushButton::clicked, this, &PaymentEditor::followLock);
    // After a successful save the base locks the record again, so the row is read back and the
    // labels and dates show what was stored, including the remainder taken from `Reste`.
    connect(m_ui->saveButton, &QPushButton::clicked, this, [this] {
        followLock();
        if (isLocked())
            showRow();
    });
    connect(m_ui->amountEdit, &QLineEdit::textEdited, this, &PaymentEditor::showRemainder);
    connect(m_ui->paidEdit, &QLineEdit::textEdited, this, &PaymentEditor::showRemainder);
    connect(m_ui->startEdit, &DatePickerEdit::dateChosen, this, [this] { applyDateRule(true); });
    connect(m_ui->startEdit, &DatePickerEdit::left, this, [this] { applyDateRule(true); });
    connect(m_ui->endEdit, &DatePickerEdit::dateChosen, this, [this] { applyDateRule(false); });
    connect(m_ui->endEdit, &DatePickerEdit::left, this, [this] { applyDateRule(false); });
    // Sets the pickers to the lock state the base starts in, before the first show.
    followLock();
}

PaymentEditor::~PaymentEditor() = default;

bool PaymentEditor::OpenPaymentEditor()
{
    // Cleared on each opening so only a save made during this showing is reported.
    m_stored = false;
    Messages::exec(*this);
    return m_stored;
}

QWidget *PaymentEditor::firstInput()
{
    return m_ui->amountEdit;
}

QString PaymentEditor::noRecordText() const
{
    return paymenttexts::PaymentGone;
}

Outcome PaymentEditor::saveRecord()
{
    const Outcome save = SavePaymentEdits(table(), key(),
                                          {m_ui->amountEdit->text(), m_ui->startEdit->date(),
                                           m_ui->endEdit->date(), m_ui->paidEdit->text(),
                                           m_ui->observationEdit->text()});
    // The OR keeps true once any save of this showing succeeded, even if a later save fails.
    m_stored = m_stored || save.isDone();
    return save;
}

void PaymentEditor::followLock()
{
    m_ui->startEdit->setEnabled(!isLocked());
    m_ui->endEdit->setEnabled(!isLocked());
}

void PaymentEditor::showRow()
{
    // Stays 0 when no payment row matches the key, and the student look-up then runs on 0.
    qint64 student = 0;
    table().visit(where::key(F::Code, key()), [&](const RowRef &row) {
        m_ui->courseTypeLabel->setText(row.text(F::Cours));
        m_ui->subjectLabel->setText(row.text(F::Matiere));
        m_ui->startEdit->setDate(row.value(F::DateDebut).toDate());
        m_ui->endEdit->setDate(row.value(F::DateFin).toDate());
        m_ui->remainderLabel->setText(formatMoney(row.value(F::Reste).toDouble()));
        student = row.value(F::CodeEtudiant).toLongLong();
        return false;
    });
    // Cleared first so a payment whose student is not found shows blank labels, not those of the
    // last payment shown.
    m_ui->studentNameLabel->clear();
    m_ui->categoryLabel->clear();
    m_ui->levelLabel->clear();
    m_db[tables::Etudiant].visit(where::key(E::Code, student), [this](const RowRef &row) {
        m_ui->studentNameLabel->setText(row.text(E::Nom) + QLatin1Char(' ') + row.text(E::Prenom));
        m_ui->categoryLabel->setText(row.text(E::Categorie));
        m_ui->levelLabel->setText(row.text(E::NiveauScolaire));
        return false;
    });
}

void PaymentEditor::showRemainder()
{
    // Both texts must read as amounts; otherwise the remainder and refusal labels keep what they
    // last showed.
    const std::optional<Money> amount = typedPaymentAmount(m_ui->amountEdit->text());
    const std::optional<Money> paid = typedPaymentAmount(m_ui->paidEdit->text());
    if (!amount || !paid)
        return;
    // Example: amount 5000 and paid 3000 show 2000; paid 6000 shows 0, since the difference is
    // floored at zero, and the refusal label names the 1000 overpaid.
    m_ui->remainderLabel->setText(atLeastZero(*amount - *paid).text());
    // Kept as the file allows it, but said before it is saved.
    m_ui->refusalLabel->setText(
        *paid > *amount ? paymenttexts::Overpaid.arg((*paid - *amount).text()) : QString());
}

void PaymentEditor::applyDateRule(bool startChanged)
{
    // `startChanged` tells the rule which date the clerk edited, so it can adjust the other; both
    // pickers are written back whatever the rule returns.
    const PaymentEditDates ruled
        = applyPaymentEditDateRule({m_ui->startEdit->date(), m_ui->endEdit->date()}, startChanged);
    m_ui->startEdit->setDate(ruled.start);
    m_ui->endEdit->setDate(ruled.end);
}

void PaymentEditor::showEvent(QShowEvent *event)
{
    RecordEditor::showEvent(event);
    // Shows raised by the window system are skipped, so restoring a minimised dialog does not
    // reload the row over the clerk's edits.
    if (!event->spontaneous()) {
        setWindowTitle(QStringLiteral("Modifier les informations de paiement"));
        showRow();
        followLock();
    }
}

void PaymentEditor::hideEvent(QHideEvent *event)
{
    RecordEditor::hideEvent(event);
    // Runs after the base's own hide handling, so the pickers match the lock state it leaves.
    followLock();
}

} // namespace tavelo
