/*
 * An editor dialog for one teacher record, built on RecordEditor. RecordEditor binds the name,
 * address, telephone, province and e-mail inputs and runs the modify and save buttons against its
 * lock. The recruitment date, observation and portrait are not bound: showExtras reads them from
 * the teacher row matching the key, and enableExtras follows the lock. On each showing, the
 * subject grid shows ListeMatiere filtered to this teacher. Adds go through TeacherSubjectEntry to
 * addTeacherSubject, removals go through the deletion confirmation, and each change emits
 * subjectsChanged. Loading or clearing the portrait saves it at once, together with the current
 * inputs.
 */
#include "gui/teachers/teacherfilewindow.h"

#include "core/catalogue/vocabulary.h"
#include "core/data/database.h"
#include "core/data/fields.h"
#include "core/data/fieldvalue.h"
#include "core/data/keyrules.h"
#include "core/data/tablemodel.h"
#include "core/registration/draftcourses.h"
#include "core/teachers/teacherfile.h"
#include "gui/teachers/subjectentry.h"
#include "gui/teachers/teacherinputs.h"
#include "gui/widgets/chosenrow.h"
#include "gui/widgets/gridcolumns.h"
#include "gui/widgets/inputrules.h"
#include "gui/widgets/messages.h"
#include "gui/widgets/picturefield.h"
#include "gui/widgets/spreadsheetexport.h"
#include "ui_teacherfilewindow.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QShowEvent>
#include <QToolTip>
#include <QVBoxLayout>

namespace tavelo {

namespace F = fields::Professeurs;
using vocabulary::CourseType;

TeacherFileWindow::TeacherFileWindow(Database &db, ConfirmDeletion confirm, QWidget *parent)
    : RecordEditor(db[tables::Professeurs], parent)
    , m_ui(std::make_unique<Ui::TeacherFileWindow>())
    , m_db(db)
    , m_confirm(std::move(confirm))
{
    m_ui->setupUi(this);
    fitColumnsToContents(m_ui->subjectGrid);
    setModal(true);
    m_entry = new TeacherSubjectEntry(db, vocabulary::CourseTypeList::Files, m_ui->entryHost);
    auto *host = new QVBoxLayout(m_ui->entryHost);
    host->setContentsMargins(0, 0, 0, 0);
    host->addWidget(m_entry);
    m_entry->setNewSubjectButtonsVisible(false);
    connect(m_entry, &TeacherSubjectEntry::addRequested, this,
            &TeacherFileWindow::addChosenSubject);

    // The 48 provinces, without the empty entry and "Hors Algérie".
    m_ui->provinceList->addItems(vocabulary::provinces().mid(0, 48));
    attachTeacherInputRules(*m_ui);

    binder().bind(m_ui->nameEdit, F::Nom);
    binder().bind(m_ui->givenNameEdit, F::Prenom);
    binder().bind(m_ui->addressEdit, F::Adresse);
    binder().bind(m_ui->telephoneEdit, F::TelMobile);
    binder().bind(m_ui->provinceList, F::Ville);
    binder().bind(m_ui->emailEdit, F::Email);
    setUpEditing(m_ui->modifyButton, m_ui->saveButton, m_ui->refusalLabel);
    // After the base's own steps: the inputs it does not bind follow its lock.
    connect(m_ui->modifyButton, &QPushButton::clicked, this, &TeacherFileWindow::enableExtras);
    // After a save, the extras follow the lock; when the editor is locked again, the subject entry
    // goes back to the support type.
    connect(m_ui->saveButton, &QPushButton::clicked, this, [this] {
        enableExtras();
        if (isLocked())
            m_entry->selectCourseType(CourseType::Support);
    });

    m_subjects = std::make_unique<TableModel>(db[tables::ListeMatiere]);
    // The school level column of ListeMatiere is left out of the grid.
    m_subjects->setFieldVisible(fields::ListeMatiere::NiveauScolaire, false);
    m_ui->subjectGrid->setModel(m_subjects.get());
    // The tables close before this window when the main window goes: the grid lets go first.
    connect(&db[tables::ListeMatiere], &QObject::destroyed, this, [this] {
        m_ui->subjectGrid->setModel(nullptr);
        m_subjects.reset();
    });
    m_ui->subjectGrid->verticalHeader()->hide();
    m_ui->subjectGrid->setColumnWidth(0, 100);
    m_ui->subjectGrid->setColumnWidth(1, 190);
    // The table's current position follows the grid's current row; an invalid index or the same
    // row leaves it as it is.
    connect(m_ui->subjectGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                Table &t = m_db[tables::ListeMatiere];
                if (current.isValid() && current.row() != t.currentPosition())
                    t.setCurrentPosition(current.row());
            });
    auto *subjectMenu = new QMenu(this);
    subjectMenu
        ->addAction(QStringLiteral("Supprimer . . ."), this,
                    &TeacherFileWindow::RemoveTeacherSubject)
        ->setObjectName(QStringLiteral("removeSubjectAction"));
    addSpreadsheetExport(subjectMenu, m_ui->subjectGrid, QStringLiteral("Matières du professeur"));
    connect(m_ui->subjectGrid, &QWidget::customContextMenuRequested, this,
            [this, subjectMenu](const QPoint &at) {
                // The row under the cursor is chosen before the menu opens, so removal and export
                // start from it.
                chooseRowAt(m_ui->subjectGrid, at);
                subjectMenu->exec(m_ui->subjectGrid->viewport()->mapToGlobal(at));
            });
    auto *pictureMenu = new QMenu(this);
    pictureMenu
        ->addAction(QStringLiteral("Supprimer . . ."), this,
                    &TeacherFileWindow::ClearTeacherPicture)
        ->setObjectName(QStringLiteral("clearPictureAction"));
    connect(m_ui->portraitLabel, &QWidget::customContextMenuRequested, this,
            [this, pictureMenu](const QPoint &at) {
                pictureMenu->exec(m_ui->portraitLabel->mapToGlobal(at));
            });
    // A double click on the portrait is caught in eventFilter to load a picture.
    m_ui->portraitLabel->installEventFilter(this);
    inputrules::enterMovesFocus(m_ui->infoGroup);
}

TeacherFileWindow::~TeacherFileWindow() = default;

QWidget *TeacherFileWindow::firstInput()
{
    return m_ui->nameEdit;
}

QString TeacherFileWindow::noRecordText() const
{
    return TeacherGoneText;
}

TeacherInput TeacherFileWindow::teacherInput() const
{
    return readTeacherInputs(*m_ui, m_portrait);
}

Outcome TeacherFileWindow::saveRecord()
{
    return SaveTeacherFile(m_db, key(), teacherInput());
}

void TeacherFileWindow::showEvent(QShowEvent *event)
{
    RecordEditor::showEvent(event);
    // Spontaneous shows come from the window system; only shows made by the program reset the
    // filter, the hint, the course type and the extras.
    if (event->spontaneous())
        return;
    // The subject table is narrowed to this teacher's key on every such showing.
    m_db[tables::ListeMatiere].SetFilter(teacherSubjectsFilter(key()));
    m_ui->subjectHintLabel->setText(registrationtexts::ListHint);
    m_ui->subjectHintLabel->setStyleSheet(QString());
    m_ui->subjectGrid->setToolTip(registrationtexts::ListHint);
    m_entry->selectCourseType(CourseType::Support);
    showExtras();
    enableExtras();
    showSubjectGrid();
}

void TeacherFileWindow::hideEvent(QHideEvent *event)
{
    RecordEditor::hideEvent(event);
    if (event->spontaneous())
        return;
    // CloseTeacherFile: the type step runs again for the next teacher.
    m_entry->selectCourseType(CourseType::Improvement);
    // Passing through the improvement type first runs both type steps, so both entries are
    // emptied.
    m_entry->selectCourseType(CourseType::Support);
    enableExtras();
}

void TeacherFileWindow::showExtras()
{
    QString date;
    QString observation;
    m_portrait.clear();
    // The values come from the row whose Code equals the key. With no such row the date and
    // observation stay empty and the portrait stays cleared; an invalid date also shows empty.
    table().visit(where::key(F::Code, key()), [&](const RowRef &row) {
        const QDate d = row.value(F::DateInscription).toDate();
        date = d.isValid() ? formatDate(d) : QString();
        observation = row.text(F::Observation);
        m_portrait = row.value(F::Portrait).toByteArray();
        return false;
    });
    m_ui->recruitmentDateEdit->setText(date);
    m_ui->observationEdit->setPlainText(observation);
    showPicture(m_ui->portraitLabel, m_portrait);
}

void TeacherFileWindow::enableExtras()
{
    // When locked, the extras are read again from the table, dropping whatever was typed into
    // them.
    const bool editing = !isLocked();
    m_ui->recruitmentDateEdit->setEnabled(editing);
    m_ui->observationEdit->setEnabled(editing);
    m_ui->portraitLabel->setEnabled(editing);
    if (isLocked())
        showExtras();
}

bool TeacherFileWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The double click is consumed; every other event goes to RecordEditor's filter.
    if (watched == m_ui->portraitLabel && event->type() == QEvent::MouseButtonDblClick) {
        LoadTeacherPicture();
        return true;
    }
    return RecordEditor::eventFilter(watched, event);
}

void TeacherFileWindow::storePicture(const QByteArray &picture)
{
    // The picture is stored at once, with what the inputs hold; the file stays in editing.
    TeacherInput input = teacherInput();
    input.portrait = picture;
    const Outcome written = SaveTeacherFile(m_db, key(), input);
    if (written.isFailed()) {
        Messages::critical(this, written.error());
        return;
    }
    // The label takes the refusal text whenever the save did not fail. m_portrait and the picture
    // shown change only when the save is done.
    m_ui->refusalLabel->setText(written.refusal());
    if (!written.isDone())
        return;
    m_portrait = picture;
    showPicture(m_ui->portraitLabel, m_portrait);
}

void TeacherFileWindow::LoadTeacherPicture()
{
    // Picture changes are refused while the file is locked, both from the double click and from
    // the menu.
    if (isLocked())
        return;
    // A cancelled choice (empty optional) stores nothing.
    if (const std::optional<QByteArray> chosen = choosePicture(this))
        storePicture(*chosen);
}

void TeacherFileWindow::ClearTeacherPicture()
{
    if (isLocked())
        return;
    // Storing an empty byte array clears the portrait.
    storePicture(QByteArray());
}

void TeacherFileWindow::addChosenSubject(const SubjectChoice &choice)
{
    const Outcome added = addTeacherSubject(m_db, key(), choice);
    if (added.isFailed()) {
        Messages::critical(this, added.error());
        return;
    }
    // A non-empty refusal turns the hint red and shows it at once as a tooltip at the grid's
    // corner; otherwise the standing list hint returns in the default colour.
    const bool duplicate = !added.refusal().isEmpty();
    const QString hint = duplicate ? added.refusal() : registrationtexts::ListHint;
    m_ui->subjectHintLabel->setText(hint);
    m_ui->subjectHintLabel->setStyleSheet(duplicate ? QStringLiteral("color: rgb(200, 30, 30);")
                                                    : QString());
    m_ui->subjectGrid->setToolTip(hint);
    if (duplicate)
        QToolTip::showText(m_ui->subjectGrid->mapToGlobal(QPoint(0, 0)), hint, m_ui->subjectGrid);
    // The add button waits for a new choice only after a stored add; a refused choice stays
    // addable.
    if (added.isDone())
        m_entry->disableAddButton(choice.type);
    // The grid visibility and subjectsChanged follow every outcome that is not a failure.
    showSubjectGrid();
}

void TeacherFileWindow::RemoveTeacherSubject()
{
    // A key of zero or below means no row is chosen, and nothing happens.
    const qint64 row = chosenKey(m_ui->subjectGrid);
    if (row <= 0)
        return;
    // A subject used by a student is not sent to deletion; a red warning replaces the hint
    // instead.
    if (isTeacherSubjectInUse(m_db, row)) {
        const QString hint
            = QStringLiteral("ATTENTION ! : Ce cours est utilisé par un étudiant . . .");
        m_ui->subjectHintLabel->setText(hint);
        m_ui->subjectHintLabel->setStyleSheet(QStringLiteral("color: rgb(200, 30, 30);"));
        m_ui->subjectGrid->setToolTip(hint);
        return;
    }
    DeletionRequest request;
    request.kind = DeletionKind::TeacherSubject;
    request.key = row;
    // The confirmation's outcome is not read; the grid is refreshed either way.
    m_confirm(request);
    showSubjectGrid();
}

void TeacherFileWindow::showSubjectGrid()
{
    // The grid hides when the filtered subject table has no records.
    m_ui->subjectGrid->setVisible(m_db[tables::ListeMatiere].RecordCount() > 0);
    Q_EMIT subjectsChanged();
}

} // namespace tavelo
