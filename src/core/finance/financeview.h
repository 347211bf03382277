#pragma once

#include "core/data/schema.h"

#include <memory>

namespace tavelo {

class Store;
class Table;
struct FinanceReport;

// A finance report in the shape of a table, for the report engine to print: never written to
// the file. Its text columns go to `Libellé` and `Détail`, its amounts to `Montant1`… in the
// report's order.
inline constexpr QStringView FinanceTableName = u"Finances";

namespace fields::Finances {
inline constexpr QStringView Code = u"Code";
inline constexpr QStringView Libelle = u"Libellé";
inline constexpr QStringView Detail = u"Détail";
inline constexpr QStringView Montant1 = u"Montant1";
inline constexpr QStringView Montant2 = u"Montant2";
inline constexpr QStringView Montant3 = u"Montant3";
} // namespace fields::Finances

const TableDef &financeTable();

class FinanceView
{
public:
    explicit FinanceView(Store &store);
    ~FinanceView();
    FinanceView(const FinanceView &) = delete;
    FinanceView &operator=(const FinanceView &) = delete;

    Table &table() { return *m_table; }
    // The report's lines, without its total: the printed definition adds its own.
    void show(const FinanceReport &report);

private:
    std::unique_ptr<Table> m_table;
};

} // namespace tavelo
