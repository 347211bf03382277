#pragma once

#include "gui/widgets/draftgrid.h"

namespace tavelo {

class DraftSubjectList;

// The draft subject grid: "COURS", "MATIERE", "NIVEAU" of each subject of the registration.
class DraftSubjectModel final : public DraftModel
{
    Q_OBJECT

public:
    DraftSubjectModel(const DraftSubjectList &draft, QObject *parent = nullptr);
    Q_DISABLE_COPY_MOVE(DraftSubjectModel)

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    const DraftSubjectList &m_draft;
};

} // namespace tavelo
