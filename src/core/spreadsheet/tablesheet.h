#pragma once

#include "core/spreadsheet/sheetsource.h"

#include <QObject>
#include <vector>

namespace tavelo {

class Table;
class TableModel;

// The rows an open table shows, in the order it shows them, read straight from its columns:
// neither its filter, its sort nor its current row moves.
class TableSheet final : public SheetSource
{
public:
    struct Field
    {
        int index = -1; // in the table's schema
        QString title;
    };

    TableSheet(const Table &table, std::vector<Field> fields);
    // The columns `model` shows, in `columns` order (model columns); the titles are its headers.
    TableSheet(const TableModel &model, const std::vector<int> &columns);
    // Every field a file of the table holds, under its name, blobs and secrets left out: what
    // the command line writes.
    static std::vector<Field> everyField(const Table &table);

    const std::vector<SheetColumn> &columns() const override { return m_columns; }
    qint64 rowCount() const override { return m_rowCount; }
    void readRow(qint64 position, std::vector<SheetCell> &cells) const override;
    bool unchanged() const override { return !m_changed; }

private:
    void follow();

    const Table &m_table;
    std::vector<int> m_fields;
    std::vector<SheetColumn> m_columns;
    // Read where the table shows them: the writer stops as soon as they change.
    qint64 m_rowCount = 0;
    bool m_changed = false;
    QObject m_watch; // lives as long as the signals it follows
};

} // namespace tavelo
