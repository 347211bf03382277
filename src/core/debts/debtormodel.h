#pragma once

#include "core/debts/debtorlist.h"

#include <QAbstractTableModel>
#include <vector>

namespace tavelo {

// The debtor list's grid: the lines as the rule gave them, under the titles and formats of the
// `Débiteurs` list, without copying them into a table first (a large school has tens of
// thousands of debtors; the table is made only to print or export them).
class DebtorModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit DebtorModel(QObject *parent = nullptr);
    Q_DISABLE_COPY_MOVE(DebtorModel)

    void setDebtors(std::vector<Debtor> debtors);
    const std::vector<Debtor> &debtors() const { return m_debtors; }
    // The row showing that student; -1 when none does.
    int rowOf(qint64 studentKey) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    std::vector<Debtor> m_debtors;
    std::vector<int> m_fields; // the shown fields of the list, by column
};

} // namespace tavelo
