/*
 * Presents a Table to Qt views as a flat table model. Its rows are the table's visible records,
 * and its columns are the schema fields now shown. m_shown holds one 0/1 flag per schema field and
 * is flattened into m_columns, the field index of each grid column in schema order. The
 * constructor forwards the Table's reset, insert, remove and change signals to the matching model
 * notifications, so the Table must emit each about-to signal before it changes its rows and the
 * matching done signal after. Showing or hiding a field wraps the rebuild of m_columns in column
 * insert or remove notifications.
 */
#include "tablemodel.h"

#include "formats.h"
#include "table.h"

namespace tavelo {

TableModel::TableModel(Table &table, QObject *parent)
    : QAbstractTableModel(parent)
    , m_table(table)
{
    // A field's initial visibility comes from its hidden flag.
    for (const FieldDef &f : table.def().fields)
        m_shown.push_back(f.hidden ? 0 : 1);
    rebuildColumns();
    connect(&table, &Table::aboutToReset, this, &TableModel::beginResetModel);
    connect(&table, &Table::reset, this, &TableModel::endResetModel);
    // The Table reports positions in its visible order, and they are used directly as top-level
    // model rows.
    connect(&table, &Table::aboutToInsertRows, this,
            [this](int first, int last) { beginInsertRows({}, first, last); });
    connect(&table, &Table::rowsInserted, this, &TableModel::endInsertRows);
    connect(&table, &Table::aboutToRemoveRow, this,
            [this](int position) { beginRemoveRows({}, position, position); });
    connect(&table, &Table::rowRemoved, this, &TableModel::endRemoveRows);
    // The whole row is marked changed; this is skipped with no columns shown, since columnCount()
    // - 1 would be -1.
    connect(&table, &Table::rowChanged, this, [this](int position) {
        if (!m_columns.empty())
            Q_EMIT dataChanged(index(position, 0), index(position, columnCount() - 1));
    });
}

void TableModel::rebuildColumns()
{
    m_columns.clear();
    for (size_t f = 0; f < m_shown.size(); ++f) {
        if (m_shown[f])
            m_columns.push_back(int(f));
    }
}

// Linear search; returns -1 for a hidden field.
int TableModel::columnOf(int field) const
{
    for (size_t c = 0; c < m_columns.size(); ++c) {
        if (m_columns[c] == field)
            return int(c);
    }
    return -1;
}

void TableModel::setFieldVisible(QStringView field, bool visible)
{
    const int f = m_table.fieldIndex(field);
    // Unknown fields and unchanged visibility return before any notification, so begin and end
    // calls stay paired.
    if (f < 0 || bool(m_shown[size_t(f)]) == visible)
        return;
    // Columns keep schema order whichever are shown.
    int position = 0;
    // The position is the number of shown fields before f. Example: with fields 0 and 2 shown,
    // showing field 3 inserts at column 2.
    for (int i = 0; i < f; ++i)
        position += m_shown[size_t(i)];
    if (visible) {
        // m_columns changes only between begin and end, so views see the old layout before and the
        // new one after.
        beginInsertColumns({}, position, position);
        m_shown[size_t(f)] = 1;
        rebuildColumns();
        endInsertColumns();
    } else {
        beginRemoveColumns({}, position, position);
        m_shown[size_t(f)] = 0;
        rebuildColumns();
        endRemoveColumns();
    }
}

int TableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_table.RecordCount();
}

int TableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant TableModel::data(const QModelIndex &index, int role) const
{
    // checkIndex rejects out-of-range and child indexes before m_columns is indexed.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const int field = m_columns[size_t(index.column())];
    const FieldDef &def = m_table.def().fields[size_t(field)];
    switch (role) {
    case Qt::DisplayRole:
        // Display text is formatted from the field definition; EditRole below gives the raw stored
        // value.
        return formatForDisplay(def, m_table.valueAt(index.row(), field));
    case Qt::EditRole:
        return m_table.valueAt(index.row(), field);
    case Qt::TextAlignmentRole:
        // Floats, and numeric fields without a format string, align right; everything else aligns
        // left.
        if (def.type == FieldType::Float || (def.isNumeric() && def.format.isEmpty()))
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers, other roles and out-of-range sections fall back to the base class.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0
        || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    const FieldDef &def = m_table.def().fields[size_t(m_columns[size_t(section)])];
    // The label is preferred; the name is used when the label is empty.
    return def.label.isEmpty() ? def.name.toString() : def.label.toString();
}

} // namespace tavelo
