#include "platform/PanelPlacement.h"

#include <QEvent>
#include <QScreen>

#include <algorithm>

namespace {
constexpr int Gap = 10;
}

PanelPlacement::PanelPlacement(QList<QWidget *> anchors, QObject *parent)
    : QObject(parent)
{
    for (QWidget *anchor : anchors)
        m_anchors.append(anchor);
}

void PanelPlacement::addPanel(QWidget *panel)
{
    if (!panel)
        return;
    m_panels.append(panel);
    panel->installEventFilter(this);
}

QPoint PanelPlacement::placement(const QList<QRect> &anchorFrames, const QList<QRect> &placedAbove, const QSize &size,
                                 const QRect &available)
{
    if (anchorFrames.isEmpty())
        return available.isValid() ? available.topLeft() : QPoint();
    int right = anchorFrames.first().right();
    for (const QRect &frame : anchorFrames)
        right = std::max(right, frame.right());
    int top = anchorFrames.first().top();
    // Under the panels already placed in the column.
    for (const QRect &frame : placedAbove) {
        if (frame.left() > right)
            top = std::max(top, frame.bottom() + 1 + Gap);
    }
    QRect frame(QPoint(right + 1 + Gap, top), size);
    if (available.isValid()) {
        if (frame.bottom() > available.bottom())
            frame.moveTop(anchorFrames.first().top());
        frame.moveRight(std::min(frame.right(), available.right()));
        frame.moveBottom(std::min(frame.bottom(), available.bottom()));
        frame.moveLeft(std::max(frame.left(), available.left()));
        frame.moveTop(std::max(frame.top(), available.top()));
    }
    return frame.topLeft();
}

bool PanelPlacement::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto *panel = static_cast<QWidget *>(watched);
        if (m_panels.contains(panel) && !m_placed.contains(panel)) {
            m_placed.append(panel);
            QList<QRect> anchors;
            for (const auto &anchor : std::as_const(m_anchors)) {
                if (anchor && anchor->isVisible())
                    anchors.append(anchor->frameGeometry());
            }
            QList<QRect> above;
            for (const auto &other : std::as_const(m_placed)) {
                if (other && other != panel && other->isVisible())
                    above.append(other->frameGeometry());
            }
            const QScreen *screen = panel->screen();
            const QRect available = screen ? screen->availableGeometry() : QRect();
            panel->move(placement(anchors, above, panel->frameGeometry().size(), available));
        }
    }
    return QObject::eventFilter(watched, event);
}
