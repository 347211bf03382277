/*
 * TableSheet serves a Table's shown rows to the spreadsheet writer as a SheetSource. The
 * constructors fix, once, which schema fields are read and under what titles, take the row count,
 * and connect the table's row signals to a flag that unchanged() reports. readRow then maps a
 * shown position to a stored row and turns each raw value into a cell by the column's field type.
 * The flag is only ever set, never cleared, so any change after construction keeps the sheet
 * marked changed.
 */
#include "core/spreadsheet/tablesheet.h"

#include "core/data/money.h"
#include "core/data/table.h"
#include "core/data/tablemodel.h"

namespace tavelo {

TableSheet::TableSheet(const Table &table, std::vector<Field> fields)
    : m_table(table)
{
    for (const Field &f : fields) {
        // Each index must be a position in the schema's field list; the definition and the title
        // together make the sheet column.
        const FieldDef &def = table.def().fields[size_t(f.index)];
        m_fields.push_back(f.index);
        m_columns.push_back(sheetColumnOf(def, f.title));
    }
    // Counted once. Later inserts or removals are not recounted; they set m_changed through
    // follow().
    m_rowCount = table.RecordCount();
    follow();
}

namespace {

std::vector<TableSheet::Field> shownFields(const TableModel &model, const std::vector<int> &columns)
{
    std::vector<TableSheet::Field> fields;
    for (const int c : columns)
        fields.push_back({model.fieldAt(c), model.headerData(c, Qt::Horizontal).toString()});
    return fields;
}

} // namespace

TableSheet::TableSheet(const TableModel &model, const std::vector<int> &columns)
    : TableSheet(model.table(), shownFields(model, columns))
{
}

std::vector<TableSheet::Field> TableSheet::everyField(const Table &table)
{
    std::vector<Field> fields;
    const auto &defs = table.def().fields;
    for (size_t f = 0; f < defs.size(); ++f) {
        // Blob and secret fields are skipped, so their indexes never reach readRow.
        if (defs[f].type != FieldType::Blob && !defs[f].secret)
            fields.push_back({int(f), defs[f].name.toString()});
    }
    return fields;
}

void TableSheet::follow()
{
    // Any change of the shown rows, even one that keeps their count, leaves positions that no
    // longer name the same rows.
    auto changed = [this] {
        m_changed = true;
    };
    // m_watch is the context object: when the sheet is destroyed, Qt drops these connections, so
    // the lambda capturing this never runs afterwards.
    QObject::connect(&m_table, &Table::aboutToReset, &m_watch, changed);
    QObject::connect(&m_table, &Table::aboutToInsertRows, &m_watch, changed);
    QObject::connect(&m_table, &Table::aboutToRemoveRow, &m_watch, changed);
    QObject::connect(&m_table, &Table::rowChanged, &m_watch, changed);
}

void TableSheet::readRow(qint64 position, std::vector<SheetCell> &cells) const
{
    // The position counts in shown order. rowIndexAt gives the stored row that the columns are
    // read at.
    const size_t row = m_table.rowIndexAt(int(position));
    // Resizing the caller's vector lets one buffer serve every row.
    cells.resize(m_fields.size());
    for (size_t c = 0; c < m_fields.size(); ++c) {
        SheetCell &cell = cells[c];
        const Column &column = m_table.column(m_fields[c]);
        const RawValue v = column.raw(row);
        // Null gives an empty cell whatever the field type, before the type is looked at.
        if (v.null) {
            cell.setEmpty();
            continue;
        }
        switch (column.type()) {
        case FieldType::AutoIncrement:
        case FieldType::Integer:
            // Exact as a double for magnitudes up to 2^53.
            cell.setNumber(double(v.integer));
            break;
        case FieldType::Boolean:
            // Any nonzero value counts as true.
            cell.setText(v.integer != 0 ? "OUI" : "NON");
            break;
        case FieldType::Float:
            // Money to the centime, as every total of the program counts it.
            cell.setNumber(m_columns[c].kind == ColumnKind::Money
                               ? double(Money::fromStored(v.real).centimes()) / 100.0
                               : v.real);
            break;
        case FieldType::DateTime:
            cell.setDate(v.day);
            break;
        case FieldType::Text:
        case FieldType::Memo:
            cell.setText(v.bytes);
            break;
        case FieldType::Blob:
            cell.setEmpty();
            break;
        }
    }
}

} // namespace tavelo
