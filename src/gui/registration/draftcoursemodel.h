#pragma once

#include "gui/widgets/draftgrid.h"

namespace tavelo {

class DraftCourseList;

// The draft course grid: one row per line of the desk's draft list, with the columns and labels
// of the draft table ("CLASSE", "COURS", "MATIERE" ...).
class DraftCourseModel final : public DraftModel
{
    Q_OBJECT

public:
    explicit DraftCourseModel(const DraftCourseList &draft, QObject *parent = nullptr);
    Q_DISABLE_COPY_MOVE(DraftCourseModel)

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    const DraftCourseList &m_draft;
};

} // namespace tavelo
