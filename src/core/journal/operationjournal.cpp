/*
 * Writes the operations journal. OperationJournal registers with the Store as its write watcher
 * and answers through watches() which writes matter. written() turns each reported write into one
 * journal row holding account, desk, kind, table, key, amount and a readable detail. Payments go
 * through paymentWritten, which also adds or marks a receipt. record() journals an event of its
 * own inside its own transaction.
 */
#include "core/journal/operationjournal.h"

#include "core/data/clock.h"
#include "core/data/fields.h"
#include "core/data/fieldvalue.h"
#include "core/data/schema.h"
#include "core/journal/operationkinds.h"
#include "core/journal/receipts.h"

#include <QSysInfo>

namespace tavelo {

namespace {

using Kind = WriteWatcher::Kind;

QVariant valueOf(const TableDef &table, const std::vector<QVariant> &row, QStringView field)
{
    const int index = table.fieldIndex(field);
    return index < 0 ? QVariant() : row[size_t(index)];
}

Money moneyOf(const TableDef &table, const std::vector<QVariant> &row, QStringView field)
{
    return Money::fromStored(valueOf(table, row, field).toDouble());
}

QString shown(const FieldDef &field, const QVariant &value)
{
    // Checks run in order: a secret field never shows its value, not even when empty. After that
    // come empty values, money, dates and booleans, and anything else becomes an excerpt.
    if (field.secret)
        return QStringLiteral("(caché)");
    if (!value.isValid() || value.isNull() || value.toString().isEmpty())
        return QStringLiteral("(vide)");
    if (field.format == formats::Money)
        return Money::fromStored(value.toDouble()).text();
    if (field.type == FieldType::DateTime)
        return formatDate(value.toDate());
    if (field.type == FieldType::Boolean)
        return value.toBool() ? QStringLiteral("oui") : QStringLiteral("non");
    return excerpt(value.toString());
}

QString caption(const FieldDef &field)
{
    return field.label.isEmpty() ? field.name.toString() : field.label.toString();
}

// Every field that changed, old value then new: what an owner reads an edit by.
QString changes(const TableDef &table, const std::vector<QVariant> &before,
                const std::vector<QVariant> &after)
{
    QStringList parts;
    for (size_t f = 0; f < table.fields.size(); ++f) {
        const FieldDef &field = table.fields[f];
        // Keys and unchanged fields are left out. A change reads as "Ville : A → B" with both
        // values rendered by shown(), while a secret field only reads as changed.
        if (field.isKey() || before[f] == after[f])
            continue;
        if (field.secret) {
            parts << QStringLiteral("%1 : changé").arg(caption(field));
            continue;
        }
        parts << QStringLiteral("%1 : %2 → %3")
                     .arg(caption(field), shown(field, before[f]), shown(field, after[f]));
    }
    return parts.join(QStringLiteral(" ; "));
}

QString describePayment(const TableDef &t, const std::vector<QVariant> &row)
{
    namespace P = fields::Paiement;
    // The first arg fills %1…%6 with the six texts. The integer then fills %7, and the last arg
    // fills %8…%10 with the three amounts.
    return QStringLiteral("%1 · %2 / %3 (%4) · du %5 au %6 · %7 séance(s) · Montant %8 · Versé %9 "
                          "· Reste %10")
        .arg(valueOf(t, row, P::NomPrenom).toString(), valueOf(t, row, P::Cours).toString(),
             valueOf(t, row, P::Matiere).toString(), valueOf(t, row, P::CodeBadge).toString(),
             formatDate(valueOf(t, row, P::DateDebut).toDate()),
             formatDate(valueOf(t, row, P::DateFin).toDate()))
        .arg(valueOf(t, row, P::NSession).toLongLong())
        .arg(moneyOf(t, row, P::Montant).text(), moneyOf(t, row, P::Verse).text(),
             moneyOf(t, row, P::Reste).text());
}

// Every named field of a row removed, so that the journal keeps what went.
QString describeRow(const TableDef &table, const std::vector<QVariant> &row)
{
    QStringList parts;
    for (size_t f = 0; f < table.fields.size(); ++f) {
        const FieldDef &field = table.fields[f];
        // Keys, secrets, blobs, unlabelled fields and empty values are left out of the detail.
        if (field.isKey() || field.secret || field.type == FieldType::Blob || field.label.isEmpty()
            || !row[f].isValid() || row[f].toString().isEmpty())
            continue;
        parts << QStringLiteral("%1 : %2").arg(caption(field), shown(field, row[f]));
    }
    return parts.join(QStringLiteral(" ; "));
}

struct Watched
{
    QStringView table;
    QStringView inserted;
    QStringView edited;
    QStringView deleted;
};

// What is journaled of which table; an empty kind is not.
const Watched *watchedOf(QStringView table)
{
    namespace K = operationkinds;
    // An empty kind turns that operation off for the table. Students, teachers and courses are
    // journaled only when deleted, and attendance only when corrected. Both course tables share
    // one deletion kind.
    static const Watched all[] = {
        {tables::Paiement, K::PaymentSaved, K::PaymentEdited, K::PaymentDeleted},
        {tables::Frais, K::ExpenseSaved, K::ExpenseEdited, K::ExpenseDeleted},
        {tables::Etudiant, {}, {}, K::StudentDeleted},
        {tables::PlanningCours, {}, {}, K::CourseDeleted},
        {tables::PlanningCoursEX, {}, {}, K::CourseDeleted},
        {tables::Professeurs, {}, {}, K::TeacherDeleted},
        {tables::Utilisateurs, K::AccountCreated, K::AccountEdited, K::AccountDeleted},
        {tables::Presences, {}, K::AttendanceCorrected, {}},
    };
    for (const Watched &w : all) {
        // Returns the table's first entry, or nullptr for a table not listed.
        if (w.table == table)
            return &w;
    }
    return nullptr;
}

QStringView kindOf(const Watched &w, Kind kind)
{
    switch (kind) {
    case Kind::Insert:
        return w.inserted;
    case Kind::Update:
        return w.edited;
    case Kind::Delete:
        return w.deleted;
    }
    return {};
}

} // namespace

QString deskName()
{
    return QSysInfo::machineHostName();
}

OperationJournal::OperationJournal(Store &store)
    : m_store(store)
{
    // Only the desk is set here. While m_author.account is empty, rows name the program itself.
    m_author.desk = deskName();
    m_store.setWatcher(this);
}

OperationJournal::~OperationJournal()
{
    // The watcher is cleared only while it is still this journal, so a watcher set since then
    // stays in place.
    if (m_store.watcher() == this)
        m_store.setWatcher(nullptr);
}

bool OperationJournal::watches(const TableDef &table, Kind kind) const
{
    // A desk that could not add the journal's tables (read-only) journals nothing.
    if (m_store.isReadOnly())
        return false;
    const Watched *w = watchedOf(table.name);
    // A write is watched when its table is listed and that write's kind is not empty.
    return w && !kindOf(*w, kind).isEmpty();
}

bool OperationJournal::addRow(Store &store, QStringView kind, const TableDef *table, qint64 key,
                              Money amount, const QString &detail, QString *error)
{
    namespace J = fields::JournalOperations;
    const TableDef &journal = *Schema::table(tables::JournalOperations);
    // One clock read serves both the date and the "HH:mm:ss" time text, so the two cannot
    // disagree.
    const QDateTime now = Clock::now();
    // One slot per journal field; fields not set below keep a default QVariant.
    std::vector<QVariant> row(journal.fields.size());
    const auto set = [&](QStringView field, const QVariant &value) {
        row[size_t(journal.fieldIndex(field))] = value;
    };
    set(J::Date, now.date());
    set(J::Heure, now.time().toString(QStringLiteral("HH:mm:ss")));
    // Before anyone logs in (the automatic backup at start), the program itself acts.
    set(J::Compte,
        m_author.account.isEmpty() ? QStringLiteral("(avant connexion)") : m_author.account);
    set(J::Poste, m_author.desk);
    set(J::Genre, kind.toString());
    // record() passes no table and may pass key 0. Those fields are then left unset.
    if (table)
        set(J::NomTable, table->name.toString());
    if (key)
        set(J::Cle, key);
    set(J::Montant, amount.toStored());
    set(J::Detail, detail);
    qint64 added = 0;
    return store.insert(journal, row, &added, error);
}

bool OperationJournal::paymentWritten(Store &store, const Write &w, QString *error)
{
    namespace P = fields::Paiement;
    namespace K = operationkinds;
    const TableDef &t = *w.table;
    switch (w.kind) {
    case Kind::Insert: {
        QString number;
        // The receipt is added first so its number can go into the detail. If adding it fails, no
        // journal row is written.
        if (!addReceipt(store, w.key, m_author, Clock::now(), &number, error))
            return false;
        // The journaled amount is what was paid (Verse), not Montant.
        return addRow(store, K::PaymentSaved, &t, w.key, moneyOf(t, w.after, P::Verse),
                      QStringLiteral("Reçu %1 · %2").arg(number, describePayment(t, w.after)),
                      error);
    }
    case Kind::Update: {
        const QString changed = changes(t, w.before, w.after);
        // An update that changes no non-key field writes nothing and leaves the receipt as it was.
        if (changed.isEmpty())
            return true;
        if (!markReceiptEdited(store, w.key, Clock::now(), error))
            return false;
        // The amount is the change in Verse: going from 1000 to 1500 journals 500. The detail
        // names the payer as before the edit.
        return addRow(store, K::PaymentEdited, &t, w.key,
                      moneyOf(t, w.after, P::Verse) - moneyOf(t, w.before, P::Verse),
                      QStringLiteral("%1 · %2").arg(
                          w.before[size_t(t.fieldIndex(P::NomPrenom))].toString(), changed),
                      error);
    }
    case Kind::Delete:
        // Removing a payment journals what had been paid as a negative amount.
        return addRow(store, K::PaymentDeleted, &t, w.key, Money() - moneyOf(t, w.before, P::Verse),
                      describePayment(t, w.before), error);
    }
    return true;
}

bool OperationJournal::written(Store &store, const std::vector<Write> &writes, QString *error)
{
    namespace E = fields::Frais;
    for (const Write &w : writes) {
        const TableDef &t = *w.table;
        // Payments always go to paymentWritten, whose own switch picks the kind.
        if (t.name == tables::Paiement) {
            if (!paymentWritten(store, w, error))
                return false;
            continue;
        }
        const Watched *watched = watchedOf(t.name);
        // Writes to unlisted tables, or of a kind that is not journaled, are skipped.
        const QStringView kind = watched ? kindOf(*watched, w.kind) : QStringView();
        if (kind.isEmpty())
            continue;
        Money amount;
        QString detail;
        switch (w.kind) {
        case Kind::Insert:
            detail = describeRow(t, w.after);
            if (t.name == tables::Frais)
                amount = moneyOf(t, w.after, E::Montant);
            break;
        case Kind::Update:
            detail = changes(t, w.before, w.after);
            // This continue moves on to the next write: an update that changes no non-key field is
            // not journaled.
            if (detail.isEmpty())
                continue;
            if (t.name == tables::Presences) {
                namespace M = fields::Presences;
                // An attendance correction is prefixed with the student, class and date as they
                // were before the edit.
                detail = QStringLiteral("%1 · %2 · %3 · %4")
                             .arg(valueOf(t, w.before, M::Etudiant).toString(),
                                  valueOf(t, w.before, M::Classe).toString(),
                                  formatDate(valueOf(t, w.before, M::Date).toDate()), detail);
            }
            // Expense edits journal the difference, which is positive when the amount grew.
            if (t.name == tables::Frais)
                amount = moneyOf(t, w.after, E::Montant) - moneyOf(t, w.before, E::Montant);
            break;
        case Kind::Delete:
            detail = describeRow(t, w.before);
            if (t.name == tables::Frais)
                amount = Money() - moneyOf(t, w.before, E::Montant);
            break;
        }
        // The first failed row stops the loop and returns its error. Rows for earlier writes have
        // already been inserted.
        if (!addRow(store, kind, &t, w.key, amount, detail, error))
            return false;
    }
    return true;
}

Outcome OperationJournal::record(QStringView kind, const QString &detail, qint64 key, Money amount)
{
    QString error;
    // Checked first, so a read-only desk or a store without the journal table is refused before
    // any transaction starts.
    if (m_store.isReadOnly() || !m_store.hasTable(tables::JournalOperations))
        return Outcome::refused(QStringLiteral("Le journal des opérations n'est pas disponible "
                                               "sur ce poste."));
    Store::Transaction transaction(m_store);
    // The steps short-circuit: a failed start skips addRow, and a failed addRow skips commit. The
    // error of whichever step failed is returned.
    if (!transaction.start(&error) || !addRow(m_store, kind, nullptr, key, amount, detail, &error)
        || !transaction.commit(&error))
        return Outcome::failed(error);
    return Outcome::done();
}

} // namespace tavelo
