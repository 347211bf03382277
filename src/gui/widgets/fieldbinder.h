#pragma once

#include <QList>
#include <QString>
#include <QStringView>
#include <vector>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace tavelo {

class Table;

// Ties inputs to the fields of a row: shows the row of a key in them, and hands back what the
// clerk typed, field by field. It reads by key, so the table's current row stays where it is.
class FieldBinder
{
public:
    // A date shows day/month/year, as the masked edits read it.
    enum class Kind { Text, Amount, Date };

    void bind(QLineEdit *edit, QStringView field, Kind kind = Kind::Text);
    // The list selects the stored text; a stored text it does not offer is added at its top, so
    // that the next save does not replace it with another.
    void bind(QComboBox *list, QStringView field);
    void bind(QPlainTextEdit *memo, QStringView field);

    // Shows the row of `key`; false, with the inputs emptied, when no row holds it.
    bool show(const Table &table, qint64 key);
    void clear();
    void setEnabled(bool enabled);
    QList<QWidget *> inputs() const;
    // What the input bound to the field shows.
    QString text(QStringView field) const;

private:
    struct Binding
    {
        QWidget *input;
        QStringView field;
        Kind kind;
    };
    void set(const Binding &binding, const QString &text);

    std::vector<Binding> m_bindings;
};

} // namespace tavelo
