#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>

namespace tavelo {

class Table;

// What the fields of a report's texts are filled in from: the open tables as the screens left
// them, and the values the screen hands the report.
struct ReportSources
{
    std::function<Table *(QStringView)> table;
    QVariantMap values;
};

// Fills in a text's fields; a field whose row or value is missing gives an empty text.
QString fillReportText(const QString &text, const ReportSources &sources);
// The same for a row condition ("où"): fields give their stored values, not their display (a
// teacher's key, not "PRF0012"), with quotes doubled so a name cannot end the quoted text.
QString fillReportFilter(const QString &text, const ReportSources &sources);

// Checks the fields a text names against the schema; false with the fault in French.
bool checkReportText(const QString &text, QString *error);

// Adds the tables a text names to `tables` (once each).
void tablesNamedIn(const QString &text, QStringList &tables);

// A handed value as a report shows it: a date as dd/mm/yyyy, an amount "###,#0.00 DA".
QString formatHandedValue(const QVariant &value);

} // namespace tavelo
