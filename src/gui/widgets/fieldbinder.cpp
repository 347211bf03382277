/*
 * Keeps a list of bindings from inputs to field names. `show` finds the row of a key through
 * `table.visit` and writes each field into its input as text, with amounts and dates formatted.
 * `text` reads a field back. The names are held as QStringView, so the strings they view must
 * outlive the binder.
 */
#include "gui/widgets/fieldbinder.h"

#include "core/data/fieldvalue.h"
#include "core/data/table.h"
#include "core/data/where.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace tavelo {

void FieldBinder::bind(QLineEdit *edit, QStringView field, Kind kind)
{
    // Only the view is stored; the characters stay where the caller keeps them.
    m_bindings.push_back({edit, field, kind});
}

void FieldBinder::bind(QComboBox *list, QStringView field)
{
    m_bindings.push_back({list, field, Kind::Text});
}

void FieldBinder::bind(QPlainTextEdit *memo, QStringView field)
{
    m_bindings.push_back({memo, field, Kind::Text});
}

void FieldBinder::set(const Binding &binding, const QString &text)
{
    // Any input that is not a line edit or a memo is taken as a combo box.
    if (auto *edit = qobject_cast<QLineEdit *>(binding.input)) {
        edit->setText(text);
        return;
    }
    if (auto *memo = qobject_cast<QPlainTextEdit *>(binding.input)) {
        memo->setPlainText(text);
        return;
    }
    auto *list = qobject_cast<QComboBox *>(binding.input);
    // An empty text is never inserted. The list then selects an item whose text is empty if it has
    // one, else none (index -1).
    if (!text.isEmpty() && list->findText(text, Qt::MatchExactly) < 0)
        list->insertItem(0, text);
    list->setCurrentIndex(list->findText(text, Qt::MatchExactly));
}

bool FieldBinder::show(const Table &table, qint64 key)
{
    bool found = false;
    // Only the first matching row is written: `found` is set and the callback returns false.
    table.visit(where::rowKey(table.def(), key), [&](const RowRef &row) {
        for (const Binding &binding : m_bindings) {
            const QVariant value = row.value(binding.field);
            QString text = value.toString();
            // A null amount keeps the empty text of its QVariant rather than a formatted 0.
            if (binding.kind == Kind::Amount && !value.isNull())
                text = amountInputText(value.toDouble());
            else if (binding.kind == Kind::Date)
                text = formatDate(value.toDate());
            set(binding, text);
        }
        found = true;
        return false;
    });
    // With no row for the key, the inputs are emptied rather than left showing the previous row.
    if (!found)
        clear();
    return found;
}

void FieldBinder::clear()
{
    for (const Binding &binding : m_bindings)
        set(binding, QString());
}

void FieldBinder::setEnabled(bool enabled)
{
    for (const Binding &binding : m_bindings)
        binding.input->setEnabled(enabled);
}

QList<QWidget *> FieldBinder::inputs() const
{
    QList<QWidget *> widgets;
    for (const Binding &binding : m_bindings)
        widgets << binding.input;
    return widgets;
}

QString FieldBinder::text(QStringView field) const
{
    for (const Binding &binding : m_bindings) {
        if (binding.field != field)
            continue;
        if (const auto *edit = qobject_cast<const QLineEdit *>(binding.input))
            return binding.kind == Kind::Date ? edit->displayText() : edit->text();
        if (const auto *memo = qobject_cast<const QPlainTextEdit *>(binding.input))
            return memo->toPlainText();
        // Bindings are only made for these three kinds, so anything else here is the combo box.
        return qobject_cast<const QComboBox *>(binding.input)->currentText();
    }
    // A field with no binding gives an empty string.
    return {};
}

} // namespace tavelo
