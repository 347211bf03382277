#include "yearlist.h"

#include "core/data/fields.h"
#include "core/data/table.h"

namespace tavelo {

bool appendCurrentYear(Table &years, const QDate &today)
{
    const QString current = today.toString(QStringLiteral("dd/MM/yyyy")).mid(6, 4);
    // The last row of the whole table, whatever another screen left filtered.
    years.ClearFilter();
    years.Last();
    const QString last = years.RecordCount() > 0 ? years.text(fields::Annee::Annee) : QString();
    if (QString::compare(last, current, Qt::CaseSensitive) >= 0)
        return true;
    years.Last();
    years.Append();
    years.setValue(fields::Annee::Annee, current);
    return years.Post();
}

} // namespace tavelo
