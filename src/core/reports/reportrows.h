#pragma once

#include "reportdefinition.h"
#include "reporttext.h"

#include <QVariant>
#include <vector>

namespace tavelo {

class Table;
struct FieldDef;

// The rows of one list: as the screen shows them, or found by a look-up and kept as values
// (a look-up finds a student's few courses, never a whole school).
class ListRows
{
public:
    ListRows(const ReportBlock &block, const ReportSources &sources);

    qint64 count() const;
    QVariant value(qint64 row, size_t column) const;
    const FieldDef &field(size_t column) const;

private:
    Table *m_table = nullptr;
    std::vector<int> m_fields;
    bool m_found = false;
    std::vector<std::vector<QVariant>> m_rows;
};

// A field shown right-aligned in lists: numbers and formatted values.
bool isNumericField(const FieldDef &f);

} // namespace tavelo
