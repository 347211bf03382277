#include "table.h"

#include "fieldvalue.h"
#include "formats.h"
#include "store.h"

#include <QDebug>
#include <algorithm>
#include <cmath>
#include <numeric>

namespace tavelo {

Table::Table(Store &store, const TableDef &def, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_def(def)
{
    for (const FieldDef &f : def.fields)
        m_columns.emplace_back(f.type);
}

Table::~Table() = default;

bool Table::fail(const QString &message)
{
    m_error = message;
    return false;
}

bool Table::Open()
{
    m_error.clear();
    if (!m_store.checkTable(m_def, &m_error))
        return false;
    return Refresh();
}

bool Table::Refresh()
{
    if (!checkBrowseMode())
        return false;
    m_error.clear();
    // Polled before reading: a change committed meanwhile moves it on again for the next one.
    const quint64 generation = m_store.generation();
    if (m_mark >= 0 && generation == m_syncedGeneration)
        return true;
    if (m_mark >= 0) {
        Store::Changes changes;
        if (!m_store.readChanges(m_def, m_mark, m_own, changes, &m_error))
            return false;
        if (!changes.whole && applyChanges(changes.columns, changes.gone)) {
            m_mark = changes.mark;
            std::erase_if(m_own, [this](const auto &range) { return range.second <= m_mark; });
            m_syncedGeneration = generation;
            return true;
        }
    }
    return refreshWhole(generation);
}

bool Table::refreshWhole(quint64 generation)
{
    std::vector<Column> columns;
    qint64 mark = -1;
    if (!m_store.readTable(m_def, columns, &m_error, &mark))
        return false;
    const int key = m_def.keyIndex();
    const QVariant currentKey = m_current >= 0 ? value(key) : QVariant();
    adopt(std::move(columns), mark, generation);
    if (currentKey.isValid())
        Locate(m_def.key().name.toString(), {currentKey});
    return true;
}

bool Table::applyChanges(const std::vector<Column> &rows, const std::vector<qint64> &gone)
{
    const auto key = size_t(m_def.keyIndex());
    const std::vector<int64_t> &changedKeys = rows[key].integers();
    const std::vector<int64_t> &keys = m_columns[key].integers();
    std::vector<int> at(changedKeys.size());
    for (size_t i = 0; i < changedKeys.size(); ++i) {
        at[i] = physicalRow(changedKeys[i]);
        // A new row must come after every row held, where a whole read would place it.
        if (at[i] < 0 && (!m_keysAscending || (!keys.empty() && changedKeys[i] <= keys.back())))
            return false;
    }
    if (changedKeys.empty() && gone.empty())
        return true;
    std::vector<int32_t> moved;
    const int sortField = m_order.field();
    for (size_t i = 0; i < changedKeys.size(); ++i) {
        if (at[i] >= 0) {
            if (sortField >= 0
                && rows[size_t(sortField)].get(i)
                    != m_columns[size_t(sortField)].get(size_t(at[i])))
                moved.push_back(at[i]);
            for (size_t f = 0; f < m_columns.size(); ++f)
                m_columns[f].set(size_t(at[i]), rows[f].get(i));
        } else {
            for (size_t f = 0; f < m_columns.size(); ++f)
                m_columns[f].append(rows[f].get(i));
            m_alive.push_back(1);
            moved.push_back(int32_t(m_alive.size() - 1));
        }
    }
    reorder(std::move(moved));
    for (const qint64 k : gone) {
        if (const int row = physicalRow(k); row >= 0)
            m_alive[size_t(row)] = 0;
    }
    rebuildVisible(true);
    return true;
}

void Table::noteOwnWrite(quint64 before)
{
    const auto written = m_store.lastWrite();
    if (written.first >= 0)
        m_own.push_back(written);
    // Only this write happened since the rows were in step with the file: they still are.
    if (before == m_syncedGeneration && m_store.generation() == before + 1)
        m_syncedGeneration = before + 1;
}

void Table::adopt(std::vector<Column> columns, qint64 mark, quint64 generation)
{
    m_mark = mark;
    m_syncedGeneration = generation;
    m_own.clear();
    m_columns = std::move(columns);
    m_alive.assign(m_columns.front().size(), 1);
    const std::vector<int64_t> &keys = m_columns[size_t(m_def.keyIndex())].integers();
    m_keysAscending = std::is_sorted(keys.begin(), keys.end());
    m_order.invalidate();
    rebuildVisible(false);
}

void Table::reorder(std::vector<int32_t> rows)
{
    m_order.replace(m_columns, m_alive.size(), std::move(rows));
}

bool Table::movesInOrder(const std::vector<std::pair<int, QVariant>> &changes) const
{
    return std::any_of(changes.begin(), changes.end(),
                       [this](const auto &change) { return change.first == m_order.field(); });
}

void Table::rebuildVisible(bool keepCurrent)
{
    const int32_t previous = keepCurrent && m_current >= 0 ? m_visible[size_t(m_current)] : -1;
    const size_t rows = m_alive.size();
    Q_EMIT aboutToReset();
    m_visible.resize(rows);
    std::vector<uint8_t> match;
    const bool filtered = m_filtered && m_filter;
    const uint8_t *alive = m_alive.data();
    size_t kept = rows;
    if (filtered) {
        m_filter->evaluate(m_columns, rows, match);
        kept = 0;
        for (size_t r = 0; r < rows; ++r)
            kept += (match[r] &= alive[r]);
    }
    const uint8_t *shown = filtered ? match.data() : alive;
    // Every row is written and the count moves only for the kept ones: a search keeping half
    // the rows would otherwise mispredict a branch on every other row.
    int32_t *out = m_visible.data();
    size_t count = 0;
    if (m_order.active() && kept > rows / 64) {
        // The sort is held for every row: the filter picks from it.
        for (const int32_t r : m_order.rows(m_columns, rows)) {
            out[count] = r;
            count += shown[size_t(r)];
        }
        m_visible.resize(count);
    } else {
        for (size_t r = 0; r < rows; ++r) {
            out[count] = int32_t(r);
            count += shown[r];
        }
        m_visible.resize(count);
        // So few rows kept that sorting them alone costs less than the order of all.
        if (m_order.active())
            m_order.sortSome(m_columns, m_visible);
    }
    m_visibleMoved = false;
    int position = m_visible.empty() ? -1 : 0;
    if (previous >= 0) {
        const auto it = std::find(m_visible.begin(), m_visible.end(), previous);
        if (it != m_visible.end())
            position = int(it - m_visible.begin());
    }
    m_current = position;
    m_bof = m_eof = m_visible.empty();
    Q_EMIT reset();
    Q_EMIT currentChanged(m_current);
}

bool Table::checkBrowseMode()
{
    return m_state == State::Browse || Post();
}

bool Table::SetFilter(const QString &expression)
{
    auto parsed = FilterExpression::parse(expression, m_def, &m_error);
    if (!parsed)
        return false;
    if (!checkBrowseMode())
        return false;
    m_filter = std::move(parsed);
    m_filterText = expression;
    m_filtered = true;
    rebuildVisible(false);
    return true;
}

void Table::ClearFilter()
{
    if (!checkBrowseMode())
        return;
    m_filtered = false;
    rebuildVisible(false);
}

bool Table::SetSort(const QString &sort)
{
    const QStringList parts = sort.simplified().split(u' ', Qt::SkipEmptyParts);
    int field = -1;
    bool descending = false;
    if (!parts.isEmpty()) {
        field = m_def.fieldIndex(parts[0]);
        if (field < 0) {
            return fail(QStringLiteral("Tri invalide : le champ « %1 » n'existe pas dans la table "
                                       "« %2 ».")
                            .arg(parts[0], name()));
        }
        if (m_def.fields[size_t(field)].type == FieldType::Blob) {
            return fail(
                QStringLiteral("Tri invalide : le champ « %1 » contient une image.").arg(parts[0]));
        }
        const bool asc = parts.size() == 2 && parts[1].compare(u"ASC", Qt::CaseInsensitive) == 0;
        descending = parts.size() == 2 && parts[1].compare(u"DESC", Qt::CaseInsensitive) == 0;
        if (parts.size() > 2 || (parts.size() == 2 && !asc && !descending)) {
            return fail(QStringLiteral("Tri invalide : « %1 » ; la forme attendue est « Champ ASC "
                                       "» ou « Champ DESC ».")
                            .arg(sort));
        }
    }
    if (!checkBrowseMode())
        return false;
    m_sortText = sort;
    if (field == m_order.field() && descending == m_order.descending() && !m_visibleMoved)
        return true;
    m_order.set(field, descending);
    rebuildVisible(true);
    return true;
}

void Table::setCurrent(int position)
{
    if (position == m_current)
        return;
    m_current = position;
    Q_EMIT currentChanged(position);
}

void Table::First()
{
    if (!checkBrowseMode())
        return;
    m_bof = true;
    m_eof = m_visible.empty();
    setCurrent(m_visible.empty() ? -1 : 0);
}

void Table::Next()
{
    if (!checkBrowseMode())
        return;
    m_bof = false;
    if (m_current + 1 < RecordCount())
        setCurrent(m_current + 1);
    else
        m_eof = true;
}

void Table::Prior()
{
    if (!checkBrowseMode())
        return;
    m_eof = false;
    if (m_current > 0)
        setCurrent(m_current - 1);
    else
        m_bof = true;
}

void Table::Last()
{
    if (!checkBrowseMode())
        return;
    m_eof = true;
    m_bof = m_visible.empty();
    setCurrent(RecordCount() - 1);
}

void Table::setCurrentPosition(int position)
{
    if (position < 0 || position >= RecordCount() || !checkBrowseMode())
        return;
    m_bof = m_eof = false;
    setCurrent(position);
}

// A located value in the column's own form, so that each row costs one comparison.
struct Table::LocateKey
{
    const Column *column = nullptr;
    bool null = false;
    int64_t integer = 0;
    double real = 0;
    std::vector<uint8_t> textIds; // text: the ids that match

    bool matches(size_t row) const
    {
        const Column &c = *column;
        if (null)
            return c.isNull(row);
        if (c.isNull(row))
            return false;
        switch (c.type()) {
        case FieldType::Text:
        case FieldType::Memo:
            return textIds[c.textIds()[row]] != 0;
        case FieldType::Float:
            return c.reals()[row] == real;
        case FieldType::Blob:
            return false;
        case FieldType::DateTime:
            return c.days()[row] == integer;
        default:
            return c.integers()[row] == integer;
        }
    }
};

bool Table::Locate(const QString &fields, const QVariantList &values, LocateOption option)
{
    m_error.clear();
    const QStringList names = fields.split(u';');
    if (names.size() != values.size())
        return fail(QStringLiteral("Recherche invalide : %1 champs pour %2 valeurs.")
                        .arg(names.size())
                        .arg(values.size()));
    std::vector<LocateKey> keys(size_t(names.size()));
    for (qsizetype i = 0; i < names.size(); ++i) {
        const int field = m_def.fieldIndex(names[i].trimmed());
        if (field < 0)
            return fail(QStringLiteral("Recherche invalide : le champ « %1 » n'existe pas dans la "
                                       "table « %2 ».")
                            .arg(names[i], name()));
        const FieldDef &def = m_def.fields[size_t(field)];
        LocateKey &key = keys[size_t(i)];
        key.column = &m_columns[size_t(field)];
        QVariant v = values[i];
        key.null = !v.isValid() || v.isNull();
        if (key.null || def.type == FieldType::Blob)
            continue;
        if (def.type == FieldType::Text || def.type == FieldType::Memo) {
            const bool partial = option == LocateOption::Partial && i + 1 == names.size();
            key.column->pool().match(v.toString(),
                                     partial ? TextPool::Match::Prefix : TextPool::Match::Equal,
                                     key.textIds);
            continue;
        }
        // A value that cannot be of the field's type matches no row.
        if (!toFieldValue(def, values[i], &v, nullptr) || !v.isValid())
            return false;
        if (def.type == FieldType::Float)
            key.real = v.toDouble();
        else if (def.type == FieldType::DateTime)
            key.integer = v.toDate().toJulianDay();
        else if (def.type == FieldType::Boolean)
            key.integer = v.toBool() ? 1 : 0;
        else
            key.integer = v.toLongLong();
    }
    if (!checkBrowseMode())
        return false;

    int found = -1;
    const bool byKey = keys.size() == 1 && !keys[0].null
        && keys[0].column == &m_columns[size_t(m_def.keyIndex())];
    if (byKey && !m_order.active() && m_keysAscending) {
        // Rows stay in key order unless sorted: halve the range instead of walking it.
        const std::vector<int64_t> &k = keys[0].column->integers();
        const auto it
            = std::lower_bound(m_visible.begin(), m_visible.end(), keys[0].integer,
                               [&k](int32_t row, int64_t key) { return k[size_t(row)] < key; });
        if (it != m_visible.end() && k[size_t(*it)] == keys[0].integer)
            found = int(it - m_visible.begin());
    } else {
        for (int position = 0; position < RecordCount() && found < 0; ++position) {
            const auto row = size_t(m_visible[size_t(position)]);
            bool all = true;
            for (const LocateKey &key : keys)
                all = all && key.matches(row);
            if (all)
                found = position;
        }
    }
    if (found < 0)
        return false;
    m_bof = m_eof = false;
    setCurrent(found);
    return true;
}

void Table::setState(State state)
{
    if (state == m_state)
        return;
    m_state = state;
    Q_EMIT stateChanged(state);
}

bool Table::Append()
{
    if (!checkBrowseMode())
        return false;
    m_pending.assign(m_def.fields.size(), QVariant());
    setState(State::Insert);
    return true;
}

bool Table::Edit()
{
    if (m_state != State::Browse)
        return true;
    if (m_current < 0)
        return fail(QStringLiteral("Aucune ligne à modifier dans « %1 ».").arg(name()));
    m_pending.resize(m_def.fields.size());
    const auto row = size_t(m_visible[size_t(m_current)]);
    for (size_t f = 0; f < m_columns.size(); ++f)
        m_pending[f] = m_columns[f].get(row);
    setState(State::Edit);
    return true;
}

bool Table::toStoredValues(const std::vector<QVariant> &raw, std::vector<QVariant> &out)
{
    out.assign(m_def.fields.size(), QVariant());
    for (size_t f = 0; f < m_def.fields.size(); ++f) {
        if (m_def.fields[f].isKey())
            continue;
        if (!toFieldValue(m_def.fields[f], raw[f], &out[f], &m_error))
            return false;
    }
    return true;
}

void Table::noteNewKey(qint64 key)
{
    const std::vector<int64_t> &keys = m_columns[size_t(m_def.keyIndex())].integers();
    if (!keys.empty() && keys.back() >= key)
        m_keysAscending = false;
}

void Table::appendStoredRow(const std::vector<QVariant> &values)
{
    for (size_t f = 0; f < m_columns.size(); ++f)
        m_columns[f].append(values[f]);
    m_alive.push_back(1);
}

bool Table::Post()
{
    if (m_state == State::Browse)
        return true;
    std::vector<QVariant> values;
    if (!toStoredValues(m_pending, values))
        return false;
    const int key = m_def.keyIndex();
    const quint64 before = m_store.generation();
    if (m_state == State::Insert) {
        qint64 newKey = 0;
        if (!m_store.insert(m_def, values, &newKey, &m_error))
            return false;
        noteOwnWrite(before);
        values[size_t(key)] = newKey;
        noteNewKey(newKey);
        appendStoredRow(values);
        reorder({int32_t(m_alive.size() - 1)});
        m_visibleMoved = true;
        // A new row stays in view whatever the filter, like the row a clerk just typed.
        Q_EMIT aboutToInsertRows(RecordCount(), RecordCount());
        m_visible.push_back(int32_t(m_alive.size() - 1));
        Q_EMIT rowsInserted(RecordCount() - 1, RecordCount() - 1);
        m_pending.clear();
        setState(State::Browse);
        m_bof = m_eof = false;
        setCurrent(RecordCount() - 1);
        return true;
    }
    const auto row = size_t(m_visible[size_t(m_current)]);
    std::vector<std::pair<int, QVariant>> changes;
    for (size_t f = 0; f < m_columns.size(); ++f) {
        if (int(f) != key && values[f] != m_columns[f].get(row))
            changes.emplace_back(int(f), values[f]);
    }
    if (!m_store.update(m_def, m_columns[size_t(key)].get(row).toLongLong(), changes, &m_error))
        return false;
    if (!changes.empty())
        noteOwnWrite(before);
    for (const auto &[field, v] : changes)
        m_columns[size_t(field)].set(row, v);
    if (movesInOrder(changes))
        reorder({int32_t(row)});
    m_visibleMoved = m_visibleMoved || !changes.empty();
    m_pending.clear();
    setState(State::Browse);
    Q_EMIT rowChanged(m_current);
    return true;
}

void Table::Cancel()
{
    m_pending.clear();
    setState(State::Browse);
}

bool Table::DeleteCurrent()
{
    if (m_state != State::Browse)
        Cancel();
    if (m_current < 0)
        return fail(QStringLiteral("Aucune ligne à supprimer dans « %1 ».").arg(name()));
    const auto row = size_t(m_visible[size_t(m_current)]);
    const qint64 key = m_columns[size_t(m_def.keyIndex())].get(row).toLongLong();
    const quint64 before = m_store.generation();
    if (!m_store.remove(m_def, key, &m_error))
        return false;
    noteOwnWrite(before);
    m_alive[row] = 0;
    const int position = m_current;
    Q_EMIT aboutToRemoveRow(position);
    m_visible.erase(m_visible.begin() + position);
    m_current = -2; // forces the change signal below
    Q_EMIT rowRemoved(position);
    m_bof = m_eof = m_visible.empty();
    setCurrent(position < RecordCount() ? position : RecordCount() - 1);
    return true;
}

QVariant Table::value(int field) const
{
    if (field < 0 || field >= int(m_columns.size())) {
        qWarning("Table %s: no such field", qPrintable(name()));
        return {};
    }
    if (m_state != State::Browse) {
        QVariant converted;
        if (toFieldValue(m_def.fields[size_t(field)], m_pending[size_t(field)], &converted,
                         nullptr))
            return converted;
        return m_pending[size_t(field)];
    }
    if (m_current < 0)
        return {};
    return m_columns[size_t(field)].get(size_t(m_visible[size_t(m_current)]));
}

QVariant Table::value(QStringView field) const
{
    const int index = m_def.fieldIndex(field);
    if (index < 0) {
        qWarning() << "Table" << name() << "has no field" << field;
        return {};
    }
    return value(index);
}

bool Table::isNull(QStringView field) const
{
    const QVariant v = value(field);
    return !v.isValid() || v.isNull();
}

bool Table::setValue(int field, const QVariant &value)
{
    if (m_state == State::Browse)
        return fail(QStringLiteral("La table « %1 » n'est pas en modification.").arg(name()));
    if (field < 0 || field >= int(m_pending.size()))
        return fail(QStringLiteral("Champ inconnu dans la table « %1 ».").arg(name()));
    m_pending[size_t(field)] = value;
    return true;
}

bool Table::setValue(QStringView field, const QVariant &value)
{
    const int index = m_def.fieldIndex(field);
    if (index < 0)
        return fail(QStringLiteral("Le champ « %1 » n'existe pas dans la table « %2 ».")
                        .arg(field.toString(), name()));
    return setValue(index, value);
}

QVariant Table::valueAt(int position, int field) const
{
    return m_columns[size_t(field)].get(size_t(m_visible[size_t(position)]));
}

QStringList Table::nonEmptyTexts(QStringView field) const
{
    QStringList texts;
    const int index = m_def.fieldIndex(field);
    if (index < 0)
        return texts;
    for (int position = 0; position < RecordCount(); ++position) {
        const QString text = valueAt(position, index).toString();
        if (!text.isEmpty())
            texts << text;
    }
    return texts;
}

QVariant RowRef::value(int field) const
{
    if (field < 0 || field >= int(m_table.m_columns.size()))
        return {};
    return m_table.m_columns[size_t(field)].get(m_row);
}

QVariant RowRef::value(QStringView field) const
{
    return value(m_table.fieldIndex(field));
}

qint64 RowRef::key() const
{
    return value(m_table.def().keyIndex()).toLongLong();
}

bool Table::matchRows(const QString &where, std::vector<uint8_t> &match) const
{
    const size_t rows = m_alive.size();
    if (where.trimmed().isEmpty()) {
        match = m_alive;
        return true;
    }
    QString error;
    const auto parsed = FilterExpression::parse(where, m_def, &error);
    if (!parsed) {
        m_error = error;
        match.assign(rows, 0);
        return false;
    }
    parsed->evaluate(m_columns, rows, match);
    for (size_t r = 0; r < rows; ++r)
        match[r] &= m_alive[r];
    return true;
}

int Table::count(const QString &where) const
{
    std::vector<uint8_t> match;
    if (!matchRows(where, match))
        return 0;
    return int(std::count(match.begin(), match.end(), uint8_t(1)));
}

namespace {

qint64 centimesAt(const Column &c, size_t row)
{
    if (c.isNull(row))
        return 0;
    if (c.type() == FieldType::Float)
        return toCentimes(c.reals()[row]);
    if (c.type() == FieldType::Integer)
        return qint64(c.integers()[row]) * 100;
    return 0;
}

} // namespace

qint64 Table::sumCentimes(QStringView field, const QString &where) const
{
    const int index = fieldIndex(field);
    std::vector<uint8_t> match;
    if (index < 0 || !matchRows(where, match))
        return 0;
    const Column &c = m_columns[size_t(index)];
    qint64 sum = 0;
    for (size_t r = 0; r < match.size(); ++r) {
        if (match[r])
            sum += centimesAt(c, r);
    }
    return sum;
}

namespace {

// Calls `add` for each visible row. A sum does not depend on the order: when a sort scatters
// many rows over memory, they are marked first and then read in table order.
template<typename Add>
void forVisibleRows(const std::vector<int32_t> &visible, size_t rows, bool scattered, Add add)
{
    if (!scattered || visible.size() < rows / 16) {
        for (const int32_t row : visible)
            add(size_t(row));
        return;
    }
    std::vector<uint8_t> shown(rows, 0);
    for (const int32_t row : visible)
        shown[size_t(row)] = 1;
    for (size_t row = 0; row < rows; ++row) {
        if (shown[row])
            add(row);
    }
}

} // namespace

qint64 Table::visibleSumCentimes(QStringView field) const
{
    const int index = fieldIndex(field);
    if (index < 0)
        return 0;
    const Column &c = m_columns[size_t(index)];
    const bool scattered = m_order.active();
    qint64 sum = 0;
    // The type is looked at once, not once a row: a screen's total may add a million rows.
    if (c.type() == FieldType::Float) {
        const double *reals = c.reals().data();
        forVisibleRows(m_visible, m_alive.size(), scattered, [&](size_t row) {
            const double v = reals[row];
            if (!std::isnan(v))
                sum += toCentimes(v);
        });
    } else if (c.type() == FieldType::Integer) {
        const int64_t *ints = c.integers().data();
        const uint8_t *nulls = c.nulls().data();
        forVisibleRows(m_visible, m_alive.size(), scattered, [&](size_t row) {
            if (!nulls[row])
                sum += qint64(ints[row]) * 100;
        });
    }
    return sum;
}

void Table::visit(const QString &where, const std::function<bool(const RowRef &)> &visit) const
{
    std::vector<uint8_t> match;
    if (!matchRows(where, match))
        return;
    for (size_t r = 0; r < match.size(); ++r) {
        if (match[r] && !visit(RowRef(*this, r)))
            return;
    }
}

std::optional<qint64> Table::findKey(const QString &where) const
{
    std::optional<qint64> found;
    visit(where, [&found](const RowRef &row) {
        found = row.key();
        return false;
    });
    return found;
}

QVariant Table::findValue(const QString &where, QStringView field) const
{
    QVariant found;
    visit(where, [&](const RowRef &row) {
        found = row.value(field);
        return false;
    });
    return found;
}

int Table::physicalRow(qint64 key) const
{
    const std::vector<int64_t> &keys = m_columns[size_t(m_def.keyIndex())].integers();
    if (m_keysAscending) {
        const auto it = std::lower_bound(keys.begin(), keys.end(), key,
                                         [](int64_t k, qint64 wanted) { return k < wanted; });
        // Deleted rows keep their place, so the first row of the key may be a dead one.
        for (auto row = it; row != keys.end() && *row == key; ++row) {
            if (m_alive[size_t(row - keys.begin())])
                return int(row - keys.begin());
        }
        return -1;
    }
    for (size_t r = 0; r < keys.size(); ++r) {
        if (keys[r] == key && m_alive[r])
            return int(r);
    }
    return -1;
}

bool Table::goneKey(qint64 key)
{
    return fail(QStringLiteral("La ligne n° %1 de « %2 » n'existe plus : elle a été supprimée "
                               "entre-temps.")
                    .arg(key)
                    .arg(name()));
}

bool Table::updateRow(qint64 key, const FieldValues &values)
{
    m_error.clear();
    const int row = physicalRow(key);
    if (row < 0)
        return goneKey(key);
    std::vector<QVariant> raw(m_def.fields.size());
    for (size_t f = 0; f < raw.size(); ++f)
        raw[f] = m_columns[f].get(size_t(row));
    for (const auto &[field, v] : values) {
        const int index = fieldIndex(field);
        if (index < 0)
            return fail(QStringLiteral("Le champ « %1 » n'existe pas dans la table « %2 ».")
                            .arg(field.toString(), name()));
        raw[size_t(index)] = v;
    }
    std::vector<QVariant> stored;
    if (!toStoredValues(raw, stored))
        return false;
    std::vector<std::pair<int, QVariant>> changes;
    for (size_t f = 0; f < m_columns.size(); ++f) {
        if (int(f) != m_def.keyIndex() && stored[f] != m_columns[f].get(size_t(row)))
            changes.emplace_back(int(f), stored[f]);
    }
    const quint64 before = m_store.generation();
    if (!changes.empty() && !m_store.update(m_def, key, changes, &m_error))
        return false;
    if (!changes.empty())
        noteOwnWrite(before);
    for (const auto &[field, v] : changes)
        m_columns[size_t(field)].set(size_t(row), v);
    if (movesInOrder(changes))
        reorder({int32_t(row)});
    m_visibleMoved = m_visibleMoved || !changes.empty();
    const auto it = std::find(m_visible.begin(), m_visible.end(), int32_t(row));
    if (it != m_visible.end())
        Q_EMIT rowChanged(int(it - m_visible.begin()));
    return true;
}

bool Table::deleteRow(qint64 key)
{
    m_error.clear();
    const int row = physicalRow(key);
    if (row < 0)
        return goneKey(key);
    const auto it = std::find(m_visible.begin(), m_visible.end(), int32_t(row));
    const int position = it == m_visible.end() ? -1 : int(it - m_visible.begin());
    if (position >= 0 && position == m_current && m_state != State::Browse)
        Cancel();
    const quint64 before = m_store.generation();
    if (!m_store.remove(m_def, key, &m_error))
        return false;
    noteOwnWrite(before);
    m_alive[size_t(row)] = 0;
    if (position < 0)
        return true;
    Q_EMIT aboutToRemoveRow(position);
    m_visible.erase(m_visible.begin() + position);
    Q_EMIT rowRemoved(position);
    m_bof = m_eof = m_visible.empty();
    // The clerk's current row stays the same row; only the deleted one moves the cursor on.
    int current = m_current;
    if (position < m_current)
        current = m_current - 1;
    m_current = -2; // forces the change signal below
    setCurrent(current < RecordCount() ? current : RecordCount() - 1);
    return true;
}

bool Table::locateKey(qint64 key)
{
    return Locate(m_def.key().name.toString(), {key});
}

bool Table::toStoredRows(const std::vector<std::vector<QVariant>> &rows,
                         std::vector<std::vector<QVariant>> &stored)
{
    stored.assign(rows.size(), {});
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].size() != m_def.fields.size()) {
            return fail(QStringLiteral("Ligne %1 : %2 valeurs pour les %3 champs de « %4 ».")
                            .arg(i + 1)
                            .arg(rows[i].size())
                            .arg(m_def.fields.size())
                            .arg(name()));
        }
        if (!toStoredValues(rows[i], stored[i])) {
            m_error = QStringLiteral("Ligne %1 : %2").arg(i + 1).arg(m_error);
            return false;
        }
    }
    return true;
}

bool Table::appendRows(const std::vector<std::vector<QVariant>> &rows)
{
    if (!checkBrowseMode())
        return false;
    std::vector<std::vector<QVariant>> stored;
    if (!toStoredRows(rows, stored))
        return false;
    std::vector<qint64> keys;
    const quint64 before = m_store.generation();
    if (!m_store.insertMany(m_def, stored, &keys, &m_error))
        return false;
    if (!stored.empty())
        noteOwnWrite(before);
    if (stored.empty())
        return true;
    const auto key = size_t(m_def.keyIndex());
    const int first = RecordCount();
    Q_EMIT aboutToInsertRows(first, first + int(stored.size()) - 1);
    for (size_t i = 0; i < stored.size(); ++i) {
        stored[i][key] = keys[i];
        noteNewKey(keys[i]);
        appendStoredRow(stored[i]);
        m_visible.push_back(int32_t(m_alive.size() - 1));
    }
    std::vector<int32_t> added(stored.size());
    std::iota(added.begin(), added.end(), int32_t(m_alive.size() - stored.size()));
    reorder(std::move(added));
    m_visibleMoved = true;
    Q_EMIT rowsInserted(first, RecordCount() - 1);
    {
        m_bof = m_eof = false;
        setCurrent(RecordCount() - 1);
    }
    return true;
}

bool Table::replaceRows(const std::vector<std::vector<QVariant>> &rows)
{
    if (!checkBrowseMode())
        return false;
    m_error.clear();
    std::vector<std::vector<QVariant>> stored;
    if (!toStoredRows(rows, stored))
        return false;
    const quint64 before = m_store.generation();
    const auto key = size_t(m_def.keyIndex());
    {
        Store::BulkInsert bulk(m_store, m_def);
        if (!bulk.start(&m_error) || !bulk.removeAll(&m_error))
            return false;
        for (auto &row : stored) {
            qint64 newKey = 0;
            if (!bulk.add(row, &m_error, &newKey))
                return false;
            row[key] = newKey;
        }
        if (!bulk.commit(&m_error))
            return false;
    }
    noteOwnWrite(before);
    // Fresh columns: the old rows are gone for good, and a table rebuilt every half hour must
    // not keep them.
    std::vector<Column> columns;
    columns.reserve(m_def.fields.size());
    for (const FieldDef &f : m_def.fields) {
        columns.emplace_back(f.type);
        columns.back().reserve(stored.size());
    }
    for (const auto &row : stored) {
        for (size_t f = 0; f < columns.size(); ++f)
            columns[f].append(row[f]);
    }
    m_columns = std::move(columns);
    m_alive.assign(stored.size(), 1);
    const std::vector<int64_t> &keys = m_columns[key].integers();
    m_keysAscending = std::is_sorted(keys.begin(), keys.end());
    m_order.invalidate();
    rebuildVisible(false);
    return true;
}

bool Table::changeRows(const std::vector<qint64> &removed,
                       const std::vector<std::vector<QVariant>> &added)
{
    if (!checkBrowseMode())
        return false;
    m_error.clear();
    std::vector<int> rows;
    rows.reserve(removed.size());
    for (const qint64 key : removed) {
        rows.push_back(physicalRow(key));
        if (rows.back() < 0)
            return goneKey(key);
    }
    std::vector<std::vector<QVariant>> stored;
    if (!toStoredRows(added, stored))
        return false;
    if (removed.empty() && added.empty())
        return true;
    const quint64 before = m_store.generation();
    const auto key = size_t(m_def.keyIndex());
    {
        Store::BulkInsert bulk(m_store, m_def);
        if (!bulk.start(&m_error))
            return false;
        for (const qint64 k : removed) {
            if (!bulk.remove(k, &m_error))
                return false;
        }
        for (auto &row : stored) {
            qint64 newKey = 0;
            if (!bulk.add(row, &m_error, &newKey))
                return false;
            row[key] = newKey;
        }
        if (!bulk.commit(&m_error))
            return false;
    }
    noteOwnWrite(before);
    for (const int row : rows)
        m_alive[size_t(row)] = 0;
    for (const auto &row : stored) {
        noteNewKey(row[key].toLongLong());
        appendStoredRow(row);
    }
    std::vector<int32_t> appended(stored.size());
    std::iota(appended.begin(), appended.end(), int32_t(m_alive.size() - stored.size()));
    reorder(std::move(appended));
    rebuildVisible(true);
    return true;
}

} // namespace tavelo
