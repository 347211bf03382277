/*
 * Edits one row of the support-subject table, with its school level, in a modal RecordEditor form.
 * The level list, code, name and the single price are bound to their fields, the price as an
 * amount. The modify and save buttons and the refusal label go to setUpEditing. Opening locates
 * the subject by name and level, then runs the dialog. Saving passes the row's key and current
 * inputs to editSupportSubject, and the level list is refilled before each non-spontaneous show.
 */
#include "gui/catalogue/supportsubjecteditor.h"

#include "core/catalogue/vocabulary.h"
#include "core/data/database.h"
#include "core/data/fields.h"
#include "gui/catalogue/subjectscreen.h"
#include "gui/widgets/inputrules.h"
#include "gui/widgets/messages.h"
#include "ui_supportsubjecteditor.h"

#include <QShowEvent>

namespace tavelo {

namespace F = fields::MatiereSoutiens;

SupportSubjectEditor::SupportSubjectEditor(Database &db, QWidget *parent)
    : RecordEditor(db[tables::MatiereSoutiens], parent)
    , m_ui(std::make_unique<Ui::SupportSubjectEditor>())
{
    m_ui->setupUi(this);
    setModal(true);
    subjectscreen::attachCodeInput(m_ui->codeEdit, tables::MatiereSoutiens);
    subjectscreen::attachNameInput(m_ui->nameEdit, tables::MatiereSoutiens);
    subjectscreen::attachPriceInput(m_ui->priceEdit);
    inputrules::enterMovesFocus(this);
    binder().bind(m_ui->levelList, F::NiveauScolaire);
    binder().bind(m_ui->codeEdit, F::SimpleMatiere);
    binder().bind(m_ui->nameEdit, F::Matiere);
    binder().bind(m_ui->priceEdit, F::Montant, FieldBinder::Kind::Amount);
    setUpEditing(m_ui->modifyButton, m_ui->saveButton, m_ui->refusalLabel);
}

SupportSubjectEditor::~SupportSubjectEditor() = default;

void SupportSubjectEditor::OpenSupportSubjectEditor(const QString &subject, const QString &level)
{
    locateSupportSubject(table(), subject, level);
    Messages::exec(*this);
}

SupportSubjectInput SupportSubjectEditor::input() const
{
    return {m_ui->levelList->currentText(), m_ui->codeEdit->text(), m_ui->nameEdit->text(),
            m_ui->priceEdit->text()};
}

QWidget *SupportSubjectEditor::firstInput()
{
    // Focus starts on the code here, while the improvement editor starts on the name.
    return m_ui->codeEdit;
}

Outcome SupportSubjectEditor::saveRecord()
{
    return editSupportSubject(table(), key(), input());
}

void SupportSubjectEditor::showEvent(QShowEvent *event)
{
    if (!event->spontaneous()) {
        // Afresh each time, so that a stored level the list did not offer is not kept for the
        // next subject.
        m_ui->levelList->clear();
        m_ui->levelList->addItems(vocabulary::editingLevels());
    }
    // The refill happens before the base handler runs, so the base sees the fresh items.
    RecordEditor::showEvent(event);
}

} // namespace tavelo
