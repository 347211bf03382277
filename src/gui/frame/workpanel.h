#pragma once

#include <QFrame>

class QLabel;
class QToolButton;

namespace tavelo {

// A work panel of the main window: a caption bar with a close button over a body that the
// panel's own screen fills.
class WorkPanel final : public QFrame
{
    Q_OBJECT

public:
    WorkPanel(const QString &name, const QString &caption, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(WorkPanel)

    QString caption() const;
    QWidget *body() const { return m_body; }
    QToolButton *closeButton() const { return m_close; }

Q_SIGNALS:
    void closeRequested();

private:
    QLabel *m_caption;
    QToolButton *m_close;
    QWidget *m_body;
};

} // namespace tavelo
