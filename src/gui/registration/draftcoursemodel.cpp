/*
 * Shows a draft course list read-only as a flat table: one row per draft line, ten columns in the
 * order of Columns, display text only. cell maps a column index to a line's member and must follow
 * the same order as Columns. Header texts are the schema labels of those fields in the draft
 * table.
 */
#include "gui/registration/draftcoursemodel.h"

#include "core/data/fields.h"
#include "core/data/schema.h"
#include "core/registration/draftcourses.h"

#include <array>

namespace tavelo {

namespace {

namespace X = fields::PlanningCoursEX;

// The shown fields of the draft table, in table order.
constexpr std::array<QStringView, 10> Columns{X::CodeBadge, X::Cours,  X::Matiere, X::Type,
                                              X::Groupe,    X::Niveau, X::Jours1,  X::Heure1,
                                              X::Jours2,    X::Heure2};

// Column indexes follow Columns; an index outside 0 to 9 gives an empty text.
QString cell(const DraftLine &line, int column)
{
    switch (column) {
    case 0:
        return line.classCode;
    case 1:
        return line.course;
    case 2:
        return line.subject;
    case 3:
        return line.bookingType;
    case 4:
        return line.group;
    case 5:
        return line.level;
    case 6:
        return line.day1;
    case 7:
        return line.hour1;
    case 8:
        return line.day2;
    case 9:
        return line.hour2;
    default:
        return {};
    }
}

} // namespace

DraftCourseModel::DraftCourseModel(const DraftCourseList &draft, QObject *parent)
    : DraftModel(parent)
    , m_draft(draft)
{
}

int DraftCourseModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: a valid parent has no children.
    return parent.isValid() ? 0 : m_draft.size();
}

int DraftCourseModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(Columns.size());
}

QVariant DraftCourseModel::data(const QModelIndex &index, int role) const
{
    // Rows past the draft's size and roles other than display give an empty value.
    if (!index.isValid() || index.row() >= m_draft.size() || role != Qt::DisplayRole)
        return {};
    return cell(m_draft.lines()[size_t(index.row())], index.column());
}

QVariant DraftCourseModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0
        || section >= int(Columns.size()))
        return QAbstractTableModel::headerData(section, orientation, role);
    // A missing table definition or field gives an empty header rather than the base's numbering.
    const TableDef *def = Schema::table(tables::PlanningCoursEX);
    const int field = def ? def->fieldIndex(Columns[size_t(section)]) : -1;
    return field >= 0 ? def->fields[size_t(field)].label.toString() : QString();
}

} // namespace tavelo
