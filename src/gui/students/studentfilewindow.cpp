#include "gui/students/studentfilewindow.h"

#include "core/catalogue/subjects.h"
#include "core/catalogue/vocabulary.h"
#include "core/data/database.h"
#include "core/data/fields.h"
#include "core/data/filterexpression.h"
#include "core/data/tablemodel.h"
#include "core/registration/draftcourses.h"
#include "core/registration/registrationrules.h"
#include "core/session/deletion.h"
#include "core/students/studentfile.h"
#include "core/students/studentsearch.h"
#include "gui/registration/studentinputs.h"
#include "gui/students/courselinemenu.h"
#include "gui/students/studentlistpanel.h"
#include "gui/widgets/gridcolumns.h"
#include "gui/widgets/inputrules.h"
#include "gui/widgets/messages.h"
#include "gui/widgets/picturefield.h"
#include "ui_studentfilewindow.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>

namespace tavelo {

namespace E = fields::Etudiant;
using vocabulary::CourseType;

namespace {

QStringList allTexts(const Table &table, QStringView field)
{
    QStringList texts;
    table.visit(QString(), [&](const RowRef &row) {
        const QString text = row.text(field);
        if (!text.isEmpty())
            texts << text;
        return true;
    });
    return texts;
}

void refill(QComboBox *list, const QStringList &items)
{
    const QSignalBlocker quiet(list);
    list->clear();
    list->addItems(items);
    list->setCurrentIndex(items.isEmpty() ? -1 : 0);
}

void empty(QComboBox *list)
{
    const QSignalBlocker quiet(list);
    list->clear();
    list->setCurrentIndex(-1);
}

} // namespace

StudentFileWindow::StudentFileWindow(Database &db, ConfirmDeletion confirm, QWidget *parent)
    : RecordEditor(db[tables::Etudiant], parent)
    , m_ui(std::make_unique<Ui::StudentFileWindow>())
    , m_db(db)
{
    m_ui->setupUi(this);
    fitColumnsToContents(m_ui->courseGrid);
    setUpInputs();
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
    setUpEditing(m_ui->modifyButton, m_ui->saveButton, m_ui->refusalLabel);
    // "Modifier" also forgets the support subject chosen before.
    connect(m_ui->modifyButton, &QPushButton::clicked, this,
            [this] { empty(m_ui->supportSubjectList); });

    m_courseMenu = new CourseLineMenu(m_db, std::move(confirm), m_ui->courseGrid,
                                      m_ui->courseInfoLabel, true, this);
    connect(m_courseMenu, &CourseLineMenu::linesChanged, this, &StudentFileWindow::showCourses);

    m_ui->portraitLabel->installEventFilter(this);
    connect(m_ui->portraitLabel, &QWidget::customContextMenuRequested, this, [this](QPoint at) {
        QMenu menu(this);
        QAction *remove = menu.addAction(QStringLiteral("Supprimer . . ."));
        remove->setEnabled(!isLocked());
        if (menu.exec(m_ui->portraitLabel->mapToGlobal(at)) == remove)
            RemoveStudentPhoto();
    });
    connectSections();
    // The sections are reset on opening: the tables they read may not be open yet.
    m_ui->courseBlocks->setCurrentWidget(m_ui->supportBlock);
}

StudentFileWindow::~StudentFileWindow() = default;

void StudentFileWindow::setUpInputs()
{
    // The provinces, without the empty item and "Hors Algérie" that follow them.
    const QStringList &provinces = vocabulary::provinces();
    m_ui->provinceList->addItems(provinces.mid(0, provinces.indexOf(QString())));
    m_ui->categoryList->addItems(vocabulary::fileCategoryCodes());
    m_ui->schoolLevelList->addItems(vocabulary::editingLevels());
    m_ui->courseTypeList->addItems(vocabulary::courseTypeItems(vocabulary::CourseTypeList::Files));
    m_ui->supportLevelList->addItems(vocabulary::editingLevels());
    for (QComboBox *list : {m_ui->supportBookingList, m_ui->improvementBookingList})
        list->addItems(vocabulary::bookingTypes());
    for (QComboBox *list : {m_ui->supportDay1List, m_ui->improvementDay1List})
        list->addItems(vocabulary::weekdays());
    for (QComboBox *list : {m_ui->supportDay2List, m_ui->improvementDay2List})
        list->addItems(vocabulary::secondDays());

    attachStudentInputRules(*m_ui);
    inputrules::attachDateMask(m_ui->startDateEdit);
    // Enter goes on to the next input; the default button would store a half-typed file.
    inputrules::enterMovesFocus(this);
}

void StudentFileWindow::connectSections()
{
    connect(m_ui->courseTypeList, &QComboBox::currentIndexChanged, this,
            &StudentFileWindow::SwitchCourseSection);
    for (QComboBox *list :
         {m_ui->supportSubjectList, m_ui->supportGroupList, m_ui->improvementSubjectList,
          m_ui->improvementLevelList, m_ui->improvementGroupList, m_ui->supportLevelList})
        list->installEventFilter(this);
    connect(m_ui->supportLevelList, &QComboBox::currentIndexChanged, this, [this] {
        empty(m_ui->supportSubjectList);
        RefreshSupportCourseButton();
    });
    connect(m_ui->supportBookingList, &QComboBox::currentIndexChanged, this,
            [this] { changeBooking(m_ui->supportBookingList, m_ui->supportGroupList); });
    connect(m_ui->improvementBookingList, &QComboBox::currentIndexChanged, this,
            [this] { changeBooking(m_ui->improvementBookingList, m_ui->improvementGroupList); });
    for (QComboBox *list :
         {m_ui->supportSubjectList, m_ui->supportGroupList, m_ui->supportDay1List})
        connect(list, &QComboBox::currentIndexChanged, this,
                &StudentFileWindow::RefreshSupportCourseButton);
    connect(m_ui->supportHour1Edit, &QLineEdit::textChanged, this,
            &StudentFileWindow::RefreshSupportCourseButton);
    for (QComboBox *list : {m_ui->improvementSubjectList, m_ui->improvementLevelList,
                            m_ui->improvementGroupList, m_ui->improvementDay1List})
        connect(list, &QComboBox::currentIndexChanged, this,
                &StudentFileWindow::RefreshImprovementCourseButton);
    connect(m_ui->improvementHour1Edit, &QLineEdit::textChanged, this,
            &StudentFileWindow::RefreshImprovementCourseButton);
    inputrules::uncheckEachOther(m_ui->supportActiveCheck, m_ui->supportWaitingCheck);
    inputrules::uncheckEachOther(m_ui->improvementActiveCheck, m_ui->improvementWaitingCheck);
    connect(m_ui->supportAddButton, &QPushButton::clicked, this,
            &StudentFileWindow::AddSupportCourseLine);
    connect(m_ui->improvementAddButton, &QPushButton::clicked, this,
            &StudentFileWindow::AddImprovementCourseLine);
}

void StudentFileWindow::OpenStudentFile()
{
    Table &students = m_db[tables::Etudiant];
    if (students.RecordCount() == 0 || students.currentPosition() < 0)
        return;
    setWindowTitle(QStringLiteral("Modifier les informations d'étudiant : ")
                   + students.text(E::NBadge));
    SwitchCourseSection(0);
    m_ui->courseInfoLabel->clear();
    Messages::exec(*this);
}

void StudentFileWindow::showEvent(QShowEvent *event)
{
    RecordEditor::showEvent(event);
    if (event->spontaneous())
        return;
    Table &lines = m_db[tables::PlanningCours];
    lines.SetFilter(StudentCoursesExpression(key()));
    lines.First();
    if (!m_courses) {
        m_courses = std::make_unique<TableModel>(lines);
        for (QStringView hidden :
             {fields::PlanningCours::Presence, fields::PlanningCours::Telephone,
              fields::PlanningCours::Etudiant})
            m_courses->setFieldVisible(hidden, false);
        m_courses->setFieldVisible(fields::PlanningCours::Type, true);
        m_ui->courseGrid->setModel(m_courses.get());
        setColumnWidths(m_ui->courseGrid, CourseColumnWidths);
        m_ui->courseGrid->verticalHeader()->setDefaultSectionSize(22);
        m_ui->courseGrid->verticalHeader()->hide();
        connect(m_ui->courseGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this](const QModelIndex &current) {
                    Table &t = m_db[tables::PlanningCours];
                    if (current.isValid() && current.row() != t.currentPosition())
                        t.setCurrentPosition(current.row());
                });
    }
    showCourses();
    showPortrait();
}

void StudentFileWindow::hideEvent(QHideEvent *event)
{
    RecordEditor::hideEvent(event);
    if (event->spontaneous())
        return;
    // CloseStudentFile: what was not stored is dropped with the inputs (RecordEditor); the
    // list shows every student again, both sections start afresh.
    m_db[tables::Etudiant].ClearFilter();
    {
        const QSignalBlocker quiet(m_ui->courseTypeList);
        m_ui->courseTypeList->setCurrentIndex(1);
    }
    SwitchCourseSection(1);
    SwitchCourseSection(0);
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
    const Outcome write = SaveStudentDetails(m_db, key(), shownDetails());
    if (write.isDone()) {
        const QSignalBlocker quiet(m_ui->courseTypeList);
        m_ui->courseTypeList->setCurrentIndex(0);
        SwitchCourseSection(0);
    }
    return write;
}

void StudentFileWindow::SwitchCourseSection(int index)
{
    const bool support = index != 1;
    if (m_ui->courseTypeList->currentIndex() != index) {
        const QSignalBlocker quiet(m_ui->courseTypeList);
        m_ui->courseTypeList->setCurrentIndex(support ? 0 : 1);
    }
    m_ui->courseBlocks->setCurrentWidget(support ? m_ui->supportBlock : m_ui->improvementBlock);
    if (support) {
        m_ui->supportLevelList->setCurrentIndex(0);
        empty(m_ui->supportSubjectList);
        m_ui->supportBookingList->setCurrentIndex(0);
        changeBooking(m_ui->supportBookingList, m_ui->supportGroupList);
        m_ui->supportDay1List->setCurrentIndex(0);
        m_ui->supportHour1Edit->clear();
        m_ui->supportAddButton->setEnabled(false);
    } else {
        empty(m_ui->improvementSubjectList);
        if (m_ui->improvementLevelList->count() > 0)
            m_ui->improvementLevelList->setCurrentIndex(0);
        m_ui->improvementBookingList->setCurrentIndex(0);
        changeBooking(m_ui->improvementBookingList, m_ui->improvementGroupList);
        m_ui->improvementDay1List->setCurrentIndex(0);
        m_ui->improvementHour1Edit->clear();
        m_ui->improvementAddButton->setEnabled(false);
    }
}

void StudentFileWindow::changeBooking(QComboBox *booking, QComboBox *group)
{
    const bool inGroup = booking->currentText() == vocabulary::GroupBooking;
    group->setEnabled(inGroup);
    if (inGroup) {
        if (group->count() == 0)
            fillListOnEntry(group);
        group->setCurrentIndex(group->count() > 0 ? 0 : -1);
    } else {
        group->setCurrentIndex(-1);
    }
    RefreshSupportCourseButton();
    RefreshImprovementCourseButton();
}

void StudentFileWindow::fillListOnEntry(QComboBox *list)
{
    if (list == m_ui->supportSubjectList)
        refill(list,
               SupportSubjectsOfLevel(m_db[tables::MatiereSoutiens],
                                      m_ui->supportLevelList->currentText()));
    else if (list == m_ui->improvementSubjectList)
        refill(list, ImprovementSubjects(m_db[tables::MatierePerfectionnement]));
    else if (list == m_ui->improvementLevelList)
        refill(list, allTexts(m_db[tables::Niveau], fields::Niveau::Niveau));
    else if ((list == m_ui->supportGroupList || list == m_ui->improvementGroupList)
             && list->isEnabled())
        refill(list, allTexts(m_db[tables::Groupe], fields::Groupe::Groupe));
    RefreshSupportCourseButton();
    RefreshImprovementCourseButton();
}

void StudentFileWindow::RefreshSupportCourseButton()
{
    m_ui->supportAddButton->setEnabled(CheckSupportLineReady(
        m_ui->supportLevelList->currentText(), m_ui->supportSubjectList->currentText(),
        m_ui->supportBookingList->currentText(), m_ui->supportDay1List->currentText(),
        m_ui->supportHour1Edit->displayText()));
}

void StudentFileWindow::RefreshImprovementCourseButton()
{
    m_ui->improvementAddButton->setEnabled(CheckImprovementLineReady(
        m_ui->improvementSubjectList->currentText(), m_ui->improvementLevelList->currentText(),
        m_ui->improvementBookingList->currentText(), m_ui->improvementDay1List->currentText(),
        m_ui->improvementHour1Edit->displayText()));
}

void StudentFileWindow::AddSupportCourseLine()
{
    addLine(true);
}

void StudentFileWindow::AddImprovementCourseLine()
{
    addLine(false);
}

void StudentFileWindow::addLine(bool support)
{
    m_ui->courseGrid->setToolTip(registrationtexts::ListHint);
    m_ui->courseInfoLabel->clear();
    LineChoice choice;
    choice.type = support ? CourseType::Support : CourseType::Improvement;
    choice.schoolLevel = m_ui->schoolLevelList->currentText();
    choice.category = m_ui->categoryList->currentText();
    if (support) {
        choice.subject = m_ui->supportSubjectList->currentText();
        choice.level = m_ui->supportLevelList->currentText();
        choice.schoolLevel = choice.level;
        choice.bookingType = m_ui->supportBookingList->currentText();
        choice.group = m_ui->supportGroupList->currentText();
        choice.day1 = m_ui->supportDay1List->currentText();
        choice.hour1 = m_ui->supportHour1Edit->displayText();
        choice.day2 = m_ui->supportDay2List->currentText();
        choice.hour2 = m_ui->supportHour2Edit->displayText();
        choice.active = m_ui->supportActiveCheck->isChecked();
        choice.waiting = m_ui->supportWaitingCheck->isChecked();
    } else {
        choice.subject = m_ui->improvementSubjectList->currentText();
        choice.level = m_ui->improvementLevelList->currentText();
        choice.bookingType = m_ui->improvementBookingList->currentText();
        choice.group = m_ui->improvementGroupList->currentText();
        choice.day1 = m_ui->improvementDay1List->currentText();
        choice.hour1 = m_ui->improvementHour1Edit->displayText();
        choice.day2 = m_ui->improvementDay2List->currentText();
        choice.hour2 = m_ui->improvementHour2Edit->displayText();
        choice.active = m_ui->improvementActiveCheck->isChecked();
        choice.waiting = m_ui->improvementWaitingCheck->isChecked();
    }
    const CourseLineWrite write = AddStudentCourseLine(m_db, key(), choice);
    if (!write.error.isEmpty()) {
        Messages::critical(this, write.error);
        return;
    }
    if (write.outcome == AddLineOutcome::Duplicate) {
        m_ui->courseGrid->setToolTip(registrationtexts::DuplicateHint);
        m_ui->courseInfoLabel->setText(registrationtexts::DuplicateHint);
        return;
    }
    if (write.outcome == AddLineOutcome::SubjectMissing)
        return;
    m_db[tables::PlanningCours].SetFilter(StudentCoursesExpression(key()));
    (support ? m_ui->supportAddButton : m_ui->improvementAddButton)->setEnabled(false);
    showCourses();
}

void StudentFileWindow::showCourses()
{
    m_ui->courseGrid->setVisible(m_db[tables::PlanningCours].RecordCount() > 0);
}

void StudentFileWindow::showPortrait()
{
    const Table &students = m_db[tables::Etudiant];
    const QVariant picture
        = students.findValue(students.def().key().name.toString() + QStringLiteral(" = ")
                                 + FilterExpression::quoted(QString::number(key())),
                             E::Portrait);
    showPicture(m_ui->portraitLabel, picture.toByteArray());
}

void StudentFileWindow::ChangeStudentPhoto()
{
    if (isLocked())
        return;
    if (const std::optional<QByteArray> picture = ChoosePicture(this))
        storePhoto(*picture);
}

void StudentFileWindow::RemoveStudentPhoto()
{
    if (isLocked())
        return;
    storePhoto(QByteArray());
}

void StudentFileWindow::storePhoto(const QByteArray &picture)
{
    // The photo is stored at once with what the inputs hold, as "Enregistrer" stores them: a
    // name typed before choosing it is never lost. The file stays in editing.
    StudentDetails details = shownDetails();
    details.portrait = picture;
    const Outcome write = SaveStudentDetails(m_db, key(), details);
    if (write.isFailed())
        Messages::critical(this, write.error());
    m_ui->refusalLabel->setText(write.refusal());
    showPortrait();
}

bool StudentFileWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_ui->portraitLabel && event->type() == QEvent::MouseButtonDblClick) {
        ChangeStudentPhoto();
        return true;
    }
    if (auto *list = qobject_cast<QComboBox *>(watched)) {
        // Coming back from its own pop-up is no entry: refilling then would lose the choice.
        if (event->type() == QEvent::FocusIn && list != m_ui->supportLevelList) {
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
                fillListOnEntry(list);
        }
        if (event->type() == QEvent::FocusOut && list == m_ui->supportLevelList
            && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason) {
            empty(m_ui->supportSubjectList);
            RefreshSupportCourseButton();
        }
    }
    return RecordEditor::eventFilter(watched, event);
}

} // namespace tavelo
