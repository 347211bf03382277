/*
 * Drives the teacher list screen: grids over Professeurs and ListeMatiere, a search box, a details
 * box and two menus. The shared state is the current row of the Professeurs table. Clicks, arrow
 * keys, the search and deletions move it; followTableRow makes the grid and details follow it, and
 * ShowCurrentTeacherSubjects filters ListeMatiere by its Code. Many actions end with
 * followTableRow, ShowCurrentTeacherSubjects and ShowTeacherListState, in that order.
 * OpenTeacherList rebuilds the models through buildModels, and teacherFile makes the file window
 * only when it is first needed.
 */
#include "gui/teachers/teacherlistpanel.h"

#include "core/data/database.h"
#include "core/data/fields.h"
#include "core/data/fieldvalue.h"
#include "core/data/tablemodel.h"
#include "core/teachers/teacherfile.h"
#include "core/teachers/teacherrules.h"
#include "gui/reports/printfromscreen.h"
#include "gui/teachers/teacherfilewindow.h"
#include "gui/widgets/chosenrow.h"
#include "gui/widgets/gridcolumns.h"
#include "gui/widgets/messages.h"
#include "gui/widgets/picturefield.h"
#include "gui/widgets/spreadsheetexport.h"
#include "ui_teacherlistpanel.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>

namespace tavelo {

namespace F = fields::Professeurs;
namespace L = fields::ListeMatiere;

TeacherListPanel::TeacherListPanel(Database &db, ConfirmDeletion confirm, QWidget *parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::TeacherListPanel>())
    , m_db(db)
    , m_confirm(std::move(confirm))
{
    m_ui->setupUi(this);
    fitColumnsToContents(m_ui->teacherGrid);
    fitColumnsToContents(m_ui->subjectGrid);
    // Rows 1 and 2 share the spare height 3 to 2: for example, 500 spare pixels give 300 and 200.
    m_ui->panelLayout->setRowStretch(1, 3);
    m_ui->panelLayout->setRowStretch(2, 2);
    m_ui->panelLayout->setColumnStretch(0, 1);
    // The order matters: the current index is cast to TeacherSearchMode. The dashed separator is
    // index 3 and CODE is index 4.
    m_ui->searchModeList->addItems(
        {QStringLiteral("NOM & PRÉNOM"), QStringLiteral("ADRESSE"), QStringLiteral("TÉLÉPHONE"),
         QStringLiteral("- - - - - - - - - - -"), QStringLiteral("CODE")});
    for (QTableView *grid : {m_ui->teacherGrid, m_ui->subjectGrid})
        grid->verticalHeader()->hide();
    connect(m_ui->searchModeList, &QComboBox::activated, this,
            &TeacherListPanel::ChooseTeacherSearchMode);
    connect(m_ui->searchEdit, &QLineEdit::textChanged, this, &TeacherListPanel::SearchTeachers);
    // Once typing ends, the subjects and the grids' visibility catch up with the filtered list.
    connect(m_ui->searchEdit, &QLineEdit::editingFinished, this, [this] {
        ShowCurrentTeacherSubjects();
        ShowTeacherListState();
    });
    // eventFilter handles Enter on these three widgets and screens the characters typed into the
    // search.
    m_ui->searchEdit->installEventFilter(this);
    m_ui->searchModeList->installEventFilter(this);
    m_ui->teacherGrid->installEventFilter(this);

    connect(m_ui->teacherGrid, &QTableView::clicked, this,
            [this](const QModelIndex &index) { SelectTeacher(index.row()); });
    connect(m_ui->teacherGrid, &QTableView::doubleClicked, this, [this] { OpenTeacherFile(true); });
    // The menus hold named entries, so that a test or a screen reader finds them.
    m_teacherMenu = new QMenu(this);
    m_teacherMenu
        ->addAction(QStringLiteral("Modifier les informations de professeurs . . ."), this,
                    [this] { OpenTeacherFile(false); })
        ->setObjectName(QStringLiteral("editTeacherAction"));
    QMenu *print = m_teacherMenu->addMenu(QStringLiteral("Imprimer"));
    print
        ->addAction(QStringLiteral("Fichier de professeur . . ."), this,
                    &TeacherListPanel::PrintTeacherFile)
        ->setObjectName(QStringLiteral("printTeacherFileAction"));
    print
        ->addAction(QStringLiteral("Liste des professeurs . . ."), this,
                    &TeacherListPanel::PrintTeacherList)
        ->setObjectName(QStringLiteral("printTeacherListAction"));
    addSpreadsheetExport(m_teacherMenu, m_ui->teacherGrid, QStringLiteral("Professeurs"));
    connect(m_ui->printButton, &QPushButton::clicked, this, &TeacherListPanel::PrintTeacherList);
    m_teacherMenu
        ->addAction(QStringLiteral("Supprimer le professeur . . ."), this,
                    &TeacherListPanel::DeleteTeacher)
        ->setObjectName(QStringLiteral("deleteTeacherAction"));
    m_subjectMenu = new QMenu(this);
    m_subjectMenu
        ->addAction(QStringLiteral("Supprimer . . ."), this,
                    &TeacherListPanel::RemoveTeacherSubject)
        ->setObjectName(QStringLiteral("removeSubjectAction"));
    addSpreadsheetExport(m_subjectMenu, m_ui->subjectGrid,
                         QStringLiteral("Matières du professeur"));
    // The menu opens at the button's bottom left corner.
    connect(m_ui->optionsButton, &QPushButton::clicked, this, [this] {
        m_teacherMenu->exec(
            m_ui->optionsButton->mapToGlobal(QPoint(0, m_ui->optionsButton->height())));
    });
    connect(m_ui->teacherGrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) {
                chooseRowAt(m_ui->teacherGrid, at);
                m_teacherMenu->exec(m_ui->teacherGrid->viewport()->mapToGlobal(at));
            });
    connect(m_ui->subjectGrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) {
                chooseRowAt(m_ui->subjectGrid, at);
                m_subjectMenu->exec(m_ui->subjectGrid->viewport()->mapToGlobal(at));
            });
}

TeacherListPanel::~TeacherListPanel() = default;

// The window is kept between opens. It is made again only when none exists yet or its Professeurs
// table was destroyed; the destroyed connection records that by setting m_fileTable to null.
TeacherFileWindow &TeacherListPanel::teacherFile()
{
    // A school made or restored meanwhile has new tables: the file is made again over them.
    if (!m_file || !m_fileTable) {
        m_fileTable = &m_db[tables::Professeurs];
        connect(m_fileTable, &QObject::destroyed, this, [this] { m_fileTable = nullptr; });
        m_file = std::make_unique<TeacherFileWindow>(m_db, m_confirm, this);
        connect(m_file.get(), &TeacherFileWindow::subjectsChanged, this,
                &TeacherListPanel::ShowTeacherListState);
    }
    return *m_file;
}

void TeacherListPanel::buildModels()
{
    // Grids over the tables as they are now: a school made or restored meanwhile has new tables.
    disconnect(m_followTable);
    // The views let go of the models before the unique_ptr assignments below free the old ones, so
    // no view points at a freed model.
    m_ui->teacherGrid->setModel(nullptr);
    m_ui->subjectGrid->setModel(nullptr);
    Table &teachers = m_db[tables::Professeurs];
    m_teachers = std::make_unique<TableModel>(teachers);
    for (QStringView hidden : {F::Observation, F::Portrait})
        m_teachers->setFieldVisible(hidden, false);
    m_ui->teacherGrid->setModel(m_teachers.get());
    m_subjects = std::make_unique<TableModel>(m_db[tables::ListeMatiere]);
    m_subjects->setFieldVisible(L::NiveauScolaire, false);
    m_ui->subjectGrid->setModel(m_subjects.get());
    // The arrow keys move the teacher as a click does.
    connect(m_ui->teacherGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                Table &t = m_db[tables::Professeurs];
                if (current.isValid() && current.row() != t.currentPosition())
                    SelectTeacher(current.row());
            });
    // The subject grid only moves the ListeMatiere position; nothing else is refreshed.
    connect(m_ui->subjectGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                Table &t = m_db[tables::ListeMatiere];
                if (current.isValid() && current.row() != t.currentPosition())
                    t.setCurrentPosition(current.row());
            });
    // Whoever moves the Professeurs row, followTableRow runs with the new position.
    m_followTable
        = connect(&teachers, &Table::currentChanged, this, &TeacherListPanel::followTableRow);
    // The tables close before this panel when the main window goes: the grids let go first.
    connect(&teachers, &QObject::destroyed, this, [this] {
        m_ui->teacherGrid->setModel(nullptr);
        m_ui->subjectGrid->setModel(nullptr);
        m_teachers.reset();
        m_subjects.reset();
    });
    m_ui->subjectGrid->setColumnWidth(0, 120);
    m_ui->subjectGrid->setColumnWidth(1, 260);
    // Each of the first six teacher columns gets at least its listed width, or its title's size
    // hint if larger: a title hinting 140 over a width of 120 gets 140. The loop also stops at the
    // model's column count.
    const int widths[] = {80, 120, 120, 125, 170, 110};
    QHeaderView *titles = m_ui->teacherGrid->horizontalHeader();
    for (int c = 0; c < int(std::size(widths)) && c < m_teachers->columnCount(); ++c)
        m_ui->teacherGrid->setColumnWidth(c, std::max(widths[c], titles->sectionSizeHint(c)));
}

// The details are refreshed even for position -1. Only a position inside the model also moves the
// grid, and only when the grid is not already on that row.
void TeacherListPanel::followTableRow(int position)
{
    refreshDetails();
    if (!m_teachers || position < 0 || position >= m_teachers->rowCount())
        return;
    const QModelIndex index = m_teachers->index(position, 0);
    if (m_ui->teacherGrid->currentIndex().row() != position) {
        // With the selection model silent, currentRowChanged does not fire, so moving the grid
        // does not call SelectTeacher back.
        const QSignalBlocker quiet(m_ui->teacherGrid->selectionModel());
        m_ui->teacherGrid->setCurrentIndex(index);
        m_ui->teacherGrid->selectRow(position);
        m_ui->teacherGrid->scrollTo(index);
    }
}

// Clears the search, reloads Professeurs unfiltered, rebuilds both models and makes the first
// teacher current. A failed Refresh is reported, but the steps after it still run.
void TeacherListPanel::OpenTeacherList()
{
    {
        // The clear runs with signals blocked, so it does not trigger a SearchTeachers run.
        const QSignalBlocker quiet(m_ui->searchEdit);
        m_ui->searchEdit->clear();
    }
    m_ui->searchModeList->setCurrentIndex(0);
    Table &teachers = m_db[tables::Professeurs];
    teachers.ClearFilter();
    if (!teachers.Refresh())
        Messages::critical(this, teachers.lastError());
    buildModels();
    teachers.First();
    followTableRow(teachers.currentPosition());
    ShowCurrentTeacherSubjects();
    ShowTeacherListState();
    m_ui->searchEdit->setFocus(Qt::OtherFocusReason);
}

void TeacherListPanel::showTeacher(qint64 key)
{
    OpenTeacherList();
    Table &teachers = m_db[tables::Professeurs];
    // The key is located after the unfiltered reopen, so a teacher that the old filter hid can
    // still become current.
    teachers.locateKey(key);
    followTableRow(teachers.currentPosition());
    ShowCurrentTeacherSubjects();
    ShowTeacherListState();
}

void TeacherListPanel::followGlobalSearch()
{
    const Table &teachers = m_db[tables::Professeurs];
    followTableRow(teachers.currentPosition());
    ShowCurrentTeacherSubjects();
    ShowTeacherListState();
}

void TeacherListPanel::ShowCurrentTeacherSubjects()
{
    const Table &teachers = m_db[tables::Professeurs];
    // Key 0 is used when there is no current teacher.
    const qint64 key = teachers.currentPosition() >= 0 ? teachers.integer(F::Code) : 0;
    m_db[tables::ListeMatiere].SetFilter(teacherSubjectsFilter(key));
    refreshDetails();
}

void TeacherListPanel::ShowTeacherListState()
{
    // Grids and details are hidden rather than shown empty; the subject grid goes by the filtered
    // ListeMatiere count.
    const bool teachers = m_db[tables::Professeurs].RecordCount() > 0;
    m_ui->teacherGrid->setVisible(teachers);
    m_ui->detailsBox->setVisible(teachers);
    m_ui->subjectGrid->setVisible(m_db[tables::ListeMatiere].RecordCount() > 0);
}

void TeacherListPanel::refreshDetails()
{
    const Table &t = m_db[tables::Professeurs];
    // With no current row the labels are left alone, so they keep the last teacher shown.
    if (t.currentPosition() < 0)
        return;
    const QDate date = t.date(F::DateInscription);
    m_ui->nameValue->setText(t.text(F::NomPrenom));
    m_ui->addressValue->setText(t.text(F::Adresse));
    m_ui->provinceValue->setText(t.text(F::Ville));
    m_ui->telephoneValue->setText(t.text(F::TelMobile));
    m_ui->emailValue->setText(t.text(F::Email));
    // A null or invalid date shows as an empty label.
    m_ui->dateValue->setText(date.isValid() ? formatDate(date) : QString());
    showPicture(m_ui->portraitLabel, t.blob(F::Portrait));
}

// A change of mode empties the search and drops its filter, so text typed under one mode is never
// read under another.
void TeacherListPanel::ChooseTeacherSearchMode()
{
    {
        const QSignalBlocker quiet(m_ui->searchEdit);
        m_ui->searchEdit->clear();
    }
    m_db[tables::Professeurs].ClearFilter();
    followTableRow(m_db[tables::Professeurs].currentPosition());
    ShowCurrentTeacherSubjects();
    ShowTeacherListState();
}

void TeacherListPanel::SearchTeachers()
{
    Table &teachers = m_db[tables::Professeurs];
    // teacherSearch turns mode and text into an action. Clear drops the filter; Apply sets
    // search.filter and returns early if SetFilter fails, leaving the grids as they were. Any
    // other action leaves the filter unchanged and only refreshes.
    const TeacherSearch search = teacherSearch(
        TeacherSearchMode(m_ui->searchModeList->currentIndex()), m_ui->searchEdit->text());
    if (search.action == TeacherSearch::Action::Clear)
        teachers.ClearFilter();
    else if (search.action == TeacherSearch::Action::Apply && !teachers.SetFilter(search.filter))
        return;
    followTableRow(teachers.currentPosition());
    ShowCurrentTeacherSubjects();
    ShowTeacherListState();
}

void TeacherListPanel::SelectTeacher(int row)
{
    Table &teachers = m_db[tables::Professeurs];
    // A row outside the record count does not move the table, but the subjects and visibility are
    // still refreshed.
    if (row >= 0 && row < teachers.RecordCount())
        teachers.setCurrentPosition(row);
    ShowCurrentTeacherSubjects();
    ShowTeacherListState();
}

bool TeacherListPanel::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true swallows the event; every non-key event passes.
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (watched == m_ui->searchModeList && enter) {
        m_ui->searchEdit->setFocus(Qt::TabFocusReason);
        return true;
    }
    if (watched == m_ui->teacherGrid && enter) {
        OpenTeacherFile(true);
        return true;
    }
    // Only a single printable character is screened. A character the current mode does not accept
    // is swallowed before it reaches the text, while editing keys such as Backspace pass.
    if (watched == m_ui->searchEdit && key->text().size() == 1 && key->text()[0].isPrint()) {
        const auto mode = TeacherSearchMode(m_ui->searchModeList->currentIndex());
        return !acceptsTeacherSearchKey(mode, key->text()[0]);
    }
    return false;
}

void TeacherListPanel::OpenTeacherFile(bool fromGrid)
{
    Table &teachers = m_db[tables::Professeurs];
    if (teachers.RecordCount() == 0 || teachers.currentPosition() < 0)
        return;
    const qint64 key = teachers.integer(F::Code);
    TeacherFileWindow &file = teacherFile();
    file.setWindowTitle(QStringLiteral("Modifier les informations de professeur : ")
                        + (fromGrid ? teacherCode(key) : QString::number(key)));
    // Messages::exec returns once the file closes. Then the filter is dropped and the same teacher
    // is found again by key, so the list shows every teacher with this one current.
    Messages::exec(file);
    // CloseTeacherFile: the search's filter goes, the search text stays.
    teachers.ClearFilter();
    teachers.locateKey(key);
    followTableRow(teachers.currentPosition());
    ShowCurrentTeacherSubjects();
    ShowTeacherListState();
}

void TeacherListPanel::PrintTeacherList()
{
    printFromScreen(this, m_db, QStringLiteral("ListeProfesseurs"));
}

void TeacherListPanel::PrintTeacherFile()
{
    printFromScreen(this, m_db, QStringLiteral("FichierProfesseur"));
}

void TeacherListPanel::DeleteTeacher()
{
    Table &teachers = m_db[tables::Professeurs];
    if (teachers.RecordCount() == 0 || teachers.currentPosition() < 0)
        return;
    // The position is taken before m_confirm runs. After a deletion, the row at that position
    // becomes current, or the last row if it is beyond the end: deleting row 4 of 5 leaves 4
    // records with row 3 current.
    const int position = teachers.currentPosition();
    DeletionRequest request;
    request.kind = DeletionKind::Teacher;
    request.key = teachers.integer(F::Code);
    const DeletionOutcome outcome = m_confirm(request);
    if (outcome.deleted && teachers.RecordCount() > 0)
        teachers.setCurrentPosition(std::min(position, teachers.RecordCount() - 1));
    followTableRow(teachers.currentPosition());
    ShowCurrentTeacherSubjects();
    ShowTeacherListState();
}

void TeacherListPanel::RemoveTeacherSubject()
{
    const qint64 row = chosenKey(m_ui->subjectGrid);
    // A chosen key of 0 or below stops here without asking.
    if (row <= 0)
        return;
    // A subject that an enrolment of this teacher still uses is kept.
    if (isTeacherSubjectInUse(m_db, row))
        return;
    DeletionRequest request;
    request.kind = DeletionKind::TeacherSubject;
    request.key = row;
    // The outcome is not read; ShowTeacherListState then shows or hides the subject grid by the
    // remaining count.
    m_confirm(request);
    ShowTeacherListState();
}

} // namespace tavelo
