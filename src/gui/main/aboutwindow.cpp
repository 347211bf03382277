#include "gui/main/aboutwindow.h"

#include "core/startup/version.h"
#include "ui_aboutwindow.h"

#include <QIcon>

namespace tavelo {

AboutWindow::AboutWindow(QWidget *parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::AboutWindow>())
{
    m_ui->setupUi(this);
    // Drawn from the vector logo at the label's size, so it stays sharp on any screen scale.
    m_ui->logoLabel->setPixmap(
        QIcon(QStringLiteral(":/tavelo.svg")).pixmap(m_ui->logoLabel->maximumSize()));
    m_ui->versionLabel->setText(QStringLiteral("Version ") + programVersion());
    connect(m_ui->closeButton, &QPushButton::clicked, this, &QDialog::reject);
}

AboutWindow::~AboutWindow() = default;

} // namespace tavelo
