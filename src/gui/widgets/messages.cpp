/*
 * Routes every message box, modal window and file chooser through one place. When a MessageScript
 * exists, a file-static pointer to it replaces each real window with a recorded, queued answer;
 * otherwise Qt's own widgets run modally. MessageScriptAccess is the friend that pops the script's
 * queues, so answers are used in the order the code asks for them. show also replaces a blank text
 * with a fixed French failure message before either path.
 */
#include "messages.h"

#include <QDialog>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QTreeView>

namespace tavelo {

namespace {

// Set by MessageScript's constructor and cleared by its destructor; the constructor asserts, in
// debug builds, that no other script is active.
MessageScript *activeScript = nullptr;

// Qt's own chooser, not the desktop's: it speaks French with the program's translation, and it
// opens wide enough, in the detail view, for names, sizes and dates to read whole.
QString runFileDialog(QWidget *parent, const QString &caption, const QString &folder,
                      const QString &filter, QFileDialog::AcceptMode mode)
{
    QFileDialog dialog(parent, caption, folder, filter);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                       : QFileDialog::AnyFile);
    dialog.setViewMode(QFileDialog::Detail);
    dialog.resize(960, 540);
    // The file list is found by its object name; if the chooser has no such child, the columns
    // keep Qt's widths.
    if (auto *files = dialog.findChild<QTreeView *>(QStringLiteral("treeView"))) {
        const int widths[] = {320, 110, 150, 200}; // name, size, type, date
        for (int column = 0; column < 4; ++column)
            files->header()->resizeSection(column, widths[column]);
    }
    // A cancel and an empty selection both give an empty string, which callers read as no choice.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

} // namespace

struct MessageScriptAccess
{
    static QMessageBox::StandardButton message(MessageScript &script, QMessageBox::Icon icon,
                                               const QString &text,
                                               QMessageBox::StandardButton fallback)
    {
        // Recorded before the answer is picked, so a message with no queued button still appears
        // in messages(); its title is always ApplicationTitle.
        script.m_messages.push_back({icon, ApplicationTitle, text});
        if (script.m_buttons.empty())
            return fallback;
        const QMessageBox::StandardButton button = script.m_buttons.front();
        script.m_buttons.pop_front();
        return button;
    }

    static int dialog(MessageScript &script, QDialog &dialog)
    {
        script.m_dialogs << dialog.objectName();
        if (script.m_dialogSteps.empty())
            return QDialog::Rejected;
        // Moved out before pop_front, which destroys the front element.
        const MessageScript::DialogStep step = std::move(script.m_dialogSteps.front());
        script.m_dialogSteps.pop_front();
        // The step gets the dialog unshown, and whatever it returns stands as the dialog's result
        // code.
        return step(dialog);
    }

    static QString fileName(MessageScript &script)
    {
        if (script.m_fileNames.empty())
            return {};
        QString name = script.m_fileNames.front();
        script.m_fileNames.pop_front();
        return name;
    }
};

MessageScript::MessageScript()
{
    Q_ASSERT_X(!activeScript, "MessageScript", "one script at a time");
    activeScript = this;
}

MessageScript::~MessageScript()
{
    activeScript = nullptr;
}

QStringList MessageScript::texts() const
{
    QStringList list;
    for (const ShownMessage &m : m_messages)
        list << m.text;
    return list;
}

namespace {

QMessageBox::StandardButton show(QWidget *parent, QMessageBox::Icon icon, const QString &given,
                                 QMessageBox::StandardButtons buttons,
                                 QMessageBox::StandardButton defaultButton)
{
    // A failure that lost its words still says that something failed, never a blank box.
    QString text = given;
    if (text.trimmed().isEmpty()) {
        qWarning("A message box was asked for without a text");
        text = QStringLiteral("L'opération a échoué sans que la cause soit connue. "
                              "Rien d'autre n'a été modifié.");
    }
    if (activeScript) {
        QMessageBox::StandardButton fallback = defaultButton;
        if (fallback == QMessageBox::NoButton) {
            // Without a default, the lowest standard button: Ok or Yes come before No and Cancel.
            for (uint b = QMessageBox::FirstButton; b <= QMessageBox::LastButton; b <<= 1) {
                if (buttons.testFlag(QMessageBox::StandardButton(b))) {
                    fallback = QMessageBox::StandardButton(b);
                    break;
                }
            }
        }
        return MessageScriptAccess::message(*activeScript, icon, text, fallback);
    }
    // Without a script the real box runs modally with the program's title, and exec's result is
    // read back as the button clicked.
    QMessageBox box(icon, ApplicationTitle, text, buttons, parent);
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    return QMessageBox::StandardButton(box.exec());
}

} // namespace

namespace Messages {

QMessageBox::StandardButton critical(QWidget *parent, const QString &text)
{
    return show(parent, QMessageBox::Critical, text, QMessageBox::Ok, QMessageBox::Ok);
}

QMessageBox::StandardButton warning(QWidget *parent, const QString &text)
{
    return show(parent, QMessageBox::Warning, text, QMessageBox::Ok, QMessageBox::Ok);
}

QMessageBox::StandardButton information(QWidget *parent, const QString &text)
{
    return show(parent, QMessageBox::Information, text, QMessageBox::Ok, QMessageBox::Ok);
}

QMessageBox::StandardButton question(QWidget *parent, const QString &text,
                                     QMessageBox::StandardButtons buttons,
                                     QMessageBox::StandardButton defaultButton)
{
    return show(parent, QMessageBox::Question, text, buttons, defaultButton);
}

int exec(QDialog &dialog)
{
    // With a script the dialog is never shown: its objectName is recorded and the next queued step
    // decides the result, Rejected when none is queued.
    if (activeScript)
        return MessageScriptAccess::dialog(*activeScript, dialog);
    return dialog.exec();
}

QString openFileName(QWidget *parent, const QString &caption, const QString &folder,
                     const QString &filter)
{
    if (activeScript)
        return MessageScriptAccess::fileName(*activeScript);
    return runFileDialog(parent, caption, folder, filter, QFileDialog::AcceptOpen);
}

QString saveFileName(QWidget *parent, const QString &caption, const QString &folder,
                     const QString &filter)
{
    if (activeScript)
        return MessageScriptAccess::fileName(*activeScript);
    return runFileDialog(parent, caption, folder, filter, QFileDialog::AcceptSave);
}

QString existingFolder(QWidget *parent, const QString &caption, const QString &folder)
{
    // A folder request draws from the same queue as file names, so a test queues folders among
    // them in call order.
    if (activeScript)
        return MessageScriptAccess::fileName(*activeScript);
    // The same Qt chooser as runFileDialog, limited to folders; no column widths are set here.
    QFileDialog dialog(parent, caption, folder);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.resize(960, 540);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

} // namespace Messages

} // namespace tavelo
