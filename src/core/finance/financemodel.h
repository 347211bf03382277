#pragma once

#include "core/finance/financereport.h"

#include <QAbstractTableModel>

namespace tavelo {

// What a column of a finance grid holds, for whoever writes the grid elsewhere (a spreadsheet
// wants money as numbers and dates as dates). Read it as
//     model->headerData(column, Qt::Horizontal, ColumnKindRole).value<ColumnKind>()
// and, for each cell of a money column, data(index, Qt::EditRole) gives the amount as a double
// in dinars; Qt::DisplayRole gives the text the grid shows ("1 234,50 DA").
enum class ColumnKind { Text, Date, Money };
inline constexpr int ColumnKindRole = Qt::UserRole + 32;

// The grid of a finance report: its lines, then its total line, the text columns first.
class FinanceModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit FinanceModel(QObject *parent = nullptr);
    Q_DISABLE_COPY_MOVE(FinanceModel)

    void setReport(FinanceReport report);
    const FinanceReport &report() const { return m_report; }
    // The total line is the last row.
    bool isTotalRow(int row) const { return row == int(m_report.lines.size()); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    const FinanceLine &lineAt(int row) const;
    FinanceReport m_report;
};

} // namespace tavelo

Q_DECLARE_METATYPE(tavelo::ColumnKind)
