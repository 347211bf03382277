/*
 * Installs the debtor screens into the workspace. The panel goes into the Debtors work panel. Its
 * navigation item opens it only for full rights and otherwise hides all panels, and each session
 * opening enables the item according to the rights. A "Relevé de compte" entry is also added to
 * the student list's row menu; it opens the statement window of the student chosen in that grid.
 */
#include "gui/debts/debtsinstall.h"

#include "gui/debts/debtorspanel.h"
#include "gui/debts/statementwindow.h"
#include "gui/frame/navigationbar.h"
#include "gui/frame/workpanel.h"
#include "gui/frame/workspace.h"
#include "gui/session/session.h"
#include "gui/students/studentlistpanel.h"
#include "gui/widgets/chosenrow.h"

#include <QAction>
#include <QMenu>
#include <QTableView>
#include <QVBoxLayout>

namespace tavelo {

void installDebtScreens(const Services &services)
{
    Workspace &workspace = services.workspace;
    WorkPanel *panel = workspace.panel(PanelId::Debtors);
    // Without the Debtors work panel nothing is installed, not even the menu entry.
    if (!panel)
        return;
    auto *layout = new QVBoxLayout(panel->body());
    layout->setContentsMargins(8, 8, 8, 8);
    auto *debtors = new DebtorsPanel(services.db, panel->body());
    layout->addWidget(debtors);
    const QString item = panelNavigationItem(PanelId::Debtors);
    Session &session = services.session;
    workspace.setNavigationAction(item, [debtors, &session, &workspace] {
        // Rights are checked on every click as well, not only when the item is enabled at session
        // opening.
        if (session.rightsLevel() != RightsLevel::Full) {
            workspace.hideAllPanels();
            return;
        }
        debtors->OpenDebtors();
    });
    NavigationBar &navigation = workspace.navigation();
    QObject::connect(&session, &Session::opened, debtors, [&navigation, &session, item] {
        navigation.setItemEnabled(item, session.rightsLevel() == RightsLevel::Full);
    });

    // The statement of the student the clerk chose in the student list, from its row menu.
    auto *students = workspace.window().findChild<StudentListPanel *>();
    auto *grid
        = students ? students->findChild<QTableView *>(QStringLiteral("studentGrid")) : nullptr;
    // Without the student list or its grid, the panel stays installed but gets no menu entry.
    if (!grid)
        return;
    QMenu *menu = students->studentMenu();
    // Before the deletion, which stays last.
    auto *statement = new QAction(QStringLiteral("Relevé de compte . . ."), menu);
    const QList<QAction *> entries = menu->actions();
    // Inserted before the current last action, which stays last. In an empty menu, insertAction
    // with nullptr appends the entry.
    menu->insertAction(entries.isEmpty() ? nullptr : entries.last(), statement);
    statement->setObjectName(QStringLiteral("studentStatementAction"));
    // The enabled state is worked out each time the menu opens, from the rights and from whether
    // the grid has a chosen row.
    QObject::connect(menu, &QMenu::aboutToShow, statement, [statement, grid, &session] {
        statement->setEnabled(session.rightsLevel() == RightsLevel::Full && chosenKey(grid) > 0);
    });
    QObject::connect(statement, &QAction::triggered, debtors, [debtors, grid, &session] {
        // Rights and the chosen row are checked again when the entry is triggered.
        const qint64 student = chosenKey(grid);
        if (session.rightsLevel() == RightsLevel::Full && student > 0)
            debtors->statementWindow().OpenStatement(student);
    });
}

} // namespace tavelo
