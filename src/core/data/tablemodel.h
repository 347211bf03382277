#pragma once

#include <QAbstractTableModel>
#include <vector>

namespace tavelo {

class Table;

// A grid's view of an open table: its visible rows, its shown fields with their labels and
// display formats. Follows every change of the table at once.
class TableModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit TableModel(Table &table, QObject *parent = nullptr);
    Q_DISABLE_COPY_MOVE(TableModel)

    Table &table() const { return m_table; }
    // Schema field index of a grid column, and back (-1 when not shown).
    int fieldAt(int column) const { return m_columns[size_t(column)]; }
    int columnOf(int field) const;
    void setFieldVisible(QStringView field, bool visible);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    void rebuildColumns();

    Table &m_table;
    std::vector<uint8_t> m_shown; // per schema field
    std::vector<int> m_columns;
};

} // namespace tavelo
