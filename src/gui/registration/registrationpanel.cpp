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
#include "gui/catalogue/improvementsubjecteditor.h"
#include "gui/catalogue/improvementsubjectwindow.h"
#include "gui/catalogue/supportsubjecteditor.h"
#include "gui/catalogue/supportsubjectwindow.h"
#include "gui/registration/draftcoursemodel.h"
#include "gui/registration/studentinputs.h"
#include "gui/widgets/chosenrow.h"
#include "gui/widgets/gridcolumns.h"
#include "gui/widgets/inputrules.h"
#include "gui/widgets/messages.h"
#include "gui/widgets/namelistdialog.h"
#include "gui/widgets/picturefield.h"
#include "ui_registrationpanel.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QToolTip>

namespace tavelo {

namespace {

const QString DeleteEntry = QStringLiteral("Supprimer . . .");
// The list entries carry two spaces before the dots.
const QString DeleteNameEntry = QStringLiteral("Supprimer  . . .");
const QString AddNameEntry = QStringLiteral("Ajouter un nouveau . . .");

// Every non-empty value of a field over the whole table, in table order, whatever a screen shows.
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
    list->clear();
    list->addItems(items);
    list->setCurrentIndex(items.isEmpty() ? -1 : 0);
}

} // namespace

RegistrationPanel::RegistrationPanel(Database &db, NameListDialog &nameList,
                                     ConfirmDeletion confirm, QWidget *parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::RegistrationPanel>())
    , m_db(db)
    , m_nameList(nameList)
    , m_confirm(std::move(confirm))
{
    m_ui->setupUi(this);
    fitColumnsToContents(m_ui->draftGrid);
    // Filled after the panel is first shown: they grow with the names they are given.
    for (QComboBox *list : {m_ui->supportSubjectList, m_ui->improvementSubjectList})
        list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_draftModel = new DraftCourseModel(m_draft, this);
    m_ui->draftGrid->setModel(m_draftModel);
    m_ui->draftGrid->verticalHeader()->hide();
    setUpInputs();
    setUpMenus();
    connectRules();
    nameList.setTargetList(NameListDialog::SupportGroup, m_ui->supportGroupList);
    nameList.setTargetList(NameListDialog::ImprovementGroup, m_ui->improvementGroupList);
    nameList.setTargetList(NameListDialog::ImprovementLevel, m_ui->improvementLevelList);
}

RegistrationPanel::~RegistrationPanel() = default;

void RegistrationPanel::setUpInputs()
{
    using vocabulary::CourseTypeList;
    m_ui->provinceList->addItems(vocabulary::provinces());
    for (const vocabulary::Category &category : vocabulary::categories())
        m_ui->categoryList->addItem(category.item);
    for (const vocabulary::LevelFamily &family : vocabulary::levelFamilies())
        m_ui->familyList->addItem(family.item);
    m_ui->courseTypeList->addItems(vocabulary::courseTypeItems(CourseTypeList::Registration));
    for (QComboBox *list : {m_ui->supportBookingList, m_ui->improvementBookingList})
        list->addItems(vocabulary::bookingTypes());
    for (QComboBox *list : {m_ui->supportDay1List, m_ui->improvementDay1List})
        list->addItems(vocabulary::weekdays());
    for (QComboBox *list : {m_ui->supportDay2List, m_ui->improvementDay2List})
        list->addItems(vocabulary::secondDays());

    attachStudentInputRules(*m_ui);

    // Enter moves on from these inputs; Enter in a subject list opens the subject instead, and
    // entering a list refills it from its table.
    for (QWidget *w : std::initializer_list<QWidget *>{
             m_ui->nameEdit, m_ui->givenNameEdit, m_ui->birthPlaceEdit, m_ui->addressEdit,
             m_ui->birthDateEdit, m_ui->registrationDateEdit, m_ui->emailEdit, m_ui->telephoneEdit,
             m_ui->supportHour1Edit, m_ui->supportHour2Edit, m_ui->improvementHour1Edit,
             m_ui->improvementHour2Edit, m_ui->portraitLabel, m_ui->supportSubjectList,
             m_ui->improvementSubjectList, m_ui->improvementLevelList, m_ui->supportGroupList,
             m_ui->improvementGroupList})
        w->installEventFilter(this);
}

bool RegistrationPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        // Focus coming back from the list's own drop-down or from another window is no entry:
        // refilling then would drop the item just chosen.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        auto *list = qobject_cast<QComboBox *>(watched);
        if (list && reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            fillListOnEntry(list);
        return false;
    }
    if (event->type() == QEvent::FocusOut
        && (watched == m_ui->birthDateEdit || watched == m_ui->registrationDateEdit)) {
        checkDate(static_cast<QWidget *>(watched));
        return false;
    }
    if (watched == m_ui->portraitLabel && event->type() == QEvent::MouseButtonDblClick) {
        LoadPictureIntoField();
        return true;
    }
    if (!inputrules::isEnter(event))
        return false;
    if (watched == m_ui->supportSubjectList || watched == m_ui->improvementSubjectList) {
        openSubjectEditor(static_cast<QComboBox *>(watched));
        return true;
    }
    if (qobject_cast<QComboBox *>(watched))
        return false;
    focusNextChild();
    return true;
}

void RegistrationPanel::fillListOnEntry(QComboBox *list)
{
    if (list == m_ui->supportSubjectList) {
        const QString level = m_ui->supportLevelList->currentText();
        if (!level.isEmpty())
            refill(list, SupportSubjectsOfLevel(m_db[tables::MatiereSoutiens], level));
    } else if (list == m_ui->improvementSubjectList) {
        refill(list, ImprovementSubjects(m_db[tables::MatierePerfectionnement]));
    } else if (list == m_ui->improvementLevelList) {
        refill(list, allTexts(m_db[tables::Niveau], fields::Niveau::Niveau));
    } else if (list == m_ui->supportGroupList || list == m_ui->improvementGroupList) {
        // À la carte has no group to offer.
        if (list->isEnabled())
            refill(list, allTexts(m_db[tables::Groupe], fields::Groupe::Groupe));
    }
}

void RegistrationPanel::openSubjectEditor(QComboBox *list)
{
    const QString subject = list->currentText();
    if (list->currentIndex() < 0 || subject.isEmpty())
        return;
    if (list == m_ui->supportSubjectList) {
        if (!m_supportEditor)
            m_supportEditor = std::make_unique<SupportSubjectEditor>(m_db, this);
        m_supportEditor->OpenSupportSubjectEditor(subject, m_ui->supportLevelList->currentText());
    } else {
        if (!m_improvementEditor)
            m_improvementEditor = std::make_unique<ImprovementSubjectEditor>(m_db, this);
        m_improvementEditor->OpenImprovementSubjectEditor(subject);
    }
}

void RegistrationPanel::setUpMenus()
{
    QTableView *grid = m_ui->draftGrid;
    connect(grid, &QWidget::customContextMenuRequested, this, [this, grid](const QPoint &at) {
        chooseRowAt(grid, at);
        QMenu menu;
        menu.addAction(DeleteEntry, this, &RegistrationPanel::RemoveDraftLine);
        menu.exec(grid->viewport()->mapToGlobal(at));
    });

    const auto subjectMenu = [this](QComboBox *list, DeletionKind kind, QStringView table) {
        list->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(list, &QWidget::customContextMenuRequested, this,
                [this, list, kind, table](const QPoint &at) {
                    QMenu menu;
                    menu.addAction(DeleteEntry, this, [this, list, kind, table] {
                        if (list->currentIndex() < 0 || list->currentText().isEmpty()
                            || m_db[table].count(QString()) == 0)
                            return;
                        DeletionRequest request;
                        request.kind = kind;
                        request.listText = list->currentText();
                        request.schoolLevel = m_ui->supportLevelList->currentText();
                        // The list keeps the deleted subject until it is entered again.
                        m_confirm(request);
                    });
                    menu.exec(list->mapToGlobal(at));
                });
    };
    subjectMenu(m_ui->supportSubjectList, DeletionKind::SupportSubject, tables::MatiereSoutiens);
    subjectMenu(m_ui->improvementSubjectList, DeletionKind::ImprovementSubject,
                tables::MatierePerfectionnement);

    groupMenu(m_ui->supportGroupList, NameListDialog::SupportGroup, DeletionKind::SupportGroup);
    groupMenu(m_ui->improvementGroupList, NameListDialog::ImprovementGroup,
              DeletionKind::ImprovementGroup);
    groupMenu(m_ui->improvementLevelList, NameListDialog::ImprovementLevel,
              DeletionKind::ImprovementLevel);

    // The improvement hour edit carries the improvement group list's menu.
    QLineEdit *hour = m_ui->improvementHour1Edit;
    hour->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(hour, &QWidget::customContextMenuRequested, this, [this, hour](const QPoint &at) {
        QMenu menu;
        menu.addAction(AddNameEntry, this,
                       [this] { m_nameList.OpenNameListDialog(NameListDialog::ImprovementGroup); });
        menu.addAction(DeleteNameEntry, this, [this] {
            QComboBox *list = m_ui->improvementGroupList;
            if (list->currentIndex() < 0)
                return;
            DeletionRequest request;
            request.kind = DeletionKind::ImprovementGroup;
            request.listText = list->currentText();
            if (m_confirm(request).deleted)
                refill(list, allTexts(m_db[tables::Groupe], fields::Groupe::Groupe));
        });
        menu.exec(hour->mapToGlobal(at));
    });
}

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
                           level ? allTexts(m_db[tables::Niveau], fields::Niveau::Niveau)
                                 : allTexts(m_db[tables::Groupe], fields::Groupe::Groupe));
                });
                menu.exec(list->mapToGlobal(at));
            });
}

void RegistrationPanel::connectRules()
{
    const auto complete = [this] {
        CheckRegistrationComplete();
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
    connect(m_ui->familyList, &QComboBox::currentIndexChanged, this,
            &RegistrationPanel::ChangeFamily);
    connect(m_ui->courseTypeList, &QComboBox::currentIndexChanged, this,
            &RegistrationPanel::ChangeCourseType);

    connect(m_ui->supportLevelList, &QComboBox::currentIndexChanged, this,
            &RegistrationPanel::ChangeLevel);
    connect(m_ui->supportBookingList, &QComboBox::currentIndexChanged, this,
            &RegistrationPanel::ChangeSupportBooking);
    connect(m_ui->improvementBookingList, &QComboBox::currentIndexChanged, this,
            &RegistrationPanel::ChangeImprovementBooking);
    const auto supportReady = [this] {
        CheckSupportLineReady();
    };
    const auto improvementReady = [this] {
        CheckImprovementLineReady();
    };
    for (QComboBox *list : {m_ui->supportSubjectList, m_ui->supportGroupList, m_ui->supportDay1List,
                            m_ui->supportDay2List})
        connect(list, &QComboBox::currentIndexChanged, this, supportReady);
    for (QComboBox *list :
         {m_ui->improvementSubjectList, m_ui->improvementLevelList, m_ui->improvementGroupList,
          m_ui->improvementDay1List, m_ui->improvementDay2List})
        connect(list, &QComboBox::currentIndexChanged, this, improvementReady);
    for (QLineEdit *edit : {m_ui->supportHour1Edit, m_ui->supportHour2Edit}) {
        connect(edit, &QLineEdit::textChanged, this, supportReady);
        connect(edit, &QLineEdit::editingFinished, this, supportReady);
    }
    for (QLineEdit *edit : {m_ui->improvementHour1Edit, m_ui->improvementHour2Edit}) {
        connect(edit, &QLineEdit::textChanged, this, improvementReady);
        connect(edit, &QLineEdit::editingFinished, this, improvementReady);
    }
    inputrules::uncheckEachOther(m_ui->supportActiveCheck, m_ui->supportWaitingCheck);
    inputrules::uncheckEachOther(m_ui->improvementActiveCheck, m_ui->improvementWaitingCheck);

    connect(m_ui->supportAddButton, &QPushButton::clicked, this,
            &RegistrationPanel::AddSupportLine);
    connect(m_ui->improvementAddButton, &QPushButton::clicked, this,
            &RegistrationPanel::AddImprovementLine);
    connect(m_ui->supportNewSubjectButton, &QToolButton::clicked, this, [this] {
        if (!m_newSupportSubject)
            m_newSupportSubject = std::make_unique<SupportSubjectWindow>(m_db, this);
        m_newSupportSubject->OpenNewSupportSubject(m_ui->supportLevelList->currentText());
    });
    connect(m_ui->improvementNewSubjectButton, &QToolButton::clicked, this, [this] {
        if (!m_newImprovementSubject)
            m_newImprovementSubject = std::make_unique<ImprovementSubjectWindow>(m_db, this);
        m_newImprovementSubject->OpenNewImprovementSubject();
    });
    connect(m_ui->choosePictureButton, &QPushButton::clicked, this,
            &RegistrationPanel::LoadPictureIntoField);
    connect(m_ui->saveButton, &QPushButton::clicked, this, &RegistrationPanel::SaveRegistration);
    connect(m_ui->cancelButton, &QPushButton::clicked, this,
            &RegistrationPanel::CancelRegistration);
}

void RegistrationPanel::OpenRegistration()
{
    // The group lists start on "A" when the school has it.
    for (QComboBox *list : {m_ui->supportGroupList, m_ui->improvementGroupList}) {
        if (list->count() == 0) {
            refill(list, allTexts(m_db[tables::Groupe], fields::Groupe::Groupe));
            if (list == m_ui->supportGroupList && list->findText(QStringLiteral("A")) >= 0)
                list->setCurrentIndex(list->findText(QStringLiteral("A")));
        }
    }
    // The first opening since the program started takes back what this desk left waiting.
    const bool first = !m_deskDraftRead && !m_deskDraftPath.isEmpty();
    DeskDraft kept = first ? readDeskDraft(m_deskDraftPath) : DeskDraft();
    m_deskDraftRead = true;
    ResetRegistration();
    if (!kept.lines.empty() || !kept.portrait.isEmpty()) {
        m_draft.adopt(std::move(kept.lines));
        m_draftModel->reload();
        m_portrait = kept.portrait;
        showDraftGrid();
        showPortrait();
        CheckRegistrationComplete();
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
    m_ui->registrationDateEdit->setText(formatDate(Clock::today()));

    m_ui->provinceList->setCurrentIndex(m_ui->provinceList->findText(vocabulary::DefaultProvince));
    m_ui->categoryList->setCurrentIndex(0);
    // The family shown is the one whose levels the level list holds: primary, from "AP1".
    if (m_ui->familyList->currentIndex() == 1)
        ChangeFamily();
    else
        m_ui->familyList->setCurrentIndex(1);
    m_ui->supportSubjectList->clear();
    if (m_ui->courseTypeList->currentIndex() == 0)
        ChangeCourseType(0);
    else
        m_ui->courseTypeList->setCurrentIndex(0);
    m_ui->supportActiveCheck->setChecked(true);
    m_ui->supportWaitingCheck->setChecked(false);

    m_ui->saveButton->setEnabled(false);
    m_ui->cancelButton->setEnabled(false);
    m_ui->supportAddButton->setEnabled(false);
    m_ui->choosePictureButton->setEnabled(true);
}

void RegistrationPanel::ChangeCourseType(int index)
{
    const bool support = index != 1;
    m_ui->courseBlocks->setCurrentWidget(support ? m_ui->supportBlock : m_ui->improvementBlock);
    if (support) {
        m_ui->supportSubjectList->clear();
        m_ui->supportBookingList->setCurrentIndex(0);
        m_ui->supportDay1List->setCurrentIndex(0);
        m_ui->supportHour1Edit->clear();
        m_ui->supportAddButton->setEnabled(false);
        return;
    }
    m_ui->improvementSubjectList->clear();
    refill(m_ui->improvementLevelList, allTexts(m_db[tables::Niveau], fields::Niveau::Niveau));
    m_ui->improvementBookingList->setCurrentIndex(0);
    ChangeImprovementBooking();
    m_ui->improvementDay1List->setCurrentIndex(0);
    m_ui->improvementHour1Edit->clear();
    m_ui->improvementAddButton->setEnabled(false);
}

void RegistrationPanel::ChangeFamily()
{
    const int family = m_ui->familyList->currentIndex();
    const QList<vocabulary::LevelFamily> &families = vocabulary::levelFamilies();
    refill(m_ui->supportLevelList,
           family >= 0 && family < families.size() ? families[family].levels : QStringList());
    m_ui->supportSubjectList->clear();
    CheckRegistrationComplete();
}

void RegistrationPanel::ChangeLevel()
{
    m_ui->supportSubjectList->clear();
    CheckSupportLineReady();
}

void RegistrationPanel::ChangeSupportBooking()
{
    const bool group = m_ui->supportBookingList->currentText() == vocabulary::GroupBooking;
    m_ui->supportGroupList->setEnabled(group);
    if (group) {
        if (m_ui->supportGroupList->count() == 0)
            fillListOnEntry(m_ui->supportGroupList);
        m_ui->supportGroupList->setCurrentIndex(m_ui->supportGroupList->count() > 0 ? 0 : -1);
    } else {
        m_ui->supportGroupList->setCurrentIndex(-1);
    }
    CheckSupportLineReady();
}

void RegistrationPanel::ChangeImprovementBooking()
{
    const bool group = m_ui->improvementBookingList->currentText() == vocabulary::GroupBooking;
    m_ui->improvementGroupList->setEnabled(group);
    if (group) {
        if (m_ui->improvementGroupList->count() == 0)
            fillListOnEntry(m_ui->improvementGroupList);
        m_ui->improvementGroupList->setCurrentIndex(m_ui->improvementGroupList->count() > 0 ? 0
                                                                                            : -1);
    } else {
        m_ui->improvementGroupList->setCurrentIndex(-1);
    }
    CheckImprovementLineReady();
}

void RegistrationPanel::checkDate(QWidget *edit)
{
    auto *date = static_cast<QLineEdit *>(edit);
    if (isFutureDate(date->displayText(), Clock::today()))
        date->clear();
    CheckRegistrationComplete();
}

StudentInput RegistrationPanel::studentInput() const
{
    StudentInput s;
    s.name = m_ui->nameEdit->text();
    s.givenName = m_ui->givenNameEdit->text();
    s.birthDate = m_ui->birthDateEdit->displayText();
    s.birthPlace = m_ui->birthPlaceEdit->text();
    s.address = m_ui->addressEdit->text();
    s.province = m_ui->provinceList->currentText();
    s.category
        = m_ui->categoryList->currentIndex() >= 0 ? m_ui->categoryList->currentText() : QString();
    s.family = m_ui->familyList->currentIndex() >= 0 ? m_ui->familyList->currentText() : QString();
    s.schoolLevel = m_ui->supportLevelList->currentText();
    s.registrationDate = m_ui->registrationDateEdit->displayText();
    s.telephone = m_ui->telephoneEdit->text();
    s.email = m_ui->emailEdit->text();
    s.observation = m_ui->observationEdit->toPlainText();
    s.portrait = m_portrait;
    return s;
}

bool RegistrationPanel::holdsInput() const
{
    return RegistrationHoldsInput(studentInput(), m_draft.size());
}

void RegistrationPanel::CheckRegistrationComplete()
{
    m_ui->cancelButton->setEnabled(true);
    const StudentInput input = studentInput();
    m_ui->saveButton->setEnabled(tavelo::CheckRegistrationComplete(input, m_draft.size()));
    // The line says what the button waits for only while it waits.
    m_ui->saveHintLabel->setText(
        m_ui->saveButton->isEnabled() ? QString() : RegistrationWaitsFor(input, m_draft.size()));
}

void RegistrationPanel::CheckSupportLineReady()
{
    m_ui->supportAddButton->setEnabled(tavelo::CheckSupportLineReady(
        m_ui->supportLevelList->currentText(), m_ui->supportSubjectList->currentText(),
        m_ui->supportBookingList->currentText(), m_ui->supportDay1List->currentText(),
        m_ui->supportHour1Edit->displayText()));
}

void RegistrationPanel::CheckImprovementLineReady()
{
    m_ui->improvementAddButton->setEnabled(tavelo::CheckImprovementLineReady(
        m_ui->improvementSubjectList->currentText(), m_ui->improvementLevelList->currentText(),
        m_ui->improvementBookingList->currentText(), m_ui->improvementDay1List->currentText(),
        m_ui->improvementHour1Edit->displayText()));
}

LineChoice RegistrationPanel::supportChoice() const
{
    LineChoice c;
    c.type = vocabulary::CourseType::Support;
    c.subject = m_ui->supportSubjectList->currentText();
    c.level = m_ui->supportLevelList->currentText();
    c.schoolLevel = c.level;
    c.bookingType = m_ui->supportBookingList->currentText();
    c.group = m_ui->supportGroupList->currentText();
    c.day1 = m_ui->supportDay1List->currentText();
    c.hour1 = m_ui->supportHour1Edit->displayText();
    c.day2 = m_ui->supportDay2List->currentText();
    c.hour2 = m_ui->supportHour2Edit->displayText();
    c.active = m_ui->supportActiveCheck->isChecked();
    c.waiting = m_ui->supportWaitingCheck->isChecked();
    c.category = vocabulary::categoryCode(m_ui->categoryList->currentText());
    return c;
}

LineChoice RegistrationPanel::improvementChoice() const
{
    LineChoice c;
    c.type = vocabulary::CourseType::Improvement;
    c.subject = m_ui->improvementSubjectList->currentText();
    c.level = m_ui->improvementLevelList->currentText();
    c.schoolLevel = m_ui->supportLevelList->currentText();
    c.bookingType = m_ui->improvementBookingList->currentText();
    c.group = m_ui->improvementGroupList->currentText();
    c.day1 = m_ui->improvementDay1List->currentText();
    c.hour1 = m_ui->improvementHour1Edit->displayText();
    c.day2 = m_ui->improvementDay2List->currentText();
    c.hour2 = m_ui->improvementHour2Edit->displayText();
    c.active = m_ui->improvementActiveCheck->isChecked();
    c.waiting = m_ui->improvementWaitingCheck->isChecked();
    c.category = vocabulary::categoryCode(m_ui->categoryList->currentText());
    return c;
}

void RegistrationPanel::AddSupportLine()
{
    addLine(supportChoice(), m_ui->supportAddButton);
}

void RegistrationPanel::AddImprovementLine()
{
    addLine(improvementChoice(), m_ui->improvementAddButton);
}

void RegistrationPanel::addLine(const LineChoice &choice, QWidget *addButton)
{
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
    CheckRegistrationComplete();
}

void RegistrationPanel::RemoveDraftLine()
{
    const QModelIndex current = m_ui->draftGrid->currentIndex();
    if (!current.isValid() || current.row() >= m_draft.size())
        return;
    m_draft.remove(current.row());
    m_draftModel->reload();
    if (!m_draft.isEmpty())
        m_ui->draftGrid->selectRow(std::min(current.row(), m_draft.size() - 1));
    showDraftGrid();
}

void RegistrationPanel::showDraftGrid()
{
    m_ui->draftGrid->setVisible(!m_draft.isEmpty());
    keepDeskDraft();
}

void RegistrationPanel::keepDeskDraft()
{
    // Nothing is written before the desk's last draft has been read back.
    if (m_deskDraftPath.isEmpty() || !m_deskDraftRead)
        return;
    if (!tavelo::keepDeskDraft(m_deskDraftPath, {m_draft.lines(), m_portrait}))
        qWarning("The waiting registration could not be kept in %s", qPrintable(m_deskDraftPath));
}

void RegistrationPanel::LoadPictureIntoField()
{
    if (const std::optional<QByteArray> chosen = ChoosePicture(this)) {
        m_portrait = *chosen;
        showPortrait();
        CheckRegistrationComplete();
    }
}

void RegistrationPanel::showPortrait()
{
    showPicture(m_ui->portraitLabel, m_portrait);
    keepDeskDraft();
}

void RegistrationPanel::SaveRegistration()
{
    const SaveOutcome outcome = tavelo::SaveRegistration(m_db, studentInput(), m_draft);
    if (!outcome.saved) {
        // What the clerk typed stays on the panel, to try again.
        Messages::critical(
            this, QStringLiteral("L'étudiant n'a pas été enregistré : %1").arg(outcome.error));
        return;
    }
    Q_EMIT saved(outcome.studentKey);
}

void RegistrationPanel::CancelRegistration()
{
    ResetRegistration();
}

} // namespace tavelo
