/*
 * A frameless confirmation dialog showing the teacher registration icon at 56 by 56 pixels,
 * centred when built, closed by accepting through OK.
 */
#include "gui/teachers/savedteacherwindow.h"

#include "gui/widgets/icons.h"
#include "gui/widgets/placement.h"
#include "ui_savedteacherwindow.h"

namespace tavelo {

SavedTeacherWindow::SavedTeacherWindow(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , m_ui(std::make_unique<Ui::SavedTeacherWindow>())
{
    m_ui->setupUi(this);
    m_ui->pictureLabel->setPixmap(appIcon("teacher-registration").pixmap(QSize(56, 56)));
    connect(m_ui->okButton, &QPushButton::clicked, this, &QDialog::accept);
    centreOnDesktop(*this);
}

SavedTeacherWindow::~SavedTeacherWindow() = default;

} // namespace tavelo
