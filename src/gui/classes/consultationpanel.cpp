/*
 * Runs the advanced consultation as two stacked views: a presence view that filters the shared
 * PlanningCours table down to the students of one type, level, subject and group, and a class view
 * whose ClassView table is rebuilt from PlanningCours for a type, level and subject. Each view
 * cascades its lists: choosing a type refills the levels, a level refills the subjects, and the
 * result grid stays hidden until the filter is complete. One count label serves both views. The
 * context menus and the Options buttons print lists, open the attendance sheet, export to a
 * spreadsheet, narrow the class view by status or day, and emit rollCallRequested with the chosen
 * class code. OpenConsultation must run before use, because the constructor leaves the lists
 * unfilled.
 */
#include "gui/classes/consultationpanel.h"

#include "core/classes/classview.h"
#include "core/classes/consultation.h"
#include "core/data/clock.h"
#include "core/data/database.h"
#include "core/data/fields.h"
#include "core/data/tablemodel.h"
#include "gui/classes/attendancesheetdialog.h"
#include "gui/reports/printfromscreen.h"
#include "gui/widgets/chosenrow.h"
#include "gui/widgets/inputrules.h"
#include "gui/widgets/listrefill.h"
#include "gui/widgets/spreadsheetexport.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace tavelo {

namespace {

namespace P = fields::PlanningCours;
using vocabulary::CourseType;

// Lists filled by program steps run the step of a clerk's choice only where the step says so.
class Quiet
{
public:
    // Blocks the list's signals for the object's lifetime and keeps the earlier blocked state, so
    // the destructor restores that state instead of always unblocking. A nested Quiet therefore
    // leaves an outer block in place.
    explicit Quiet(QComboBox *box)
        : m_box(box)
        , m_was(box->blockSignals(true))
    {
    }
    ~Quiet() { m_box->blockSignals(m_was); }
    Q_DISABLE_COPY_MOVE(Quiet)

private:
    QComboBox *m_box;
    bool m_was;
};

void unselect(QComboBox *box)
{
    Quiet quiet(box);
    // Index -1 leaves the list showing no choice, which text() then reads as an empty string.
    box->setCurrentIndex(-1);
}

// Only the level list passes box, so that fillLevels can retitle its group box for the chosen
// course type.
QComboBox *listIn(QWidget *parent, QHBoxLayout *row, const QString &caption, const QString &name,
                  QGroupBox **box = nullptr)
{
    auto *group = new QGroupBox(caption, parent);
    group->setObjectName(name + QStringLiteral("Box"));
    group->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *layout = new QVBoxLayout(group);
    auto *list = new QComboBox(group);
    list->setObjectName(name);
    list->setAccessibleDescription(caption);
    // A fixed width, so that a long subject does not push the row past a small screen.
    list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    list->setMinimumContentsLength(15);
    layout->addWidget(list);
    row->addWidget(group);
    if (box)
        *box = group;
    return list;
}

QString text(const QComboBox *box)
{
    // An unselected list gives an empty string, whatever currentText would report. The filters
    // treat an empty string as "not chosen".
    return box->currentIndex() < 0 ? QString() : box->currentText();
}

} // namespace

ConsultationPanel::ConsultationPanel(Database &db, QWidget *parent)
    : QWidget(parent)
    , m_db(db)
    , m_classView(std::make_unique<ClassView>(db.store()))
{
    setObjectName(QStringLiteral("ConsultationPanel"));
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    auto *options = new QGroupBox(QStringLiteral("Options"), this);
    options->setObjectName(QStringLiteral("optionsBox"));
    auto *optionsLayout = new QHBoxLayout(options);
    m_presenceOption = new QRadioButton(QStringLiteral("Présence"), options);
    m_presenceOption->setObjectName(QStringLiteral("presenceOption"));
    m_classOption = new QRadioButton(QStringLiteral("Classes"), options);
    m_classOption->setObjectName(QStringLiteral("classOption"));
    m_options = new QButtonGroup(this);
    m_options->addButton(m_presenceOption);
    m_options->addButton(m_classOption);
    optionsLayout->addWidget(m_presenceOption);
    optionsLayout->addWidget(m_classOption);
    top->addWidget(options);
    top->addStretch();
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("countLabel"));
    m_count->setStyleSheet(QStringLiteral("font-size: 28pt; font-weight: bold; color: #1f3a5f;"));
    top->addWidget(m_count);
    layout->addLayout(top);

    m_views = new QStackedWidget(this);
    m_views->addWidget(buildView(m_presence, false));
    m_views->addWidget(buildView(m_classes, true));
    layout->addWidget(m_views, 1);

    // The student grid shows the student and his telephone, not the booking type.
    Table &planning = m_db[tables::PlanningCours];
    // This model sits over the database's own PlanningCours table, so the filters set below also
    // change what every other user of that table sees.
    m_presenceModel = new TableModel(planning, this);
    m_presenceModel->setFieldVisible(P::Etudiant, true);
    m_presenceModel->setFieldVisible(P::Telephone, true);
    m_presenceModel->setFieldVisible(P::Type, false);
    m_presence.grid->setModel(m_presenceModel);
    m_classModel = new TableModel(m_classView->table(), this);
    m_classes.grid->setModel(m_classModel);

    m_studentMenu = new QMenu(this);
    m_studentMenu->setObjectName(QStringLiteral("studentMenu"));
    m_studentMenu->addAction(QStringLiteral("Imprimer cette liste . . ."), this,
                             &ConsultationPanel::PrintConsultationList);
    m_studentMenu->addAction(QStringLiteral("Imprimer la feuille de présence . . ."), this,
                             &ConsultationPanel::OpenAttendanceSheetDialog);
    // The class view reads the code from its Classe field and the presence view from the student's
    // badge field, as chosenClass shows. A roll call from either menu is for today.
    const auto rollCall = [this](bool classes) {
        const QString classCode = chosenClass(classes);
        if (!classCode.isEmpty())
            Q_EMIT rollCallRequested(classCode, Clock::today());
    };
    m_studentMenu
        ->addAction(QStringLiteral("Faire l'appel . . ."), this, [rollCall] { rollCall(false); })
        ->setObjectName(QStringLiteral("studentRollCallAction"));
    addSpreadsheetExport(m_studentMenu, m_presence.grid, QStringLiteral("Consultation"));
    m_classMenu = new QMenu(this);
    m_classMenu->setObjectName(QStringLiteral("classMenu"));
    m_classMenu->addAction(QStringLiteral("Imprimer la liste des classes . . ."), this,
                           &ConsultationPanel::PrintClassList);
    m_classMenu
        ->addAction(QStringLiteral("Faire l'appel . . ."), this, [rollCall] { rollCall(true); })
        ->setObjectName(QStringLiteral("classRollCallAction"));
    addSpreadsheetExport(m_classMenu, m_classes.grid, QStringLiteral("Classes"));
    QMenu *status = m_classMenu->addMenu(QStringLiteral("Statu"));
    for (const vocabulary::Status &s : vocabulary::statuses()) {
        // Only statuses with a code above zero get a menu entry. "Tous les statu" clears the
        // status filter instead.
        if (s.code > 0)
            status->addAction(s.text + QStringLiteral(" . . ."), this,
                              [this, code = s.code] { FilterClassesByStatus(code); });
    }
    status->addAction(QStringLiteral("Tous les statu"), this,
                      [this] { FilterClassesByStatus(std::nullopt); });
    QMenu *days = m_classMenu->addMenu(QStringLiteral("Jours"));
    for (const QString &day : vocabulary::weekdays())
        days->addAction(day, this, [this, day] { FilterClassesByDay(day); });

    // The menu pops up only over a row, through popupOnRow, so its actions have a row to act on.
    for (auto [lists, menu] :
         {std::pair{&m_presence, m_studentMenu}, std::pair{&m_classes, m_classMenu}}) {
        QTableView *grid = lists->grid;
        grid->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(grid, &QWidget::customContextMenuRequested, this,
                [grid, menu](QPoint at) { popupOnRow(grid, menu, at); });
    }
    connect(m_presence.grid, &QTableView::clicked, this,
            [this](const QModelIndex &index) { SelectPresenceRow(index.row()); });

    connect(m_presenceOption, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            SelectConsultationView(false);
    });
    connect(m_classOption, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            SelectConsultationView(true);
    });
    connect(m_presence.type, &QComboBox::activated, this, &ConsultationPanel::ChoosePresenceType);
    connect(m_presence.level, &QComboBox::activated, this, &ConsultationPanel::ChoosePresenceLevel);
    connect(m_presence.subject, &QComboBox::activated, this,
            &ConsultationPanel::ApplyPresenceFilter);
    connect(m_presence.group, &QComboBox::activated, this, &ConsultationPanel::ApplyPresenceFilter);
    connect(m_classes.type, &QComboBox::activated, this, &ConsultationPanel::ChooseClassType);
    connect(m_classes.level, &QComboBox::activated, this, &ConsultationPanel::ChooseClassLevel);
    connect(m_classes.subject, &QComboBox::activated, this, &ConsultationPanel::ChooseClassSubject);
    // The group list is refilled whenever it gains focus; see eventFilter.
    m_presence.group->installEventFilter(this);
    for (QComboBox *box : {m_presence.type, m_presence.level, m_presence.subject})
        box->installEventFilter(this);

    // The tables may still be read behind the login: the lists are filled when the panel opens.
    {
        // With signals blocked, checking the option does not run SelectConsultationView, which
        // would read tables that may not be loaded yet.
        const QSignalBlocker presence(m_presenceOption);
        m_presenceOption->setChecked(true);
    }
    // The results and the count stay hidden until a filter has produced something to show.
    m_presence.result->hide();
    m_classes.result->hide();
    m_count->hide();
}

ConsultationPanel::~ConsultationPanel() = default;

QWidget *ConsultationPanel::buildView(Lists &lists, bool classes)
{
    const QString prefix = classes ? QStringLiteral("class") : QStringLiteral("presence");
    auto *page = new QWidget(m_views);
    page->setObjectName(prefix + QStringLiteral("View"));
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *row = new QHBoxLayout;
    // Lists must live until the panel goes, because the lambdas below and every later step use its
    // pointers. The class view has no group list.
    lists.type
        = listIn(page, row, QStringLiteral("Type de cours"), prefix + QStringLiteral("Type"));
    lists.type->addItems(vocabulary::courseTypeItems(vocabulary::CourseTypeList::Consultation));
    lists.level = listIn(page, row, QStringLiteral("Niveau scolaire"),
                         prefix + QStringLiteral("Level"), &lists.levelBox);
    lists.subject
        = listIn(page, row, QStringLiteral("Matiere"), prefix + QStringLiteral("Subject"));
    if (!classes)
        lists.group = listIn(page, row, QStringLiteral("Groupe"), QStringLiteral("presenceGroup"));
    auto *user = new QGroupBox(QStringLiteral("Options d'utilisateur"), page);
    user->setObjectName(prefix + QStringLiteral("UserBox"));
    user->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *userLayout = new QHBoxLayout(user);
    auto *optionsButton = new QPushButton(QStringLiteral("Options . ."), user);
    optionsButton->setObjectName(prefix + QStringLiteral("OptionsButton"));
    auto *cancel = new QPushButton(QStringLiteral("Annuler"), user);
    cancel->setObjectName(prefix + QStringLiteral("CancelButton"));
    cancel->setToolTip(QStringLiteral("Annulation de filtrage"));
    userLayout->addWidget(optionsButton);
    userLayout->addWidget(cancel);
    row->addWidget(user);
    row->addStretch();
    layout->addLayout(row);
    lists.result = new QGroupBox(QStringLiteral("Résultat"), page);
    lists.result->setObjectName(prefix + QStringLiteral("ResultBox"));
    auto *resultLayout = new QVBoxLayout(lists.result);
    lists.grid = new QTableView(lists.result);
    lists.grid->setObjectName(prefix + QStringLiteral("Grid"));
    lists.grid->setToolTip(QStringLiteral("Résultat"));
    lists.grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    lists.grid->setSelectionMode(QAbstractItemView::SingleSelection);
    lists.grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lists.grid->horizontalHeader()->setStretchLastSection(true);
    lists.grid->verticalHeader()->hide();
    resultLayout->addWidget(lists.grid);
    layout->addWidget(lists.result, 1);
    // Keeps the lists at the top while there is no result.
    layout->addStretch(0);
    connect(optionsButton, &QPushButton::clicked, this, [this, optionsButton, classes] {
        (classes ? m_classMenu : m_studentMenu)
            ->popup(optionsButton->mapToGlobal(QPoint(0, optionsButton->height())));
    });
    connect(cancel, &QPushButton::clicked, this,
            classes ? &ConsultationPanel::CancelClassFilter
                    : &ConsultationPanel::CancelPresenceFilter);
    return page;
}

std::optional<CourseType> ConsultationPanel::typeOf(const Lists &lists) const
{
    // An unselected type list passes an empty string, so any type that the function does not
    // recognise counts as no type.
    return consultation::courseTypeOf(text(lists.type));
}

void ConsultationPanel::fillLevels(Lists &lists)
{
    const std::optional<CourseType> type = typeOf(lists);
    // Without a type there are no levels to offer, and the level list is emptied.
    if (!type) {
        emptyList(lists.level);
        return;
    }
    // The level caption changes with the course type.
    lists.levelBox->setTitle(consultation::levelCaption(*type));
    refill(lists.level, consultation::levels(*type, m_db[tables::Niveau]));
}

void ConsultationPanel::fillSubjects(Lists &lists)
{
    const std::optional<CourseType> type = typeOf(lists);
    // The subjects depend on the chosen type and level, and come from the support or improvement
    // subject tables. With no type, the subject list is emptied.
    const QStringList subjects = type
        ? consultation::subjects(*type, text(lists.level), m_db[tables::MatiereSoutiens],
                                 m_db[tables::MatierePerfectionnement])
        : QStringList();
    refill(lists.subject, subjects);
}

void ConsultationPanel::OpenConsultation()
{
    // Always opens on the presence view, whichever view was shown last.
    SelectConsultationView(false);
}

void ConsultationPanel::SelectConsultationView(bool classes)
{
    {
        // Both radio buttons are blocked because their toggled handlers call this method; without
        // the block it would run again and reset the views twice.
        const QSignalBlocker presence(m_presenceOption);
        const QSignalBlocker classOption(m_classOption);
        (classes ? m_classOption : m_presenceOption)->setChecked(true);
    }
    m_views->setCurrentIndex(classes ? 1 : 0);
    resetViews();
}

void ConsultationPanel::resetViews()
{
    for (Lists *lists : {&m_presence, &m_classes}) {
        // Each view goes back to the first type, with its levels filled but none selected and its
        // subject list empty. The class view then has a type, so rebuildClasses below has
        // something to build.
        Quiet quiet(lists->type);
        lists->type->setCurrentIndex(0);
        fillLevels(*lists);
        unselect(lists->level);
        emptyList(lists->subject);
    }
    emptyList(m_presence.group);
    // Clearing the filter gives other users of PlanningCours back every row.
    m_db[tables::PlanningCours].ClearFilter();
    // The class view shows every support class until the clerk narrows it.
    rebuildClasses(QString(), QString());
    m_presence.result->hide();
    m_classes.result->hide();
    m_count->hide();
    // The tooltip follows the page on screen: index 0 is the presence view, index 1 the class
    // view.
    m_count->setToolTip(m_views->currentIndex() == 0 ? QStringLiteral("Nombre d'étudiants")
                                                     : QStringLiteral("Nombre des classes"));
}

// Presence view.

void ConsultationPanel::hidePresenceResult()
{
    m_count->hide();
    // Hiding the result also drops the PlanningCours filter, so a hidden presence result never
    // leaves the shared table narrowed.
    m_db[tables::PlanningCours].ClearFilter();
    m_presence.result->hide();
}

void ConsultationPanel::ChoosePresenceType()
{
    // The group is unselected first, so the chained ApplyPresenceFilter always hides the result
    // until a group is chosen again.
    unselect(m_presence.group);
    hidePresenceResult();
    fillLevels(m_presence);
    // Chains into the level step, which refills the subjects for the new levels.
    ChoosePresenceLevel();
}

void ConsultationPanel::ChoosePresenceLevel()
{
    unselect(m_presence.group);
    hidePresenceResult();
    fillSubjects(m_presence);
    ApplyPresenceFilter();
}

void ConsultationPanel::FillGroupList()
{
    // The groups are read again from the Groupe table on each visit, so groups made elsewhere
    // since the last visit appear.
    refill(m_presence.group, consultation::groups(m_db[tables::Groupe]));
    ApplyPresenceFilter();
}

void ConsultationPanel::ApplyPresenceFilter()
{
    const std::optional<CourseType> type = typeOf(m_presence);
    const QString level = text(m_presence.level);
    const QString subject = text(m_presence.subject);
    const QString group = text(m_presence.group);
    // All four choices are needed. For example, a type, level and subject with no group gives a
    // hidden result and an unfiltered table.
    if (!type || level.isEmpty() || subject.isEmpty() || group.isEmpty()) {
        hidePresenceResult();
        return;
    }
    Table &planning = m_db[tables::PlanningCours];
    planning.SetFilter(consultation::presenceFilter(*type, level, subject, group));
    const int rows = planning.RecordCount();
    // The count is shown even when it is 0; only the grid is hidden when there are no rows.
    m_count->setText(QString::number(rows));
    m_count->setToolTip(QStringLiteral("Nombre d'étudiants"));
    m_count->show();
    m_presence.result->setVisible(rows > 0);
    if (rows > 0) {
        m_presence.grid->resizeColumnsToContents();
        // Selecting the first row also moves the Etudiant table onto that student.
        SelectPresenceRow(0);
    }
}

void ConsultationPanel::SelectPresenceRow(int row)
{
    Table &planning = m_db[tables::PlanningCours];
    // Out-of-range rows, including -1 from an invalid index, change nothing.
    if (row < 0 || row >= planning.RecordCount())
        return;
    planning.setCurrentPosition(row);
    m_presence.grid->selectRow(row);
    const qint64 student = planning.valueAt(row, planning.fieldIndex(P::CodeEtudiant)).toLongLong();
    // The Etudiant table is kept on the chosen row's student by its student code, so that screens
    // reading that table follow the grid.
    m_db[tables::Etudiant].locateKey(student);
}

void ConsultationPanel::CancelPresenceFilter()
{
    {
        Quiet quiet(m_presence.type);
        // Blocked so that setting index 0 does not trigger anything on its own;
        // ChooseSheetSize-style refilling is then done once by ChoosePresenceType.
        m_presence.type->setCurrentIndex(0);
    }
    ChoosePresenceType();
    unselect(m_presence.group);
    unselect(m_presence.subject);
    // The level is unselected after ChoosePresenceType has filled it, so the levels stay on offer
    // with none chosen.
    unselect(m_presence.level);
    hidePresenceResult();
}

bool ConsultationPanel::presenceShown() const
{
    // The result box counts as shown when it would be visible whenever the panel is, and
    // PlanningCours still has rows under the filter.
    return m_presence.result->isVisibleTo(const_cast<ConsultationPanel *>(this))
        && m_db[tables::PlanningCours].RecordCount() > 0;
}

// Class view.

void ConsultationPanel::hideClassResult()
{
    m_classes.result->hide();
    m_count->hide();
}

void ConsultationPanel::rebuildClasses(const QString &level, const QString &subject)
{
    const std::optional<CourseType> type = typeOf(m_classes);
    if (!type) {
        // Without a type the class view is emptied instead of being built over all of
        // PlanningCours.
        m_classView->clear();
        return;
    }
    // Each call rebuilds the ClassView table from PlanningCours; any status or day filter that was
    // set on the old table does not carry over.
    m_classView->rebuild(m_db[tables::PlanningCours],
                         consultation::classCourseFilter(*type, level, subject));
}

void ConsultationPanel::ShowClassResult()
{
    const int rows = m_classView->table().RecordCount();
    // The count label shows 0 when no class matches, while the grid stays hidden.
    m_classes.result->setVisible(rows > 0);
    if (rows > 0)
        m_classes.grid->resizeColumnsToContents();
    m_count->setText(QString::number(rows));
    m_count->setToolTip(QStringLiteral("Nombre des classes"));
    m_count->show();
}

void ConsultationPanel::ChooseClassType()
{
    fillLevels(m_classes);
    fillSubjects(m_classes);
    if (!typeOf(m_classes)) {
        // Clears the view as well as hiding it, so the print and roll-call actions find nothing.
        m_classView->clear();
        hideClassResult();
        return;
    }
    // Every class of the type, whatever level and subject the lists show first.
    rebuildClasses(QString(), QString());
    ShowClassResult();
}

void ConsultationPanel::ChooseClassLevel()
{
    fillSubjects(m_classes);
    const QString level = text(m_classes.level);
    if (!typeOf(m_classes) || level.isEmpty()) {
        m_classView->clear();
        hideClassResult();
        return;
    }
    // The class view is narrowed to the level alone here; the subject is added only once one is
    // chosen.
    rebuildClasses(level, QString());
    ShowClassResult();
}

void ConsultationPanel::ChooseClassSubject()
{
    const QString level = text(m_classes.level);
    const QString subject = text(m_classes.subject);
    if (!typeOf(m_classes) || level.isEmpty() || subject.isEmpty()) {
        // An incomplete choice only drops the table's filter and hides the result; the table keeps
        // the classes of the last rebuild.
        m_classView->table().ClearFilter();
        hideClassResult();
        return;
    }
    rebuildClasses(level, subject);
    ShowClassResult();
}

void ConsultationPanel::CancelClassFilter()
{
    {
        Quiet quiet(m_classes.type);
        m_classes.type->setCurrentIndex(0);
    }
    // ChooseClassType rebuilds and shows the classes of the first type. The steps that follow
    // unselect the lists and hide that result again.
    ChooseClassType();
    unselect(m_classes.level);
    unselect(m_classes.subject);
    m_classView->table().ClearFilter();
    hideClassResult();
}

void ConsultationPanel::FilterClassesByStatus(std::optional<int> statusCode)
{
    Table &view = m_classView->table();
    // The filter applies to the rebuilt class table, not to PlanningCours. std::nullopt shows
    // every class again.
    if (statusCode)
        view.SetFilter(consultation::statusFilter(statusCode));
    else
        view.ClearFilter();
    ShowClassResult();
}

void ConsultationPanel::FilterClassesByDay(const QString &day)
{
    m_classView->table().SetFilter(consultation::dayFilter(day));
    ShowClassResult();
}

// Printing.

void ConsultationPanel::PrintConsultationList()
{
    // Printing needs a visible presence result with rows.
    if (!presenceShown())
        return;
    printFromScreen(
        this, m_db, QStringLiteral("Consultation"),
        {{QStringLiteral("NT5"),
          consultation::description(text(m_presence.type), text(m_presence.level),
                                    text(m_presence.subject), text(m_presence.group))}});
}

void ConsultationPanel::PrintClassList()
{
    const std::optional<CourseType> type = typeOf(m_classes);
    if (!type || !m_classes.result->isVisibleTo(this) || m_classView->table().RecordCount() == 0)
        return;
    Table &view = m_classView->table();
    printFromScreen(
        this,
        [this, &view](QStringView table) -> Table * {
            // The report's Classes table is swapped for the rebuilt class view, so the printout
            // matches the grid, filters included. Any other table name goes to the database.
            return table == tables::Classes ? &view : m_db.table(table);
        },
        consultation::classListReport(*type));
}

AttendanceSheetDialog &ConsultationPanel::attendanceDialog()
{
    // The dialog is made on first use and kept as a child of the panel, so its dates and options
    // are reset on each opening through OpenAttendanceSheetDialog.
    if (!m_attendance) {
        m_attendance = new AttendanceSheetDialog(
            [this](const QString &report, const QVariantMap &values) {
                // The report is printed with the dialog as parent, so any message it raises
                // appears over the dialog.
                printFromScreen(m_attendance, m_db, report, values);
            },
            this);
        connect(m_attendance, &AttendanceSheetDialog::rollCallRequested, this,
                [this](const QDate &date) {
                    // The class code comes from the presence grid's chosen row, while the date is
                    // the first date on the sheet rather than today.
                    const QString classCode = chosenClass(false);
                    if (!classCode.isEmpty())
                        Q_EMIT rollCallRequested(classCode, date);
                });
    }
    return *m_attendance;
}

QString ConsultationPanel::chosenClass(bool classes) const
{
    // The row the clerk chose in the grid, wherever the table's current row went since.
    const Lists &lists = classes ? m_classes : m_presence;
    if (!lists.result->isVisibleTo(this))
        return {};
    const QModelIndex chosen = lists.grid->currentIndex();
    // With no current index, the first row is used.
    const int row = chosen.isValid() ? chosen.row() : 0;
    const Table &table = classes ? m_classView->table() : m_db[tables::PlanningCours];
    if (row < 0 || row >= table.RecordCount())
        return {};
    const QStringView field = classes ? fields::Classes::Classe : P::CodeBadge;
    // Surrounding spaces are trimmed from the code; an empty result means no roll call.
    return table.valueAt(row, table.fieldIndex(field)).toString().trimmed();
}

void ConsultationPanel::OpenAttendanceSheetDialog()
{
    const std::optional<CourseType> type = typeOf(m_presence);
    // The sheet needs a type and a visible presence result with rows; otherwise the menu item does
    // nothing.
    if (!type || !presenceShown())
        return;
    attendanceDialog().OpenAttendanceSheetDialog(*type);
}

bool ConsultationPanel::eventFilter(QObject *watched, QEvent *event)
{
    // Coming back from its own pop-up or from another window is not a new visit of the list.
    if (watched == m_presence.group && event->type() == QEvent::FocusIn) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // A pop-up closing or the window being re-activated also gives focus back to the list;
        // neither refills it, so a group just chosen from the pop-up is not lost.
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            FillGroupList();
    }
    if (event->type() == QEvent::KeyPress
        && (watched == m_presence.type || watched == m_presence.level
            || watched == m_presence.subject)) {
        if (inputrules::isEnter(event)) {
            focusNextChild();
            // The Enter key is consumed here, so the list itself never acts on it and focus moves
            // to the next field.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tavelo
