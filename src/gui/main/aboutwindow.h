#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class AboutWindow;
}

namespace tavelo {

// "À propos du produit": the program, its version, what it does and the libraries it is built on.
class AboutWindow final : public QDialog
{
    Q_OBJECT

public:
    explicit AboutWindow(QWidget *parent = nullptr);
    ~AboutWindow() override;
    Q_DISABLE_COPY_MOVE(AboutWindow)

private:
    std::unique_ptr<Ui::AboutWindow> m_ui;
};

} // namespace tavelo
