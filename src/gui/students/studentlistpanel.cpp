/*
 * Shows the Etudiant table in a grid that can be searched and filtered, with the current student's
 * details and PlanningCours lines below it, and a student menu for editing, printing, export and
 * deletion. OpenStudentListPanel builds the two TableModel objects, resets the search and filter
 * inputs without their signals, and reloads the table. Searching, filtering, clicking and focus
 * loss lead to ShowCurrentStudentCourses, which filters PlanningCours to the current student;
 * ShowStudentListState then shows or hides the grids and fills the details. The grid and the table
 * keep one current row: the selection model writes the table position, and Table::currentChanged
 * moves the grid through followTableRow.
 */
#include "gui/students/studentlistpanel.h"

#include "core/data/database.h"
#include "core/data/fields.h"
#include "core/data/fieldvalue.h"
#include "core/data/tablemodel.h"
#include "core/reports/badgenumber.h"
#include "core/session/deletion.h"
#include "core/students/studentdeletion.h"
#include "core/students/studentsearch.h"
#include "gui/reports/printfromscreen.h"
#include "gui/students/courselinemenu.h"
#include "gui/widgets/chosenrow.h"
#include "gui/widgets/gridcolumns.h"
#include "gui/widgets/inputrules.h"
#include "gui/widgets/messages.h"
#include "gui/widgets/picturefield.h"
#include "gui/widgets/spreadsheetexport.h"
#include "ui_studentlistpanel.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>

namespace tavelo {

namespace E = fields::Etudiant;
namespace P = fields::PlanningCours;

// grid->model() is read without a check, so the grid needs its model before this call. Extra
// widths past the last column are ignored.
void setColumnWidths(QTableView *grid, std::initializer_list<int> widths)
{
    // Fixed widths, never narrower than the title: measuring the rows would read them all.
    QHeaderView *titles = grid->horizontalHeader();
    int column = 0;
    for (int width : widths) {
        if (column >= grid->model()->columnCount())
            break;
        // A title wider than its given width keeps its own size: 75 with a title hint of 90 gives
        // 90.
        grid->setColumnWidth(column, std::max(width, titles->sectionSizeHint(column)));
        ++column;
    }
}

StudentListPanel::StudentListPanel(Database &db, ConfirmDeletion confirm, QWidget *parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::StudentListPanel>())
    , m_db(db)
    , m_confirm(std::move(confirm))
{
    m_ui->setupUi(this);
    fitColumnsToContents(m_ui->studentGrid);
    fitColumnsToContents(m_ui->courseGrid);
    setObjectName(QStringLiteral("ListeEtudiants"));
    m_ui->searchModeList->addItems(studentSearchModeItems());
    m_ui->filterModeList->addItems(studentFilterModeItems());

    m_studentMenu = new QMenu(this);
    m_studentMenu->setObjectName(QStringLiteral("studentMenu"));
    // Only editing and deletion go into m_studentActions; printing and export stay enabled even
    // with no students.
    m_studentActions << m_studentMenu->addAction(
        QStringLiteral("Modifier les informations d'étudiant . . ."), this,
        &StudentListPanel::OpenStudentFile);
    QMenu *print = m_studentMenu->addMenu(QStringLiteral("Imprimer"));
    print
        ->addAction(QStringLiteral("Fichier d'étudiant . . ."), this,
                    [this] { printStudentFile(this, m_db); })
        ->setObjectName(QStringLiteral("printStudentFileAction"));
    print
        ->addAction(QStringLiteral("Badge d'étudiant . . ."), this,
                    [this] { printFromScreen(this, m_db, QStringLiteral("BadgeEtudiants")); })
        ->setObjectName(QStringLiteral("printBadgeAction"));
    print
        ->addAction(QStringLiteral("Liste des étudiants . . ."), this,
                    [this] { printFromScreen(this, m_db, QStringLiteral("ListeEtudiants")); })
        ->setObjectName(QStringLiteral("printStudentListAction"));
    addSpreadsheetExport(m_studentMenu, m_ui->studentGrid, QStringLiteral("Étudiants"));
    connect(m_ui->printButton, &QPushButton::clicked, this,
            [this] { printFromScreen(this, m_db, QStringLiteral("ListeEtudiants")); });
    m_studentActions << m_studentMenu->addAction(QStringLiteral("Supprimer l'étudiants . . ."),
                                                 this, &StudentListPanel::deleteStudent);
    // Editing and deletion are disabled when the filtered table has no rows.
    connect(m_studentMenu, &QMenu::aboutToShow, this, [this] {
        for (QAction *action : std::as_const(m_studentActions))
            action->setEnabled(m_db[tables::Etudiant].RecordCount() > 0);
    });
    connect(m_ui->optionsButton, &QToolButton::clicked, this, [this] {
        // The point (0, height) is the button's lower left corner, so the menu opens right below
        // the button.
        m_studentMenu->popup(
            m_ui->optionsButton->mapToGlobal(QPoint(0, m_ui->optionsButton->height())));
    });
    connect(m_ui->studentGrid, &QWidget::customContextMenuRequested, this,
            [this](QPoint at) { popupOnRow(m_ui->studentGrid, m_studentMenu, at); });

    // withStatus false drops the status submenu. m_confirm is copied, not moved, because
    // deleteStudent still needs it.
    m_courseMenu
        = new CourseLineMenu(m_db, m_confirm, m_ui->courseGrid, m_ui->courseInfoLabel, false, this);
    // A changed line only changes what is shown; the PlanningCours filter stays on the same
    // student.
    connect(m_courseMenu, &CourseLineMenu::linesChanged, this,
            &StudentListPanel::ShowStudentListState);

    connect(m_ui->searchModeList, &QComboBox::currentIndexChanged, this,
            &StudentListPanel::chooseSearchMode);
    connect(m_ui->searchEdit, &QLineEdit::textChanged, this, &StudentListPanel::SearchStudents);
    connect(m_ui->filterModeList, &QComboBox::currentIndexChanged, this,
            &StudentListPanel::FillFilterValues);
    connect(m_ui->filterValueList, &QComboBox::currentIndexChanged, this,
            &StudentListPanel::FilterStudents);
    connect(m_ui->studentGrid, &QTableView::clicked, this,
            &StudentListPanel::ShowCurrentStudentCourses);
    connect(m_ui->studentGrid, &QTableView::doubleClicked, this,
            &StudentListPanel::OpenStudentFile);
    // The filter below reacts to focus loss and Enter on these widgets, and screens the characters
    // typed into the search input.
    for (QWidget *watched :
         {static_cast<QWidget *>(m_ui->searchEdit), static_cast<QWidget *>(m_ui->filterModeList),
          static_cast<QWidget *>(m_ui->filterValueList), static_cast<QWidget *>(m_ui->studentGrid)})
        watched->installEventFilter(this);
    m_ui->courseInfoLabel->clear();
}

StudentListPanel::~StudentListPanel() = default;

void StudentListPanel::buildModels()
{
    // The old table connection is dropped so it is not added again on each build.
    disconnect(m_followTable);
    // The views let go of their models before the unique_ptrs are replaced, so no view is left
    // holding a deleted model.
    m_ui->studentGrid->setModel(nullptr);
    m_ui->courseGrid->setModel(nullptr);
    Table &students = m_db[tables::Etudiant];
    m_students = std::make_unique<TableModel>(students);
    m_courses = std::make_unique<TableModel>(m_db[tables::PlanningCours]);
    for (QStringView hidden : {P::Presence, P::Telephone, P::Etudiant})
        m_courses->setFieldVisible(hidden, false);
    m_courses->setFieldVisible(P::Type, true);
    m_ui->studentGrid->setModel(m_students.get());
    m_ui->courseGrid->setModel(m_courses.get());
    for (QTableView *grid : {m_ui->studentGrid, m_ui->courseGrid}) {
        grid->verticalHeader()->setDefaultSectionSize(22);
        grid->verticalHeader()->hide();
    }
    // Eight widths, one per student column; setColumnWidths ignores any widths beyond the model's
    // columns.
    setColumnWidths(m_ui->studentGrid, {75, 120, 120, 85, 115, 125, 115, 120});
    setColumnWidths(m_ui->courseGrid, CourseColumnWidths);
    // The arrow keys move the clerk's student as a click does, and the courses follow it.
    connect(m_ui->studentGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                Table &t = m_db[tables::Etudiant];
                if (current.isValid() && current.row() != t.currentPosition())
                    t.setCurrentPosition(current.row());
            });
    // The connection handle is kept so the next buildModels can drop it.
    m_followTable
        = connect(&students, &Table::currentChanged, this, &StudentListPanel::followTableRow);
}

void StudentListPanel::followTableRow(int position)
{
    // Table moves are ignored before the models exist and while the panel is hidden.
    if (!m_students || !isVisible())
        return;
    // The grid moves only to a row it has and is not already on. This also ends the loop with the
    // selection model handler, which writes the table position back.
    if (position >= 0 && position < m_students->rowCount()
        && m_ui->studentGrid->currentIndex().row() != position) {
        const QModelIndex index = m_students->index(position, 0);
        m_ui->studentGrid->setCurrentIndex(index);
        m_ui->studentGrid->scrollTo(index);
    }
    // The courses follow the table even when the grid was already on that row.
    ShowCurrentStudentCourses();
}

void StudentListPanel::OpenStudentListPanel()
{
    buildModels();
    {
        // The blockers keep the search and filter slots from running while the inputs are reset.
        const QSignalBlocker quietSearch(m_ui->searchEdit);
        const QSignalBlocker quietMode(m_ui->searchModeList);
        const QSignalBlocker quietFilter(m_ui->filterModeList);
        const QSignalBlocker quietValue(m_ui->filterValueList);
        m_ui->searchEdit->clear();
        m_ui->searchModeList->setCurrentIndex(int(StudentSearchMode::NameAndGivenName));
        m_ui->filterModeList->setCurrentIndex(int(StudentFilterMode::Category));
        // The values are offered at once, none chosen: choosing one filters.
        m_ui->filterValueList->clear();
        m_ui->filterValueList->addItems(studentFilterValues(StudentFilterMode::Category));
        // Index -1 leaves no value chosen, so the list is not filtered until the user picks one.
        m_ui->filterValueList->setCurrentIndex(-1);
    }
    m_ui->courseInfoLabel->clear();
    Table &students = m_db[tables::Etudiant];
    // A failed Refresh is reported, and the panel carries on with whatever the table holds.
    students.ClearFilter();
    if (!students.Refresh())
        Messages::critical(this, students.lastError());
    students.First();
    followTableRow(students.currentPosition());
    ShowCurrentStudentCourses();
}

qint64 StudentListPanel::currentStudent() const
{
    const Table &students = m_db[tables::Etudiant];
    // 0 stands for no student; otherwise the key column of the current row is read.
    if (students.RecordCount() == 0 || students.currentPosition() < 0)
        return 0;
    return students.value(students.def().keyIndex()).toLongLong();
}

void StudentListPanel::ShowCurrentStudentCourses()
{
    Table &courses = m_db[tables::PlanningCours];
    const Where where = studentCoursesExpression(currentStudent());
    // The same student again: its lines are on view already.
    if (!courses.isFiltered() || courses.filterText() != where.text())
        courses.SetFilter(where);
    ShowStudentListState();
}

void StudentListPanel::ShowStudentListState()
{
    // The student grid and the details are hidden together when no student is left.
    const bool students = m_db[tables::Etudiant].RecordCount() > 0;
    m_ui->studentGrid->setVisible(students);
    m_ui->detailsGroup->setVisible(students);
    m_ui->courseGrid->setVisible(m_db[tables::PlanningCours].RecordCount() > 0);
    refreshDetails();
}

void StudentListPanel::refreshDetails()
{
    const Table &s = m_db[tables::Etudiant];
    // With no current student the details keep what they last showed.
    if (s.RecordCount() == 0 || s.currentPosition() < 0)
        return;
    m_ui->nameValue->setText(s.text(E::NomPrenom));
    m_ui->birthDateValue->setText(formatDate(s.date(E::DateNaissance)));
    m_ui->birthPlaceValue->setText(s.text(E::LieuNaissance));
    m_ui->addressValue->setText(s.text(E::Adresse));
    m_ui->telephoneValue->setText(s.text(E::Telephone));
    m_ui->registrationDateValue->setText(formatDate(s.date(E::DateInscription)));
    showPicture(m_ui->portraitLabel, s.blob(E::Portrait));
}

void StudentListPanel::chooseSearchMode()
{
    {
        // The text is cleared under a blocker so SearchStudents does not run on the empty text.
        // The filter is then cleared explicitly.
        const QSignalBlocker quiet(m_ui->searchEdit);
        m_ui->searchEdit->clear();
    }
    m_db[tables::Etudiant].ClearFilter();
    ShowCurrentStudentCourses();
}

void StudentListPanel::SearchStudents()
{
    const auto mode = StudentSearchMode(m_ui->searchModeList->currentIndex());
    // With no condition the filter stays as it was, and a condition that matches everything clears
    // it.
    const std::optional<Where> where = studentSearchExpression(mode, m_ui->searchEdit->text());
    Table &students = m_db[tables::Etudiant];
    if (where && where->matchesAll())
        students.ClearFilter();
    else if (where)
        students.SetFilter(*where);
    ShowCurrentStudentCourses();
}

void StudentListPanel::FillFilterValues()
{
    {
        const QSignalBlocker quiet(m_ui->filterValueList);
        m_ui->filterValueList->clear();
        const int mode = m_ui->filterModeList->currentIndex();
        // With no filter mode the value list stays empty and the student filter is left untouched.
        if (mode < 0)
            return;
        m_ui->filterValueList->addItems(studentFilterValues(StudentFilterMode(mode)));
        // The first value is chosen without its signal, and FilterStudents then applies it.
        m_ui->filterValueList->setCurrentIndex(0);
    }
    FilterStudents();
}

void StudentListPanel::FilterStudents()
{
    const int mode = m_ui->filterModeList->currentIndex();
    Table &students = m_db[tables::Etudiant];
    // A missing mode or value clears the filter instead of filtering on an empty value.
    if (mode < 0 || m_ui->filterValueList->currentIndex() < 0)
        students.ClearFilter();
    else
        students.SetFilter(
            studentFilterExpression(StudentFilterMode(mode), m_ui->filterValueList->currentText()));
    ShowCurrentStudentCourses();
}

void StudentListPanel::OpenStudentFile()
{
    // Nothing happens when the table has no rows or no open-file callback has been set.
    if (m_db[tables::Etudiant].RecordCount() == 0 || !m_openFile)
        return;
    m_openFile();
}

void StudentListPanel::deleteStudent()
{
    const qint64 student = currentStudent();
    // A student who has a payment is skipped without any message.
    if (student <= 0 || studentHasPayment(m_db, student))
        return;
    DeletionRequest request;
    request.kind = DeletionKind::Student;
    request.key = student;
    // The confirm callback asks the user and deletes; the courses are filtered again afterwards,
    // so a deleted student's lines leave the grid.
    const DeletionOutcome outcome = m_confirm(request);
    if (!outcome.error.isEmpty())
        Messages::critical(this, outcome.error);
    ShowCurrentStudentCourses();
}

void StudentListPanel::showStudent(qint64 studentKey)
{
    // The whole panel is reset first, then the table is put on the student, and the grid and the
    // lines follow it.
    OpenStudentListPanel();
    m_db[tables::Etudiant].locateKey(studentKey);
    followTableRow(m_db[tables::Etudiant].currentPosition());
    ShowCurrentStudentCourses();
}

void StudentListPanel::showAfterStudentFile()
{
    {
        // The file's hideEvent has already unfiltered Etudiant. The search and the filter value
        // are cleared without their signals so that they match the whole list.
        const QSignalBlocker quiet(m_ui->searchEdit);
        m_ui->searchEdit->clear();
    }
    const QSignalBlocker quietValue(m_ui->filterValueList);
    m_ui->filterValueList->setCurrentIndex(-1);
    followTableRow(m_db[tables::Etudiant].currentPosition());
    ShowStudentListState();
}

void StudentListPanel::followGlobalSearch(SearchMode mode, const GlobalSearchResult &)
{
    // Only a search in student mode changes this panel.
    if (mode != SearchMode::Students)
        return;
    ShowStudentListState();
}

bool StudentListPanel::eventFilter(QObject *watched, QEvent *event)
{
    // A list opening its pop-up keeps the focus: only a real leave counts.
    const bool left = event->type() == QEvent::FocusOut
        && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason;
    if (watched == m_ui->searchEdit) {
        if (left)
            ShowCurrentStudentCourses();
        // Enter is consumed here and moves the focus on, so it never reaches a default button.
        if (inputrules::isEnter(event)) {
            // A scanner types the badge number then Enter: the one badge read, not every badge
            // that contains those digits.
            const std::optional<Where> exact
                = scannedBadgeCondition(E::NBadge, m_ui->searchEdit->text());
            // The exact badge filter is used only in badge mode, and only when
            // scannedBadgeCondition returns a condition.
            if (StudentSearchMode(m_ui->searchModeList->currentIndex()) == StudentSearchMode::Badge
                && exact) {
                m_db[tables::Etudiant].SetFilter(*exact);
                ShowCurrentStudentCourses();
            }
            focusNextChild();
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            const QString text = key->text();
            const auto mode = StudentSearchMode(m_ui->searchModeList->currentIndex());
            // A single printable character that the mode does not accept is swallowed. Ctrl and
            // Meta shortcuts pass through.
            if (text.size() == 1 && text[0].isPrint()
                && !(key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
                && !acceptsSearchCharacter(mode, text[0]))
                return true;
        }
        // Other events go on to the search input.
        return false;
    }
    // Leaving the mode list fills the values again and applies the first of them.
    if (watched == m_ui->filterModeList && left) {
        FillFilterValues();
        return false;
    }
    // Leaving the value list applies its current value.
    if (watched == m_ui->filterValueList && left) {
        FilterStudents();
        return false;
    }
    // Enter on the grid opens the current student's file.
    if (watched == m_ui->studentGrid && inputrules::isEnter(event)) {
        OpenStudentFile();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tavelo
