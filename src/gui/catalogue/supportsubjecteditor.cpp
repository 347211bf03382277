#include "gui/catalogue/supportsubjecteditor.h"

#include "core/catalogue/vocabulary.h"
#include "core/data/database.h"
#include "gui/catalogue/subjectscreen.h"
#include "gui/widgets/inputrules.h"
#include "gui/widgets/messages.h"
#include "ui_supportsubjecteditor.h"

#include <QHideEvent>
#include <QShowEvent>

namespace tavelo {

SupportSubjectEditor::SupportSubjectEditor(Database &db, QWidget *parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::SupportSubjectEditor>())
    , m_db(db)
{
    m_ui->setupUi(this);
    setModal(true);
    subjectscreen::attachCodeInput(m_ui->codeEdit, tables::MatiereSoutiens);
    subjectscreen::attachNameInput(m_ui->nameEdit, tables::MatiereSoutiens);
    subjectscreen::attachPriceInput(m_ui->priceEdit);
    inputrules::enterMovesFocus(this);
    connect(m_ui->modifyButton, &QPushButton::clicked, this, &SupportSubjectEditor::ModifySubject);
    connect(m_ui->saveButton, &QPushButton::clicked, this, &SupportSubjectEditor::SaveSubject);
    lock();
}

SupportSubjectEditor::~SupportSubjectEditor() = default;

void SupportSubjectEditor::OpenSupportSubjectEditor(const QString &subject, const QString &level)
{
    LocateSupportSubject(m_db[tables::MatiereSoutiens], subject, level);
    Messages::exec(*this);
}

SupportSubjectInput SupportSubjectEditor::input() const
{
    return {m_ui->levelList->currentText(), m_ui->codeEdit->text(), m_ui->nameEdit->text(),
            m_ui->priceEdit->text()};
}

void SupportSubjectEditor::ShowCurrentSubject()
{
    const Table &subjects = m_db[tables::MatiereSoutiens];
    const bool hasRow = subjects.currentPosition() >= 0;
    const QString level = hasRow ? subjects.text(u"NiveauScolaire") : QString();
    m_ui->levelList->clear();
    m_ui->levelList->addItems(vocabulary::editingLevels());
    // A subject stored at a level this list does not offer keeps it, rather than being moved to
    // another level by the next "Enregistrer".
    if (!level.isEmpty() && m_ui->levelList->findText(level, Qt::MatchExactly) < 0)
        m_ui->levelList->insertItem(0, level);
    m_ui->levelList->setCurrentIndex(m_ui->levelList->findText(level, Qt::MatchExactly));
    m_ui->codeEdit->setText(hasRow ? subjects.text(u"SimpleMatiere") : QString());
    m_ui->nameEdit->setText(hasRow ? subjects.text(u"Matiere") : QString());
    m_ui->priceEdit->setText(hasRow ? amountInputText(subjects.real(u"Montant")) : QString());
}

void SupportSubjectEditor::setInputsEnabled(bool enabled)
{
    for (QWidget *input : std::initializer_list<QWidget *>{m_ui->levelList, m_ui->codeEdit,
                                                           m_ui->nameEdit, m_ui->priceEdit})
        input->setEnabled(enabled);
    m_ui->modifyButton->setEnabled(!enabled);
    m_ui->saveButton->setEnabled(enabled);
}

void SupportSubjectEditor::lock()
{
    setInputsEnabled(false);
}

void SupportSubjectEditor::ModifySubject()
{
    if (m_db[tables::MatiereSoutiens].currentPosition() < 0) {
        m_ui->refusalLabel->setText(subjecttexts::NoSubject);
        return;
    }
    setInputsEnabled(true);
    m_ui->codeEdit->setFocus(Qt::OtherFocusReason);
}

void SupportSubjectEditor::SaveSubject()
{
    const SubjectWrite written = EditSupportSubject(m_db[tables::MatiereSoutiens], input());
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

void SupportSubjectEditor::showEvent(QShowEvent *event)
{
    if (!event->spontaneous()) {
        subjectscreen::placeCentred(*this);
        m_ui->refusalLabel->clear();
        ShowCurrentSubject();
        lock();
    }
    QDialog::showEvent(event);
}

void SupportSubjectEditor::hideEvent(QHideEvent *event)
{
    if (!event->spontaneous()) {
        Table *subjects = m_db.table(tables::MatiereSoutiens);
        if (subjects && subjects->state() == Table::State::Edit)
            subjects->Cancel();
        m_ui->refusalLabel->clear();
        lock();
    }
    QDialog::hideEvent(event);
}

} // namespace tavelo
