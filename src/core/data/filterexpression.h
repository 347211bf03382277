#pragma once

#include "column.h"
#include "schema.h"

#include <QString>
#include <QVariant>
#include <memory>
#include <optional>
#include <vector>

namespace tavelo {

// A filter text such as "NomPrénom like '*ali*' or NBadge like '*ali*'", parsed once against a
// table's fields. Conditions are a field, an operator (like, =, <>, <, >, <=, >=) and a value,
// joined by and / or, with parentheses if needed. Texts compare ignoring letter case; "*" (or
// "%") at the start or end of a like value means any text there. Numbers and dates are compared
// as what they denote; " like " on them compares their plain text. Null never matches.
class FilterExpression
{
public:
    FilterExpression();
    ~FilterExpression();
    FilterExpression(FilterExpression &&) noexcept;
    FilterExpression &operator=(FilterExpression &&) noexcept;

    // Parentheses nest at most this deep.
    static constexpr int MaxDepth = 100;

    // Refuses a malformed text with a French message that names the fault.
    static std::optional<FilterExpression> parse(QStringView text, const TableDef &table,
                                                 QString *error);

    // One byte per row: 1 where the row matches. An empty expression matches every row.
    void evaluate(const std::vector<Column> &columns, size_t rowCount,
                  std::vector<uint8_t> &result) const;

    // A condition for the engine that keeps at least every row this expression matches, so
    // that a reader fetches only those rows and then evaluates the expression on them; empty
    // when no part of it can be said safely in SQL. Values go to `binds`, in order. `exact`
    // says whether it keeps those rows and no other (texts searched for plain letters).
    QString narrowingSql(const TableDef &table, QVariantList &binds, bool *exact = nullptr,
                         Engine engine = Engine::File) const;

    struct Node;

    // A value as a condition takes it: in single quotes, each quote inside doubled.
    static QString quoted(QStringView value);
    // The "contains" form of a typed text: '*text*', quoted.
    static QString containsQuoted(QStringView text);

private:
    friend class Where;
    std::unique_ptr<Node> m_root;
};

} // namespace tavelo
