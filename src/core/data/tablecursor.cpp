/*
 * Turns the held columns into the visible rows and moves a current row over them. rebuildVisible
 * is where m_visible is rebuilt from m_alive, the filter and the sort order, announced to grids
 * before and after; SetFilter, ClearFilter and SetSort end in it. Navigation, filtering, sorting
 * and Locate first call checkBrowseMode, which posts a pending edit, and stop when that post
 * fails. Locate converts each sought value once into the column's own form (LocateKey), then
 * either halves the visible rows by key or scans them in visible order.
 */
#include "fieldvalue.h"
#include "table.h"

#include <QDebug>
#include <algorithm>

namespace tavelo {

void Table::reorder(std::vector<int32_t> rows)
{
    m_order.replace(m_columns, m_alive.size(), std::move(rows));
}

bool Table::movesInOrder(const std::vector<std::pair<int, QVariant>> &changes) const
{
    // True as soon as one changed field is the sort field.
    return std::any_of(changes.begin(), changes.end(),
                       [this](const auto &change) { return change.first == m_order.field(); });
}

void Table::rebuildVisible(bool keepCurrent)
{
    // The current row is remembered as a physical row, not a position, since its position changes
    // with the rebuild.
    const int32_t previous = keepCurrent && m_current >= 0 ? m_visible[size_t(m_current)] : -1;
    const size_t rows = m_alive.size();
    Q_EMIT aboutToReset();
    // Sized for every row up front; the loops below write each candidate and advance only past the
    // shown ones, then shrink it.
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
    // Example: 6,400 rows with 100 kept gives 100 > 100, false, so the 100 rows are sorted alone;
    // with 101 kept the full order is walked.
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
    // Falls back to the first visible row, or -1 when there is none, if the old current row is no
    // longer shown.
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
    // Outside Browse the pending row is posted first; when that post fails, callers return before
    // changing anything.
    return m_state == State::Browse || Post();
}

bool Table::SetFilter(const Where &where)
{
    // The condition is bound before posting, so a malformed filter fails without posting a pending
    // edit.
    auto parsed = where.bind(m_def, &m_error);
    if (!parsed)
        return false;
    if (!checkBrowseMode())
        return false;
    m_filter = std::move(parsed);
    m_filterText = where.text();
    m_filtered = true;
    rebuildVisible(false);
    return true;
}

void Table::ClearFilter()
{
    if (!checkBrowseMode())
        return;
    // The bound filter is kept but ignored by rebuildVisible while m_filtered is false.
    m_filtered = false;
    rebuildVisible(false);
}

bool Table::SetSort(const QString &sort)
{
    // Example: "  Price  desc " becomes "Price desc", giving field Price, descending; an empty
    // text leaves field -1, table order.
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
    // Nothing to rebuild when the order is unchanged and no row was shown out of place since the
    // last rebuild; the text is still taken.
    if (field == m_order.field() && descending == m_order.descending() && !m_visibleMoved)
        return true;
    m_order.set(field, descending);
    // Unlike a filter change, a new sort keeps the current row.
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
    // Bof is set even when there are rows; Eof only when there are none.
    m_eof = m_visible.empty();
    setCurrent(m_visible.empty() ? -1 : 0);
}

void Table::Next()
{
    if (!checkBrowseMode())
        return;
    m_bof = false;
    // At the last row Next keeps the current row and only sets Eof.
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
    // With no visible rows the current position becomes -1.
    setCurrent(RecordCount() - 1);
}

void Table::setCurrentPosition(int position)
{
    // An out-of-range position is ignored silently, without posting.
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

    // Rows are compared through the column's typed storage: text by its pool id looked up in
    // textIds, dates by day number, booleans and other integers as int64.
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
    // Several fields are separated by ';' and pair with values by position; blanks around each
    // name are trimmed.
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
            // A partial match is a prefix match, and only on the last field.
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
    // Posting waits until every value is checked, so a malformed request leaves a pending edit
    // unposted.
    if (!checkBrowseMode())
        return false;

    int found = -1;
    // Halving needs a single non-null value on the key field, no sort and rows held in key order;
    // m_visible is then ascending by key, filtered or not.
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
        // Otherwise the first visible position where every key matches wins.
        for (int position = 0; position < RecordCount() && found < 0; ++position) {
            const auto row = size_t(m_visible[size_t(position)]);
            bool all = true;
            for (const LocateKey &key : keys)
                all = all && key.matches(row);
            if (all)
                found = position;
        }
    }
    // Nothing found leaves the current row, Bof and Eof as they were.
    if (found < 0)
        return false;
    m_bof = m_eof = false;
    setCurrent(found);
    return true;
}

QVariant Table::value(int field) const
{
    if (field < 0 || field >= int(m_columns.size())) {
        qWarning("Table %s: no such field", qPrintable(name()));
        return {};
    }
    // While editing or appending, the pending value is returned in the field's type when it
    // converts, else as it was set.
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

QVariant Table::valueAt(int position, int field) const
{
    // Position must lie in 0..RecordCount()-1 and field be a valid index; neither is checked here.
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

bool Table::locateKey(qint64 key)
{
    // Goes through Locate, so it posts a pending edit and only finds a key among the rows the
    // filter shows.
    return Locate(m_def.key().name.toString(), {key});
}

} // namespace tavelo
