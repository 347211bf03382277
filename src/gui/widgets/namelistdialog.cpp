/*
 * Dialog that adds one name to a lookup table picked by m_kind, through targetOf's table and
 * field. CheckNameExists runs on each text change and shows existsLabel when the table already
 * holds the name; nameExists reads that label's visibility. The event filter on nameEdit caps the
 * length, turns typed characters to capitals and, on Enter, calls addName, which posts the row and
 * refills the list a screen registered with setTargetList. Closing through done or by hiding
 * resets the kind, the edit and the label.
 */
#include "gui/widgets/namelistdialog.h"

#include "core/data/database.h"
#include "core/data/fields.h"
#include "core/data/keyrules.h"
#include "core/data/where.h"
#include "gui/widgets/messages.h"
#include "gui/widgets/placement.h"
#include "ui_namelistdialog.h"

#include <QComboBox>
#include <QKeyEvent>

namespace tavelo {

NameListDialog::NameListDialog(Database &db, QWidget *parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::NameListDialog>())
    , m_db(db)
{
    m_ui->setupUi(this);
    setModal(true);
    m_ui->existsLabel->hide();
    m_ui->nameEdit->installEventFilter(this);
    connect(m_ui->nameEdit, &QLineEdit::textChanged, this, &NameListDialog::CheckNameExists);
}

NameListDialog::~NameListDialog() = default;

NameListDialog::Target NameListDialog::targetOf(Kind kind)
{
    switch (kind) {
    case ExpenseCategory:
        return {tables::TypeFrais, fields::TypeFrais::Type};
    case Supplier:
        return {tables::Fournisseur, fields::Fournisseur::Fournisseur};
    case ImprovementGroup:
    // Both group kinds write the same table and field; they differ only in which registered list
    // addName refills.
    case SupportGroup:
        return {tables::Groupe, fields::Groupe::Groupe};
    case ImprovementLevel:
        return {tables::Niveau, fields::Niveau::Niveau};
    case None:
        break;
    }
    // None gives an empty target, which CheckNameExists and addName treat as nothing to check or
    // add.
    return {};
}

void NameListDialog::setTargetList(Kind kind, QComboBox *list)
{
    m_lists[kind] = list;
}

void NameListDialog::OpenNameListDialog(Kind kind)
{
    m_kind = kind;
    centreOnDesktop(*this);
    Messages::exec(*this);
}

int NameListDialog::maxLength() const
{
    // The field's own size: a longer name could not be stored.
    const Target t = targetOf(m_kind);
    const TableDef *def = !t.table.isEmpty() ? Schema::table(t.table) : nullptr;
    const int field = def ? def->fieldIndex(t.field) : -1;
    // Example: a field sized 30 caps the input at 30; a field sized 150, or a field not found,
    // caps it at 100.
    return field >= 0 ? std::min(100, def->fields[size_t(field)].size) : 100;
}

bool NameListDialog::nameExists() const
{
    return !m_ui->existsLabel->isHidden();
}

void NameListDialog::CheckNameExists()
{
    const QString text = m_ui->nameEdit->text();
    const Target t = targetOf(m_kind);
    if (text.isEmpty() || t.table.isEmpty()) {
        m_ui->existsLabel->hide();
        return;
    }
    // Equality ignoring case, like every filter, but a "*" typed in a name is only a character.
    const int found = m_db[t.table].count(where::equals(t.field, text));
    m_ui->existsLabel->setText(QStringLiteral("Ce nom existe déjà !"));
    // The label's visibility is the state nameExists reads, so Enter is refused exactly while the
    // warning shows.
    m_ui->existsLabel->setVisible(found > 0);
}

bool NameListDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_ui->nameEdit || event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    // Escape is never swallowed, so it still reaches the dialog, which closes it.
    if (key->key() == Qt::Key_Escape)
        return false;
    const QString text = m_ui->nameEdit->text();
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    const QString typed = key->text();
    // Only a single printable character is filtered; Backspace, arrows and shortcuts pass through
    // untouched.
    if (typed.size() == 1 && typed[0].isPrint() && !enter) {
        // A full edit refuses a new character unless it would replace selected text.
        if (text.size() >= maxLength() && !m_ui->nameEdit->hasSelectedText())
            return true;
        const QChar upper = *applyKeyRule(KeyRule::Capitals, typed[0], {}, false);
        // When the Capitals rule changes the character, the capital is inserted at the cursor and
        // the typed key is eaten; otherwise the key goes through unchanged.
        if (upper != typed[0]) {
            m_ui->nameEdit->insert(QString(upper));
            return true;
        }
        return false;
    }
    if (!enter)
        return false;
    // A blank name is no name.
    if (text.trimmed().isEmpty() || nameExists())
        return true;
    addName();
    return true;
}

void NameListDialog::addName()
{
    const Target t = targetOf(m_kind);
    if (t.table.isEmpty())
        return;
    Table &table = m_db[t.table];
    table.Last();
    // The row is appended, given the name and posted; a failed post cancels the pending row and
    // shows the table's error in the existence label.
    table.Append();
    table.setValue(t.field, m_ui->nameEdit->text());
    if (!table.Post()) {
        table.Cancel();
        m_ui->existsLabel->setText(table.lastError());
        m_ui->existsLabel->show();
        return;
    }
    // The count check keeps operator[] from adding an empty entry; the list is reloaded with every
    // non-empty name of the field, with its signals left on.
    if (QComboBox *list = m_lists.count(m_kind) ? m_lists[m_kind] : nullptr) {
        list->clear();
        list->addItems(table.nonEmptyTexts(t.field));
        // The new name is the one the clerk wants next.
        list->setCurrentIndex(list->count() - 1);
    }
    m_ui->nameEdit->clear();
    // accept ends in done, which clears the kind, the edit and the label.
    accept();
}

void NameListDialog::reset()
{
    m_kind = None;
    m_ui->nameEdit->clear();
    m_ui->existsLabel->hide();
}

void NameListDialog::done(int result)
{
    reset();
    QDialog::done(result);
}

void NameListDialog::hideEvent(QHideEvent *event)
{
    // Hiding without done, as hide() does, still leaves no kind or text behind for the next
    // opening.
    reset();
    QDialog::hideEvent(event);
}

} // namespace tavelo
