/*
 * Gives a report list its rows in one of two ways. With no condition it reads the open table
 * directly by row number. With a condition it runs the filled-in filter once in the constructor
 * and keeps each matching row's column values. The same column-to-field indices serve both paths.
 */
#include "reportrows.h"

#include "core/data/table.h"

namespace tavelo {

ListRows::ListRows(const ReportBlock &block, const ReportSources &sources)
{
    m_table = sources.table ? sources.table(block.table) : nullptr;
    if (!m_table)
        return;
    for (const ReportColumn &c : block.columns)
        m_fields.push_back(m_table->fieldIndex(c.field));
    if (block.where.isEmpty())
        return;
    // Set before the visit, so count and value read the kept rows even when the filter matches
    // nothing, which gives a count of 0.
    m_found = true;
    const QString where = fillReportFilter(block.where, sources);
    m_table->visit(where, [this](const RowRef &row) {
        std::vector<QVariant> values;
        for (int f : m_fields)
            values.push_back(row.value(f));
        m_rows.push_back(std::move(values));
        return true;
    });
}

qint64 ListRows::count() const
{
    if (!m_table)
        return 0;
    return m_found ? qint64(m_rows.size()) : m_table->RecordCount();
}

QVariant ListRows::value(qint64 row, size_t column) const
{
    return m_found ? m_rows[size_t(row)][column] : m_table->valueAt(int(row), m_fields[column]);
}

const FieldDef &ListRows::field(size_t column) const
{
    return m_table->def().fields[size_t(m_fields[column])];
}

bool isNumericField(const FieldDef &f)
{
    return f.type == FieldType::Float || f.type == FieldType::Integer || !f.format.isEmpty();
}

} // namespace tavelo
