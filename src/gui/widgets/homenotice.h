#pragma once

#include <QLabel>

namespace tavelo {

// The line above the home summary's figures for what the clerk must see to (the backups' second
// place missing or behind). The summary holds it; a subsystem finds it on the main window.
class HomeNotice final : public QLabel
{
    Q_OBJECT

public:
    explicit HomeNotice(QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(HomeNotice)

    // Empty hides the line.
    void setNotice(const QString &text);
};

} // namespace tavelo
