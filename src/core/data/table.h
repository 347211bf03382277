#pragma once

#include "column.h"
#include "filterexpression.h"
#include "money.h"
#include "schema.h"
#include "sortorder.h"
#include "where.h"

#include <QObject>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace tavelo {

class Store;
struct SeenAt;
class Table;

// One row found by a look-up. It reads the row in place and is valid only during the look-up.
class RowRef
{
public:
    RowRef(const Table &table, size_t row)
        : m_table(table)
        , m_row(row)
    {
    }
    QVariant value(int field) const;
    QVariant value(QStringView field) const;
    QString text(QStringView field) const { return value(field).toString(); }
    qint64 key() const;
    // The row's place among every row held, for reading the columns in bulk (Table::column).
    size_t index() const { return m_row; }

private:
    const Table &m_table;
    size_t m_row;
};

// Field values to write, by field name.
using FieldValues = std::vector<std::pair<QStringView, QVariant>>;

// The one open table object of a table, shared by every screen: its rows read whole, a filter,
// a sort, a current row among the visible rows and an edit state. Moving, filtering or sorting
// while a change is pending posts it first. A failed write leaves memory and file as they were;
// lastError() says why.
class Table final : public QObject
{
    Q_OBJECT

public:
    enum class State { Browse, Edit, Insert };
    enum class LocateOption { Whole, Partial };

    Table(Store &store, const TableDef &def, QObject *parent = nullptr);
    ~Table() override;
    Q_DISABLE_COPY_MOVE(Table)

    const TableDef &def() const { return m_def; }
    QString name() const { return m_def.name.toString(); }
    int fieldIndex(QStringView field) const { return m_def.fieldIndex(field); }
    QString lastError() const { return m_error; }

    bool Open();
    // Brings the rows up to what the file holds. Reads only the rows other desks or programs
    // changed since the last read, and nothing at all when nobody did; the rows this desk wrote
    // are in memory already.
    bool Refresh();
    // Takes rows read elsewhere (several tables are read at once at start-up). `mark` and
    // `generation` are the store's log position and generation they were read at; without
    // them the next refresh reads the table whole.
    void adopt(std::vector<Column> columns, qint64 mark = -1, quint64 generation = 0);

    bool SetFilter(const Where &where);
    void ClearFilter();
    bool isFiltered() const { return m_filtered; }
    QString filterText() const { return m_filterText; }
    // "Field ASC" or "Field DESC"; empty for table order.
    bool SetSort(const QString &sort);
    QString sortText() const { return m_sortText; }

    void First();
    void Next();
    void Prior();
    void Last();
    bool Eof() const { return m_eof; }
    bool Bof() const { return m_bof; }
    int RecordCount() const { return int(m_visible.size()); }
    int currentPosition() const { return m_current; }
    void setCurrentPosition(int position);
    bool Locate(const QString &fields, const QVariantList &values,
                LocateOption option = LocateOption::Whole);

    bool Append();
    bool Edit();
    bool Post();
    void Cancel();
    bool DeleteCurrent();
    State state() const { return m_state; }

    // The current row's fields; while editing, the pending values.
    QVariant value(QStringView field) const;
    QVariant value(int field) const;
    QString text(QStringView field) const { return value(field).toString(); }
    qint64 integer(QStringView field) const { return value(field).toLongLong(); }
    double real(QStringView field) const { return value(field).toDouble(); }
    double real(int field) const { return value(field).toDouble(); }
    QDate date(QStringView field) const { return value(field).toDate(); }
    QByteArray blob(QStringView field) const { return value(field).toByteArray(); }
    bool isNull(QStringView field) const;
    // Only while editing or appending; the value is checked when the row is posted.
    bool setValue(QStringView field, const QVariant &value);
    bool setValue(int field, const QVariant &value);
    bool clear(QStringView field) { return setValue(field, QVariant()); }

    // Visible rows by position, for grids and exports.
    QVariant valueAt(int position, int field) const;
    // The non-empty texts of a field over the visible rows, in visible order, for the lists that
    // offer them; the current row stays where it is.
    QStringList nonEmptyTexts(QStringView field) const;

    // Look-ups: they read every row of the table that matches `where` (a condition built with
    // where::…, or a filter text; empty for every row), in table order, whatever the filter and
    // sort, and leave filter, sort, current row and a pending edit as they were. A malformed
    // `where` finds nothing and sets lastError().
    int count(const Where &where) const;
    // The field added over the matches, exact to the centime however many rows.
    Money sum(QStringView field, const Where &where) const;
    std::optional<qint64> findKey(const Where &where) const;
    // The field added over the rows the filter shows: a screen's total.
    Money visibleSum(QStringView field) const;
    // The first match's value of the field; invalid when nothing matches.
    QVariant findValue(const Where &where, QStringView field) const;
    // Calls `visit` for each match until it returns false.
    void visit(const Where &where, const std::function<bool(const RowRef &)> &visit) const;
    // The values of a field for every row held, by RowRef::index(): for rules that read a whole
    // table at once.
    const Column &column(int field) const { return m_columns[size_t(field)]; }
    const std::vector<Column> &columns() const { return m_columns; }
    // The change log position the rows are in step with; -1 when read without the log.
    qint64 mark() const { return m_mark; }
    // The place among every row held of the row at a visible position, for Table::column.
    size_t rowIndexAt(int position) const { return size_t(m_visible[size_t(position)]); }
    // Whether a row holds that key, filtered out or not.
    bool hasKey(qint64 key) const { return physicalRow(key) >= 0; }

    // Writes by key: the row the clerk chose, wherever the filter and the current row are. A
    // key no row holds any longer writes nothing and says so.
    bool updateRow(qint64 key, const FieldValues &values);
    bool deleteRow(qint64 key);
    // Makes the row of that key current among the visible rows.
    bool locateKey(qint64 key);

    // Appends many rows in one transaction: all land, or none. Each row holds one value per
    // field in schema order; the key is assigned by the store.
    bool appendRows(const std::vector<std::vector<QVariant>> &rows);
    // Replaces every row of a derived table by `rows` (as for appendRows) in one transaction:
    // the new rows, or the old ones when the write fails. Filter and sort stay; the first
    // visible row becomes current.
    bool replaceRows(const std::vector<std::vector<QVariant>> &rows);
    // Deletes the rows of `removed` (keys) and appends `added` (as for appendRows) in one
    // transaction, for a derived table whose rows mostly stay. A key no row holds refuses the
    // whole change.
    bool changeRows(const std::vector<qint64> &removed,
                    const std::vector<std::vector<QVariant>> &added);

Q_SIGNALS:
    // Grids follow these: each change of the visible rows is announced before and after.
    void aboutToReset();
    void reset();
    void aboutToInsertRows(int first, int last);
    void rowsInserted(int first, int last);
    void aboutToRemoveRow(int position);
    void rowRemoved(int position);
    void rowChanged(int position);
    void currentChanged(int position);
    void stateChanged(tavelo::Table::State state);

private:
    bool fail(const QString &message);
    bool checkBrowseMode();
    void rebuildVisible(bool keepCurrent);
    // Keeps the sorted order in step after rows changed or were appended.
    void reorder(std::vector<int32_t> rows);
    // Whether a change of these fields moves a row in the sorted order.
    bool movesInOrder(const std::vector<std::pair<int, QVariant>> &changes) const;
    void setCurrent(int position);
    void setState(State state);
    bool toStoredValues(const std::vector<QVariant> &raw, std::vector<QVariant> &out);
    // Each row checked and turned as toStoredValues does; a fault names its line.
    bool toStoredRows(const std::vector<std::vector<QVariant>> &rows,
                      std::vector<std::vector<QVariant>> &stored);
    void appendStoredRow(const std::vector<QVariant> &values);
    void noteNewKey(qint64 key);
    struct LocateKey;
    friend class RowRef;
    bool matchRows(const Where &where, std::vector<uint8_t> &match) const;
    int physicalRow(qint64 key) const;
    bool goneKey(qint64 key);
    bool refreshWhole(quint64 generation);
    bool applyChanges(const std::vector<Column> &rows, const std::vector<qint64> &gone);
    // Called after each write of this table with the store's generation before it.
    // What this desk saw of the table, for a write by key to refuse a row changed elsewhere.
    SeenAt seen() const;
    void noteOwnWrite(quint64 before);

    Store &m_store;
    const TableDef &m_def;
    mutable QString m_error;

    std::vector<Column> m_columns;
    std::vector<uint8_t> m_alive;
    std::vector<int32_t> m_visible; // physical rows, in visible order
    bool m_keysAscending = true; // physical order is key order
    int m_current = -1;
    bool m_eof = true;
    bool m_bof = true;

    QString m_filterText;
    bool m_filtered = false;
    std::optional<FilterExpression> m_filter;
    QString m_sortText;
    SortOrder m_order;
    // Rows appended or edited since the last rebuild keep the place they were shown at; the
    // next rebuild puts them where the filter and the sort say.
    bool m_visibleMoved = false;

    State m_state = State::Browse;
    std::vector<QVariant> m_pending;

    // Where the rows stand against the file: the log position read up to, the store's
    // generation then, and the log entries of this desk's own writes since.
    qint64 m_mark = -1;
    quint64 m_syncedGeneration = 0;
    std::vector<std::pair<qint64, qint64>> m_own;
};

} // namespace tavelo
