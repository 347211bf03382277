/*
 * Presents a FinanceReport as a flat Qt table: one row per report line, then a trailing total row,
 * with text columns before amount columns. setReport replaces the whole report under a model
 * reset. data and headerData split each column index at the number of text titles to tell text
 * cells from money cells.
 */
#include "core/finance/financemodel.h"

#include <QFont>

namespace tavelo {

FinanceModel::FinanceModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void FinanceModel::setReport(FinanceReport report)
{
    // A full reset, since rows, columns and headers can all change with a new report.
    beginResetModel();
    m_report = std::move(report);
    endResetModel();
}

const FinanceLine &FinanceModel::lineAt(int row) const
{
    // The row equal to the line count is the total. Any other row must be below it, which rowCount
    // ensures.
    return isTotalRow(row) ? m_report.total : m_report.lines[size_t(row)];
}

int FinanceModel::rowCount(const QModelIndex &parent) const
{
    // A report with no amount titles shows no rows at all, not even the total. Otherwise the count
    // is the number of lines plus one.
    return parent.isValid() || m_report.amountTitles.isEmpty() ? 0 : int(m_report.lines.size()) + 1;
}

int FinanceModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_report.textTitles.size() + m_report.amountTitles.size());
}

QVariant FinanceModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const FinanceLine &line = lineAt(index.row());
    const int texts = int(m_report.textTitles.size());
    // Columns at or past the text count are money. With two text titles, column 2 is the first
    // amount.
    const bool money = index.column() >= texts;
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(money ? Qt::AlignRight | Qt::AlignVCenter
                                         : Qt::AlignLeft | Qt::AlignVCenter);
    if (role == Qt::FontRole && isTotalRow(index.row())) {
        QFont bold;
        bold.setBold(true);
        return bold;
    }
    // Any other role, such as a tooltip, returns nothing.
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    if (!money)
        return index.column() < line.texts.size() ? line.texts[index.column()] : QString();
    const size_t at = size_t(index.column() - texts);
    // A line with fewer amounts than amount columns shows a default Money.
    const Money amount = at < line.amounts.size() ? line.amounts[at] : Money();
    // Display gives the formatted text and Edit the stored value, so an exporter can read numbers.
    return role == Qt::DisplayRole ? QVariant(amount.text()) : QVariant(amount.toStored());
}

QVariant FinanceModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and sections out of range fall back to the base class.
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    const int texts = int(m_report.textTitles.size());
    if (role == ColumnKindRole)
        return QVariant::fromValue(section < texts ? ColumnKind::Text : ColumnKind::Money);
    if (role == Qt::DisplayRole)
        return section < texts ? m_report.textTitles[section]
                               : m_report.amountTitles[section - texts];
    return {};
}

} // namespace tavelo
