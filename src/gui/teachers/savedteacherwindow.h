#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class SavedTeacherWindow;
}

namespace tavelo {

// "Le professeur a été enregistré . . ." after a save: borderless, centred, one button "OK".
class SavedTeacherWindow final : public QDialog
{
    Q_OBJECT

public:
    explicit SavedTeacherWindow(QWidget *parent = nullptr);
    ~SavedTeacherWindow() override;
    Q_DISABLE_COPY_MOVE(SavedTeacherWindow)

private:
    std::unique_ptr<Ui::SavedTeacherWindow> m_ui;
};

} // namespace tavelo
