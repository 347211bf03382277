/*
 * Turns a parsed filter tree into one byte per row by walking it over column arrays.
 * FilterExpression::evaluate hands the root to evaluateNode, which sends each condition to
 * evaluateCondition and folds the results of "and"/"or" children into one output vector through
 * store and its Combine mode. Each condition reads its column by field type: text ids go through a
 * per-pool table of wanted ids, while integers, reals and Julian days are compared directly when
 * the value was typed, or printed and matched as text otherwise. A null number, real or day never
 * matches.
 */
#include "collation.h"
#include "fieldvalue.h"
#include "filterexpression.h"
#include "filternode.h"

#include <QCollator>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>

namespace tavelo {

using detail::Op;
using detail::Pattern;

namespace {

// Like counts as equality here. For text ordering, a is a collator result and b is 0, so Less
// keeps the texts that sort before the value.
template<typename T> bool compare(Op op, T a, T b)
{
    switch (op) {
    case Op::Like:
    case Op::Equal:
        return a == b;
    case Op::NotEqual:
        return a != b;
    case Op::Less:
        return a < b;
    case Op::LessOrEqual:
        return a <= b;
    case Op::Greater:
        return a > b;
    case Op::GreaterOrEqual:
        return a >= b;
    }
    return false;
}

// Room for any number in fixed notation: a double reaches 309 digits before the point.
constexpr int PlainTextRoom = 400;

// " like " with a wildcard on a number or a date: compare its plain text, as the clerk sees it.
// How a condition's result goes into the bytes already there: an "or" or an "and" of several
// conditions then costs no pass and no vector of its own per condition.
enum class Combine { Set, Or, And };

// Set sizes `out` to rows and overwrites it; Or and And need `out` to already hold rows bytes from
// an earlier child. With out {1,0} and matches {0,1}, Or gives {1,1} and And gives {0,0}.
template<typename Match>
void store(size_t rows, std::vector<uint8_t> &out, Combine how, Match match)
{
    if (how == Combine::Set)
        out.resize(rows);
    uint8_t *o = out.data();
    switch (how) {
    case Combine::Set:
        for (size_t r = 0; r < rows; ++r)
            o[r] = uint8_t(match(r));
        return;
    case Combine::Or:
        for (size_t r = 0; r < rows; ++r)
            o[r] |= uint8_t(match(r));
        return;
    case Combine::And:
        for (size_t r = 0; r < rows; ++r)
            o[r] &= uint8_t(match(r));
        return;
    }
}

// The needle is case-folded and turned to UTF-8 once, then compared byte by byte with each row's
// printed form, which holds no letters to fold. A negative length from `format` marks a null row,
// which never matches.
template<typename Format>
void matchPlainText(size_t rows, const Pattern &pattern, std::vector<uint8_t> &out, Combine how,
                    Format format)
{
    const std::string needle = pattern.needle.toCaseFolded().toStdString();
    char buffer[PlainTextRoom];
    store(rows, out, how, [&](size_t r) {
        const int length = format(r, buffer);
        if (length < 0)
            return false;
        const std::string_view text(buffer, size_t(length));
        bool hit = false;
        switch (pattern.how) {
        case TextPool::Match::Equal:
            hit = text == needle;
            break;
        case TextPool::Match::Prefix:
            hit = text.starts_with(needle);
            break;
        case TextPool::Match::Suffix:
            hit = text.ends_with(needle);
            break;
        case TextPool::Match::Contains:
            hit = text.find(needle) != std::string_view::npos;
            break;
        }
        return hit;
    });
}

// The comparison is chosen once, outside the loop over the rows.
template<typename Null, typename Value, typename T>
void storeCompared(size_t rows, std::vector<uint8_t> &out, Combine how, Op op, Null null,
                   Value value, T target)
{
    // Each functor type makes its own copy of store, so the row loop holds a direct comparison. A
    // null row fails before the comparison, so even <> leaves it out.
    auto test = [&](auto holds) {
        store(rows, out, how, [&](size_t r) { return !null(r) && holds(value(r), target); });
    };
    switch (op) {
    case Op::Like:
    case Op::Equal:
        return test(std::equal_to<>());
    case Op::NotEqual:
        return test(std::not_equal_to<>());
    case Op::Less:
        return test(std::less<>());
    case Op::LessOrEqual:
        return test(std::less_equal<>());
    case Op::Greater:
        return test(std::greater<>());
    case Op::GreaterOrEqual:
        return test(std::greater_equal<>());
    }
}

// For texts, `wanted` holds one byte per pool id, so the work per row is one lookup through the
// column's text ids, whatever the operator.
void evaluateCondition(const FilterExpression::Node &n, const Column &column, size_t rows,
                       std::vector<uint8_t> &out, Combine how)
{
    switch (n.type) {
    case FieldType::Text:
    case FieldType::Memo: {
        const TextPool &pool = column.pool();
        std::vector<uint8_t> wanted;
        if (n.op == Op::Like || n.op == Op::Equal || n.op == Op::NotEqual) {
            const size_t found = pool.match(n.pattern.needle, n.pattern.how, wanted);
            // No text holds it (letters among telephone numbers): no row either.
            if (found == 0 && n.op != Op::NotEqual && how != Combine::Set) {
                // In an "and" every row becomes 0; in an "or" the bytes already there stand
                // unchanged, so returning without a pass gives the same result.
                if (how == Combine::And)
                    std::fill(out.begin(), out.begin() + ptrdiff_t(rows), uint8_t(0));
                return;
            }
            if (n.op == Op::NotEqual) {
                // <> keeps the texts that did not match; id 0 keeps whatever the pool's match gave
                // it.
                for (size_t id = 1; id < wanted.size(); ++id)
                    wanted[id] = !wanted[id];
            }
        } else {
            // Before and after in the order of the sorted grids.
            const QCollator collator = frenchCollator();
            // Each distinct text is compared once with the French collator, not once per row; id 0
            // stays 0 and so never matches an ordering.
            wanted.assign(pool.size(), 0);
            for (uint32_t id = 1; id < pool.size(); ++id)
                wanted[id] = compare(n.op, collator.compare(pool.text(id), n.value), 0);
        }
        const uint32_t *ids = column.textIds().data();
        const uint8_t *w = wanted.data();
        store(rows, out, how, [&](size_t r) { return w[ids[r]]; });
        return;
    }
    case FieldType::AutoIncrement:
    case FieldType::Integer:
    case FieldType::Boolean: {
        const int64_t *v = column.integers().data();
        const uint8_t *null = column.nulls().data();
        auto isNull = [null](size_t r) {
            return null[r] != 0;
        };
        // A whole typed value compares exactly as int64; "> '2,5'" has no integer, so it compares
        // doubles and keeps 3 but not 2. Booleans get their 0 or 1 in `number` only.
        if (n.typed && n.integer) {
            storeCompared(
                rows, out, how, n.op, isNull, [v](size_t r) { return v[r]; }, int64_t(*n.integer));
        } else if (n.typed) {
            storeCompared(
                rows, out, how, n.op, isNull, [v](size_t r) { return double(v[r]); }, n.number);
        } else {
            // Untyped means a like pattern with a wildcard: 1250 prints as "1250", so '12*' keeps
            // it.
            matchPlainText(rows, n.pattern, out, how, [&](size_t r, char *buffer) {
                if (null[r])
                    return -1;
                return int(std::to_chars(buffer, buffer + PlainTextRoom, v[r]).ptr - buffer);
            });
        }
        return;
    }
    case FieldType::Float: {
        const double *v = column.reals().data();
        if (n.typed) {
            storeCompared(
                rows, out, how, n.op, [v](size_t r) { return std::isnan(v[r]); },
                [v](size_t r) { return v[r]; }, n.number);
        } else {
            matchPlainText(rows, n.pattern, out, how, [&](size_t r, char *buffer) {
                if (std::isnan(v[r]))
                    return -1;
                // Zero, -0.0 included, prints as "0"; fixed to_chars would print -0.0 as "-0".
                if (v[r] == 0)
                    return int(std::strlen(std::strcpy(buffer, "0")));
                // As exports write it: never in exponent form.
                return int(
                    std::to_chars(buffer, buffer + PlainTextRoom, v[r], std::chars_format::fixed)
                        .ptr
                    - buffer);
            });
        }
        return;
    }
    case FieldType::DateTime: {
        const int32_t *v = column.days().data();
        if (n.typed) {
            // Days are Julian day numbers, with NullDay for null, so "<" means an earlier day.
            storeCompared(
                rows, out, how, n.op, [v](size_t r) { return v[r] == Column::NullDay; },
                [v](size_t r) { return v[r]; }, n.day);
        } else {
            matchPlainText(rows, n.pattern, out, how, [&](size_t r, char *buffer) {
                if (v[r] == Column::NullDay)
                    return -1;
                // The text the pattern sees is the day/month/year form the clerk sees.
                const QByteArray text = formatDate(QDate::fromJulianDay(v[r])).toLatin1();
                std::memcpy(buffer, text.constData(), size_t(text.size()));
                return int(text.size());
            });
        }
        return;
    }
    case FieldType::Blob:
        // In an "and", a Blob condition clears every row.
        store(rows, out, how, [](size_t) { return false; });
        return;
    }
}

void evaluateNode(const FilterExpression::Node &n, const std::vector<Column> &columns, size_t rows,
                  std::vector<uint8_t> &out, Combine how = Combine::Set)
{
    if (n.kind == FilterExpression::Node::Condition) {
        evaluateCondition(n, columns[size_t(n.field)], rows, out, how);
        return;
    }
    // A group under another group, such as "(b or c)" in "a and (b or c)", is first evaluated
    // whole with Set and then combined once. If its children joined `out` directly, their joining
    // would mix with the parent's.
    if (how != Combine::Set) {
        std::vector<uint8_t> inner;
        evaluateNode(n, columns, rows, inner);
        store(rows, out, how, [&inner](size_t r) { return inner[r]; });
        return;
    }
    // The children's results go straight into `out`, one pass each.
    evaluateNode(*n.children.front(), columns, rows, out);
    // For "a or b or c": out = a, then out |= b and out |= c.
    const Combine joined = n.kind == FilterExpression::Node::And ? Combine::And : Combine::Or;
    for (size_t c = 1; c < n.children.size(); ++c)
        evaluateNode(*n.children[c], columns, rows, out, joined);
}

} // namespace

void FilterExpression::evaluate(const std::vector<Column> &columns, size_t rowCount,
                                std::vector<uint8_t> &result) const
{
    // With no root, which comes from an empty filter text, every row matches.
    if (!m_root) {
        result.assign(rowCount, 1);
        return;
    }
    evaluateNode(*m_root, columns, rowCount, result);
}

} // namespace tavelo
