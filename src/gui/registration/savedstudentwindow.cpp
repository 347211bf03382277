/*
 * Builds the notice shown after a student is saved. It sets up the generated form, shows the
 * registration icon at 56 by 56 pixels, and centres the dialog on the desktop.
 */
#include "gui/registration/savedstudentwindow.h"

#include "gui/widgets/icons.h"
#include "gui/widgets/placement.h"
#include "ui_savedstudentwindow.h"

namespace tavelo {

SavedStudentWindow::SavedStudentWindow(QWidget *parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::SavedStudentWindow>())
{
    m_ui->setupUi(this);
    m_ui->pictureLabel->setPixmap(appIcon("registration").pixmap(QSize(56, 56)));
    // OK accepts, so a caller running the dialog gets Accepted back.
    connect(m_ui->okButton, &QPushButton::clicked, this, &QDialog::accept);
    centreOnDesktop(*this);
}

SavedStudentWindow::~SavedStudentWindow() = default;

} // namespace tavelo
