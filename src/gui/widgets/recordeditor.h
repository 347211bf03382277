#pragma once

#include "core/data/outcome.h"
#include "gui/widgets/fieldbinder.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace tavelo {

class Table;

// A window over one stored row. It opens locked on the row it was given; "Modifier" unlocks the
// inputs and enables "Enregistrer"; "Enregistrer" stores what is shown and locks again; closing
// drops what was not stored. The row is held by its key, so another screen moving the table's
// current row changes nothing here, and a row deleted meanwhile is refused, not replaced.
class RecordEditor : public QDialog
{
    Q_OBJECT

public:
    ~RecordEditor() override;
    Q_DISABLE_COPY_MOVE(RecordEditor)

    void modifyRecord();
    void saveShownRecord();
    bool isLocked() const { return m_locked; }
    qint64 key() const { return m_key; }

protected:
    RecordEditor(Table &table, QWidget *parent);
    // Called by the subclass once its form is set up: the buttons and the label of refusals.
    void setUpEditing(QPushButton *modify, QPushButton *save, QLabel *refusal);
    FieldBinder &binder() { return m_binder; }
    Table &table() { return m_table; }
    // The input that takes the focus when the row unlocks.
    virtual QWidget *firstInput() = 0;
    // Checks and stores what the inputs hold into the row of key(). A refusal shows in the
    // refusal label, an error in a message box.
    virtual Outcome saveRecord() = 0;
    // What the label says when there is no row to change.
    virtual QString noRecordText() const = 0;

    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void lock();

    Table &m_table;
    FieldBinder m_binder;
    QPushButton *m_modify = nullptr;
    QPushButton *m_save = nullptr;
    QLabel *m_refusal = nullptr;
    qint64 m_key = 0;
    bool m_locked = true;
};

} // namespace tavelo
