/*
 * A wrapped red-on-pink label, hidden from the start, that setNotice shows with its text or hides
 * when the text is empty.
 */
#include "gui/widgets/homenotice.h"

namespace tavelo {

HomeNotice::HomeNotice(QWidget *parent)
    : QLabel(parent)
{
    setObjectName(QStringLiteral("backupNotice"));
    setAccessibleName(QStringLiteral("Avis des sauvegardes"));
    setWordWrap(true);
    setStyleSheet(QStringLiteral(
        "color: #b3261e; background: #fdecea; border: 1px solid #e8a29b; padding: 6px;"));
    hide();
}

void HomeNotice::setNotice(const QString &text)
{
    setText(text);
    setVisible(!text.isEmpty());
}

} // namespace tavelo
