/*
 * Edits one row of the improvement-subject table in a modal RecordEditor form. The binder ties
 * code, name and the four prices to their fields, with the prices bound as amounts. The modify and
 * save buttons and the refusal label go to setUpEditing. Opening locates the subject by name and
 * runs the dialog. Saving passes the row's key and the current texts to editImprovementSubject.
 */
#include "gui/catalogue/improvementsubjecteditor.h"

#include "core/data/database.h"
#include "core/data/fields.h"
#include "gui/catalogue/subjectscreen.h"
#include "gui/widgets/inputrules.h"
#include "gui/widgets/messages.h"
#include "ui_improvementsubjecteditor.h"

namespace tavelo {

namespace F = fields::MatierePerfectionnement;

ImprovementSubjectEditor::ImprovementSubjectEditor(Database &db, QWidget *parent)
    : RecordEditor(db[tables::MatierePerfectionnement], parent)
    , m_ui(std::make_unique<Ui::ImprovementSubjectEditor>())
{
    m_ui->setupUi(this);
    setModal(true);
    subjectscreen::attachCodeInput(m_ui->codeEdit, tables::MatierePerfectionnement);
    subjectscreen::attachNameInput(m_ui->nameEdit, tables::MatierePerfectionnement);
    for (QLineEdit *price : {m_ui->adultEdit, m_ui->childEdit, m_ui->studentEdit, m_ui->cardEdit})
        subjectscreen::attachPriceInput(price);
    inputrules::enterMovesFocus(this);
    binder().bind(m_ui->codeEdit, F::SimpleMatiere);
    binder().bind(m_ui->nameEdit, F::Matiere);
    binder().bind(m_ui->adultEdit, F::Adulte, FieldBinder::Kind::Amount);
    binder().bind(m_ui->childEdit, F::Enfant, FieldBinder::Kind::Amount);
    binder().bind(m_ui->studentEdit, F::Etudiant, FieldBinder::Kind::Amount);
    binder().bind(m_ui->cardEdit, F::Carte, FieldBinder::Kind::Amount);
    setUpEditing(m_ui->modifyButton, m_ui->saveButton, m_ui->refusalLabel);
}

ImprovementSubjectEditor::~ImprovementSubjectEditor() = default;

void ImprovementSubjectEditor::OpenImprovementSubjectEditor(const QString &subject)
{
    locateImprovementSubject(table(), subject);
    Messages::exec(*this);
}

ImprovementSubjectInput ImprovementSubjectEditor::input() const
{
    // The order follows ImprovementSubjectInput: code, name, then the adult, child, student and
    // card prices.
    return {m_ui->codeEdit->text(),  m_ui->nameEdit->text(),    m_ui->adultEdit->text(),
            m_ui->childEdit->text(), m_ui->studentEdit->text(), m_ui->cardEdit->text()};
}

QWidget *ImprovementSubjectEditor::firstInput()
{
    return m_ui->nameEdit;
}

Outcome ImprovementSubjectEditor::saveRecord()
{
    return editImprovementSubject(table(), key(), input());
}

} // namespace tavelo
