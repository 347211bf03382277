/*
 * Resolves a table name a report may use. It tries the stored schema first and then each computed
 * table in a fixed order, so a schema table wins over a computed one of the same name; it gives
 * null when none matches.
 */
#include "core/reports/reporttables.h"

#include "core/attendance/attendanceviews.h"
#include "core/data/schema.h"
#include "core/debts/debtviews.h"
#include "core/finance/financeview.h"
#include "core/journal/tillday.h"

namespace tavelo {

const TableDef *reportTable(QStringView name)
{
    if (const TableDef *def = Schema::table(name))
        return def;
    if (name == TillDayTableName)
        return &tillDayTable();
    if (const TableDef *def = attendance::attendanceViewTable(name))
        return def;
    if (name == FinanceTableName)
        return &financeTable();
    return viewTable(name);
}

} // namespace tavelo
