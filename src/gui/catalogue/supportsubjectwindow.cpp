/*
 * Adds support subjects in a PriceListWindow. The level list is filled once from
 * supportSubjectLevelLines, with heading lines in bold. A change of level or of any of the three
 * inputs clears the refusal and enables "add" only when canAddSupportSubject accepts the current
 * inputs. Opening preselects a level by its exact text before running the dialog. A successful add
 * clears code and name, sets the price back to zero and keeps the level. resetNew, which the base
 * also runs on each real hide, returns to the first level with both buttons disabled.
 */
#include "gui/catalogue/supportsubjectwindow.h"

#include "core/catalogue/vocabulary.h"
#include "core/data/database.h"
#include "gui/widgets/inputrules.h"
#include "gui/widgets/messages.h"
#include "ui_supportsubjectwindow.h"

namespace tavelo {

namespace {
const QString ZeroPrice = QStringLiteral("0,00");
}

SupportSubjectWindow::SupportSubjectWindow(Database &db, QWidget *parent)
    : PriceListWindow(db[tables::MatiereSoutiens], parent)
    , m_ui(std::make_unique<Ui::SupportSubjectWindow>())
{
    m_ui->setupUi(this);
    setUpList(m_ui->subjectGrid, m_ui->refusalLabel, m_ui->saveButton);
    // Headings are chosen like levels but read as the titles of their families.
    QFont headingFont = m_ui->levelList->font();
    headingFont.setBold(true);
    for (const vocabulary::LevelListLine &line : vocabulary::supportSubjectLevelLines()) {
        m_ui->levelList->addItem(line.text);
        if (line.heading)
            m_ui->levelList->setItemData(m_ui->levelList->count() - 1, headingFont, Qt::FontRole);
    }
    subjectscreen::attachCodeInput(m_ui->codeEdit, tables::MatiereSoutiens);
    subjectscreen::attachNameInput(m_ui->nameEdit, tables::MatiereSoutiens);
    subjectscreen::attachPriceInput(m_ui->priceEdit);
    inputrules::enterMovesFocus(this);

    connect(m_ui->levelList, &QComboBox::currentIndexChanged, this,
            &SupportSubjectWindow::RefreshSupportSubjectAddButton);
    for (QLineEdit *edit : {m_ui->codeEdit, m_ui->nameEdit, m_ui->priceEdit}) {
        connect(edit, &QLineEdit::textChanged, this,
                &SupportSubjectWindow::RefreshSupportSubjectAddButton);
        connect(edit, &QLineEdit::editingFinished, this,
                &SupportSubjectWindow::RefreshSupportSubjectAddButton);
    }
    connect(m_ui->addButton, &QPushButton::clicked, this, &SupportSubjectWindow::addSupportSubject);
    // Runs once here so that the first show starts from the reset look.
    resetNew();
}

SupportSubjectWindow::~SupportSubjectWindow() = default;

void SupportSubjectWindow::OpenNewSupportSubject(const QString &level)
{
    preselectLevel(level);
    Messages::exec(*this);
}

void SupportSubjectWindow::preselectLevel(const QString &level)
{
    // findText gives -1 when no item matches, and index -1 leaves the list with nothing selected.
    m_ui->levelList->setCurrentIndex(m_ui->levelList->findText(level, Qt::MatchExactly));
}

SupportSubjectInput SupportSubjectWindow::input() const
{
    return {m_ui->levelList->currentText(), m_ui->codeEdit->text(), m_ui->nameEdit->text(),
            m_ui->priceEdit->text()};
}

void SupportSubjectWindow::RefreshSupportSubjectAddButton()
{
    // A refusal speaks of the inputs it was given; once they change it no longer applies.
    m_ui->refusalLabel->clear();
    m_ui->addButton->setEnabled(canAddSupportSubject(input()));
}

void SupportSubjectWindow::addSupportSubject()
{
    if (!showWritten(appendSupportSubject(table(), input())))
        return;
    // The level stays: the next subject is most often for the same level.
    m_ui->codeEdit->clear();
    m_ui->nameEdit->clear();
    m_ui->priceEdit->setText(ZeroPrice);
    m_ui->codeEdit->setFocus(Qt::OtherFocusReason);
}

void SupportSubjectWindow::resetNew()
{
    // Unlike addSupportSubject, a reset also moves the level back, to the list's first line.
    m_ui->levelList->setCurrentIndex(0);
    m_ui->codeEdit->clear();
    m_ui->nameEdit->clear();
    m_ui->priceEdit->setText(ZeroPrice);
    m_ui->refusalLabel->clear();
    m_ui->addButton->setEnabled(false);
    m_ui->saveButton->setEnabled(false);
}

} // namespace tavelo
