/*
 * Collects a new student's details, a picture and a draft list of course lines, and writes them
 * together when the save button is pressed. The constructor builds the form, attaches the
 * course-choice block to the database and connects every input. Student inputs rerun
 * checkRegistration, which enables Save; block inputs rerun the line-ready checks, which enable
 * that block's add button. Each change to the draft grid or picture is also written to the desk
 * draft file, and the first OpenRegistration reads that file back. A successful save only emits
 * saved with the new key; the installer resets the panel. Context menus on the subject, group and
 * level lists send deletions through the confirm function given to the constructor.
 */
#include "gui/registration/registrationpanel.h"

#include "core/catalogue/subjects.h"
#include "core/catalogue/vocabulary.h"
#include "core/data/clock.h"
#include "core/data/database.h"
#include "core/data/fields.h"
#include "core/data/fieldvalue.h"
#include "core/data/formats.h"
#include "core/data/keyrules.h"
#include "core/registration/deskdraft.h"
#include "core/registration/registrationwaits.h"
#include "core/registration/saveregistration.h"
#include "gui/forms/coursechoice.h"
#include "gui/forms/studentcourseblocks.h"
#include "gui/forms/studentinputs.h"
#include "gui/registration/draftcoursemodel.h"
#include "gui/widgets/inputrules.h"
#include "gui/widgets/listrefill.h"
#include "gui/widgets/messages.h"
#include "gui/widgets/namelistdialog.h"
#include "gui/widgets/picturefield.h"
#include "ui_registrationpanel.h"
#include "ui_studentcourseblocks.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QToolTip>

namespace tavelo {

using vocabulary::CourseType;

namespace {

// DeleteEntry is the subject lists' menu item. DeleteNameEntry and AddNameEntry serve the group
// and level lists and the improvement hour edit.
const QString DeleteEntry = QStringLiteral("Supprimer . . .");
// The list entries carry two spaces before the dots.
const QString DeleteNameEntry = QStringLiteral("Supprimer  . . .");
const QString AddNameEntry = QStringLiteral("Ajouter un nouveau . . .");

} // namespace

RegistrationPanel::RegistrationPanel(Database &db, NameListDialog &nameList,
                                     ConfirmDeletion confirm, QWidget *parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::RegistrationPanel>())
    , m_db(db)
    , m_nameList(nameList)
    , m_confirm(std::move(confirm))
{
    // m_course points into the course-choice widget's form, so it must be set after setupUi and
    // before setUpInputs, setUpMenus and connectRules, all of which use it.
    m_ui->setupUi(this);
    m_course = &m_ui->courseChoice->form();
    // Filled after the panel is first shown: they grow with the names they are given.
    for (QComboBox *list : {m_course->supportSubjectList, m_course->improvementSubjectList})
        list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // The model keeps a reference to m_draft and is reloaded after each clear, adopt and add
    // below. The grid's removal callback erases the row from the draft list itself.
    m_draftModel = new DraftCourseModel(m_draft, this);
    m_ui->draftGrid->showDraft(m_draftModel, [this](int row) { m_draft.remove(row); });
    // The course-choice widget is attached to the database before its choice object is taken and
    // before any handler can ask it for lists.
    m_ui->courseChoice->attach(m_db, ListSignals::Sent);
    m_courseChoice = &m_ui->courseChoice->choice();
    setUpInputs();
    setUpMenus();
    connectRules();
    nameList.setTargetList(NameListDialog::SupportGroup, m_course->supportGroupList);
    nameList.setTargetList(NameListDialog::ImprovementGroup, m_course->improvementGroupList);
    nameList.setTargetList(NameListDialog::ImprovementLevel, m_course->improvementLevelList);
}

RegistrationPanel::~RegistrationPanel() = default;

void RegistrationPanel::setUpInputs()
{
    using vocabulary::CourseTypeList;
    // These lists are filled once. ResetRegistration later picks entries by position, such as
    // family index 1 and category index 0, so the order given by vocabulary matters.
    m_ui->provinceList->addItems(vocabulary::provinces());
    for (const vocabulary::Category &category : vocabulary::categories())
        m_ui->categoryList->addItem(category.item);
    for (const vocabulary::LevelFamily &family : vocabulary::levelFamilies())
        m_ui->familyList->addItem(family.item);
    m_ui->courseChoice->setCourseTypes(CourseTypeList::Registration);

    attachStudentInputRules({m_ui->nameEdit, m_ui->givenNameEdit, m_ui->birthPlaceEdit,
                             m_ui->addressEdit, m_ui->telephoneEdit, m_ui->emailEdit,
                             m_ui->birthDateEdit, m_ui->registrationDateEdit,
                             m_ui->observationEdit});

    // Enter moves on from these inputs; Enter in a subject list opens the subject instead, and
    // entering a list refills it from its table.
    for (QWidget *w : std::initializer_list<QWidget *>{
             m_ui->nameEdit, m_ui->givenNameEdit, m_ui->birthPlaceEdit, m_ui->addressEdit,
             m_ui->birthDateEdit, m_ui->registrationDateEdit, m_ui->emailEdit, m_ui->telephoneEdit,
             m_course->supportHour1Edit, m_course->supportHour2Edit, m_course->improvementHour1Edit,
             m_course->improvementHour2Edit, m_ui->portraitLabel, m_course->supportSubjectList,
             m_course->improvementSubjectList, m_course->improvementLevelList,
             m_course->supportGroupList, m_course->improvementGroupList})
        w->installEventFilter(this);
}

// The tests run in order. Focus-in is always passed on, after a course list being entered has been
// refilled. Focus-out on the two date edits checks the date. A double-click on the portrait opens
// the picture chooser and is consumed. After that only Enter is handled: in a subject list it
// opens the subject editor, in any other combo box it passes through, and anywhere else it moves
// focus on and is consumed.
bool RegistrationPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        if (CourseChoice::isEntry(event))
            m_courseChoice->fillOnEntry(qobject_cast<QComboBox *>(watched));
        // Returning false lets the widget take focus as usual.
        return false;
    }
    if (event->type() == QEvent::FocusOut
        && (watched == m_ui->birthDateEdit || watched == m_ui->registrationDateEdit)) {
        // Returning false lets the edit finish its own focus-out handling after the check.
        checkDate(static_cast<QWidget *>(watched));
        return false;
    }
    if (watched == m_ui->portraitLabel && event->type() == QEvent::MouseButtonDblClick) {
        LoadPictureIntoField();
        return true;
    }
    if (!inputrules::isEnter(event))
        return false;
    if (watched == m_course->supportSubjectList || watched == m_course->improvementSubjectList) {
        m_courseChoice->openSubjectEditor(static_cast<QComboBox *>(watched));
        return true;
    }
    // Enter in the level and group lists is left to the combo box itself.
    if (qobject_cast<QComboBox *>(watched))
        return false;
    focusNextChild();
    return true;
}

void RegistrationPanel::setUpMenus()
{
    // Removing a draft line hides the grid once it is empty and rewrites the desk draft file.
    connect(m_ui->draftGrid, &DraftGrid::lineRemoved, this, &RegistrationPanel::showDraftGrid);

    const auto subjectMenu = [this](QComboBox *list, DeletionKind kind, QStringView table) {
        list->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(list, &QWidget::customContextMenuRequested, this,
                [this, list, kind, table](const QPoint &at) {
                    QMenu menu;
                    menu.addAction(DeleteEntry, this, [this, list, kind, table] {
                        // The deletion is offered only for a chosen, non-empty entry, and only
                        // when the subject table's count with a default Where is not zero.
                        if (list->currentIndex() < 0 || list->currentText().isEmpty()
                            || m_db[table].count(Where()) == 0)
                            return;
                        DeletionRequest request;
                        request.kind = kind;
                        request.listText = list->currentText();
                        // The support block's level goes with every subject deletion, improvement
                        // subjects included.
                        request.schoolLevel = m_course->supportLevelList->currentText();
                        // The list keeps the deleted subject until it is entered again.
                        m_confirm(request);
                    });
                    menu.exec(list->mapToGlobal(at));
                });
    };
    subjectMenu(m_course->supportSubjectList, DeletionKind::SupportSubject,
                tables::MatiereSoutiens);
    subjectMenu(m_course->improvementSubjectList, DeletionKind::ImprovementSubject,
                tables::MatierePerfectionnement);

    groupMenu(m_course->supportGroupList, NameListDialog::SupportGroup, DeletionKind::SupportGroup);
    groupMenu(m_course->improvementGroupList, NameListDialog::ImprovementGroup,
              DeletionKind::ImprovementGroup);
    groupMenu(m_course->improvementLevelList, NameListDialog::ImprovementLevel,
              DeletionKind::ImprovementLevel);

    // The improvement hour edit carries the improvement group list's menu.
    QLineEdit *hour = m_course->improvementHour1Edit;
    hour->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(hour, &QWidget::customContextMenuRequested, this, [this, hour](const QPoint &at) {
        QMenu menu;
        menu.addAction(AddNameEntry, this,
                       [this] { m_nameList.OpenNameListDialog(NameListDialog::ImprovementGroup); });
        menu.addAction(DeleteNameEntry, this, [this] {
            QComboBox *list = m_course->improvementGroupList;
            if (list->currentIndex() < 0)
                return;
            DeletionRequest request;
            request.kind = DeletionKind::ImprovementGroup;
            request.listText = list->currentText();
            // The group list is refilled from the course choice only when the confirmation reports
            // a deletion.
            if (m_confirm(request).deleted)
                refill(list, m_courseChoice->groups(), ListSignals::Sent);
        });
        menu.exec(hour->mapToGlobal(at));
    });
}

// Gives a group or level list a menu that adds a name through the shared name-list dialog or
// deletes the chosen one. After a confirmed deletion, the improvement level list is refilled with
// improvement levels and the group lists with groups. nameListKind travels as an int and is cast
// back to NameListDialog::Kind.
void RegistrationPanel::groupMenu(QComboBox *list, int nameListKind, DeletionKind deletion)
{
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list, &QWidget::customContextMenuRequested, this,
            [this, list, nameListKind, deletion](const QPoint &at) {
                QMenu menu;
                menu.addAction(AddNameEntry, this, [this, nameListKind] {
                    m_nameList.OpenNameListDialog(NameListDialog::Kind(nameListKind));
                });
                menu.addAction(DeleteNameEntry, this, [this, list, deletion] {
                    if (list->currentIndex() < 0 || list->currentText().isEmpty())
                        return;
                    DeletionRequest request;
                    request.kind = deletion;
                    request.listText = list->currentText();
                    if (!m_confirm(request).deleted)
                        return;
                    const bool level = deletion == DeletionKind::ImprovementLevel;
                    refill(list,
                           level ? m_courseChoice->improvementLevels() : m_courseChoice->groups(),
                           ListSignals::Sent);
                });
                menu.exec(list->mapToGlobal(at));
            });
}

void RegistrationPanel::connectRules()
{
    // Each student input reruns this check on every keystroke and again when editing finishes, so
    // Save and its hint follow the form as it is typed.
    const auto complete = [this] {
        checkRegistration();
    };
    for (QLineEdit *edit :
         {m_ui->nameEdit, m_ui->givenNameEdit, m_ui->birthDateEdit, m_ui->birthPlaceEdit,
          m_ui->addressEdit, m_ui->registrationDateEdit, m_ui->telephoneEdit, m_ui->emailEdit}) {
        connect(edit, &QLineEdit::textChanged, this, complete);
        connect(edit, &QLineEdit::editingFinished, this, complete);
    }
    connect(m_ui->observationEdit, &QPlainTextEdit::textChanged, this, complete);
    connect(m_ui->provinceList, &QComboBox::currentIndexChanged, this, complete);
    connect(m_ui->categoryList, &QComboBox::currentIndexChanged, this, complete);
    // A family change refills the support level list and empties the subject list. A course type
    // change switches the visible block.
    connect(m_ui->familyList, &QComboBox::currentIndexChanged, this,
            &RegistrationPanel::changeFamily);
    connect(m_course->courseTypeList, &QComboBox::currentIndexChanged, this,
            &RegistrationPanel::changeCourseType);

    connect(m_course->supportLevelList, &QComboBox::currentIndexChanged, this,
            &RegistrationPanel::changeLevel);
    connect(m_course->supportBookingList, &QComboBox::currentIndexChanged, this,
            &RegistrationPanel::changeSupportBooking);
    connect(m_course->improvementBookingList, &QComboBox::currentIndexChanged, this,
            &RegistrationPanel::changeImprovementBooking);
    // Block inputs recheck only their own block's add button and never the Save button.
    const auto supportReady = [this] {
        CheckSupportLineReady();
    };
    const auto improvementReady = [this] {
        CheckImprovementLineReady();
    };
    for (QComboBox *list : {m_course->supportSubjectList, m_course->supportGroupList,
                            m_course->supportDay1List, m_course->supportDay2List})
        connect(list, &QComboBox::currentIndexChanged, this, supportReady);
    for (QComboBox *list : {m_course->improvementSubjectList, m_course->improvementLevelList,
                            m_course->improvementGroupList, m_course->improvementDay1List,
                            m_course->improvementDay2List})
        connect(list, &QComboBox::currentIndexChanged, this, improvementReady);
    for (QLineEdit *edit : {m_course->supportHour1Edit, m_course->supportHour2Edit}) {
        connect(edit, &QLineEdit::textChanged, this, supportReady);
        connect(edit, &QLineEdit::editingFinished, this, supportReady);
    }
    for (QLineEdit *edit : {m_course->improvementHour1Edit, m_course->improvementHour2Edit}) {
        connect(edit, &QLineEdit::textChanged, this, improvementReady);
        connect(edit, &QLineEdit::editingFinished, this, improvementReady);
    }

    connect(m_course->supportAddButton, &QPushButton::clicked, this,
            &RegistrationPanel::AddSupportLine);
    connect(m_course->improvementAddButton, &QPushButton::clicked, this,
            &RegistrationPanel::AddImprovementLine);
    connect(m_course->supportNewSubjectButton, &QToolButton::clicked, this,
            [this] { m_courseChoice->openNewSubject(CourseType::Support); });
    connect(m_course->improvementNewSubjectButton, &QToolButton::clicked, this,
            [this] { m_courseChoice->openNewSubject(CourseType::Improvement); });
    connect(m_ui->choosePictureButton, &QPushButton::clicked, this,
            &RegistrationPanel::LoadPictureIntoField);
    connect(m_ui->saveButton, &QPushButton::clicked, this, &RegistrationPanel::submitRegistration);
    connect(m_ui->cancelButton, &QPushButton::clicked, this,
            &RegistrationPanel::CancelRegistration);
}

void RegistrationPanel::OpenRegistration()
{
    // The group lists start on "A" when the school has it.
    for (QComboBox *list : {m_course->supportGroupList, m_course->improvementGroupList}) {
        // The group lists are filled only while they are empty, so later openings keep what they
        // hold. Only the support group list moves to "A".
        if (list->count() == 0) {
            refill(list, m_courseChoice->groups(), ListSignals::Sent);
            if (list == m_course->supportGroupList && list->findText(QStringLiteral("A")) >= 0)
                list->setCurrentIndex(list->findText(QStringLiteral("A")));
        }
    }
    // The first opening since the program started takes back what this desk left waiting.
    const bool first = !m_deskDraftRead && !m_deskDraftPath.isEmpty();
    DeskDraft kept = first ? readDeskDraft(m_deskDraftPath) : DeskDraft();
    m_deskDraftRead = true;
    // The reset runs after m_deskDraftRead is set, so its grid and picture updates first write an
    // empty draft to the file. Any adopted lines and picture are written back just after.
    ResetRegistration();
    // A file that held only a picture still restores that picture.
    if (!kept.lines.empty() || !kept.portrait.isEmpty()) {
        m_draft.adopt(std::move(kept.lines));
        m_draftModel->reload();
        m_portrait = kept.portrait;
        showDraftGrid();
        showPortrait();
        checkRegistration();
    }
    m_ui->nameEdit->setFocus(Qt::OtherFocusReason);
}

void RegistrationPanel::ResetRegistration()
{
    m_draft.clear();
    m_draftModel->reload();
    m_ui->draftHintLabel->setText(registrationtexts::ListHint);
    m_ui->draftGrid->setToolTip(registrationtexts::ListHint);
    showDraftGrid();
    m_portrait.clear();
    showPortrait();

    for (QLineEdit *edit :
         {m_ui->nameEdit, m_ui->givenNameEdit, m_ui->birthPlaceEdit, m_ui->addressEdit,
          m_ui->telephoneEdit, m_ui->emailEdit, m_ui->birthDateEdit})
        edit->clear();
    m_ui->observationEdit->clear();
    // The registration date defaults to today in the display format. If DefaultProvince is not in
    // the list, findText gives -1 and the list shows no entry.
    m_ui->registrationDateEdit->setText(formatDate(Clock::today()));

    m_ui->provinceList->setCurrentIndex(m_ui->provinceList->findText(vocabulary::DefaultProvince));
    m_ui->categoryList->setCurrentIndex(0);
    // The family shown is the one whose levels the level list holds: primary, from "AP1".
    if (m_ui->familyList->currentIndex() == 1)
        changeFamily();
    else
        m_ui->familyList->setCurrentIndex(1);
    // setCurrentIndex signals only when the index changes. So, as with the family list, an index
    // already at 0 calls changeCourseType directly, and either way the support block is shown and
    // cleared.
    m_course->supportSubjectList->clear();
    if (m_course->courseTypeList->currentIndex() == 0)
        changeCourseType(0);
    else
        m_course->courseTypeList->setCurrentIndex(0);
    m_course->supportActiveCheck->setChecked(true);
    m_course->supportWaitingCheck->setChecked(false);

    // Save, Cancel and the support add button start disabled; the first call to checkRegistration
    // enables Cancel.
    m_ui->saveButton->setEnabled(false);
    m_ui->cancelButton->setEnabled(false);
    m_course->supportAddButton->setEnabled(false);
    m_ui->choosePictureButton->setEnabled(true);
}

void RegistrationPanel::changeCourseType(int index)
{
    // Index 1 shows the improvement block. Any other index, including -1 for an empty list, shows
    // the support block.
    const bool support = index != 1;
    m_ui->courseChoice->showBlock(support ? CourseType::Support : CourseType::Improvement);
    if (support) {
        m_course->supportSubjectList->clear();
        m_course->supportBookingList->setCurrentIndex(0);
        m_course->supportDay1List->setCurrentIndex(0);
        m_course->supportHour1Edit->clear();
        m_course->supportAddButton->setEnabled(false);
        return;
    }
    m_course->improvementSubjectList->clear();
    // The improvement levels are refilled each time this block is shown. setCurrentIndex(0) may
    // not signal, so the booking handler is called directly, and the add button is then disabled
    // anyway.
    refill(m_course->improvementLevelList, m_courseChoice->improvementLevels(), ListSignals::Sent);
    m_course->improvementBookingList->setCurrentIndex(0);
    changeImprovementBooking();
    m_course->improvementDay1List->setCurrentIndex(0);
    m_course->improvementHour1Edit->clear();
    m_course->improvementAddButton->setEnabled(false);
}

void RegistrationPanel::changeFamily()
{
    const int family = m_ui->familyList->currentIndex();
    const QList<vocabulary::LevelFamily> &families = vocabulary::levelFamilies();
    // An index outside the family list's range, such as -1 with no selection, refills the level
    // list with no levels.
    refill(m_course->supportLevelList,
           family >= 0 && family < families.size() ? families[family].levels : QStringList(),
           ListSignals::Sent);
    m_course->supportSubjectList->clear();
    checkRegistration();
}

void RegistrationPanel::changeLevel()
{
    m_course->supportSubjectList->clear();
    CheckSupportLineReady();
}

void RegistrationPanel::changeSupportBooking()
{
    m_ui->courseChoice->followBooking(CourseType::Support);
    CheckSupportLineReady();
}

void RegistrationPanel::changeImprovementBooking()
{
    m_ui->courseChoice->followBooking(CourseType::Improvement);
    CheckImprovementLineReady();
}

void RegistrationPanel::checkDate(QWidget *edit)
{
    auto *date = static_cast<QLineEdit *>(edit);
    // The date is tested as it is displayed, against the clock's today. A later date is wiped
    // before the save check runs.
    if (isFutureDate(date->displayText(), Clock::today()))
        date->clear();
    checkRegistration();
}

StudentInput RegistrationPanel::studentInput() const
{
    StudentInput s;
    s.name = m_ui->nameEdit->text();
    s.givenName = m_ui->givenNameEdit->text();
    // Both dates are read with displayText, the text as the edit shows it; the other edits use
    // text.
    s.birthDate = m_ui->birthDateEdit->displayText();
    s.birthPlace = m_ui->birthPlaceEdit->text();
    s.address = m_ui->addressEdit->text();
    s.province = m_ui->provinceList->currentText();
    s.category
        = m_ui->categoryList->currentIndex() >= 0 ? m_ui->categoryList->currentText() : QString();
    s.family = m_ui->familyList->currentIndex() >= 0 ? m_ui->familyList->currentText() : QString();
    // The school level always comes from the support block's level list, even while the
    // improvement block is shown.
    s.schoolLevel = m_course->supportLevelList->currentText();
    s.registrationDate = m_ui->registrationDateEdit->displayText();
    s.telephone = m_ui->telephoneEdit->text();
    s.email = m_ui->emailEdit->text();
    s.observation = m_ui->observationEdit->toPlainText();
    s.portrait = m_portrait;
    return s;
}

bool RegistrationPanel::holdsInput() const
{
    return registrationHoldsInput(studentInput(), m_draft.size());
}

void RegistrationPanel::checkRegistration()
{
    // Any call enables Cancel, even when nothing is typed yet. Save is enabled only when
    // CheckRegistrationComplete accepts the input with the current number of draft lines.
    m_ui->cancelButton->setEnabled(true);
    const StudentInput input = studentInput();
    m_ui->saveButton->setEnabled(tavelo::CheckRegistrationComplete(input, m_draft.size()));
    // The line says what the button waits for only while it waits.
    m_ui->saveHintLabel->setText(
        m_ui->saveButton->isEnabled() ? QString() : registrationWaitsFor(input, m_draft.size()));
}

void RegistrationPanel::CheckSupportLineReady()
{
    m_course->supportAddButton->setEnabled(m_ui->courseChoice->supportLineReady());
}

void RegistrationPanel::CheckImprovementLineReady()
{
    m_course->improvementAddButton->setEnabled(m_ui->courseChoice->improvementLineReady());
}

LineChoice RegistrationPanel::lineChoice(CourseType type) const
{
    // The block's own choice is completed with the support level list's text and the code of the
    // chosen category.
    LineChoice c = m_ui->courseChoice->lineChoice(type);
    c.schoolLevel = m_course->supportLevelList->currentText();
    c.category = vocabulary::categoryCode(m_ui->categoryList->currentText());
    return c;
}

void RegistrationPanel::AddSupportLine()
{
    addLine(lineChoice(CourseType::Support), m_course->supportAddButton);
}

void RegistrationPanel::AddImprovementLine()
{
    addLine(lineChoice(CourseType::Improvement), m_course->improvementAddButton);
}

void RegistrationPanel::addLine(const LineChoice &choice, QWidget *addButton)
{
    // The draft list checks the line against both subject tables and reports the outcome. A
    // duplicate sets the red hint, shows it as a tooltip at the grid's top-left corner and returns
    // without a save check. An added line reloads the model, selects the new last row and disables
    // the block's button until the block is ready again. Any other outcome only resets the hint,
    // shows the grid and rechecks.
    const AddLineOutcome outcome
        = m_draft.add(m_db[tables::MatiereSoutiens], m_db[tables::MatierePerfectionnement], choice);
    const QString hint = outcome == AddLineOutcome::Duplicate ? registrationtexts::DuplicateHint
                                                              : registrationtexts::ListHint;
    m_ui->draftGrid->setToolTip(hint);
    m_ui->draftHintLabel->setText(hint);
    m_ui->draftHintLabel->setStyleSheet(outcome == AddLineOutcome::Duplicate
                                            ? QStringLiteral("color: rgb(200, 30, 30);")
                                            : QString());
    if (outcome == AddLineOutcome::Duplicate) {
        QToolTip::showText(m_ui->draftGrid->mapToGlobal(QPoint(0, 0)), hint, m_ui->draftGrid);
        showDraftGrid();
        return;
    }
    if (outcome == AddLineOutcome::Added) {
        m_draftModel->reload();
        m_ui->draftGrid->selectRow(m_draft.size() - 1);
        addButton->setEnabled(false);
    }
    showDraftGrid();
    checkRegistration();
}

void RegistrationPanel::RemoveDraftLine()
{
    m_ui->draftGrid->removeChosenLine();
}

void RegistrationPanel::showDraftGrid()
{
    // The grid shows only while it has lines, and every call also keeps the draft in the desk
    // file.
    m_ui->draftGrid->setVisible(!m_draft.isEmpty());
    keepDeskDraft();
}

void RegistrationPanel::keepDeskDraft()
{
    // Nothing is written before the desk's last draft has been read back.
    if (m_deskDraftPath.isEmpty() || !m_deskDraftRead)
        return;
    // Lines and picture are written together. A failed write only logs a warning, and the panel
    // carries on.
    if (!tavelo::keepDeskDraft(m_deskDraftPath, {m_draft.lines(), m_portrait}))
        qWarning("The waiting registration could not be kept in %s", qPrintable(m_deskDraftPath));
}

void RegistrationPanel::LoadPictureIntoField()
{
    // An empty optional, such as a cancelled chooser, leaves the current picture as it is.
    if (const std::optional<QByteArray> chosen = choosePicture(this)) {
        m_portrait = *chosen;
        showPortrait();
        checkRegistration();
    }
}

void RegistrationPanel::showPortrait()
{
    showPicture(m_ui->portraitLabel, m_portrait);
    keepDeskDraft();
}

void RegistrationPanel::submitRegistration()
{
    const Outcome outcome = SaveRegistration(m_db, studentInput(), m_draft);
    if (!outcome.isDone()) {
        // What the clerk typed stays on the panel, to try again.
        Messages::critical(
            this, QStringLiteral("L'étudiant n'a pas été enregistré : %1").arg(outcome.text()));
        return;
    }
    // The panel is not reset here; the slot connected to saved resets it.
    Q_EMIT saved(outcome.key());
}

void RegistrationPanel::CancelRegistration()
{
    // Once the desk file has been read, this reset also rewrites the file with an empty draft and
    // no picture.
    ResetRegistration();
}

} // namespace tavelo
