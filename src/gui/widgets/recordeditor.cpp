#include "gui/widgets/recordeditor.h"

#include "core/data/table.h"
#include "gui/widgets/messages.h"
#include "gui/widgets/placement.h"

#include <QHideEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

namespace tavelo {

RecordEditor::RecordEditor(Table &table, QWidget *parent)
    : QDialog(parent)
    , m_table(table)
{
}

RecordEditor::~RecordEditor() = default;

void RecordEditor::setUpEditing(QPushButton *modify, QPushButton *save, QLabel *refusal)
{
    m_modify = modify;
    m_save = save;
    m_refusal = refusal;
    connect(m_modify, &QPushButton::clicked, this, &RecordEditor::modifyRecord);
    connect(m_save, &QPushButton::clicked, this, &RecordEditor::saveShownRecord);
    lock();
}

void RecordEditor::lock()
{
    m_locked = true;
    m_binder.setEnabled(false);
    m_modify->setEnabled(true);
    m_save->setEnabled(false);
}

void RecordEditor::modifyRecord()
{
    if (!m_table.hasKey(m_key)) {
        m_refusal->setText(noRecordText());
        return;
    }
    m_locked = false;
    m_binder.setEnabled(true);
    m_modify->setEnabled(false);
    m_save->setEnabled(true);
    firstInput()->setFocus(Qt::OtherFocusReason);
}

void RecordEditor::saveShownRecord()
{
    if (m_locked)
        return;
    const Outcome saved = saveRecord();
    if (saved.isFailed()) {
        Messages::critical(this, saved.error());
        return;
    }
    m_refusal->setText(saved.refusal());
    if (!saved.isDone())
        return;
    m_binder.show(m_table, m_key);
    lock();
}

void RecordEditor::showEvent(QShowEvent *event)
{
    if (!event->spontaneous()) {
        // The row the clerk made current before opening is the one this window works on.
        m_key = m_table.currentPosition() >= 0
            ? m_table.value(m_table.def().keyIndex()).toLongLong()
            : 0;
        m_refusal->clear();
        m_binder.show(m_table, m_key);
        lock();
        // At the fixed size of its form, centred on the desktop.
        resize(minimumSize());
        centreOnDesktop(*this);
    }
    QDialog::showEvent(event);
}

void RecordEditor::hideEvent(QHideEvent *event)
{
    // A minimised program hides its windows too; only a real close drops what was typed.
    if (!event->spontaneous()) {
        m_refusal->clear();
        lock();
    }
    QDialog::hideEvent(event);
}

} // namespace tavelo
