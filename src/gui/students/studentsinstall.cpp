#include "gui/students/studentsinstall.h"

#include "core/data/fields.h"
#include "core/students/studentdeletion.h"
#include "gui/main/mainwindow.h"
#include "gui/main/workpanel.h"
#include "gui/registration/registrationinstall.h"
#include "gui/students/studentfilewindow.h"
#include "gui/students/studentlistpanel.h"

#include <QVBoxLayout>

namespace tavelo {

void installStudentScreens(MainWindow &window)
{
    addStudentDeletions(window.deletions());
    WorkPanel *listPanel = window.panel(panels::StudentList);
    if (!listPanel)
        return;
    const auto confirm = [&window](const DeletionRequest &request) {
        return window.ConfirmDeletion(request);
    };
    auto *list = new StudentListPanel(window.database(), confirm, listPanel->body());
    auto *layout = new QVBoxLayout(listPanel->body());
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(list);
    // The file is made when first opened: it holds the student table, which may still be
    // being read behind the login.
    const auto openFile = [&window, list, confirm] {
        auto *file = window.findChild<StudentFileWindow *>(QStringLiteral("Form2"));
        if (!file) {
            file = new StudentFileWindow(window.database(), confirm, &window);
            file->setObjectName(QStringLiteral("Form2"));
            QObject::connect(file, &StudentFileWindow::closed, list,
                             &StudentListPanel::showAfterStudentFile);
        }
        file->OpenStudentFile();
    };
    list->setStudentFileOpener(openFile);
    window.setNavigationAction(QStringLiteral("itemStudentList"),
                               [list] { list->OpenStudentListPanel(); });
    // Enter in the top bar's search opens the first student found.
    window.setStudentFileOpener(openFile);
    QObject::connect(&window, &MainWindow::globalSearchChanged, list,
                     &StudentListPanel::followGlobalSearch);
    setSavedStudentView([&window, list](qint64 studentKey) {
        window.ShowPanel(panels::StudentList);
        list->showStudent(studentKey);
    });
}

} // namespace tavelo
