/*
 * Shows the student table in one grid, the current student's details in a form below it, and that
 * student's course-planning rows in a second grid. The widgets are built on the first call to
 * showStudent or showCurrent. Both then pass the current row to studentChosen, which moves the
 * student table's position, filters the course table by the student's code and hides what is
 * empty. The filter is set on the database's course table itself, not on the grid's model, so the
 * course grid follows whatever that table holds.
 */
#include "gui/registration/interimstudentlist.h"

#include "core/data/database.h"
#include "core/data/fields.h"
#include "core/data/fieldvalue.h"
#include "core/data/filterexpression.h"
#include "core/data/tablemodel.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

namespace tavelo {

namespace {

namespace E = fields::Etudiant;
namespace P = fields::PlanningCours;

// Builds a read-only grid that selects one whole row at a time. The hint serves as both tooltip
// and accessible name, and the row-number header is hidden.
QTableView *makeGrid(const QString &name, const QString &hint, QWidget *parent)
{
    auto *grid = new QTableView(parent);
    grid->setObjectName(name);
    grid->setToolTip(hint);
    grid->setAccessibleName(hint);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    return grid;
}

} // namespace

InterimStudentList::InterimStudentList(Database &db, QWidget *parent)
    : QWidget(parent)
    , m_db(db)
{
    setObjectName(QStringLiteral("interimStudentList"));
}

InterimStudentList::~InterimStudentList() = default;

void InterimStudentList::build()
{
    // m_students is set only below, so it marks the widgets as built. A second call returns here
    // instead of adding a second layout and duplicate grids.
    if (m_students)
        return;
    auto *layout = new QVBoxLayout(this);
    auto *studentBox = new QGroupBox(QStringLiteral("Liste des étudiants"), this);
    auto *studentLayout = new QVBoxLayout(studentBox);
    m_studentGrid
        = makeGrid(QStringLiteral("studentGrid"), QStringLiteral("Liste des étudiants"), this);
    m_students = new TableModel(m_db[tables::Etudiant], this);
    m_studentGrid->setModel(m_students);
    studentLayout->addWidget(m_studentGrid);
    // Stretch 3 here and 2 for the course box give the student list three fifths of the spare
    // height and the courses two fifths; the details form takes none.
    layout->addWidget(studentBox, 3);

    m_details = new QWidget(this);
    auto *form = new QFormLayout(m_details);
    const char *captions[] = {"Nom et prénom :", "Date de naissance :", "Lieu de naissance :",
                              "Adresse :",       "Téléphone :",         "Date d'inscription :"};
    // The six captions pair by index with the six values written in refreshDetails, so both arrays
    // must keep the same order and count.
    for (int i = 0; i < 6; ++i) {
        m_detailValues[i] = new QLabel(m_details);
        m_detailValues[i]->setObjectName(QStringLiteral("detail%1").arg(i));
        form->addRow(QString::fromUtf8(captions[i]), m_detailValues[i]);
    }
    layout->addWidget(m_details);

    auto *courseBox = new QGroupBox(QStringLiteral("Liste des cours"), this);
    auto *courseLayout = new QVBoxLayout(courseBox);
    m_courseGrid = makeGrid(QStringLiteral("courseGrid"), QStringLiteral("Liste des cours"), this);
    m_courses = new TableModel(m_db[tables::PlanningCours], this);
    // The course grid hides the presence, student and telephone columns and forces the type column
    // visible.
    for (QStringView hidden : {P::Presence, P::Etudiant, P::Telephone})
        m_courses->setFieldVisible(hidden, false);
    m_courses->setFieldVisible(P::Type, true);
    m_courseGrid->setModel(m_courses);
    courseLayout->addWidget(m_courseGrid);
    layout->addWidget(courseBox, 2);

    // Only a mouse click on a row calls studentChosen; moving the selection with the keyboard does
    // not change the current student.
    connect(m_studentGrid, &QTableView::clicked, this,
            [this](const QModelIndex &index) { studentChosen(index.row()); });
}

void InterimStudentList::showStudent(qint64 studentKey)
{
    build();
    Table &students = m_db[tables::Etudiant];
    // The filter is cleared and the table refreshed before the key is located, so every student is
    // listed and the key is looked for among all of them.
    students.ClearFilter();
    students.Refresh();
    students.locateKey(studentKey);
    showCurrent();
}

void InterimStudentList::showCurrent()
{
    build();
    const Table &students = m_db[tables::Etudiant];
    // A negative position means no current record. The grid then keeps no selection, and
    // studentChosen receives the negative row and leaves the table's position unchanged.
    if (students.currentPosition() >= 0) {
        m_studentGrid->selectRow(students.currentPosition());
        m_studentGrid->scrollTo(m_students->index(students.currentPosition(), 0));
    }
    studentChosen(students.currentPosition());
}

void InterimStudentList::studentChosen(int row)
{
    Table &students = m_db[tables::Etudiant];
    if (row >= 0)
        students.setCurrentPosition(row);
    Table &courses = m_db[tables::PlanningCours];
    // With no students the course filter still runs, with an empty quoted code, and the student
    // grid and details are hidden. For example, code E12 gives the course code field, " like ",
    // then E12 as quoted by FilterExpression.
    const bool any = students.RecordCount() > 0;
    courses.SetFilter(P::CodeEtudiant.toString() + QStringLiteral(" like ")
                      + FilterExpression::quoted(any ? students.text(E::Code) : QString()));
    m_studentGrid->setVisible(any);
    m_details->setVisible(any);
    // The course grid shows only when the filter leaves at least one row.
    m_courseGrid->setVisible(courses.RecordCount() > 0);
    refreshDetails();
}

void InterimStudentList::refreshDetails()
{
    const Table &s = m_db[tables::Etudiant];
    // With no student the labels keep their earlier text; studentChosen has already hidden them in
    // that case.
    if (s.RecordCount() == 0)
        return;
    const QString values[] = {s.text(E::NomPrenom),     formatDate(s.date(E::DateNaissance)),
                              s.text(E::LieuNaissance), s.text(E::Adresse),
                              s.text(E::Telephone),     formatDate(s.date(E::DateInscription))};
    for (int i = 0; i < 6; ++i)
        m_detailValues[i]->setText(values[i]);
}

} // namespace tavelo
