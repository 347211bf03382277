/*
 * Presents a DraftSubjectList as a flat three-column table, reading each row straight from the
 * referenced list, so the list must outlive the model. Only the display role is answered.
 */
#include "gui/teachers/draftsubjectmodel.h"

#include "core/teachers/teachersubjects.h"

namespace tavelo {

DraftSubjectModel::DraftSubjectModel(const DraftSubjectList &draft, QObject *parent)
    : DraftModel(parent)
    , m_draft(draft)
{
}

int DraftSubjectModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_draft.size();
}

int DraftSubjectModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 3;
}

QVariant DraftSubjectModel::data(const QModelIndex &index, int role) const
{
    // A row at or past the list's size gives an empty value.
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_draft.size())
        return {};
    const TeacherSubject &s = m_draft.subjects()[size_t(index.row())];
    switch (index.column()) {
    case 0:
        return s.course;
    case 1:
        return s.subject;
    // Every column past 1 shows the level.
    default:
        return s.level;
    }
}

QVariant DraftSubjectModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    static const char *titles[] = {"COURS", "MATIERE", "NIVEAU"};
    // Sections outside 0 to 2 get no title.
    return section >= 0 && section < 3 ? QVariant(QString::fromLatin1(titles[section]))
                                       : QVariant();
}

} // namespace tavelo
