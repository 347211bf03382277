/*
 * A dialog for taking the roll call of a class's session on a date. openSession loads the call
 * into m_call, and showLines builds one grid row per line. Every mark change writes to m_call
 * first, then repaints its row through showLine and the totals through showCounts. Marks change
 * through the buttons, the context menu, a double-click, Space to cycle, or a mark's key, which
 * marks the current row and steps down. Saving goes through attendance::saveRollCall with the
 * account callback and reloads the session; changing the date or closing asks before unsaved marks
 * are dropped.
 */
#include "gui/attendance/rollcalldialog.h"

#include "core/data/fieldvalue.h"
#include "gui/widgets/messages.h"

#include <QBrush>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tavelo {

using attendance::Mark;

namespace {

// Grid column indexes, in the header order set in the constructor.
enum Column { NameColumn, SubjectColumn, MarkColumn };

QColor toneOf(Mark mark)
{
    switch (mark) {
    case Mark::Present:
        return QColor(0xe8, 0xf5, 0xe9);
    case Mark::Absent:
        return QColor(0xfd, 0xe0, 0xdc);
    case Mark::Excused:
        return QColor(0xff, 0xf3, 0xcd);
    case Mark::Late:
        return QColor(0xe3, 0xf2, 0xfd);
    }
    // A value outside the four cases gets a default-constructed, invalid colour.
    return {};
}

Mark nextMark(Mark mark)
{
    // Indexes AllMarks by the mark's underlying value plus one, so that value must equal the
    // mark's position in AllMarks; the last mark wraps to the first.
    return attendance::AllMarks[(size_t(mark) + 1) % attendance::AllMarks.size()];
}

} // namespace

RollCallDialog::RollCallDialog(Database &db, std::function<QString()> account, QWidget *parent)
    : QDialog(parent)
    , m_db(db)
    , m_account(std::move(account))
{
    setObjectName(QStringLiteral("RollCallDialog"));
    setWindowTitle(QStringLiteral("Faire l'appel"));
    resize(720, 560);
    auto *layout = new QVBoxLayout(this);

    auto *top = new QHBoxLayout;
    m_classLabel = new QLabel(this);
    m_classLabel->setObjectName(QStringLiteral("classLabel"));
    m_classLabel->setStyleSheet(QStringLiteral("font-size: 14pt; font-weight: bold;"));
    top->addWidget(m_classLabel, 1);
    top->addWidget(new QLabel(QStringLiteral("Séance du :"), this));
    m_date = new QDateEdit(this);
    m_date->setObjectName(QStringLiteral("sessionDateEdit"));
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    top->addWidget(m_date);
    layout->addLayout(top);

    m_stateLabel = new QLabel(this);
    m_stateLabel->setObjectName(QStringLiteral("stateLabel"));
    m_stateLabel->setWordWrap(true);
    layout->addWidget(m_stateLabel);

    m_grid = new QTableWidget(0, 3, this);
    m_grid->setObjectName(QStringLiteral("rollCallGrid"));
    m_grid->setHorizontalHeaderLabels(
        {QStringLiteral("ÉTUDIANT"), QStringLiteral("MATIERE"), QStringLiteral("PRÉSENCE")});
    // Cells are never edited in place; marks change only through the handlers below and the event
    // filter.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
    m_grid->horizontalHeader()->setSectionResizeMode(SubjectColumn, QHeaderView::ResizeToContents);
    m_grid->horizontalHeader()->setSectionResizeMode(MarkColumn, QHeaderView::ResizeToContents);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // The filter sees the grid's key presses before the grid does, for the mark keys, Space and
    // Ctrl+Enter.
    m_grid->installEventFilter(this);
    layout->addWidget(m_grid, 1);

    auto *marks = new QHBoxLayout;
    for (const Mark mark : attendance::AllMarks) {
        QString text = attendance::shownText(mark);
        text[0] = text[0].toUpper();
        auto *button
            = new QPushButton(QStringLiteral("%1 (%2)").arg(text, attendance::keyOf(mark)), this);
        button->setObjectName(QStringLiteral("mark%1Button").arg(attendance::keyOf(mark)));
        button->setToolTip(QStringLiteral("Marque les étudiants choisis : %1 (touche %2)")
                               .arg(attendance::shownText(mark), attendance::keyOf(mark)));
        // The buttons take no focus, so clicking one leaves the keyboard on the grid.
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QPushButton::clicked, this, [this, mark] { markChosen(mark); });
        marks->addWidget(button);
    }
    layout->addLayout(marks);

    auto *bottom = new QHBoxLayout;
    m_counts = new QLabel(this);
    m_counts->setObjectName(QStringLiteral("countsLabel"));
    bottom->addWidget(m_counts, 1);
    m_save = new QPushButton(QStringLiteral("Enregistrer"), this);
    m_save->setObjectName(QStringLiteral("saveButton"));
    m_save->setDefault(false);
    // Neither Save nor Close is a default button, so a plain Enter does not save; Ctrl+Enter does,
    // through the filter.
    m_save->setAutoDefault(false);
    auto *close = new QPushButton(QStringLiteral("Fermer"), this);
    close->setAutoDefault(false);
    bottom->addWidget(m_save);
    bottom->addWidget(close);
    layout->addLayout(bottom);

    connect(m_save, &QPushButton::clicked, this, &RollCallDialog::saveSession);
    connect(close, &QPushButton::clicked, this, &RollCallDialog::reject);
    connect(m_date, &QDateEdit::dateChanged, this, &RollCallDialog::changeDate);
    // A double-click cycles the row's mark, as Space does.
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        if (row >= 0 && size_t(row) < m_call.lines.size()) {
            m_call.lines[size_t(row)].mark = nextMark(m_call.lines[size_t(row)].mark);
            showLine(row);
            showCounts();
        }
    });
    connect(m_grid, &QWidget::customContextMenuRequested, this, [this](QPoint at) {
        QMenu menu(this);
        for (const Mark mark : attendance::AllMarks)
            menu.addAction(attendance::shownText(mark), this, [this, mark] { markChosen(mark); });
        // The menu's actions go through markChosen, so they apply to the selected rows, or to the
        // current row when nothing is selected.
        menu.exec(m_grid->viewport()->mapToGlobal(at));
    });
}

void RollCallDialog::openSession(const QString &classCode, const QDate &date)
{
    m_call = attendance::openRollCall(m_db, classCode, date);
    m_classLabel->setText(QStringLiteral("Classe : %1").arg(classCode));
    setWindowTitle(QStringLiteral("Faire l'appel : %1").arg(classCode));
    {
        // The signals are blocked so setting the date does not reach changeDate, which would ask
        // about unsaved marks and reopen the session.
        const QSignalBlocker block(m_date);
        m_date->setDate(date);
    }
    showLines();
}

void RollCallDialog::showLines()
{
    // The rows are rebuilt from m_call each time. The grid owns the new items and deletes the ones
    // they replace.
    m_grid->setRowCount(int(m_call.lines.size()));
    for (int row = 0; row < int(m_call.lines.size()); ++row) {
        const attendance::RollCallLine &line = m_call.lines[size_t(row)];
        m_grid->setItem(row, NameColumn, new QTableWidgetItem(line.name));
        m_grid->setItem(row, SubjectColumn, new QTableWidgetItem(line.subjectName));
        // The name and subject items must exist before showLine runs, because it paints every cell
        // of the row.
        showLine(row);
    }
    if (m_call.lines.empty())
        m_stateLabel->setText(QStringLiteral("Cette classe n'a aucun étudiant inscrit."));
    else if (m_call.taken())
        m_stateLabel->setText(QStringLiteral("L'appel de cette séance est déjà fait : ses marques "
                                             "sont affichées, vos changements les corrigent."));
    else
        m_stateLabel->setText(QStringLiteral("Tous les étudiants sont présents tant que vous ne "
                                             "dites pas le contraire (P, A, E, R)."));
    showCounts();
    if (!m_call.lines.empty()) {
        // Starting on the first row lets the mark keys work at once.
        m_grid->setCurrentCell(0, NameColumn);
        m_grid->setFocus();
    }
}

void RollCallDialog::showLine(int row)
{
    const attendance::RollCallLine &line = m_call.lines[size_t(row)];
    // Only the mark cell is replaced; the other cells keep their items and take the new tone.
    auto *item = new QTableWidgetItem(attendance::shownText(line.mark));
    item->setTextAlignment(Qt::AlignCenter);
    m_grid->setItem(row, MarkColumn, item);
    const QBrush tone(toneOf(line.mark));
    for (int column = 0; column < m_grid->columnCount(); ++column) {
        if (QTableWidgetItem *cell = m_grid->item(row, column))
            cell->setBackground(tone);
    }
}

void RollCallDialog::showCounts()
{
    // Indexed by each mark's underlying value, which must stay below 4.
    std::array<int, 4> tally{};
    for (const attendance::RollCallLine &line : m_call.lines)
        ++tally[size_t(line.mark)];
    QStringList parts;
    for (const Mark mark : attendance::AllMarks)
        parts
            << QStringLiteral("%1 %2(s)").arg(tally[size_t(mark)]).arg(attendance::shownText(mark));
    m_counts->setText(parts.join(QStringLiteral(" · ")));
    m_save->setEnabled(!m_call.lines.empty() && m_call.pending() > 0);
}

void RollCallDialog::markChosen(Mark mark)
{
    QList<int> rows;
    for (const QModelIndex &index : m_grid->selectionModel()->selectedRows())
        rows << index.row();
    // With nothing selected, only the current row is marked.
    if (rows.isEmpty() && m_grid->currentRow() >= 0)
        rows << m_grid->currentRow();
    for (const int row : rows) {
        if (row >= 0 && size_t(row) < m_call.lines.size()) {
            m_call.lines[size_t(row)].mark = mark;
            showLine(row);
        }
    }
    showCounts();
}

bool RollCallDialog::saveSession()
{
    const Outcome saved
        = attendance::saveRollCall(m_db, m_call, m_account ? m_account() : QString());
    if (!saved.isDone()) {
        Messages::warning(this, saved.text());
        // A refusal reloads the session from the database, so the marks on screen are replaced by
        // the stored ones. Other failures keep the clerk's marks for another try.
        if (saved.isRefused())
            openSession(m_call.classCode, m_call.date);
        return false;
    }
    // Read before openSession, which rewrites the counts label from the reloaded marks.
    const QString counts = m_counts->text();
    openSession(m_call.classCode, m_call.date);
    m_stateLabel->setText(
        QStringLiteral("L'appel du %1 est enregistré : %2.").arg(formatDate(m_call.date), counts));
    return true;
}

void RollCallDialog::changeDate()
{
    // An unchanged date needs no reload and no question.
    if (m_date->date() == m_call.date)
        return;
    if (!keepOrDrop()) {
        // If the clerk keeps his marks, the old date is put back without re-entering this slot.
        const QSignalBlocker block(m_date);
        m_date->setDate(m_call.date);
        return;
    }
    openSession(m_call.classCode, m_date->date());
}

// Marks the clerk changed are lost only when he says so.
bool RollCallDialog::keepOrDrop()
{
    if (!m_call.changed())
        return true;
    return Messages::question(this,
                              QStringLiteral("Les marques de cette séance ne sont pas "
                                             "enregistrées. Les abandonner ?"))
        == QMessageBox::Yes;
}

// Overriding reject makes both Close and Escape go through the unsaved-marks question.
void RollCallDialog::reject()
{
    if (keepOrDrop())
        QDialog::reject();
}

bool RollCallDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const int row = m_grid->currentRow();
        // Space cycles the current row's mark, as a double-click does, and stays on the row.
        if (key->key() == Qt::Key_Space && row >= 0 && size_t(row) < m_call.lines.size()) {
            m_call.lines[size_t(row)].mark = nextMark(m_call.lines[size_t(row)].mark);
            showLine(row);
            showCounts();
            return true;
        }
        const QString text = key->text();
        // Shift is not excluded, so a shifted key is tried too. Ctrl and Alt combinations pass on
        // unhandled.
        if (text.size() == 1 && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            if (const std::optional<Mark> mark = attendance::markForKey(text.front());
                mark && row >= 0) {
                // The selection is cut to this row, because markChosen marks every selected row.
                // The cursor then steps down: three mark keys typed on row 0 mark rows 0, 1 and 2,
                // and on the last row the cursor stays put.
                m_grid->clearSelection();
                m_grid->selectRow(row);
                markChosen(*mark);
                if (row + 1 < m_grid->rowCount())
                    m_grid->setCurrentCell(row + 1, NameColumn);
                return true;
            }
        }
        // Ctrl with Return or Enter saves from the keyboard.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && key->modifiers() & Qt::ControlModifier) {
            saveSession();
            return true;
        }
    }
    // Other keys and events go on to the normal handling, so arrow navigation still works.
    return QDialog::eventFilter(watched, event);
}

} // namespace tavelo
