#include "gui/catalogue/improvementsubjectwindow.h"

#include "core/data/database.h"
#include "gui/widgets/inputrules.h"
#include "gui/widgets/messages.h"
#include "ui_improvementsubjectwindow.h"

#include <QHideEvent>
#include <QShowEvent>

namespace tavelo {

namespace {
const QString ZeroPrice = QStringLiteral("0,00");
}

ImprovementSubjectWindow::ImprovementSubjectWindow(Database &db, QWidget *parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::ImprovementSubjectWindow>())
    , m_db(db)
{
    m_ui->setupUi(this);
    m_grid.setView(m_ui->subjectGrid);
    setModal(true);
    subjectscreen::attachCodeInput(m_ui->codeEdit, tables::MatierePerfectionnement);
    subjectscreen::attachNameInput(m_ui->nameEdit, tables::MatierePerfectionnement);
    for (QLineEdit *price : {m_ui->adultEdit, m_ui->childEdit, m_ui->studentEdit, m_ui->cardEdit})
        subjectscreen::attachPriceInput(price);
    inputrules::enterMovesFocus(this);

    for (QLineEdit *edit : {m_ui->codeEdit, m_ui->nameEdit, m_ui->adultEdit, m_ui->childEdit,
                            m_ui->studentEdit, m_ui->cardEdit}) {
        connect(edit, &QLineEdit::textChanged, this,
                &ImprovementSubjectWindow::RefreshImprovementSubjectAddButton);
        connect(edit, &QLineEdit::editingFinished, this,
                &ImprovementSubjectWindow::RefreshImprovementSubjectAddButton);
    }
    connect(m_ui->addButton, &QPushButton::clicked, this,
            &ImprovementSubjectWindow::AddImprovementSubject);
    connect(m_ui->saveButton, &QPushButton::clicked, this, &QDialog::accept);
    ResetNewImprovementSubject();
}

ImprovementSubjectWindow::~ImprovementSubjectWindow() = default;

void ImprovementSubjectWindow::OpenNewImprovementSubject()
{
    Messages::exec(*this);
}

ImprovementSubjectInput ImprovementSubjectWindow::input() const
{
    return {m_ui->codeEdit->text(),  m_ui->nameEdit->text(),    m_ui->adultEdit->text(),
            m_ui->childEdit->text(), m_ui->studentEdit->text(), m_ui->cardEdit->text()};
}

void ImprovementSubjectWindow::RefreshImprovementSubjectAddButton()
{
    // A refusal speaks of the inputs it was given; once they change it no longer applies.
    m_ui->refusalLabel->clear();
    m_ui->addButton->setEnabled(canAddImprovementSubject(input()));
}

void ImprovementSubjectWindow::AddImprovementSubject()
{
    Table &subjects = m_db[tables::MatierePerfectionnement];
    const SubjectWrite written = AppendImprovementSubject(subjects, input());
    if (!written.error.isEmpty()) {
        Messages::critical(this, written.error);
        return;
    }
    if (!written.stored) {
        m_ui->refusalLabel->setText(written.refusal);
        return;
    }
    m_grid.showRow(subjects.currentPosition());
    ResetInputs();
    m_ui->saveButton->setEnabled(true);
    m_ui->codeEdit->setFocus(Qt::OtherFocusReason);
}

void ImprovementSubjectWindow::ResetInputs()
{
    m_ui->codeEdit->clear();
    m_ui->nameEdit->clear();
    for (QLineEdit *price : {m_ui->adultEdit, m_ui->childEdit, m_ui->studentEdit, m_ui->cardEdit})
        price->setText(ZeroPrice);
}

void ImprovementSubjectWindow::ResetNewImprovementSubject()
{
    ResetInputs();
    m_ui->refusalLabel->clear();
    m_ui->addButton->setEnabled(false);
    m_ui->saveButton->setEnabled(false);
}

void ImprovementSubjectWindow::showEvent(QShowEvent *event)
{
    if (!event->spontaneous()) {
        subjectscreen::placeCentred(*this);
        Table &subjects = m_db[tables::MatierePerfectionnement];
        subjects.ClearFilter();
        m_grid.open(subjects);
    }
    QDialog::showEvent(event);
}

void ImprovementSubjectWindow::hideEvent(QHideEvent *event)
{
    // A minimised program hides its windows too; only a real close resets the screen.
    if (!event->spontaneous()) {
        m_grid.close();
        ResetNewImprovementSubject();
    }
    QDialog::hideEvent(event);
}

} // namespace tavelo
