#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

class QDialog;
class QWidget;

namespace tavelo {

// The caption of the program's messages. Not the application's display name, which the window
// system would append to every window title and so cut the titles of the dialogs.
inline const QString ApplicationTitle = QStringLiteral("Tavelo Kerbani Company");

// Every message box, modal window and file chooser of the program goes through here, so that a
// test can answer them instead of blocking. Message boxes carry the application's title.
namespace Messages {

QMessageBox::StandardButton critical(QWidget *parent, const QString &text);
QMessageBox::StandardButton warning(QWidget *parent, const QString &text);
QMessageBox::StandardButton information(QWidget *parent, const QString &text);
QMessageBox::StandardButton
question(QWidget *parent, const QString &text,
         QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No,
         QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

// Runs a modal window and returns its result code.
int exec(QDialog &dialog);

QString openFileName(QWidget *parent, const QString &caption, const QString &folder,
                     const QString &filter);
QString saveFileName(QWidget *parent, const QString &caption, const QString &folder,
                     const QString &filter);
// A folder that exists; a script answers it with its next file name.
QString existingFolder(QWidget *parent, const QString &caption, const QString &folder);

} // namespace Messages

struct ShownMessage
{
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title;
    QString text;
};

// While one exists, nothing is shown: each message box is recorded and answered with the next
// queued button (else its default one), each modal window is handed to the next queued step
// (else rejected), each file chooser returns the next queued name (else none, as a cancel).
class MessageScript
{
public:
    using DialogStep = std::function<int(QDialog &)>;

    MessageScript();
    ~MessageScript();
    Q_DISABLE_COPY_MOVE(MessageScript)

    void answer(QMessageBox::StandardButton button) { m_buttons.push_back(button); }
    void answerDialog(DialogStep step) { m_dialogSteps.push_back(std::move(step)); }
    void answerFileName(const QString &path) { m_fileNames.push_back(path); }

    const std::vector<ShownMessage> &messages() const { return m_messages; }
    QStringList texts() const;
    // The objectName of each modal window opened, in order.
    const QStringList &dialogs() const { return m_dialogs; }

private:
    friend struct MessageScriptAccess;

    std::deque<QMessageBox::StandardButton> m_buttons;
    std::deque<DialogStep> m_dialogSteps;
    std::deque<QString> m_fileNames;
    std::vector<ShownMessage> m_messages;
    QStringList m_dialogs;
};

} // namespace tavelo
