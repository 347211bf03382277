#include "gui/catalogue/improvementsubjecteditor.h"

#include "core/data/database.h"
#include "gui/catalogue/subjectscreen.h"
#include "gui/widgets/inputrules.h"
#include "gui/widgets/messages.h"
#include "ui_improvementsubjecteditor.h"

#include <QHideEvent>
#include <QShowEvent>

namespace tavelo {

ImprovementSubjectEditor::ImprovementSubjectEditor(Database &db, QWidget *parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::ImprovementSubjectEditor>())
    , m_db(db)
{
    m_ui->setupUi(this);
    setModal(true);
    subjectscreen::attachCodeInput(m_ui->codeEdit, tables::MatierePerfectionnement);
    subjectscreen::attachNameInput(m_ui->nameEdit, tables::MatierePerfectionnement);
    for (QLineEdit *price : {m_ui->adultEdit, m_ui->childEdit, m_ui->studentEdit, m_ui->cardEdit})
        subjectscreen::attachPriceInput(price);
    inputrules::enterMovesFocus(this);
    connect(m_ui->modifyButton, &QPushButton::clicked, this,
            &ImprovementSubjectEditor::ModifySubject);
    connect(m_ui->saveButton, &QPushButton::clicked, this, &ImprovementSubjectEditor::SaveSubject);
    lock();
}

ImprovementSubjectEditor::~ImprovementSubjectEditor() = default;

void ImprovementSubjectEditor::OpenImprovementSubjectEditor(const QString &subject)
{
    LocateImprovementSubject(m_db[tables::MatierePerfectionnement], subject);
    Messages::exec(*this);
}

ImprovementSubjectInput ImprovementSubjectEditor::input() const
{
    return {m_ui->codeEdit->text(),  m_ui->nameEdit->text(),    m_ui->adultEdit->text(),
            m_ui->childEdit->text(), m_ui->studentEdit->text(), m_ui->cardEdit->text()};
}

void ImprovementSubjectEditor::ShowCurrentSubject()
{
    const Table &subjects = m_db[tables::MatierePerfectionnement];
    const bool hasRow = subjects.currentPosition() >= 0;
    m_ui->codeEdit->setText(hasRow ? subjects.text(u"SimpleMatiere") : QString());
    m_ui->nameEdit->setText(hasRow ? subjects.text(u"Matiere") : QString());
    const std::pair<QLineEdit *, QStringView> prices[] = {{m_ui->adultEdit, u"Adulte"},
                                                          {m_ui->childEdit, u"Enfant"},
                                                          {m_ui->studentEdit, u"Etudiant"},
                                                          {m_ui->cardEdit, u"Carte"}};
    for (const auto &[edit, field] : prices)
        edit->setText(hasRow ? amountInputText(subjects.real(field)) : QString());
}

void ImprovementSubjectEditor::setInputsEnabled(bool enabled)
{
    for (QLineEdit *input : {m_ui->nameEdit, m_ui->codeEdit, m_ui->adultEdit, m_ui->childEdit,
                             m_ui->studentEdit, m_ui->cardEdit})
        input->setEnabled(enabled);
    m_ui->modifyButton->setEnabled(!enabled);
    m_ui->saveButton->setEnabled(enabled);
}

void ImprovementSubjectEditor::lock()
{
    setInputsEnabled(false);
}

void ImprovementSubjectEditor::ModifySubject()
{
    if (m_db[tables::MatierePerfectionnement].currentPosition() < 0) {
        m_ui->refusalLabel->setText(subjecttexts::NoSubject);
        return;
    }
    setInputsEnabled(true);
    m_ui->nameEdit->setFocus(Qt::OtherFocusReason);
}

void ImprovementSubjectEditor::SaveSubject()
{
    const SubjectWrite written
        = EditImprovementSubject(m_db[tables::MatierePerfectionnement], input());
    if (!written.error.isEmpty()) {
        Messages::critical(this, written.error);
        return;
    }
    m_ui->refusalLabel->setText(written.refusal);
    if (!written.stored)
        return;
    ShowCurrentSubject();
    lock();
}

void ImprovementSubjectEditor::showEvent(QShowEvent *event)
{
    if (!event->spontaneous()) {
        subjectscreen::placeCentred(*this);
        m_ui->refusalLabel->clear();
        ShowCurrentSubject();
        lock();
    }
    QDialog::showEvent(event);
}

void ImprovementSubjectEditor::hideEvent(QHideEvent *event)
{
    if (!event->spontaneous()) {
        Table *subjects = m_db.table(tables::MatierePerfectionnement);
        if (subjects && subjects->state() == Table::State::Edit)
            subjects->Cancel();
        m_ui->refusalLabel->clear();
        lock();
    }
    QDialog::hideEvent(event);
}

} // namespace tavelo
