/*
 * Keeps an in-memory table shaped like Classes and refills it from computeClassRegister, always
 * with the days copied. columnsOf builds one column per field of the Classes definition, and adopt
 * swaps them into the table once its filter is cleared.
 */
#include "core/classes/classview.h"

#include "core/classes/classregister.h"
#include "core/data/column.h"
#include "core/data/fields.h"
#include "core/data/schema.h"
#include "core/data/table.h"

namespace tavelo {

namespace {

namespace C = fields::Classes;

std::vector<Column> columnsOf(const TableDef &def, const std::vector<ClassRegisterRow> &rows)
{
    std::vector<Column> columns;
    for (const FieldDef &f : def.fields) {
        Column &c = columns.emplace_back(f.type);
        c.reserve(rows.size());
        // The counter restarts for each field but only the Code column uses it, numbering rows 1,
        // 2, 3 in result order.
        int64_t key = 0;
        for (const ClassRegisterRow &r : rows) {
            if (f.name == C::Code)
                c.appendInteger(++key);
            else if (f.name == C::NEtudiant)
                c.appendInteger(r.students);
            else if (f.name == C::CodeStatu) {
                if (r.statusCode.isNull())
                    c.appendNull();
                else
                    c.appendInteger(r.statusCode.toLongLong());
            } else if (f.name == C::Classe)
                // The whole code: the view is never stored, so the column's size does not bind it.
                c.append(r.code);
            else if (f.name == C::Statu)
                c.append(r.status);
            else if (f.name == C::Jours1)
                c.append(r.day1);
            else if (f.name == C::Jours2)
                c.append(r.day2);
            else if (f.name == C::Professeurs)
                c.append(r.teacher);
            else
                c.appendNull();
        }
    }
    return columns;
}

} // namespace

ClassView::ClassView(Store &store)
    : m_table(std::make_unique<Table>(store, *Schema::table(tables::Classes)))
{
    // Starts with empty columns, so table() can be used before the first rebuild.
    clear();
}

ClassView::~ClassView() = default;

bool ClassView::rebuild(const Table &planning, const Where &courseFilter, QString *error)
{
    QString why;
    const std::vector<ClassRegisterRow> rows
        = computeClassRegister(planning, courseFilter, true, &why);
    m_table->ClearFilter();
    // On a malformed filter an empty row set is adopted, so the view never keeps classes from an
    // earlier rebuild.
    m_table->adopt(columnsOf(m_table->def(), why.isEmpty() ? rows : decltype(rows)()));
    if (!why.isEmpty() && error)
        *error = why;
    return why.isEmpty();
}

void ClassView::clear()
{
    m_table->ClearFilter();
    m_table->adopt(columnsOf(m_table->def(), {}));
}

} // namespace tavelo
