/*
 * Converts each named value with toFieldValue into its place in schema order, and keeps only the
 * first failure, prefixed with the field's name, as the error.
 */
#include "core/data/rowbuilder.h"

#include "core/data/fieldvalue.h"

namespace tavelo {

RowBuilder::RowBuilder(const TableDef &def)
    : m_def(def)
    , m_values(def.fields.size())
{
}

void RowBuilder::set(QStringView field, const QVariant &value)
{
    const int index = m_def.fieldIndex(field);
    // An unknown field is ignored. Once an error is kept, every later set does nothing.
    if (index < 0 || !m_error.isEmpty())
        return;
    QString why;
    if (!toFieldValue(m_def.fields[size_t(index)], value, &m_values[size_t(index)], &why))
        m_error = QStringLiteral("%1 : %2").arg(field.toString(), why);
}

} // namespace tavelo
