/*
 * Filters and connections that hold inputs to rules. KeyRuleFilter rewrites or swallows typed
 * characters through applyKeyRule, and CapitalsFilter does the same in plain-text memos. Date and
 * amount edits show a refusal note under the box. limitFullName shares one field's length between
 * a name and a given name, and enterMovesFocus makes Enter move on like Tab. Each filter is a
 * child of the widget it filters, or of the form, and goes with it.
 */
#include "gui/widgets/inputrules.h"

#include "core/data/money.h"
#include "core/data/schema.h"
#include "core/data/typeddate.h"
#include "gui/widgets/inputnote.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <functional>

namespace tavelo::inputrules {

namespace {

class KeyRuleFilter final : public QObject
{
public:
    KeyRuleFilter(QLineEdit *edit, KeyRule rule)
        : QObject(edit)
        , m_edit(edit)
        , m_rule(rule)
    {
    }

    // Only key presses of one printable character without Ctrl or Meta reach the rule; all others
    // pass through.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_edit || event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        // Shortcuts and editing keys carry no printable character.
        if (text.size() != 1 || !text[0].isPrint()
            || (key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)))
            return false;
        const QString current = m_edit->text();
        // True when the box is empty or all its text is selected, so the typed character replaces
        // everything.
        const bool replacesAll = current.isEmpty() || m_edit->selectedText() == current;
        // With a selection, the rule sees the text before the selection's start, where the
        // character will land.
        const int caret
            = m_edit->hasSelectedText() ? m_edit->selectionStart() : m_edit->cursorPosition();
        const auto result
            = applyKeyRule(m_rule, text[0], QStringView(current).left(caret), replacesAll);
        // An unchanged character is left to the edit's own handling. A changed one is inserted in
        // its place. With no result the key is swallowed.
        if (result && *result == text[0])
            return false;
        if (result)
            m_edit->insert(QString(*result));
        return true;
    }

private:
    QLineEdit *m_edit;
    KeyRule m_rule;
};

class CapitalsFilter final : public QObject
{
public:
    explicit CapitalsFilter(QPlainTextEdit *edit)
        : QObject(edit)
        , m_edit(edit)
    {
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_edit || event->type() != QEvent::KeyPress)
            return false;
        const QString typed = static_cast<QKeyEvent *>(event)->text();
        if (typed.size() != 1)
            return false;
        const std::optional<QChar> upper = applyKeyRule(KeyRule::Capitals, typed[0], {}, false);
        // Unlike KeyRuleFilter, a character with no result passes through untouched; the rule is
        // given no preceding text.
        if (!upper || *upper == typed[0])
            return false;
        m_edit->insertPlainText(QString(*upper));
        return true;
    }

private:
    QPlainTextEdit *m_edit;
};

// A mask holds back editingFinished while the text is half typed; leaving the box still counts.
class FocusOutCall final : public QObject
{
public:
    FocusOutCall(QObject *parent, std::function<void()> call)
        : QObject(parent)
        , m_call(std::move(call))
    {
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::FocusOut)
            m_call();
        // The focus change always goes on.
        return false;
    }

private:
    std::function<void()> m_call;
};

bool isInput(QWidget *w)
{
    return qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w)
        || qobject_cast<QAbstractSpinBox *>(w);
}

class EnterFocusFilter final : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!isEnter(event))
            return false;
        auto *w = qobject_cast<QWidget *>(watched);
        if (!w || !isInput(w))
            return false;
        // A combo box's own line edit reports to the combo box.
        QWidget *input = w;
        // For a combo box's inner line edit, the focus chain is walked from the combo box, so the
        // next widget is not the combo itself.
        if (auto *combo = qobject_cast<QComboBox *>(w->parentWidget()))
            input = combo;
        // The key is consumed here, so returnPressed is emitted by hand to keep its listeners
        // working.
        if (auto *edit = qobject_cast<QLineEdit *>(w))
            Q_EMIT edit->returnPressed();
        QWidget *next = input->nextInFocusChain();
        // Walks the chain to the next enabled, visible widget that takes Tab focus. If there is
        // none, the walk stops back at the input, which keeps the focus.
        while (next != input
               && !((next->focusPolicy() & Qt::TabFocus) && next->isEnabled()
                    && next->isVisibleTo(input->window())))
            next = next->nextInFocusChain();
        next->setFocus(Qt::TabFocusReason);
        return true;
    }
};

} // namespace

void attach(QLineEdit *edit, KeyRule rule)
{
    // The filter is a child of the edit and is deleted with it.
    edit->installEventFilter(new KeyRuleFilter(edit, rule));
    // Keys alone cannot hold an amount to its rule: a pasted text skips them.
    if (rule == KeyRule::Amount)
        QObject::connect(edit, &QLineEdit::textChanged, edit, [edit](const QString &text) {
            // A blank box shows no note; otherwise the note shows readMoney's refusal for the
            // whole text, pasted text included.
            showInputNote(edit, text.trimmed().isEmpty() ? QString() : readMoney(text).refusal);
        });
}

bool isEnter(const QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent *>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

void uncheckEachOther(QCheckBox *one, QCheckBox *other)
{
    // Only checking unchecks the other box; unchecking one does nothing, so both may stay
    // unchecked.
    QObject::connect(one, &QCheckBox::toggled, other, [other](bool on) {
        if (on)
            other->setChecked(false);
    });
    QObject::connect(other, &QCheckBox::toggled, one, [one](bool on) {
        if (on)
            one->setChecked(false);
    });
}

void attachCapitals(QPlainTextEdit *edit)
{
    edit->installEventFilter(new CapitalsFilter(edit));
}

void attachDateMask(QLineEdit *edit)
{
    // Two digits, two digits and four digits, with a space as the blank character.
    edit->setInputMask(QStringLiteral("99/99/9999; "));
    // A date that cannot be leaves the save disabled: the note under the box says why. A date
    // still being typed is told only once the clerk leaves the box.
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit] {
        const QString refusal = typedDateRefusal(edit->displayText());
        // While typing, only the Incomplete refusal is held back; leaving the box shows it too.
        showInputNote(edit, refusal == datetexts::Incomplete ? QString() : refusal);
    });
    edit->installEventFilter(new FocusOutCall(
        edit, [edit] { showInputNote(edit, typedDateRefusal(edit->displayText())); }));
}

void attachHourMask(QLineEdit *edit)
{
    // The first digit may stay blank: " 9:30".
    edit->setInputMask(QStringLiteral("99:99; "));
}

// Only text fields get a limit; an unknown table or field leaves the edit as it is.
void limitToField(QLineEdit *edit, QStringView table, QStringView field)
{
    const TableDef *def = Schema::table(table);
    const int index = def ? def->fieldIndex(field) : -1;
    if (index >= 0 && def->fields[size_t(index)].type == FieldType::Text)
        edit->setMaxLength(def->fields[size_t(index)].size);
}

void limitFullName(QLineEdit *name, QLineEdit *givenName, QStringView table, QStringView field)
{
    const TableDef *def = Schema::table(table);
    const int index = def ? def->fieldIndex(field) : -1;
    if (index < 0)
        return;
    // The stored size the two names share. For example, with 30 shared, 25 allowed each and a
    // 20-letter name, the given name may take max(its length, 30 - 1 - 20) = 9 letters. An empty
    // other name counts as 1.
    const int together = def->fields[size_t(index)].size;
    const int ownName = name->maxLength();
    const int ownGivenName = givenName->maxLength();
    // Room is kept for at least one letter of the other name. Never below what an input holds:
    // a lower limit would cut its text without a word.
    const auto follow = [together](QLineEdit *edit, int own, const QLineEdit *other) {
        const int otherSize = std::max<int>(1, int(other->text().size()));
        const int room = std::max<int>(int(edit->text().size()), together - 1 - otherSize);
        // Never under 1, and never over the edit's own limit.
        edit->setMaxLength(std::max(1, std::min(own, room)));
    };
    QObject::connect(name, &QLineEdit::textChanged, givenName,
                     [=] { follow(givenName, ownGivenName, name); });
    QObject::connect(givenName, &QLineEdit::textChanged, name,
                     [=] { follow(name, ownName, givenName); });
    // Both limits apply from the start, before any typing.
    follow(name, ownName, givenName);
    follow(givenName, ownGivenName, name);
}

void enterMovesFocus(QWidget *form)
{
    auto *filter = new EnterFocusFilter(form);
    const auto children = form->findChildren<QWidget *>();
    for (QWidget *w : children) {
        // Multi-line editors are left out, where Enter keeps its own meaning. Only the children
        // existing at this call get the filter.
        if (isInput(w) && !qobject_cast<QTextEdit *>(w) && !qobject_cast<QPlainTextEdit *>(w))
            w->installEventFilter(filter);
    }
}

} // namespace tavelo::inputrules
