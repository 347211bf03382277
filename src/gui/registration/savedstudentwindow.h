#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class SavedStudentWindow;
}

namespace tavelo {

// "L'étudiant a été enregistré . . ." after a save, with its one button "OK".
class SavedStudentWindow final : public QDialog
{
    Q_OBJECT

public:
    explicit SavedStudentWindow(QWidget *parent = nullptr);
    ~SavedStudentWindow() override;
    Q_DISABLE_COPY_MOVE(SavedStudentWindow)

private:
    std::unique_ptr<Ui::SavedStudentWindow> m_ui;
};

} // namespace tavelo
