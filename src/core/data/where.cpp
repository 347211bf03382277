/*
 * Where keeps an immutable tree of Terms, shared through const pointers, so copying or joining
 * conditions never copies a tree. A term is a field condition, an and/or group, or a filter text
 * as typed. The && and || operators build groups and flatten chains of the same kind. bind() walks
 * the tree into FilterExpression nodes for one table, parsing typed texts only then, and text()
 * writes the tree back as a filter text. The helpers in namespace where each make one condition
 * term.
 */
#include "where.h"

#include "filternode.h"
#include "schema.h"

#include <QStringList>
#include <vector>

namespace tavelo {

using detail::Op;

// A Condition uses field, op and value; And and Or use only children; Text keeps a typed filter in
// value. Wheres share terms, so none is changed once built.
struct Where::Term
{
    enum Kind { Condition, And, Or, Text } kind = Condition;
    QString field;
    Op op = Op::Equal;
    QString value;
    std::vector<std::shared_ptr<const Term>> children;
};

namespace {

Where condition(QStringView field, Op op, const QString &value)
{
    auto term = std::make_shared<Where::Term>();
    term->field = field.toString();
    term->op = op;
    term->value = value;
    return Where(std::move(term));
}

QString dayText(const QDate &day)
{
    return day.toString(QStringLiteral("dd/MM/yyyy"));
}

// A chain "a and b and c" stays one term, as the parser makes it.
std::shared_ptr<const Where::Term> joined(Where::Term::Kind kind,
                                          const std::shared_ptr<const Where::Term> &a,
                                          const std::shared_ptr<const Where::Term> &b)
{
    auto term = std::make_shared<Where::Term>();
    term->kind = kind;
    // Joining "a and b" with c copies the children of the left And into the new term instead of
    // nesting it: three conditions make one And with three children, and the older terms stay
    // untouched.
    for (const auto &side : {a, b}) {
        if (side->kind == kind)
            term->children.insert(term->children.end(), side->children.begin(),
                                  side->children.end());
        else
            term->children.push_back(side);
    }
    return term;
}

QString termText(const Where::Term &term)
{
    if (term.kind == Where::Term::Text)
        return term.value;
    if (term.kind == Where::Term::Condition) {
        // Indexed by int(op), so these entries must follow the order of Op's values.
        static const char *const ops[] = {" like ", " = ", " <> ", " < ", " <= ", " > ", " >= "};
        return term.field + QLatin1String(ops[int(term.op)]) + FilterExpression::quoted(term.value);
    }
    QStringList parts;
    for (const auto &child : term.children) {
        const QString part = termText(*child);
        // A typed text may hold any "or": joined to others it keeps its own parentheses.
        const bool wrap = child->kind == Where::Term::Text
            || (child->kind == Where::Term::Or && term.kind == Where::Term::And);
        parts << (wrap ? u'(' + part + u')' : part);
    }
    return parts.join(term.kind == Where::Term::And ? QStringLiteral(" and ")
                                                    : QStringLiteral(" or "));
}

} // namespace

Where::Where() = default;

Where::Where(const QString &filterText)
{
    // A blank text leaves m_term null, the same as Where(): every row.
    if (filterText.trimmed().isEmpty())
        return;
    auto term = std::make_shared<Term>();
    term->kind = Term::Text;
    term->value = filterText;
    m_term = std::move(term);
}

Where::Where(std::shared_ptr<const Term> term)
    : m_term(std::move(term))
{
}

std::unique_ptr<FilterExpression::Node> Where::bindTerm(const Term &term, const TableDef &table,
                                                        QString &error)
{
    // A typed text is parsed only now, against this table, and its root is moved out of the
    // temporary expression.
    if (term.kind == Where::Term::Text) {
        std::optional<FilterExpression> parsed = FilterExpression::parse(term.value, table, &error);
        if (!parsed)
            return nullptr;
        return std::move(parsed->m_root);
    }
    auto node = std::make_unique<FilterExpression::Node>();
    if (term.kind != Where::Term::Condition) {
        node->kind = term.kind == Where::Term::And ? FilterExpression::Node::And
                                                   : FilterExpression::Node::Or;
        for (const auto &child : term.children) {
            auto bound = bindTerm(*child, table, error);
            // One failing child fails the whole group; error already holds the child's message.
            if (!bound)
                return nullptr;
            node->children.push_back(std::move(bound));
        }
        return node;
    }
    // fieldIndex gives a negative index for a field the table lacks.
    node->field = table.fieldIndex(term.field);
    if (node->field < 0) {
        error
            = QStringLiteral("Filtre invalide : le champ « %1 » n'existe pas dans la table « %2 ».")
                  .arg(term.field, table.name.toString());
        return nullptr;
    }
    const FieldDef &field = table.fields[size_t(node->field)];
    node->type = field.type;
    node->op = term.op;
    node->value = term.value;
    // The short-circuit keeps prepareCondition from running on a Blob; either way the message gets
    // the "Filtre invalide : " prefix, so a Blob reads "Filtre invalide : le champ « X » contient
    // une image…".
    if (field.type == FieldType::Blob || !detail::prepareCondition(*node, field, error)) {
        if (field.type == FieldType::Blob)
            error = QStringLiteral("le champ « %1 » contient une image et ne peut pas être filtré.")
                        .arg(term.field);
        error = QStringLiteral("Filtre invalide : ") + error;
        return nullptr;
    }
    return node;
}

Where operator&&(const Where &a, const Where &b)
{
    // A null side means every row, so every row and b is just b.
    if (!a.m_term)
        return b;
    if (!b.m_term)
        return a;
    return Where(joined(Where::Term::And, a.m_term, b.m_term));
}

Where operator||(const Where &a, const Where &b)
{
    // Every row, or anything: every row.
    if (!a.m_term || !b.m_term)
        return Where();
    return Where(joined(Where::Term::Or, a.m_term, b.m_term));
}

std::optional<FilterExpression> Where::bind(const TableDef &table, QString *error) const
{
    FilterExpression expression;
    // With no term the default-built expression is returned, with no root bound.
    if (!m_term)
        return expression;
    QString message;
    expression.m_root = bindTerm(*m_term, table, message);
    // The message reaches the caller only when an error pointer was passed.
    if (!expression.m_root) {
        if (error)
            *error = message;
        return std::nullopt;
    }
    return expression;
}

QString Where::text() const
{
    // Every row reads as an empty text.
    return m_term ? termText(*m_term) : QString();
}

namespace where {

Where key(QStringView field, qint64 key)
{
    // The key is stored as its decimal text: 42 becomes "42".
    return condition(field, Op::Equal, QString::number(key));
}

Where rowKey(const TableDef &table, qint64 key)
{
    return where::key(table.key().name, key);
}

Where equals(QStringView field, const QString &value)
{
    return condition(field, Op::Equal, value);
}

Where like(QStringView field, const QString &pattern)
{
    return condition(field, Op::Like, pattern);
}

Where contains(QStringView field, const QString &text)
{
    // Stars on both sides make a like pattern: contains(f, "ali") is f like "*ali*".
    return condition(field, Op::Like, u'*' + text + u'*');
}

Where from(QStringView field, const QDate &day)
{
    // Days are written dd/MM/yyyy: from(f, 14 March 2012) compares f >= "14/03/2012".
    return condition(field, Op::GreaterOrEqual, dayText(day));
}

Where until(QStringView field, const QDate &day)
{
    return condition(field, Op::LessOrEqual, dayText(day));
}

} // namespace where

} // namespace tavelo
