/*
 * Attaches to an input a red label, parented to the input's window, made at the first non-empty
 * note. A NotePlacer, owned by the label, moves the label under the input whenever the input
 * moves, resizes or shows, or the window resizes. A dynamic property on the input leads later
 * calls back to the same placer and label. The note text also becomes the input's tooltip and the
 * label's accessible name.
 */
#include "gui/widgets/inputnote.h"

#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QWidget>

namespace tavelo {

namespace {

const char *const NoteProperty = "tavelo.inputNote";

// Keeps the note under its input when the window is laid out again.
class NotePlacer final : public QObject
{
public:
    // As a child of the note, the placer is deleted with it; it filters both the input and the
    // note's parent.
    NotePlacer(QWidget *input, QLabel *note)
        : QObject(note)
        , m_input(input)
        , m_note(note)
    {
        input->installEventFilter(this);
        // The input moves with the boxes around it when the window changes size.
        note->parentWidget()->installEventFilter(this);
    }

    void place()
    {
        // The input is held by QPointer, so once it is destroyed placing stops.
        if (!m_input)
            return;
        QWidget *parent = m_note->parentWidget();
        const QPoint at = m_input->mapTo(parent, QPoint(0, m_input->height() + 1));
        // The width allowed is the larger of the input's width and the room right of the input
        // less 4 px. For example, a 120 px input at x 300 in a 500 px window gives max(120, 196) =
        // 196.
        m_note->setMaximumWidth(std::max(m_input->width(), parent->width() - at.x() - 4));
        m_note->adjustSize();
        // Kept inside the window when the input sits near its right edge.
        const int x = std::max(0, std::min(at.x(), parent->width() - m_note->width()));
        m_note->move(x, at.y());
        m_note->raise();
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_note->parentWidget()) {
            // Once the window's layout has placed the input anew.
            if (event->type() == QEvent::Resize && m_note->isVisible())
                QMetaObject::invokeMethod(this, &NotePlacer::place, Qt::QueuedConnection);
            return false;
        }
        if (watched != m_input)
            return false;
        if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
            place();
        else if (event->type() == QEvent::Show && !m_note->text().isEmpty()) {
            place();
            m_note->show();
        } else if (event->type() == QEvent::Hide)
            m_note->hide();
        return false;
    }

    QLabel *note() const { return m_note; }

private:
    QPointer<QWidget> m_input;
    QLabel *m_note;
};

NotePlacer *placerOf(const QWidget *input)
{
    // Null when the property is unset or holds some other object.
    return dynamic_cast<NotePlacer *>(input->property(NoteProperty).value<QObject *>());
}

} // namespace

void showInputNote(QWidget *input, const QString &text)
{
    NotePlacer *placer = placerOf(input);
    if (!placer) {
        // An empty text for an input with no note creates nothing.
        if (text.isEmpty())
            return;
        auto *note = new QLabel(input->window());
        note->setObjectName(input->objectName() + QStringLiteral("Note"));
        note->setWordWrap(true);
        note->setStyleSheet(QStringLiteral("QLabel { color: #b3261e; background: #fff4f2; "
                                           "border: 1px solid #e3a29b; padding: 1px 4px; }"));
        placer = new NotePlacer(input, note);
        input->setProperty(NoteProperty, QVariant::fromValue<QObject *>(placer));
    }
    QLabel *note = placer->note();
    note->setText(text);
    note->setAccessibleName(text);
    input->setToolTip(text);
    if (text.isEmpty()) {
        note->hide();
        return;
    }
    placer->place();
    // The note shows only while its input is visible.
    note->setVisible(input->isVisible());
}

QString inputNote(const QWidget *input)
{
    const NotePlacer *placer = placerOf(input);
    return placer ? placer->note()->text() : QString();
}

} // namespace tavelo
