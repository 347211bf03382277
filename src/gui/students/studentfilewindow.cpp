/*
 * Edits one student of the Etudiant table through RecordEditor, which binds the inputs to fields
 * and keeps them locked until Modifier, and lists that student's PlanningCours lines in a grid
 * with a CourseLineMenu. OpenStudentFile runs the window modally on the table's current row.
 * showEvent filters PlanningCours to that student and builds the grid model the first time.
 * hideEvent unfilters Etudiant and resets both course sections. The course choice block adds
 * support or improvement lines: combo box changes and list entries refresh the add buttons, and
 * addLine writes the line and filters the grid again. A photo is saved at once, together with the
 * details typed so far.
 */
#include "gui/students/studentfilewindow.h"

#include "core/catalogue/subjects.h"
#include "core/catalogue/vocabulary.h"
#include "core/data/database.h"
#include "core/data/fields.h"
#include "core/data/tablemodel.h"
#include "core/data/where.h"
#include "core/registration/draftcourses.h"
#include "core/registration/registrationrules.h"
#include "core/session/deletion.h"
#include "core/students/studentfile.h"
#include "core/students/studentsearch.h"
#include "gui/attendance/historywindow.h"
#include "gui/forms/coursechoice.h"
#include "gui/forms/studentcourseblocks.h"
#include "gui/forms/studentinputs.h"
#include "gui/students/courselinemenu.h"
#include "gui/students/studentlistpanel.h"
#include "gui/widgets/gridcolumns.h"
#include "gui/widgets/inputrules.h"
#include "gui/widgets/listrefill.h"
#include "gui/widgets/messages.h"
#include "gui/widgets/picturefield.h"
#include "ui_studentcourseblocks.h"
#include "ui_studentfilewindow.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>

namespace tavelo {

namespace E = fields::Etudiant;
using vocabulary::CourseType;

// RecordEditor works on the Etudiant table; m_ui is created in the initializer list so that
// setupUi can run first in the body.
StudentFileWindow::StudentFileWindow(Database &db, ConfirmDeletion confirm, QWidget *parent)
    : RecordEditor(db[tables::Etudiant], parent)
    , m_ui(std::make_unique<Ui::StudentFileWindow>())
    , m_db(db)
{
    m_ui->setupUi(this);
    // m_course points into the courseChoice widget's form, and setUpInputs and connectSections
    // both read it, so it is set before they run.
    m_course = &m_ui->courseChoice->form();
    m_ui->courseChoice->setNewSubjectButtonsVisible(false);
    m_ui->courseChoice->attach(m_db, ListSignals::Quiet);
    m_courseChoice = &m_ui->courseChoice->choice();
    fitColumnsToContents(m_ui->courseGrid);
    setUpInputs();
    // Each bind ties a widget to an Etudiant field; the Date kind is given for the three date
    // inputs.
    binder().bind(m_ui->nameEdit, E::Nom);
    binder().bind(m_ui->givenNameEdit, E::Prenom);
    binder().bind(m_ui->addressEdit, E::Adresse);
    binder().bind(m_ui->telephoneEdit, E::Telephone);
    binder().bind(m_ui->provinceList, E::Ville);
    binder().bind(m_ui->emailEdit, E::Email);
    binder().bind(m_ui->birthDateEdit, E::DateNaissance, FieldBinder::Kind::Date);
    binder().bind(m_ui->birthPlaceEdit, E::LieuNaissance);
    binder().bind(m_ui->categoryList, E::Categorie);
    binder().bind(m_ui->schoolLevelList, E::NiveauScolaire);
    binder().bind(m_ui->registrationDateEdit, E::DateInscription, FieldBinder::Kind::Date);
    binder().bind(m_ui->startDateEdit, E::DateDebut, FieldBinder::Kind::Date);
    binder().bind(m_ui->observationEdit, E::Observation);
    // RecordEditor drives the lock and the save through these two buttons, and shows its refusals
    // in refusalLabel.
    setUpEditing(m_ui->modifyButton, m_ui->saveButton, m_ui->refusalLabel);
    // "Modifier" also forgets the support subject chosen before.
    connect(m_ui->modifyButton, &QPushButton::clicked, this,
            [this] { emptyList(m_course->supportSubjectList); });

    connect(m_ui->attendanceButton, &QPushButton::clicked, this, [this] {
        // A key of 0 or below means no stored student, so there is no history to show.
        if (key() <= 0)
            return;
        // The title takes the inputs as typed, not the stored row. The outer trim drops the space
        // left by an empty part: "Ali" and "" give "Ali " and then "Ali".
        const QString name = QStringLiteral("%1 %2").arg(m_ui->nameEdit->text().trimmed(),
                                                         m_ui->givenNameEdit->text().trimmed());
        // The history window lives on the stack, and Messages::exec returns only when it closes.
        AttendanceHistoryWindow history(m_db, key(), name.trimmed(), this);
        Messages::exec(history);
    });

    // withStatus true adds the status submenu. confirm is moved into the menu, so this window
    // keeps no copy of it.
    m_courseMenu = new CourseLineMenu(m_db, std::move(confirm), m_ui->courseGrid,
                                      m_ui->courseInfoLabel, true, this);
    // A changed or deleted line only changes whether the grid is shown; the model follows the
    // table by itself.
    connect(m_courseMenu, &CourseLineMenu::linesChanged, this, &StudentFileWindow::showCourses);

    // The event filter turns a double click on the portrait into ChangeStudentPhoto.
    m_ui->portraitLabel->installEventFilter(this);
    connect(m_ui->portraitLabel, &QWidget::customContextMenuRequested, this, [this](QPoint at) {
        QMenu menu(this);
        QAction *remove = menu.addAction(QStringLiteral("Supprimer . . ."));
        // Removal is disabled while the file is locked; RemoveStudentPhoto checks the lock again.
        remove->setEnabled(!isLocked());
        // exec blocks and returns the action chosen, or null when the menu is dismissed.
        if (menu.exec(m_ui->portraitLabel->mapToGlobal(at)) == remove)
            RemoveStudentPhoto();
    });
    connectSections();
    // The sections are reset on opening: the tables they read may not be open yet.
    m_ui->courseChoice->showBlock(CourseType::Support);
}

StudentFileWindow::~StudentFileWindow() = default;

void StudentFileWindow::setUpInputs()
{
    // The provinces, without the empty item and "Hors Algérie" that follow them.
    const QStringList &provinces = vocabulary::provinces();
    // indexOf finds the first empty item, and mid keeps what comes before it. With A, B, "", Hors
    // Algérie, indexOf gives 2 and mid(0, 2) keeps A and B. When there is no empty item, indexOf
    // gives -1 and mid keeps the whole list.
    m_ui->provinceList->addItems(provinces.mid(0, provinces.indexOf(QString())));
    m_ui->categoryList->addItems(vocabulary::fileCategoryCodes());
    m_ui->schoolLevelList->addItems(vocabulary::editingLevels());
    // Only the course types offered by the student file go into the type list.
    m_ui->courseChoice->setCourseTypes(vocabulary::CourseTypeList::Files);
    // The support level list takes the same levels as the student's school level.
    m_course->supportLevelList->addItems(vocabulary::editingLevels());

    attachStudentInputRules({m_ui->nameEdit, m_ui->givenNameEdit, m_ui->birthPlaceEdit,
                             m_ui->addressEdit, m_ui->telephoneEdit, m_ui->emailEdit,
                             m_ui->birthDateEdit, m_ui->registrationDateEdit,
                             m_ui->observationEdit});
    // The start date gets only the date mask, not the student input rules the other inputs share.
    inputrules::attachDateMask(m_ui->startDateEdit);
    // Enter goes on to the next input; the default button would store a half-typed file.
    inputrules::enterMovesFocus(this);
}

void StudentFileWindow::connectSections()
{
    // Choosing a course type in the list changes which section is shown and resets it.
    connect(m_course->courseTypeList, &QComboBox::currentIndexChanged, this,
            &StudentFileWindow::SwitchCourseSection);
    // These lists are filled when they are entered (see eventFilter). The support level list is
    // watched only for focus loss.
    for (QComboBox *list : {m_course->supportSubjectList, m_course->supportGroupList,
                            m_course->improvementSubjectList, m_course->improvementLevelList,
                            m_course->improvementGroupList, m_course->supportLevelList})
        list->installEventFilter(this);
    // A new level empties the subject list, so fillListOnEntry fills it again on the next entry,
    // and the add button reflects the missing subject.
    connect(m_course->supportLevelList, &QComboBox::currentIndexChanged, this, [this] {
        emptyList(m_course->supportSubjectList);
        RefreshSupportCourseButton();
    });
    // A booking change updates the choice block and both add buttons.
    connect(m_course->supportBookingList, &QComboBox::currentIndexChanged, this,
            [this] { changeBooking(CourseType::Support); });
    connect(m_course->improvementBookingList, &QComboBox::currentIndexChanged, this,
            [this] { changeBooking(CourseType::Improvement); });
    // Each input that makes up a support line checks again whether the line is complete.
    for (QComboBox *list :
         {m_course->supportSubjectList, m_course->supportGroupList, m_course->supportDay1List})
        connect(list, &QComboBox::currentIndexChanged, this,
                &StudentFileWindow::RefreshSupportCourseButton);
    connect(m_course->supportHour1Edit, &QLineEdit::textChanged, this,
            &StudentFileWindow::RefreshSupportCourseButton);
    for (QComboBox *list : {m_course->improvementSubjectList, m_course->improvementLevelList,
                            m_course->improvementGroupList, m_course->improvementDay1List})
        connect(list, &QComboBox::currentIndexChanged, this,
                &StudentFileWindow::RefreshImprovementCourseButton);
    connect(m_course->improvementHour1Edit, &QLineEdit::textChanged, this,
            &StudentFileWindow::RefreshImprovementCourseButton);
    // Each add button is enabled only while its line is ready (see the Refresh functions).
    connect(m_course->supportAddButton, &QPushButton::clicked, this,
            &StudentFileWindow::AddSupportCourseLine);
    connect(m_course->improvementAddButton, &QPushButton::clicked, this,
            &StudentFileWindow::AddImprovementCourseLine);
}

void StudentFileWindow::OpenStudentFile()
{
    Table &students = m_db[tables::Etudiant];
    // With no rows or no current row the file is not shown at all.
    if (students.RecordCount() == 0 || students.currentPosition() < 0)
        return;
    setWindowTitle(QStringLiteral("Modifier les informations d'étudiant : ")
                   + students.text(E::NBadge));
    // The support section starts empty, and the info left by an earlier file is cleared.
    SwitchCourseSection(0);
    m_ui->courseInfoLabel->clear();
    // Blocks until the file closes; showEvent does the loading.
    Messages::exec(*this);
}

void StudentFileWindow::showEvent(QShowEvent *event)
{
    RecordEditor::showEvent(event);
    // Spontaneous shows, such as a restore from minimized, keep the grid as it is. Only a show
    // made by the program filters the lines again.
    if (event->spontaneous())
        return;
    Table &lines = m_db[tables::PlanningCours];
    // The lines are filtered to this student's key, and First puts the table on the first of them.
    lines.SetFilter(studentCoursesExpression(key()));
    lines.First();
    // The model is built once and reused. Later openings change only the table's filter, and the
    // model follows the table.
    if (!m_courses) {
        m_courses = std::make_unique<TableModel>(lines);
        for (QStringView hidden :
             {fields::PlanningCours::Presence, fields::PlanningCours::Telephone,
              fields::PlanningCours::Etudiant})
            m_courses->setFieldVisible(hidden, false);
        // Type is shown in this grid, while Presence, Telephone and Etudiant are hidden.
        m_courses->setFieldVisible(fields::PlanningCours::Type, true);
        m_ui->courseGrid->setModel(m_courses.get());
        setColumnWidths(m_ui->courseGrid, CourseColumnWidths);
        m_ui->courseGrid->verticalHeader()->setDefaultSectionSize(22);
        m_ui->courseGrid->verticalHeader()->hide();
        // Moving in the grid moves the table's current row. The position check skips a write when
        // the table is already on that row.
        connect(m_ui->courseGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this](const QModelIndex &current) {
                    Table &t = m_db[tables::PlanningCours];
                    if (current.isValid() && current.row() != t.currentPosition())
                        t.setCurrentPosition(current.row());
                });
    }
    // Run on each programmatic show, so the grid shows only when the new filter leaves rows.
    showCourses();
    showPortrait();
}

void StudentFileWindow::hideEvent(QHideEvent *event)
{
    RecordEditor::hideEvent(event);
    // Spontaneous hides, such as a minimize, do not close the file.
    if (event->spontaneous())
        return;
    // CloseStudentFile: what was not stored is dropped with the inputs (RecordEditor); the
    // list shows every student again, both sections start afresh.
    m_db[tables::Etudiant].ClearFilter();
    {
        // The blocker stops setCurrentIndex from calling SwitchCourseSection through the signal.
        // The two explicit calls then reset the improvement section and then the support section,
        // and leave support shown.
        const QSignalBlocker quiet(m_course->courseTypeList);
        m_course->courseTypeList->setCurrentIndex(1);
    }
    SwitchCourseSection(1);
    SwitchCourseSection(0);
    // Sent after the resets, so listeners find Etudiant already unfiltered.
    Q_EMIT closed();
}

QWidget *StudentFileWindow::firstInput()
{
    return m_ui->nameEdit;
}

QString StudentFileWindow::noRecordText() const
{
    return QStringLiteral("ATTENTION ! : Cet étudiant n'existe plus . . .");
}

StudentDetails StudentFileWindow::shownDetails() const
{
    StudentDetails details;
    details.name = m_ui->nameEdit->text();
    details.givenName = m_ui->givenNameEdit->text();
    details.address = m_ui->addressEdit->text();
    details.telephone = m_ui->telephoneEdit->text();
    details.province = m_ui->provinceList->currentText();
    details.email = m_ui->emailEdit->text();
    details.birthDate = m_ui->birthDateEdit->displayText();
    details.birthPlace = m_ui->birthPlaceEdit->text();
    details.category = m_ui->categoryList->currentText();
    details.schoolLevel = m_ui->schoolLevelList->currentText();
    details.registrationDate = m_ui->registrationDateEdit->displayText();
    details.startDate = m_ui->startDateEdit->displayText();
    details.observation = m_ui->observationEdit->toPlainText();
    return details;
}

Outcome StudentFileWindow::saveRecord()
{
    // Saves the inputs under the student's key. On success the type list goes back to support
    // without its signal, and the support section is emptied explicitly.
    const Outcome write = SaveStudentDetails(m_db, key(), shownDetails());
    if (write.isDone()) {
        const QSignalBlocker quiet(m_course->courseTypeList);
        m_course->courseTypeList->setCurrentIndex(0);
        SwitchCourseSection(0);
    }
    return write;
}

void StudentFileWindow::SwitchCourseSection(int index)
{
    // Every index except 1 means support, including -1 and 0.
    const bool support = index != 1;
    // The type list is brought in line under a blocker, so a call from code does not run this
    // function a second time through the signal.
    if (m_course->courseTypeList->currentIndex() != index) {
        const QSignalBlocker quiet(m_course->courseTypeList);
        m_course->courseTypeList->setCurrentIndex(support ? 0 : 1);
    }
    m_ui->courseChoice->showBlock(support ? CourseType::Support : CourseType::Improvement);
    if (support) {
        // Setting the level can fire the level handler, which empties the subject list. The
        // subject list is emptied here anyway, for the case where the level was already at 0 and
        // no signal fired.
        m_course->supportLevelList->setCurrentIndex(0);
        emptyList(m_course->supportSubjectList);
        // changeBooking is called directly because setCurrentIndex(0) emits nothing when the
        // booking list is already at 0.
        m_course->supportBookingList->setCurrentIndex(0);
        changeBooking(CourseType::Support);
        m_course->supportDay1List->setCurrentIndex(0);
        m_course->supportHour1Edit->clear();
        // The button is disabled last, overriding any refresh that ran during the reset.
        m_course->supportAddButton->setEnabled(false);
    } else {
        emptyList(m_course->improvementSubjectList);
        if (m_course->improvementLevelList->count() > 0)
            m_course->improvementLevelList->setCurrentIndex(0);
        m_course->improvementBookingList->setCurrentIndex(0);
        changeBooking(CourseType::Improvement);
        m_course->improvementDay1List->setCurrentIndex(0);
        m_course->improvementHour1Edit->clear();
        m_course->improvementAddButton->setEnabled(false);
    }
}

void StudentFileWindow::changeBooking(CourseType type)
{
    // The choice block follows the booking first, then both buttons are checked, because a booking
    // change can make either line ready or not.
    m_ui->courseChoice->followBooking(type);
    RefreshSupportCourseButton();
    RefreshImprovementCourseButton();
}

void StudentFileWindow::fillListOnEntry(QComboBox *list)
{
    // The list is filled when entered, and the buttons are checked again because the list's
    // current item may have changed.
    m_courseChoice->fillOnEntry(list);
    RefreshSupportCourseButton();
    RefreshImprovementCourseButton();
}

void StudentFileWindow::RefreshSupportCourseButton()
{
    m_course->supportAddButton->setEnabled(m_ui->courseChoice->supportLineReady());
}

void StudentFileWindow::RefreshImprovementCourseButton()
{
    m_course->improvementAddButton->setEnabled(m_ui->courseChoice->improvementLineReady());
}

void StudentFileWindow::AddSupportCourseLine()
{
    addLine(true);
}

void StudentFileWindow::AddImprovementCourseLine()
{
    addLine(false);
}

// The tooltip and the info label are reset before each try, so a refusal from an earlier try is
// not left on screen.
void StudentFileWindow::addLine(bool support)
{
    m_ui->courseGrid->setToolTip(registrationtexts::ListHint);
    m_ui->courseInfoLabel->clear();
    LineChoice choice
        = m_ui->courseChoice->lineChoice(support ? CourseType::Support : CourseType::Improvement);
    // An improvement line takes its level from the student's school level input, while a support
    // line keeps the level from its own list. Both take the category from the inputs, which may
    // not be saved yet.
    if (!support)
        choice.schoolLevel = m_ui->schoolLevelList->currentText();
    choice.category = m_ui->categoryList->currentText();
    const Outcome write = addStudentCourseLine(m_db, key(), choice);
    // A failure stops here with a message, and a refusal stops with its text when there is one.
    // Only a line that was written gets past both.
    if (write.isFailed()) {
        Messages::critical(this, write.error());
        return;
    }
    if (write.isRefused()) {
        if (!write.refusal().isEmpty()) {
            m_ui->courseGrid->setToolTip(write.refusal());
            m_ui->courseInfoLabel->setText(write.refusal());
        }
        return;
    }
    // Filtering again loads the new line into the grid. The add button is disabled so a second
    // click cannot add the same line twice.
    m_db[tables::PlanningCours].SetFilter(studentCoursesExpression(key()));
    (support ? m_course->supportAddButton : m_course->improvementAddButton)->setEnabled(false);
    showCourses();
}

void StudentFileWindow::showCourses()
{
    // An empty grid is hidden rather than shown with only its titles.
    m_ui->courseGrid->setVisible(m_db[tables::PlanningCours].RecordCount() > 0);
}

void StudentFileWindow::showPortrait()
{
    const Table &students = m_db[tables::Etudiant];
    // The portrait is looked up by the student's key, not taken from the table's current row.
    const QVariant picture
        = students.findValue(where::key(students.def().key().name, key()), E::Portrait);
    showPicture(m_ui->portraitLabel, picture.toByteArray());
}

void StudentFileWindow::ChangeStudentPhoto()
{
    if (isLocked())
        return;
    // Nothing is stored when choosePicture returns no picture.
    if (const std::optional<QByteArray> picture = choosePicture(this))
        storePhoto(*picture);
}

void StudentFileWindow::RemoveStudentPhoto()
{
    if (isLocked())
        return;
    // An empty byte array is stored as the removed photo.
    storePhoto(QByteArray());
}

void StudentFileWindow::storePhoto(const QByteArray &picture)
{
    // The photo is stored at once with what the inputs hold, as "Enregistrer" stores them: a
    // name typed before choosing it is never lost. The file stays in editing.
    StudentDetails details = shownDetails();
    details.portrait = picture;
    const Outcome write = SaveStudentDetails(m_db, key(), details);
    // The refusal label is set even after a failure, and an empty refusal clears an earlier
    // message.
    if (write.isFailed())
        Messages::critical(this, write.error());
    m_ui->refusalLabel->setText(write.refusal());
    showPortrait();
}

bool StudentFileWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The double click is consumed so it goes no further.
    if (watched == m_ui->portraitLabel && event->type() == QEvent::MouseButtonDblClick) {
        ChangeStudentPhoto();
        return true;
    }
    if (auto *list = qobject_cast<QComboBox *>(watched)) {
        // Every watched list except the support level list is filled when entered; the level list
        // was filled once in setUpInputs.
        if (list != m_course->supportLevelList && CourseChoice::isEntry(event))
            fillListOnEntry(list);
        // Focus lost to the list's own pop-up does not count; only a real leave empties the
        // subject list.
        if (event->type() == QEvent::FocusOut && list == m_course->supportLevelList
            && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason) {
            emptyList(m_course->supportSubjectList);
            RefreshSupportCourseButton();
        }
    }
    // All events still reach RecordEditor's filter, apart from the consumed double click.
    return RecordEditor::eventFilter(watched, event);
}

} // namespace tavelo
