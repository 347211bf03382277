#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class PrintSettingsWindow;
}

namespace tavelo {

class Database;

// "Paramètres d'impression": the header and footer lines every report prints and the school's
// logo.
class PrintSettingsWindow final : public QDialog
{
    Q_OBJECT

public:
    explicit PrintSettingsWindow(Database &db, QWidget *parent = nullptr);
    ~PrintSettingsWindow() override;
    Q_DISABLE_COPY_MOVE(PrintSettingsWindow)

    // Fills the two boxes from the settings row and shows the screen modally.
    void OpenPrintSettings();
    // Loads the lines without showing the screen (for the tests: OpenPrintSettings runs modally).
    void loadPrintSettings();

    void UpdatePrintSettingsButtons();
    void ChooseLogo();
    void storeChosenLogo(const QString &path);
    void RemoveLogo();
    void SavePrintSettings();
    void ClosePrintSettings();

    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showLogo();

    Database &m_db;
    std::unique_ptr<Ui::PrintSettingsWindow> m_ui;
};

} // namespace tavelo
