/*
 * Turns a finance report into an in-memory table for printing. financeTable() gives its fixed
 * shape: a running number, two text columns and three money columns. FinanceView owns a Table over
 * that shape. Each show() builds fresh columns from the report's lines and hands them over in one
 * adopt, so the table holds only the last report shown.
 */
#include "core/finance/financeview.h"

#include "core/data/column.h"
#include "core/data/formats.h"
#include "core/data/listcolumns.h"
#include "core/data/table.h"
#include "core/finance/financereport.h"

#include <iterator>

namespace tavelo {

namespace F = fields::Finances;

const TableDef &financeTable()
{
    // The three amount fields differ only by name: each is a float in the money format under the
    // same heading.
    const auto money = [](QStringView name) {
        return FieldDef{name, FieldType::Float, 0, u"MONTANT", formats::Money, false};
    };
    static const TableDef table{FinanceTableName,
                                {{F::Code, FieldType::AutoIncrement, 0, u"N°", {}, true},
                                 {F::Libelle, FieldType::Text, 255, u"LIBELLÉ", {}, false},
                                 {F::Detail, FieldType::Text, 255, u"DÉTAIL", {}, false},
                                 money(F::Montant1),
                                 money(F::Montant2),
                                 money(F::Montant3)}};
    return table;
}

FinanceView::FinanceView(Store &store)
    : m_table(std::make_unique<Table>(store, financeTable()))
{
    // Showing an empty report at once gives the table its columns before any real report arrives.
    show(FinanceReport());
}

FinanceView::~FinanceView() = default;

void FinanceView::show(const FinanceReport &report)
{
    const TableDef &def = financeTable();
    std::vector<Column> columns = listColumns(def, report.lines.size());
    const auto column = [&](QStringView field) -> Column & {
        return columns[size_t(def.fieldIndex(field))];
    };
    const QStringView texts[] = {F::Libelle, F::Detail};
    const QStringView amounts[] = {F::Montant1, F::Montant2, F::Montant3};
    qint64 key = 0;
    // Lines are numbered from 1 in report order. Texts beyond the second and amounts beyond the
    // third are dropped, and missing ones are left null. A line with one text and one amount fills
    // Libellé and Montant1, with Détail, Montant2 and Montant3 null.
    for (const FinanceLine &line : report.lines) {
        column(F::Code).appendInteger(++key);
        for (size_t i = 0; i < std::size(texts); ++i) {
            if (i < size_t(line.texts.size()))
                column(texts[i]).append(line.texts[qsizetype(i)]);
            else
                column(texts[i]).appendNull();
        }
        for (size_t i = 0; i < std::size(amounts); ++i) {
            if (i < line.amounts.size())
                column(amounts[i]).appendReal(line.amounts[i].toStored());
            else
                column(amounts[i]).appendNull();
        }
    }
    m_table->adopt(std::move(columns));
}

} // namespace tavelo
