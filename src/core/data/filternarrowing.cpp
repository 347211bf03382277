#include "filterexpression.h"
#include "filternode.h"

#include <QDate>
#include <QStringList>

namespace tavelo {

using detail::Op;

namespace {

// `exact` is cleared where the condition keeps more rows than `n` does, or leaves a part out.
QString narrowing(const FilterExpression::Node &n, const TableDef &table, Engine engine,
                  QVariantList &binds, bool &exact)
{
    if (n.kind != FilterExpression::Node::Condition) {
        const qsizetype start = binds.size();
        QStringList parts;
        for (const auto &child : n.children) {
            const qsizetype before = binds.size();
            const QString part = narrowing(*child, table, engine, binds, exact);
            // An "or" with a part left out could lose rows; an "and" only keeps more.
            if (part.isEmpty() && n.kind == FilterExpression::Node::Or) {
                binds.resize(start);
                exact = false;
                return {};
            }
            if (part.isEmpty()) {
                binds.resize(before);
                exact = false;
            } else
                parts << part;
        }
        const bool both = n.kind == FilterExpression::Node::And;
        return parts.isEmpty() ? QString() : u'(' + parts.join(both ? u" AND " : u" OR ") + u')';
    }
    const QString field = quoteIdentifier(table.fields[size_t(n.field)].name);
    switch (n.type) {
    case FieldType::Text:
    case FieldType::Memo: {
        if (n.op != Op::Like && n.op != Op::Equal) {
            exact = false;
            return {};
        }
        // The engine's LIKE ignores the case of ASCII letters only. Of all other characters
        // only the Kelvin sign and the long s fold to ASCII letters (k and s): a needle of
        // ASCII without them then keeps exactly the rows the pool's folding would match.
        for (const QChar c : n.pattern.needle) {
            if (c.unicode() >= 0x80 || c.toLower() == u'k' || c.toLower() == u's') {
                exact = false;
                return {};
            }
        }
        // An empty text and a null one are told apart differently by the two.
        if (n.pattern.needle.isEmpty())
            exact = false;
        QString like = n.pattern.needle;
        like.replace(u'\\', QStringLiteral("\\\\"))
            .replace(u'%', QStringLiteral("\\%"))
            .replace(u'_', QStringLiteral("\\_"));
        const bool before = n.pattern.how == TextPool::Match::Contains
            || n.pattern.how == TextPool::Match::Suffix;
        const bool after = n.pattern.how == TextPool::Match::Contains
            || n.pattern.how == TextPool::Match::Prefix;
        binds << QString((before ? QStringLiteral("%") : QString()) + like
                         + (after ? QStringLiteral("%") : QString()));
        // PostgreSQL's LIKE heeds case, and its ILIKE folds by the server's locale, which may
        // fold more than this program does: there it only narrows.
        if (engine == Engine::Server)
            exact = false;
        return field
            + (engine == Engine::Server ? QStringLiteral(" ILIKE ? ESCAPE '\\'")
                                        : QStringLiteral(" LIKE ? ESCAPE '\\'"));
    }
    case FieldType::AutoIncrement:
    case FieldType::Integer:
    case FieldType::Float: {
        exact = false;
        if (!n.typed)
            return {};
        static const char *const ops[] = {"=", "=", "<>", "<", "<=", ">", ">="};
        if (n.integer)
            binds << QVariant::fromValue(qint64(*n.integer));
        else
            binds << n.number;
        return field + u' ' + QLatin1String(ops[int(n.op)]) + QStringLiteral(" ?");
    }
    case FieldType::DateTime: {
        exact = false;
        if (!n.typed || n.op == Op::NotEqual)
            return {};
        // Stored as "yyyy-mm-dd", maybe with a time after: compared as text, a day's rows lie
        // from its own text up to the next day's.
        auto iso = [](int32_t day) {
            return QDate::fromJulianDay(day).toString(Qt::ISODate);
        };
        QStringList parts;
        if (n.op == Op::Like || n.op == Op::Equal || n.op == Op::GreaterOrEqual) {
            parts << field + QStringLiteral(" >= ?");
            binds << iso(n.day);
        }
        if (n.op == Op::Greater) {
            parts << field + QStringLiteral(" >= ?");
            binds << iso(n.day + 1);
        }
        if (n.op == Op::Like || n.op == Op::Equal || n.op == Op::LessOrEqual) {
            parts << field + QStringLiteral(" < ?");
            binds << iso(n.day + 1);
        }
        if (n.op == Op::Less) {
            parts << field + QStringLiteral(" < ?");
            binds << iso(n.day);
        }
        return u'(' + parts.join(QStringLiteral(" AND ")) + u')';
    }
    default:
        exact = false;
        return {};
    }
}

} // namespace

QString FilterExpression::narrowingSql(const TableDef &table, QVariantList &binds, bool *exact,
                                       Engine engine) const
{
    binds.clear();
    bool same = true;
    QString sql = m_root ? narrowing(*m_root, table, engine, binds, same) : QString();
    if (sql.isEmpty())
        binds.clear();
    if (exact)
        *exact = same && !sql.isEmpty();
    return sql;
}

} // namespace tavelo
