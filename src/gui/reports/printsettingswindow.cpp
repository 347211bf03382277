/*
 * Edits the report header and footer text and the logo, all held in the Parametres table.
 * loadPrintSettings reads the text into two plain-text boxes, and only SavePrintSettings writes it
 * back. Logo choices and removals are stored at once through storeLogo, and showLogo redraws the
 * label from the stored bytes. The save button follows canSavePrintSettings, which is rechecked on
 * each text change and whenever a box loses focus. An event filter turns a left click on the logo
 * into ChooseLogo. Saving, the close button, Escape and closing the window all clear both boxes.
 */
#include "gui/reports/printsettingswindow.h"

#include "core/data/database.h"
#include "core/data/fields.h"
#include "core/data/schema.h"
#include "core/reports/printsettings.h"
#include "gui/widgets/messages.h"
#include "ui_printsettingswindow.h"

#include <QEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>

namespace tavelo {

PrintSettingsWindow::PrintSettingsWindow(Database &db, QWidget *parent)
    : QDialog(parent)
    , m_db(db)
    , m_ui(std::make_unique<Ui::PrintSettingsWindow>())
{
    m_ui->setupUi(this);
    setModal(true);
    // The filter watches the logo label for clicks and both boxes for focus loss; see eventFilter.
    m_ui->logoLabel->installEventFilter(this);
    m_ui->headerEdit->installEventFilter(this);
    m_ui->footerEdit->installEventFilter(this);
    connect(m_ui->headerEdit, &QPlainTextEdit::textChanged, this,
            &PrintSettingsWindow::UpdatePrintSettingsButtons);
    connect(m_ui->footerEdit, &QPlainTextEdit::textChanged, this,
            &PrintSettingsWindow::UpdatePrintSettingsButtons);
    connect(m_ui->chooseLogoButton, &QPushButton::clicked, this, &PrintSettingsWindow::ChooseLogo);
    connect(m_ui->saveButton, &QPushButton::clicked, this, &PrintSettingsWindow::SavePrintSettings);
    connect(m_ui->closeButton, &QPushButton::clicked, this,
            &PrintSettingsWindow::ClosePrintSettings);
    // Qt emits this signal only when the label's context menu policy is CustomContextMenu.
    connect(m_ui->logoLabel, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        QMenu menu(this);
        menu.setObjectName(QStringLiteral("logoMenu"));
        QAction *remove = menu.addAction(QStringLiteral("Supprimer . . ."));
        // Removal is offered only when the settings row holds logo bytes. The row is read afresh
        // each time the menu opens.
        remove->setEnabled(!m_db[tables::Parametres]
                                .findValue(Where(), fields::Parametres::LOGO)
                                .toByteArray()
                                .isEmpty());
        // exec returns null when the menu is dismissed, so only picking the entry removes the
        // logo.
        if (menu.exec(m_ui->logoLabel->mapToGlobal(at)) == remove)
            RemoveLogo();
    });
}

PrintSettingsWindow::~PrintSettingsWindow() = default;

void PrintSettingsWindow::loadPrintSettings()
{
    const PrintSettingsText text = readPrintSettingsText(m_db[tables::Parametres]);
    m_ui->headerEdit->setPlainText(text.header);
    m_ui->footerEdit->setPlainText(text.footer);
    showLogo();
    // setPlainText above emits textChanged, which may already have enabled save through
    // UpdatePrintSettingsButtons. The button is therefore disabled here, after the load, so
    // freshly loaded text cannot be saved unchanged.
    m_ui->saveButton->setEnabled(false);
    m_ui->chooseLogoButton->setEnabled(true);
    m_ui->closeButton->setEnabled(true);
    m_ui->headerEdit->setFocus(Qt::OtherFocusReason);
}

void PrintSettingsWindow::OpenPrintSettings()
{
    // The boxes are filled before the dialog runs, so it opens on the stored values.
    loadPrintSettings();
    Messages::exec(*this);
}

void PrintSettingsWindow::UpdatePrintSettingsButtons()
{
    m_ui->chooseLogoButton->setEnabled(true);
    m_ui->closeButton->setEnabled(true);
    m_ui->saveButton->setEnabled(
        canSavePrintSettings({m_ui->headerEdit->toPlainText(), m_ui->footerEdit->toPlainText()}));
}

void PrintSettingsWindow::ChooseLogo()
{
    const QString path = Messages::openFileName(
        this, QStringLiteral("Choisir un logo"), QString(),
        QStringLiteral("Images (*.jpg *.jpeg *.png *.bmp);;Images JPEG (*.jpg *.jpeg);;"
                       "Images BMP (*.bmp)"));
    // An empty path is taken as no choice: nothing is stored and the choose button is enabled
    // again.
    if (path.isEmpty()) {
        m_ui->chooseLogoButton->setEnabled(true);
        return;
    }
    storeChosenLogo(path);
}

void PrintSettingsWindow::storeChosenLogo(const QString &path)
{
    QString error;
    const QByteArray logo = loadLogoFile(path, &error);
    // A file that yields no bytes and a failed store both end in one warning, using the error text
    // the two calls leave.
    if (logo.isEmpty() || !storeLogo(m_db[tables::Parametres], logo, &error)) {
        Messages::warning(this, error);
        m_ui->chooseLogoButton->setEnabled(true);
        return;
    }
    showLogo();
    // After a stored logo the choose button stays disabled until a text change, a removal, a
    // cancelled choice or the next load enables it. A click on the logo label still reaches
    // ChooseLogo.
    m_ui->chooseLogoButton->setEnabled(false);
}

void PrintSettingsWindow::RemoveLogo()
{
    QString error;
    // Empty bytes are stored as the removal. The logo is redrawn even after a failure, so the
    // label shows whatever the row now holds.
    if (!storeLogo(m_db[tables::Parametres], {}, &error))
        Messages::warning(this, error);
    showLogo();
    m_ui->chooseLogoButton->setEnabled(true);
}

void PrintSettingsWindow::SavePrintSettings()
{
    const PrintSettingsText text{m_ui->headerEdit->toPlainText(), m_ui->footerEdit->toPlainText()};
    // The rule is checked again because this slot is public and can be called while the button
    // state is stale.
    if (!canSavePrintSettings(text))
        return;
    QString error;
    if (!savePrintSettings(m_db[tables::Parametres], text, &error)) {
        Messages::critical(this, error);
        return;
    }
    // The boxes are cleared on the way out, so the next opening shows only what loadPrintSettings
    // reads.
    m_ui->headerEdit->clear();
    m_ui->footerEdit->clear();
    accept();
}

void PrintSettingsWindow::ClosePrintSettings()
{
    m_ui->headerEdit->clear();
    m_ui->footerEdit->clear();
    // This calls the base class reject; calling this class's reject would loop back into
    // ClosePrintSettings.
    QDialog::reject();
}

void PrintSettingsWindow::reject()
{
    // Escape and closing the window both reach reject. Routing them here clears the boxes just as
    // the close button does.
    ClosePrintSettings();
}

bool PrintSettingsWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_ui->logoLabel && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        ChooseLogo();
        // Returning true consumes the release, so the label does nothing further with it.
        return true;
    }
    // Focus loss rechecks the buttons, but the event still goes on to the box's normal handling.
    if ((watched == m_ui->headerEdit || watched == m_ui->footerEdit)
        && event->type() == QEvent::FocusOut)
        UpdatePrintSettingsButtons();
    return QDialog::eventFilter(watched, event);
}

void PrintSettingsWindow::showLogo()
{
    QPixmap logo;
    const QByteArray stored
        = m_db[tables::Parametres].findValue(Where(), fields::Parametres::LOGO).toByteArray();
    // Bytes that are empty and bytes that are not a decodable image both show the text instead of
    // a picture.
    if (stored.isEmpty() || !logo.loadFromData(stored)) {
        m_ui->logoLabel->clear();
        m_ui->logoLabel->setText(QStringLiteral("Aucun logo"));
        return;
    }
    // The logo is scaled once, to the label's current size less 8 pixels each way, keeping its
    // aspect ratio.
    m_ui->logoLabel->setPixmap(logo.scaled(m_ui->logoLabel->size() - QSize(8, 8),
                                           Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

} // namespace tavelo
