#include "core/reports/reporttables.h"

#include "core/data/schema.h"
#include "core/debts/debtviews.h"

namespace tavelo {

const TableDef *reportTable(QStringView name)
{
    if (const TableDef *def = Schema::table(name))
        return def;
    return viewTable(name);
}

} // namespace tavelo
