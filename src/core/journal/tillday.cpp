/*
 * Sums one day's money rows of the journal per account and loads the result into an in-memory
 * table for display. computeTillDay walks the day's rows: add files each amount by its kind,
 * addLine folds each account into the total, and the lines are then sorted by account name.
 * TillView::show rebuilds its table's columns from a TillDay, replacing whatever it showed before.
 */
#include "core/journal/tillday.h"

#include "core/data/column.h"
#include "core/data/fields.h"
#include "core/data/schema.h"
#include "core/data/table.h"
#include "core/journal/operationkinds.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>
#include <map>

namespace tavelo {

namespace {

namespace J = fields::JournalOperations;
namespace T = tillfields;

void add(TillLine &line, QStringView kind, Money amount)
{
    // Only a saved payment raises the payment count. Edited and deleted payments add their amount,
    // as the journal row holds it, to corrections.
    if (kind == operationkinds::PaymentSaved) {
        ++line.payments;
        line.saved += amount;
    } else if (operationkinds::isTaking(kind)) {
        line.corrections += amount;
    } else if (operationkinds::isExpense(kind)) {
        line.expenses += amount;
    }
}

void addLine(TillLine &total, const TillLine &line)
{
    total.payments += line.payments;
    total.saved += line.saved;
    total.corrections += line.corrections;
    total.expenses += line.expenses;
}

FieldDef moneyField(QStringView name, QStringView label)
{
    return {name, FieldType::Float, 0, label, formats::Money};
}

} // namespace

TillDay computeTillDay(const Table &journal, const QDate &day)
{
    TillDay till;
    till.day = day;
    const int accountField = journal.fieldIndex(J::Compte);
    const int kindField = journal.fieldIndex(J::Genre);
    const int amountField = journal.fieldIndex(J::Montant);
    std::map<QString, TillLine> byAccount;
    // A from and an until on the same date keep just that day's rows.
    journal.visit(where::from(J::Date, day) && where::until(J::Date, day), [&](const RowRef &row) {
        const QString kind = row.value(kindField).toString();
        // Rows of other kinds, such as logins or removals, are skipped, so an account with only
        // those gets no line.
        if (!operationkinds::isTaking(kind) && !operationkinds::isExpense(kind))
            return true;
        const QString account = row.value(accountField).toString();
        // Keyed by exact account text, so two spellings that differ only in case make two lines.
        TillLine &line = byAccount[account];
        line.account = account;
        add(line, kind, Money::fromStored(row.value(amountField)));
        return true;
    });
    // The total is summed before the sort; order does not change sums.
    for (auto &[account, line] : byAccount) {
        addLine(till.total, line);
        till.lines.push_back(std::move(line));
    }
    // French collation with case ignored, so accented and lowercase names sort beside their plain
    // forms rather than by code point.
    QCollator collator(QLocale(QLocale::French));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(till.lines.begin(), till.lines.end(), [&](const TillLine &a, const TillLine &b) {
        return collator.compare(a.account, b.account) < 0;
    });
    // Set after the sums because addLine never touches the account.
    till.total.account = QStringLiteral("TOTAL");
    return till;
}

const TableDef &tillDayTable()
{
    // Built once, on the first call, and shared by every caller.
    static const TableDef table{TillDayTableName,
                                {{T::Code, FieldType::AutoIncrement, 0, u"N°", {}, true},
                                 {T::Compte, FieldType::Text, 100, u"COMPTE", {}, false},
                                 {T::Paiements, FieldType::Integer, 0, u"PAIEMENTS", {}, false},
                                 moneyField(T::Encaisse, u"ENCAISSÉ"),
                                 moneyField(T::Corrections, u"CORRECTIONS"),
                                 moneyField(T::Recettes, u"RECETTES"),
                                 moneyField(T::Depenses, u"DÉPENSES"),
                                 moneyField(T::Solde, u"SOLDE")}};
    return table;
}

TillView::TillView(Store &store)
    : m_table(std::make_unique<Table>(store, tillDayTable()))
{
    // Starts from an empty day, so the table has its columns and no rows before the first real
    // show.
    show(TillDay());
}

TillView::~TillView() = default;

void TillView::show(const TillDay &day)
{
    const TableDef &def = tillDayTable();
    std::vector<Column> columns;
    for (const FieldDef &f : def.fields)
        columns.emplace_back(f.type);
    const auto column = [&](QStringView field) -> Column & {
        return columns[size_t(def.fieldIndex(field))];
    };
    // Codes count 1, 2, … in line order, so they follow the alphabetical order rather than any
    // stored key.
    qint64 key = 0;
    for (const TillLine &line : day.lines) {
        column(T::Code).appendInteger(++key);
        column(T::Compte).append(line.account);
        column(T::Paiements).appendInteger(line.payments);
        // Money goes in as its stored floating value, matching the Float fields.
        column(T::Encaisse).appendReal(line.saved.toStored());
        column(T::Corrections).appendReal(line.corrections.toStored());
        // Recettes and Solde are derived here: saved 100 with corrections −20 gives takings 80,
        // and with expenses 30 a balance of 50.
        column(T::Recettes).appendReal(line.takings().toStored());
        column(T::Depenses).appendReal(line.expenses.toStored());
        column(T::Solde).appendReal(line.balance().toStored());
    }
    // The total line is not one of the table's rows.
    m_table->adopt(std::move(columns));
}

} // namespace tavelo
