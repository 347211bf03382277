/*
 * Builds a framed work panel: a caption bar with a label, a stretch and a close button, stacked
 * above a body widget that takes the rest of the height. Clicking close only emits closeRequested
 * and leaves hiding or deleting the panel to the receiver.
 */
#include "gui/frame/workpanel.h"

#include "gui/widgets/icons.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavelo {

WorkPanel::WorkPanel(const QString &name, const QString &caption, QWidget *parent)
    : QFrame(parent)
{
    setObjectName(name);
    setAccessibleName(caption);
    // A dynamic property that style sheets or lookups can match as workPanel=true.
    setProperty("workPanel", true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("captionBar"));
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(14, 6, 6, 6);
    m_caption = new QLabel(caption, bar);
    m_caption->setObjectName(QStringLiteral("captionLabel"));
    m_close = new QToolButton(bar);
    m_close->setObjectName(QStringLiteral("closeButton"));
    m_close->setIcon(appIcon("close"));
    m_close->setToolTip(QStringLiteral("Fermer"));
    m_close->setAccessibleName(QStringLiteral("Fermer"));
    m_close->setAutoRaise(true);
    barLayout->addWidget(m_caption);
    barLayout->addStretch(1);
    barLayout->addWidget(m_close);
    layout->addWidget(bar);

    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("body"));
    // The stretch factor gives the body all the extra height, while the caption bar keeps its own
    // size.
    layout->addWidget(m_body, 1);
    // Signal-to-signal connection: a click is forwarded as closeRequested with nothing else done.
    connect(m_close, &QToolButton::clicked, this, &WorkPanel::closeRequested);
}

QString WorkPanel::caption() const
{
    // The label's current text, which is the constructor's caption unless something changes the
    // label later.
    return m_caption->text();
}

} // namespace tavelo
