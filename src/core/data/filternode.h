#pragma once

#include "filterexpression.h"
#include "textpool.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

// The parsed form of a filter, shared by its parser, its evaluation and its SQL narrowing. Not
// for callers: they include filterexpression.h.
namespace tavelo {

namespace detail {

enum class Op { Like, Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual };

// How a like value is anchored once its leading and trailing wildcards are taken off.
struct Pattern
{
    TextPool::Match how = TextPool::Match::Equal;
    QString needle;
    bool hasWildcard() const { return how != TextPool::Match::Equal; }
};

} // namespace detail

struct FilterExpression::Node
{
    enum Kind { Condition, And, Or } kind = Condition;
    // A chain "a or b or c" is one node with three children, so that a long chain costs no depth.
    std::vector<std::unique_ptr<Node>> children;

    int field = -1;
    FieldType type = FieldType::Text;
    detail::Op op = detail::Op::Like;
    QString value;
    detail::Pattern pattern; // like on any field
    bool typed = false; // compared as the number, date or flag the value denotes
    double number = 0; // integer, float, boolean
    std::optional<int64_t> integer; // the value, when it is a whole number that fits
    int32_t day = 0; // date
};

namespace detail {
// Reads a condition's value by its field's type (number, flag, date, text pattern), as the
// parser and the conditions built in code both need; false with `error` when it cannot.
bool prepareCondition(FilterExpression::Node &node, const FieldDef &field, QString &error);
} // namespace detail

} // namespace tavelo
