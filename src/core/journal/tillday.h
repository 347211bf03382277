#pragma once

#include "core/data/money.h"

#include <QDate>
#include <QString>
#include <QStringView>
#include <memory>
#include <vector>

namespace tavelo {

// The day's lines as a table shaped for the grid and the printed report; never stored.
inline constexpr QStringView TillDayTableName = u"CaisseDuJour";
namespace tillfields {
inline constexpr QStringView Code = u"Code";
inline constexpr QStringView Compte = u"Compte";
inline constexpr QStringView Paiements = u"Paiements";
inline constexpr QStringView Encaisse = u"Encaissé";
inline constexpr QStringView Corrections = u"Corrections";
inline constexpr QStringView Recettes = u"Recettes";
inline constexpr QStringView Depenses = u"Dépenses";
inline constexpr QStringView Solde = u"Solde";
} // namespace tillfields

class Store;
class Table;
struct TableDef;

// One account's money of a day, as the journal recorded it.
struct TillLine
{
    QString account;
    int payments = 0; // payments saved
    Money saved; // handed over for the payments saved
    Money corrections; // payments edited (new paid less old) and deleted (less what was paid)
    Money expenses; // paid out: expenses saved, edited and deleted

    Money takings() const { return saved + corrections; }
    // What the drawer should hold of that account's day.
    Money balance() const { return takings() - expenses; }
};

// "Caisse du jour": the day's money per account, accounts in alphabetical order, and all of it.
struct TillDay
{
    QDate day;
    std::vector<TillLine> lines;
    TillLine total;
};

// Reads the journal's rows of `day` without moving its filter, sort or current row. Accounts
// with no money that day have no line.
TillDay computeTillDay(const Table &journal, const QDate &day);

const TableDef &tillDayTable();

class TillView
{
public:
    explicit TillView(Store &store);
    ~TillView();
    TillView(const TillView &) = delete;
    TillView &operator=(const TillView &) = delete;

    Table &table() { return *m_table; }
    void show(const TillDay &day);

private:
    std::unique_ptr<Table> m_table;
};

} // namespace tavelo
