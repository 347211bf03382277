/*
 * Defines the shapes of the two computed lists, `Débiteurs` and `RelevéCompte`, and fills tables
 * of those shapes from computed rows. `viewTables` builds both definitions once, so the pointers
 * `viewTable` hands out stay valid for the whole program. A `DebtView` owns a `Table` made on a
 * store from one definition and starts it with empty columns. Each `show` call then builds fresh
 * columns in definition order and swaps them in whole.
 */
#include "core/debts/debtviews.h"

#include "core/data/listcolumns.h"
#include "core/data/table.h"
#include "core/debts/accountstatement.h"
#include "core/debts/debtorlist.h"

namespace tavelo {

namespace {

// Texts as long as the fields they are copied from; the key is the row's, never shown.
FieldDef field(QStringView name, FieldType type, QStringView label, int size = 0)
{
    // Float fields are the money fields of these lists and take the money format; every other type
    // gets none. The last member is set only for the AutoIncrement key.
    const bool money = type == FieldType::Float;
    return {name,
            type,
            size,
            label,
            money ? formats::Money : QStringView(),
            type == FieldType::AutoIncrement};
}

const std::vector<TableDef> &viewTables()
{
    namespace D = fields::Debiteurs;
    namespace R = fields::ReleveCompte;
    using T = FieldType;
    // A function-local static: built on first use, never rebuilt, so the addresses of its entries
    // stay fixed.
    static const std::vector<TableDef> tables = {
        {views::Debiteurs,
         {field(D::Code, T::AutoIncrement, u"N° Badge"),
          field(D::NomPrenom, T::Text, u"ÉTUDIANT", 255),
          field(D::NiveauScolaire, T::Text, u"NIVEAU SCOLAIRE", 100),
          field(D::Classe, T::Text, u"CLASSE", 255),
          field(D::Telephone, T::Text, u"TÉLÉPHONE", 100), field(D::Reste, T::Float, u"RESTE"),
          field(D::DateImpaye, T::DateTime, u"IMPAYÉ DEPUIS"),
          field(D::NImpayes, T::Integer, u"IMPAYÉS")}},
        {views::ReleveCompte,
         {{R::Code, T::AutoIncrement, 0, u"CODE PAM.", formats::Payment, false},
          field(R::DatePaiement, T::DateTime, u"DATE"),
          field(R::Cours, T::Text, u"COURS", 100),
          field(R::Matiere, T::Text, u"MATIERE", 100),
          field(R::CodeBadge, T::Text, u"CLASSE", 60),
          field(R::DateDebut, T::DateTime, u"DU"),
          field(R::DateFin, T::DateTime, u"AU"),
          field(R::NSession, T::Integer, u"SÉANCES"),
          field(R::Montant, T::Float, u"MONTANT"),
          field(R::Verse, T::Float, u"VERSÉ"),
          field(R::Reste, T::Float, u"RESTE"),
          field(R::Solde, T::Float, u"DOIT ENCORE")}},
    };
    return tables;
}

} // namespace

const TableDef *viewTable(QStringView name)
{
    // Exact name comparison; any name other than the two list names gives null.
    for (const TableDef &t : viewTables()) {
        if (t.name == name)
            return &t;
    }
    return nullptr;
}

// `viewTable` is dereferenced at once, so `name` must be one of the two list names; adopting
// zero-length columns leaves the table empty but shaped.
DebtView::DebtView(Store &store, QStringView name)
    : m_table(std::make_unique<Table>(store, *viewTable(name)))
{
    m_table->adopt(listColumns(m_table->def(), 0));
}

DebtView::~DebtView() = default;

void DebtView::show(const std::vector<Debtor> &debtors)
{
    // The column indexes are positions in the `Débiteurs` definition (0 the key, 5 the rest, 7 the
    // count), so reordering that definition means reordering these lines.
    std::vector<Column> c = listColumns(m_table->def(), debtors.size());
    for (const Debtor &d : debtors) {
        c[0].appendInteger(d.studentKey);
        c[1].append(d.name);
        c[2].append(d.level);
        c[3].append(d.classes);
        c[4].append(d.telephone);
        c[5].appendReal(d.owed.toStored());
        appendDate(c[6], d.oldestUnpaid);
        c[7].appendInteger(d.unpaid);
    }
    // The sort is read before the new columns are adopted and set again after, so the clerk's
    // chosen order carries over to the new rows.
    const QString sort = m_table->sortText();
    m_table->adopt(std::move(c));
    if (!sort.isEmpty())
        m_table->SetSort(sort);
}

void DebtView::show(const std::vector<StatementLine> &lines)
{
    std::vector<Column> c = listColumns(m_table->def(), lines.size());
    for (const StatementLine &l : lines) {
        c[0].appendInteger(l.paymentKey);
        appendDate(c[1], l.paidOn);
        c[2].append(l.course);
        c[3].append(l.subject);
        c[4].append(l.classCode);
        appendDate(c[5], l.start);
        appendDate(c[6], l.end);
        c[7].appendInteger(l.sessions);
        c[8].appendReal(l.amount.toStored());
        c[9].appendReal(l.paid.toStored());
        c[10].appendReal(l.remaining.toStored());
        c[11].appendReal(l.balance.toStored());
    }
    // Unlike the debtor list, no sort text is read or set again here.
    m_table->adopt(std::move(c));
}

} // namespace tavelo
