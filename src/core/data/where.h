#pragma once

#include "filterexpression.h"

#include <QDate>
#include <QString>
#include <QStringView>
#include <memory>
#include <optional>

namespace tavelo {

struct TableDef;

// A condition on a table's rows built in code: what a filter text says, without a text for the
// table to parse back. Join conditions with && and ||:
//     where::key(P::CodeEtudiant, student) && where::equals(P::Matiere, subject)
// Filter texts remain for what a person types (search boxes, --filter, report conditions).
class Where
{
public:
    // Every row.
    Where();
    // A filter text as a person typed it (a search box, --filter, a report's condition); empty
    // for every row. It is parsed when the condition is bound to a table.
    Where(const QString &filterText);
    Where(const char *filterText)
        : Where(QString::fromUtf8(filterText))
    {
    }

    friend Where operator&&(const Where &a, const Where &b);
    friend Where operator||(const Where &a, const Where &b);

    bool matchesAll() const { return !m_term; }
    // The condition over `table`'s fields; refused (with a French `error`) when it names a field
    // the table lacks or a value the field's type cannot hold.
    std::optional<FilterExpression> bind(const TableDef &table, QString *error) const;
    // The same condition as a filter text, as a table shows what it is filtered on.
    QString text() const;

    struct Term;
    explicit Where(std::shared_ptr<const Term> term);

private:
    static std::unique_ptr<FilterExpression::Node> bindTerm(const Term &term, const TableDef &table,
                                                            QString &error);
    std::shared_ptr<const Term> m_term;
};

namespace where {
// The field holds `key` (a key or a code compared as the number it is).
Where key(QStringView field, qint64 key);
// The row of `table` whose key is `key`.
Where rowKey(const TableDef &table, qint64 key);
// The field's text is `value`, ignoring letter case; for a number, a date or a flag, its value.
Where equals(QStringView field, const QString &value);
// The field's text as " like " reads `pattern`: "*" at its start or end for any text there.
Where like(QStringView field, const QString &pattern);
// The field's text holds `text`, ignoring letter case.
Where contains(QStringView field, const QString &text);
// The day of a date field, on or after / on or before `day`.
Where from(QStringView field, const QDate &day);
Where until(QStringView field, const QDate &day);
} // namespace where

} // namespace tavelo
