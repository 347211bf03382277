#pragma once

#include <QAbstractTableModel>
#include <QTableView>
#include <functional>

class QAction;
class QMenu;

namespace tavelo {

// The model of a draft list: lines a screen holds in memory until one save writes them.
class DraftModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    // The draft list changed: the grid reads it again.
    void reload()
    {
        beginResetModel();
        endResetModel();
    }
};

// The grid of a draft list (the courses of a student being registered, the subjects of a
// teacher): its "Supprimer . . ." menu drops the line the clerk right-clicked, and the next line
// becomes current.
class DraftGrid final : public QTableView
{
    Q_OBJECT

public:
    explicit DraftGrid(QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(DraftGrid)

    // The grid shows the list through `model`; `remove` drops the line at a row from the list.
    void showDraft(DraftModel *model, std::function<void(int row)> remove);
    // Drops the line of the current row, if any.
    void removeChosenLine();
    QAction *removeAction() const { return m_remove; }

Q_SIGNALS:
    void lineRemoved();

private:
    DraftModel *m_model = nullptr;
    std::function<void(int)> m_removeLine;
    QMenu *m_menu = nullptr;
    QAction *m_remove = nullptr;
};

} // namespace tavelo
