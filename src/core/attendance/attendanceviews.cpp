/*
 * Builds and fills the in-memory tables behind the day's absentee list and a student's attendance
 * history. viewTables holds both shapes once, and attendanceViewTable looks one up by name.
 * AttendanceView owns a Table of that shape. Each show overload replaces the table's whole
 * contents with columns built from the given records, appended in the shape's field order.
 */
#include "core/attendance/attendanceviews.h"

#include "core/data/listcolumns.h"
#include "core/data/table.h"

namespace tavelo::attendance {

namespace {

FieldDef field(QStringView name, FieldType type, QStringView label, int size = 0)
{
    // The last member is true only for an AutoIncrement field, and the member between label and it
    // stays empty.
    return {name, type, size, label, {}, type == FieldType::AutoIncrement};
}

const std::vector<TableDef> &viewTables()
{
    namespace A = fields::Absents;
    namespace H = fields::HistoriquePresences;
    using T = FieldType;
    // Built once, on the first call, and kept for the program's life, so the pointers
    // attendanceViewTable returns stay valid.
    static const std::vector<TableDef> tables = {
        {views::Absents,
         {field(A::Code, T::AutoIncrement, u"N° Badge"),
          field(A::Etudiant, T::Text, u"ÉTUDIANT", 100),
          field(A::Telephone, T::Text, u"TÉLÉPHONE", 100), field(A::Classe, T::Text, u"CLASSE", 60),
          field(A::Matiere, T::Text, u"MATIERE", 100), field(A::Marque, T::Text, u"PRÉSENCE", 20)}},
        {views::HistoriquePresences,
         {field(H::Code, T::AutoIncrement, u"N°"), field(H::Date, T::DateTime, u"DATE"),
          field(H::Classe, T::Text, u"CLASSE", 60), field(H::Matiere, T::Text, u"MATIERE", 100),
          field(H::Marque, T::Text, u"PRÉSENCE", 20)}},
    };
    return tables;
}

} // namespace

const TableDef *attendanceViewTable(QStringView name)
{
    // Linear search on the exact name, returning null for anything but views::Absents or
    // views::HistoriquePresences.
    for (const TableDef &t : viewTables()) {
        if (t.name == name)
            return &t;
    }
    return nullptr;
}

// Precondition: name is views::Absents or views::HistoriquePresences, since the lookup's result is
// dereferenced directly.
AttendanceView::AttendanceView(Store &store, QStringView name)
    : m_table(std::make_unique<Table>(store, *attendanceViewTable(name)))
{
    // Starts with zero rows, so the table already has its columns before the first show.
    m_table->adopt(listColumns(m_table->def(), 0));
}

AttendanceView::~AttendanceView() = default;

void AttendanceView::show(const std::vector<Absentee> &absent)
{
    // Columns are addressed by position, so the appends below must follow the Absents field order:
    // badge, student, telephone, class, subject, mark.
    std::vector<Column> c = listColumns(m_table->def(), absent.size());
    for (const Absentee &a : absent) {
        c[0].appendInteger(a.student);
        c[1].append(a.name);
        c[2].append(a.telephone);
        c[3].append(a.classCode);
        c[4].append(a.subject);
        c[5].append(storedText(a.mark));
    }
    // Adopting replaces whatever was shown before; an empty list leaves the columns with no rows.
    m_table->adopt(std::move(c));
}

void AttendanceView::show(const std::vector<AttendanceEntry> &history)
{
    std::vector<Column> c = listColumns(m_table->def(), history.size());
    for (const AttendanceEntry &e : history) {
        c[0].appendInteger(e.key);
        // The date goes through appendDate rather than append, to match the DateTime field of the
        // history shape.
        appendDate(c[1], e.date);
        c[2].append(e.classCode);
        c[3].append(e.subject);
        c[4].append(storedText(e.mark));
    }
    m_table->adopt(std::move(c));
}

} // namespace tavelo::attendance
