#pragma once

#include "core/data/schema.h"

#include <QString>
#include <QStringView>
#include <QVariant>
#include <vector>

namespace tavelo {

// One row of a table in schema order, each value turned into its field's type, for the writes
// that the store makes in one transaction. The first value that does not fit is kept as the
// error, in French, and the rest are ignored.
class RowBuilder
{
public:
    explicit RowBuilder(const TableDef &def);
    void set(QStringView field, const QVariant &value);
    const std::vector<QVariant> &values() const { return m_values; }
    QString error() const { return m_error; }

private:
    const TableDef &m_def;
    std::vector<QVariant> m_values;
    QString m_error;
};

} // namespace tavelo
