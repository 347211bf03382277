/*
 * Drives the teacher registration screen: the teacher's inputs, a subject entry widget and a draft
 * grid of chosen subjects that are saved together with the teacher. Chosen subjects go into
 * m_draft, which DraftSubjectModel shows. The save button is enabled by isTeacherComplete over the
 * inputs and the draft's size. submitTeacher writes through SaveTeacher and emits saved with the
 * new key. Opening and cancelling both go through resetPanel, which differ only in the recruitment
 * date.
 */
#include "gui/teachers/teacherregistrationpanel.h"

#include "core/data/clock.h"
#include "core/data/database.h"
#include "core/data/fields.h"
#include "core/data/fieldvalue.h"
#include "core/data/formats.h"
#include "core/data/keyrules.h"
#include "core/registration/draftcourses.h"
#include "core/registration/registrationrules.h"
#include "core/teachers/saveteacher.h"
#include "gui/teachers/draftsubjectmodel.h"
#include "gui/teachers/subjectentry.h"
#include "gui/teachers/teacherinputs.h"
#include "gui/widgets/inputrules.h"
#include "gui/widgets/messages.h"
#include "gui/widgets/picturefield.h"
#include "ui_teacherregistrationpanel.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QToolTip>
#include <QVBoxLayout>

namespace tavelo {

TeacherRegistrationPanel::TeacherRegistrationPanel(Database &db, ConfirmDeletion confirm,
                                                   QWidget *parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::TeacherRegistrationPanel>())
    , m_db(db)
    , m_confirm(std::move(confirm))
{
    m_ui->setupUi(this);
    m_entry
        = new TeacherSubjectEntry(db, vocabulary::CourseTypeList::Registration, m_ui->entryHost);
    // A layout with no margins fills entryHost with the entry widget.
    auto *host = new QVBoxLayout(m_ui->entryHost);
    host->setContentsMargins(0, 0, 0, 0);
    host->addWidget(m_entry);
    // The improvement subject chosen there can be deleted from the price list, as on the student
    // registration.
    m_entry->setImprovementSubjectDeletion([this](const QString &subject) {
        // When the MatierePerfectionnement count comes back 0, no deletion is asked.
        if (m_db[tables::MatierePerfectionnement].count(Where()) == 0)
            return;
        DeletionRequest request;
        request.kind = DeletionKind::ImprovementSubject;
        request.listText = subject;
        m_confirm(request);
    });
    connect(m_entry, &TeacherSubjectEntry::addRequested, this,
            &TeacherRegistrationPanel::addSubjectToDraft);

    m_draftModel = new DraftSubjectModel(m_draft, this);
    // The grid's removal callback drops the row from m_draft; lineRemoved then hides the grid once
    // the draft is empty.
    m_ui->draftGrid->showDraft(m_draftModel, [this](int row) { m_draft.remove(row); });
    m_ui->draftGrid->removeAction()->setObjectName(QStringLiteral("removeDraftSubjectAction"));
    connect(m_ui->draftGrid, &DraftGrid::lineRemoved, this,
            &TeacherRegistrationPanel::showDraftGrid);
    setUpInputs();
    resetPanel(true);
}

TeacherRegistrationPanel::~TeacherRegistrationPanel() = default;

void TeacherRegistrationPanel::setUpInputs()
{
    m_ui->provinceList->addItems(vocabulary::provinces());
    attachTeacherInputRules(*m_ui);

    for (QLineEdit *edit : {m_ui->nameEdit, m_ui->givenNameEdit, m_ui->addressEdit,
                            m_ui->telephoneEdit, m_ui->recruitmentDateEdit}) {
        // The save button is recomputed on each keystroke in these five edits and again when
        // editing ends.
        connect(edit, &QLineEdit::textEdited, this,
                &TeacherRegistrationPanel::UpdateTeacherSaveButton);
        connect(edit, &QLineEdit::editingFinished, this,
                &TeacherRegistrationPanel::UpdateTeacherSaveButton);
    }
    for (QWidget *w : std::initializer_list<QWidget *>{
             m_ui->nameEdit, m_ui->givenNameEdit, m_ui->addressEdit, m_ui->provinceList,
             m_ui->telephoneEdit, m_ui->portraitLabel, m_ui->recruitmentDateEdit})
        w->installEventFilter(this);
    connect(m_ui->choosePictureButton, &QPushButton::clicked, this,
            &TeacherRegistrationPanel::LoadPictureIntoField);
    connect(m_ui->saveButton, &QPushButton::clicked, this,
            &TeacherRegistrationPanel::submitTeacher);
    connect(m_ui->cancelButton, &QPushButton::clicked, this,
            &TeacherRegistrationPanel::CancelTeacherRegistration);
}

bool TeacherRegistrationPanel::eventFilter(QObject *watched, QEvent *event)
{
    // Leaving the date field checks it but still lets focus go.
    if (watched == m_ui->recruitmentDateEdit && event->type() == QEvent::FocusOut) {
        checkDate();
        return false;
    }
    // A double click on the portrait opens the same chooser as the button.
    if (watched == m_ui->portraitLabel && event->type() == QEvent::MouseButtonDblClick) {
        LoadPictureIntoField();
        return true;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    // Enter in any watched input moves focus on, checking the date first when pressed in the date
    // field.
    if (watched == m_ui->recruitmentDateEdit)
        checkDate();
    focusNextChild();
    return true;
}

void TeacherRegistrationPanel::checkDate()
{
    // A recruitment date after today is erased, and then the save button is recomputed.
    if (isFutureDate(m_ui->recruitmentDateEdit->displayText(), Clock::today()))
        m_ui->recruitmentDateEdit->clear();
    UpdateTeacherSaveButton();
}

void TeacherRegistrationPanel::OpenTeacherRegistration()
{
    resetPanel(true);
    m_ui->nameEdit->setFocus(Qt::OtherFocusReason);
}

// today=true fills today's date (opening); false leaves the field empty (cancelling). Both buttons
// start disabled until an input is edited.
void TeacherRegistrationPanel::resetPanel(bool today)
{
    m_draft.clear();
    m_draftModel->reload();
    setHint(false);
    showDraftGrid();
    m_portrait.clear();
    showPicture(m_ui->portraitLabel, m_portrait);
    for (QLineEdit *edit : {m_ui->nameEdit, m_ui->givenNameEdit, m_ui->addressEdit,
                            m_ui->telephoneEdit, m_ui->emailEdit})
        edit->clear();
    m_ui->observationEdit->clear();
    if (today)
        m_ui->recruitmentDateEdit->setText(formatDate(Clock::today()));
    else
        m_ui->recruitmentDateEdit->clear();
    m_ui->provinceList->setCurrentIndex(m_ui->provinceList->findText(vocabulary::DefaultProvince));
    m_entry->selectCourseType(vocabulary::CourseType::Support);
    m_ui->saveButton->setEnabled(false);
    m_ui->cancelButton->setEnabled(false);
    m_ui->choosePictureButton->setEnabled(true);
}

bool TeacherRegistrationPanel::holdsInput() const
{
    const TeacherInput t = teacherInput();
    if (!m_draft.isEmpty() || !t.portrait.isEmpty())
        return true;
    // The province and the recruitment date come filled in: they are not the clerk's typing.
    for (const QString *text :
         {&t.name, &t.givenName, &t.address, &t.telephone, &t.email, &t.observation}) {
        if (!text->trimmed().isEmpty())
            return true;
    }
    return false;
}

TeacherInput TeacherRegistrationPanel::teacherInput() const
{
    return readTeacherInputs(*m_ui, m_portrait);
}

void TeacherRegistrationPanel::UpdateTeacherSaveButton()
{
    // Any edit enables Cancel, even one that leaves the panel empty.
    m_ui->cancelButton->setEnabled(true);
    m_ui->saveButton->setEnabled(isTeacherComplete(teacherInput(), m_draft.size()));
}

void TeacherRegistrationPanel::setHint(bool duplicate)
{
    const QString hint = duplicate ? registrationtexts::DuplicateHint : registrationtexts::ListHint;
    m_ui->draftGrid->setToolTip(hint);
    m_ui->draftHintLabel->setText(hint);
    m_ui->draftHintLabel->setStyleSheet(duplicate ? QStringLiteral("color: rgb(200, 30, 30);")
                                                  : QString());
}

void TeacherRegistrationPanel::addSubjectToDraft(const SubjectChoice &choice)
{
    const int existing = m_draft.indexOf(choice);
    if (existing >= 0) {
        // The warning stands in the hint and the existing row becomes current.
        setHint(true);
        showDraftGrid();
        m_ui->draftGrid->selectRow(existing);
        QToolTip::showText(m_ui->draftGrid->mapToGlobal(QPoint(0, 0)),
                           registrationtexts::DuplicateHint, m_ui->draftGrid);
        return;
    }
    setHint(false);
    // Only an Added outcome reloads the model and disables the entry's add button for that course
    // type.
    const AddSubjectOutcome outcome
        = m_draft.add(m_db[tables::MatiereSoutiens], m_db[tables::MatierePerfectionnement], choice);
    if (outcome == AddSubjectOutcome::Added) {
        m_draftModel->reload();
        m_ui->draftGrid->selectRow(0);
        m_entry->disableAddButton(choice.type);
    }
    showDraftGrid();
    UpdateTeacherSaveButton();
}

void TeacherRegistrationPanel::RemoveDraftSubject()
{
    m_ui->draftGrid->removeChosenLine();
}

void TeacherRegistrationPanel::showDraftGrid()
{
    m_ui->draftGrid->setVisible(!m_draft.isEmpty());
}

void TeacherRegistrationPanel::LoadPictureIntoField()
{
    // The portrait double click also goes through here, so the button's enabled state governs both
    // ways of choosing a picture.
    if (!m_ui->choosePictureButton->isEnabled())
        return;
    // When the chooser returns no value, the current portrait stays.
    if (const std::optional<QByteArray> chosen = choosePicture(this)) {
        m_portrait = *chosen;
        showPicture(m_ui->portraitLabel, m_portrait);
    }
}

void TeacherRegistrationPanel::submitTeacher()
{
    // Completeness is checked again here before anything is written.
    if (!isTeacherComplete(teacherInput(), m_draft.size()))
        return;
    const Outcome outcome = tavelo::SaveTeacher(m_db, teacherInput(), m_draft);
    if (!outcome.isDone()) {
        // What the clerk typed stays on the panel, to try again.
        Messages::critical(
            this, QStringLiteral("Le professeur n'a pas été enregistré : %1").arg(outcome.text()));
        return;
    }
    // The panel is not reset here; saved passes the new key to whoever is connected.
    Q_EMIT saved(outcome.key());
}

void TeacherRegistrationPanel::CancelTeacherRegistration()
{
    resetPanel(false);
}

} // namespace tavelo
