/*
 * Serves the debtor rows to a Qt view as a flat table whose columns are the non-hidden fields of
 * the `Débiteurs` definition, in that definition's order. The constructor picks those fields once
 * into `m_fields`. `data` and `headerData` map a view column through `m_fields` back to its field,
 * so titles, formats and alignment all come from the definition. `setDebtors` replaces every row
 * inside a model reset, so views rebuild from scratch after each call.
 */
#include "core/debts/debtormodel.h"

#include "core/data/formats.h"
#include "core/debts/debtviews.h"
#include "core/spreadsheet/columnkind.h"

namespace tavelo {

namespace {

const TableDef &debtorsDef()
{
    return *viewTable(views::Debiteurs);
}

} // namespace

DebtorModel::DebtorModel(QObject *parent)
    : QAbstractTableModel(parent)
{
    const TableDef &def = debtorsDef();
    // A hidden field gets no column, so column numbers need not match field positions;
    // `m_fields[column]` is the only translation between them.
    for (size_t f = 0; f < def.fields.size(); ++f) {
        if (!def.fields[f].hidden)
            m_fields.push_back(int(f));
    }
}

void DebtorModel::setDebtors(std::vector<Debtor> debtors)
{
    beginResetModel();
    m_debtors = std::move(debtors);
    endResetModel();
}

// Linear scan that stops at the first row with that key; an empty list gives -1.
int DebtorModel::rowOf(qint64 studentKey) const
{
    for (size_t row = 0; row < m_debtors.size(); ++row) {
        if (m_debtors[row].studentKey == studentKey)
            return int(row);
    }
    return -1;
}

int DebtorModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_debtors.size());
}

int DebtorModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_fields.size());
}

QVariant DebtorModel::data(const QModelIndex &index, int role) const
{
    // Invalid indexes and indexes under a parent get no data, since the table is flat.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    namespace D = fields::Debiteurs;
    const FieldDef &f = debtorsDef().fields[size_t(m_fields[size_t(index.column())])];
    const Debtor &d = m_debtors[size_t(index.row())];
    // Alignment is answered before the role check, so numeric columns align right even in a cell
    // that holds no value.
    if (role == Qt::TextAlignmentRole) {
        const bool right = f.type == FieldType::Float || f.type == FieldType::Integer;
        return QVariant((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    // Shown as the grids show the same fields of a table; the plain value for a spreadsheet.
    QVariant value;
    // `DateImpayé` with no dated unpaid payment, and any field no branch names, leave `value`
    // null.
    if (f.name == D::NomPrenom)
        value = d.name;
    else if (f.name == D::NiveauScolaire)
        value = d.level;
    else if (f.name == D::Classe)
        value = d.classes;
    else if (f.name == D::Telephone)
        value = d.telephone;
    else if (f.name == D::Reste)
        value = d.owed.toStored();
    else if (f.name == D::DateImpaye && d.oldestUnpaid.isValid())
        value = d.oldestUnpaid;
    else if (f.name == D::NImpayes)
        value = qint64(d.unpaid);
    // The edit role gives the raw value (the stored money number, a QDate) for a spreadsheet; the
    // display role formats it as the field's format says.
    return role == Qt::EditRole ? value : QVariant(formatForDisplay(f, value));
}

QVariant DebtorModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers, sections outside the columns and other roles go to the base class.
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()
        || (role != Qt::DisplayRole && role != ColumnKindRole))
        return QAbstractTableModel::headerData(section, orientation, role);
    const FieldDef &f = debtorsDef().fields[size_t(m_fields[size_t(section)])];
    // The column kind is derived from the field alone and returned as an int, so an export can
    // type each column.
    if (role == ColumnKindRole)
        return int(sheetColumnOf(f, {}).kind);
    return f.label.toString();
}

} // namespace tavelo
