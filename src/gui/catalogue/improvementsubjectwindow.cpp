/*
 * Adds improvement subjects one after another in a PriceListWindow. Any text change or finished
 * edit in the six inputs clears the refusal and enables "add" only when canAddImprovementSubject
 * accepts the current texts. Adding goes through appendImprovementSubject and showWritten. On
 * success the code and name are blanked, the prices go back to zero and focus returns to the code.
 * resetNew, which the base also runs on each real hide, restores that look with both buttons
 * disabled.
 */
#include "gui/catalogue/improvementsubjectwindow.h"

#include "core/data/database.h"
#include "gui/widgets/inputrules.h"
#include "gui/widgets/messages.h"
#include "ui_improvementsubjectwindow.h"

namespace tavelo {

namespace {
const QString ZeroPrice = QStringLiteral("0,00");
}

ImprovementSubjectWindow::ImprovementSubjectWindow(Database &db, QWidget *parent)
    : PriceListWindow(db[tables::MatierePerfectionnement], parent)
    , m_ui(std::make_unique<Ui::ImprovementSubjectWindow>())
{
    m_ui->setupUi(this);
    setUpList(m_ui->subjectGrid, m_ui->refusalLabel, m_ui->saveButton);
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
            &ImprovementSubjectWindow::addImprovementSubject);
    // Runs once here so that the first show already has zero prices and disabled buttons; later
    // shows rely on the base's hide handling.
    resetNew();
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

void ImprovementSubjectWindow::addImprovementSubject()
{
    if (!showWritten(appendImprovementSubject(table(), input())))
        return;
    // A refused or failed add has returned before this, so the inputs stay for correction.
    resetInputs();
    m_ui->codeEdit->setFocus(Qt::OtherFocusReason);
}

void ImprovementSubjectWindow::resetInputs()
{
    m_ui->codeEdit->clear();
    m_ui->nameEdit->clear();
    for (QLineEdit *price : {m_ui->adultEdit, m_ui->childEdit, m_ui->studentEdit, m_ui->cardEdit})
        price->setText(ZeroPrice);
}

void ImprovementSubjectWindow::resetNew()
{
    resetInputs();
    m_ui->refusalLabel->clear();
    m_ui->addButton->setEnabled(false);
    m_ui->saveButton->setEnabled(false);
}

} // namespace tavelo
