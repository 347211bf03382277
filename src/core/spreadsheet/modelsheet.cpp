/*
 * Adapts any QAbstractItemModel to SheetSource so that its rows can be written to a spreadsheet.
 * The constructor fixes each chosen column's title and kind. The kind is the one the model
 * declares through ColumnKindRole, or else one judged from the first rows. The constructor also
 * connects the model's change signals to the flag that unchanged() reports. readRow turns each row
 * into cells of those kinds, falling back to the shown text.
 */
#include "core/spreadsheet/modelsheet.h"

#include "core/data/fieldvalue.h"
#include "core/data/money.h"

#include <QAbstractItemModel>
#include <QDate>

namespace tavelo {

namespace {

// Enough rows to find a value in a column that starts empty, few enough to cost nothing.
constexpr int JudgedRows = 50;

bool isWholeNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

bool isNumber(const QVariant &v)
{
    return isWholeNumber(v) || v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float;
}

// "1 234,50 DA" as the program shows money; also a figure without the suffix.
std::optional<double> moneyText(QStringView text)
{
    text = text.trimmed();
    if (text.endsWith(u" DA"))
        text.chop(3);
    return typedAmount(text);
}

} // namespace

ModelSheet::ModelSheet(const QAbstractItemModel &model, const std::vector<int> &columns)
    : m_model(model)
    , m_modelColumns(columns)
{
    for (const int c : columns) {
        SheetColumn column;
        column.title = model.headerData(c, Qt::Horizontal).toString();
        const QVariant declared = model.headerData(c, Qt::Horizontal, ColumnKindRole);
        // A declared kind is taken as given; otherwise up to JudgedRows rows are read once, here.
        column.kind = declared.isValid() ? ColumnKind(declared.toInt()) : judgedKind(c);
        m_columns.push_back(column);
    }
    // The flag is never cleared: after one change, the sheet reports changed for the rest of its
    // life.
    auto changed = [this] {
        m_changed = true;
    };
    // m_watch is the connections' context, so they end when the sheet is destroyed and the lambda
    // never runs on a freed this.
    QObject::connect(&model, &QAbstractItemModel::modelAboutToBeReset, &m_watch, changed);
    QObject::connect(&model, &QAbstractItemModel::rowsAboutToBeInserted, &m_watch, changed);
    QObject::connect(&model, &QAbstractItemModel::rowsAboutToBeRemoved, &m_watch, changed);
    QObject::connect(&model, &QAbstractItemModel::rowsAboutToBeMoved, &m_watch, changed);
    QObject::connect(&model, &QAbstractItemModel::layoutAboutToBeChanged, &m_watch, changed);
    QObject::connect(&model, &QAbstractItemModel::columnsAboutToBeInserted, &m_watch, changed);
    QObject::connect(&model, &QAbstractItemModel::columnsAboutToBeRemoved, &m_watch, changed);
    QObject::connect(&model, &QAbstractItemModel::dataChanged, &m_watch, changed);
}

qint64 ModelSheet::rowCount() const
{
    return m_model.rowCount();
}

ColumnKind ModelSheet::judgedKind(int column) const
{
    const int rows = std::min(m_model.rowCount(), JudgedRows);
    for (int r = 0; r < rows; ++r) {
        const QModelIndex index = m_model.index(r, column);
        const QVariant value = m_model.data(index, Qt::EditRole);
        // The first row with a typed value or a non-empty shown text decides. Dates are tested
        // before numbers, and whole numbers before decimals. A column empty in every judged row
        // stays Text.
        if (value.typeId() == QMetaType::QDate)
            return ColumnKind::Date;
        if (isWholeNumber(value))
            return ColumnKind::Integer;
        if (isNumber(value))
            return ColumnKind::Decimal;
        const QString shown = m_model.data(index, Qt::DisplayRole).toString();
        if (shown.isEmpty())
            continue;
        // Only a shown text ending in " DA" that moneyText reads makes Money; "1 234,50 DA" does,
        // while "Alger" makes the column Text.
        if (shown.endsWith(u" DA") && moneyText(shown))
            return ColumnKind::Money;
        return ColumnKind::Text;
    }
    return ColumnKind::Text;
}

void ModelSheet::readRow(qint64 position, std::vector<SheetCell> &cells) const
{
    cells.resize(m_columns.size());
    for (size_t c = 0; c < m_columns.size(); ++c) {
        SheetCell &cell = cells[c];
        const QModelIndex index = m_model.index(int(position), m_modelColumns[c]);
        QVariant value = m_model.data(index, Qt::EditRole);
        if (!value.isValid())
            value = m_model.data(index, Qt::DisplayRole);
        // Invalid or null values and empty strings, from either role, become empty cells whatever
        // the column's kind.
        if (!value.isValid() || value.isNull()
            || (value.typeId() == QMetaType::QString && value.toString().isEmpty())) {
            cell.setEmpty();
            continue;
        }
        // A value that is not of its column's kind is written as the text shown: never lost.
        switch (m_columns[c].kind) {
        case ColumnKind::Integer:
        case ColumnKind::Decimal:
            if (isNumber(value)) {
                cell.setNumber(value.toDouble());
                continue;
            }
            // A string in a number column goes through moneyText, so a shown figure, with or
            // without " DA", still becomes a number when it can be read.
            if (const auto n = moneyText(value.toString())) {
                cell.setNumber(*n);
                continue;
            }
            break;
        case ColumnKind::Money:
            if (isNumber(value) || value.typeId() == QMetaType::QString) {
                const std::optional<double> n
                    = isNumber(value) ? value.toDouble() : moneyText(value.toString());
                if (n) {
                    // The value is carried through Money::fromStored and its whole centimes, then
                    // divided by 100, so the number written is in dinars with at most two
                    // decimals.
                    cell.setNumber(double(Money::fromStored(*n).centimes()) / 100.0);
                    continue;
                }
            }
            break;
        case ColumnKind::Date: {
            // A text date goes through parseDate; one it cannot read becomes an invalid QDate, and
            // the cell falls back to the shown text.
            const QDate date = value.typeId() == QMetaType::QDate
                ? value.toDate()
                : parseDate(value.toString()).value_or(QDate());
            if (date.isValid()) {
                cell.setDate(date.toJulianDay());
                continue;
            }
            break;
        }
        case ColumnKind::Text:
            break;
        }
        // Reached by Text columns and by any value that did not fit its kind. The text is read
        // from DisplayRole even when EditRole gave the value.
        cell.setText(m_model.data(index, Qt::DisplayRole).toString().toStdString());
    }
}

} // namespace tavelo
