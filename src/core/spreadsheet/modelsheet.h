#pragma once

#include "core/spreadsheet/sheetsource.h"

#include <QObject>
#include <vector>

class QAbstractItemModel;

namespace tavelo {

// The rows of any list model, as its view shows them: a list a rule computed (debtors, a
// report's figures). Column kinds come from ColumnKindRole, else from the first values.
class ModelSheet final : public SheetSource
{
public:
    // `columns` are model columns in the order to write them.
    ModelSheet(const QAbstractItemModel &model, const std::vector<int> &columns);

    const std::vector<SheetColumn> &columns() const override { return m_columns; }
    qint64 rowCount() const override;
    void readRow(qint64 position, std::vector<SheetCell> &cells) const override;
    bool unchanged() const override { return !m_changed; }

private:
    ColumnKind judgedKind(int column) const;

    const QAbstractItemModel &m_model;
    std::vector<int> m_modelColumns;
    std::vector<SheetColumn> m_columns;
    bool m_changed = false;
    QObject m_watch;
};

} // namespace tavelo
