/*
 * Works out where a tool panel goes and moves it there when it is shown. placement builds
 * candidate columns and rows from the frames of the anchors and the visible panels. It returns the
 * first frame that lies on the screen and overlaps nothing; failing that, it returns the
 * moved-onto-screen frame with the least weighted overlap. The event filter calls place when a
 * panel is shown. m_placedAt records where place put each panel; a later position that differs
 * marks the panel as moved by the user, and from then on the panel is left where it is.
 */
#include "platform/PanelPlacement.h"

#include <QEvent>
#include <QScreen>

#include <algorithm>
#include <limits>

namespace {

constexpr int PanelGap = 10;

// Each other frame counts separately, so a spot under two frames counts twice. The sum is kept in
// 64 bits because width times height can exceed an int.
qint64 overlapArea(const QRect &frame, const QList<QRect> &others)
{
    qint64 area = 0;
    for (const QRect &other : others) {
        const QRect common = frame.intersected(other);
        if (!common.isEmpty())
            area += qint64(common.width()) * common.height();
    }
    return area;
}

QRect boundingRect(const QList<QRect> &frames)
{
    // A null QRect united with a frame gives that frame, so the first frame sets the starting
    // bounds.
    QRect bounds;
    for (const QRect &frame : frames)
        bounds = bounds.united(frame);
    return bounds;
}

void appendOnce(QList<int> &values, int value)
{
    if (!values.contains(value))
        values.append(value);
}

} // namespace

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
    // Dropping the panel's entries when it is destroyed stops a later widget at the same address
    // from inheriting them; m_panels holds QPointers, which become null on their own.
    connect(panel, &QObject::destroyed, this, [this, panel] {
        m_placedAt.remove(panel);
        m_movedByUser.remove(panel);
    });
}

QPoint PanelPlacement::placement(const QList<QRect> &anchorFrames, const QList<QRect> &panelFrames, const QSize &size,
                                 const QRect &available)
{
    if (anchorFrames.isEmpty())
        return available.isValid() ? available.topLeft() : QPoint();
    const QRect anchors = boundingRect(anchorFrames);
    const int top = anchorFrames.first().top();

    // Columns, best first: beside the anchors on the right, beside each panel
    // further right, left of the anchors, left of each panel, then the
    // screen's edges.
    QList<int> xs{anchors.right() + 1 + PanelGap};
    QList<int> panelRights;
    QList<int> panelLefts;
    for (const QRect &frame : panelFrames) {
        panelRights << frame.right() + 1 + PanelGap;
        // A column whose right edge sits PanelGap to the left of this panel's left edge.
        panelLefts << frame.left() - PanelGap - size.width();
    }
    std::sort(panelRights.begin(), panelRights.end());
    // Nearest first in each direction: right-hand columns ascend and left-hand columns descend.
    std::sort(panelLefts.begin(), panelLefts.end(), std::greater<>());
    for (int x : std::as_const(panelRights))
        if (x > xs.first())
            appendOnce(xs, x);
    appendOnce(xs, anchors.left() - PanelGap - size.width());
    for (int x : std::as_const(panelLefts))
        appendOnce(xs, x);
    if (available.isValid()) {
        appendOnce(xs, available.right() + 1 - size.width());
        appendOnce(xs, available.left());
    }

    // Rows in each column: from the anchors' top down, under each frame in
    // the way, then up from there.
    QList<int> rows{top, anchors.bottom() + 1 + PanelGap};
    for (const QRect &frame : panelFrames)
        rows << frame.bottom() + 1 + PanelGap << frame.top();
    if (available.isValid())
        rows << available.top() << available.bottom() + 1 - size.height();
    std::sort(rows.begin(), rows.end());
    // Sorting first lets std::unique remove every duplicate row.
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    QList<int> ys;
    // Rows at or below top come first, nearest first; the reverse pass then adds the rows above
    // top, nearest first. For example, rows {50, 100, 210, 300} with top 100 give ys 100, 210,
    // 300, 50.
    for (int y : std::as_const(rows))
        if (y >= top)
            ys << y;
    for (auto y = rows.crbegin(); y != rows.crend(); ++y)
        if (*y < top)
            ys << *y;

    // The first place on the screen that covers nothing; else, pushed onto
    // the screen, the place that covers least, where covering the first
    // anchor (the window the panels belong to) weighs less than covering
    // another panel or window.
    const QList<QRect> others = panelFrames + anchorFrames.mid(1);
    const auto cost = [&](const QRect &frame) {
        // Covering other panels and windows costs four times as much as covering the first anchor:
        // 100 px² over a panel costs 400, and the same 100 px² over the main window costs 100.
        return 4 * overlapArea(frame, others) + overlapArea(frame, {anchorFrames.first()});
    };
    QPoint best;
    qint64 bestCost = std::numeric_limits<qint64>::max();
    for (int x : std::as_const(xs)) {
        for (int y : std::as_const(ys)) {
            const QRect frame(QPoint(x, y), size);
            const bool onScreen = !available.isValid() || available.contains(frame);
            const QRect kept = available.isValid() ? keptWithin(frame, available) : frame;
            const qint64 covered = cost(kept);
            // Only a frame that fits without being moved is returned at once; frames moved onto
            // the screen compete on cost alone, and the strict < keeps the first of equal cost.
            if (onScreen && covered == 0)
                return frame.topLeft();
            if (covered < bestCost) {
                bestCost = covered;
                best = kept.topLeft();
            }
        }
    }
    return best;
}

QRect PanelPlacement::keptWithin(QRect frame, const QRect &available)
{
    // Right and bottom are moved first, so the later left and top moves win for a frame larger
    // than the area. For example, a 300-wide frame in an area spanning x 0 to 199 goes to left
    // −100, then to left 0.
    frame.moveRight(std::min(frame.right(), available.right()));
    frame.moveBottom(std::min(frame.bottom(), available.bottom()));
    frame.moveLeft(std::max(frame.left(), available.left()));
    frame.moveTop(std::max(frame.top(), available.top()));
    return frame;
}

QList<QRect> PanelPlacement::visiblePanelFrames(const QWidget *except) const
{
    QList<QRect> frames;
    for (const auto &other : std::as_const(m_panels)) {
        if (other && other != except && other->isVisible())
            frames.append(other->frameGeometry());
    }
    return frames;
}

void PanelPlacement::place(QWidget *panel)
{
    QList<QRect> anchors;
    for (const auto &anchor : std::as_const(m_anchors)) {
        if (anchor && anchor->isVisible())
            anchors.append(anchor->frameGeometry());
    }
    const QScreen *screen = panel->screen();
    const QRect available = screen ? screen->availableGeometry() : QRect();
    // The panel's own frame is left out of the frames it must avoid.
    const QPoint where = placement(anchors, visiblePanelFrames(panel), panel->frameGeometry().size(), available);
    panel->move(where);
    // Stores pos(), the value eventFilter later compares against to detect a move by the user.
    m_placedAt.insert(panel, panel->pos());
}

bool PanelPlacement::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto *panel = static_cast<QWidget *>(watched);
        if (m_panels.contains(panel) && !m_movedByUser.contains(panel)) {
            const auto placed = m_placedAt.constFind(panel);
            if (placed == m_placedAt.constEnd()) {
                place(panel);
            } else if (*placed != panel->pos()) {
                m_movedByUser.insert(panel); // its place from now on
            } else if (overlapArea(panel->frameGeometry(), visiblePanelFrames(panel)) > 0) {
                // Back where it was put, but another panel shown meanwhile lies there.
                place(panel);
            }
        }
    }
    // The event is always passed on; the filter never consumes it.
    return QObject::eventFilter(watched, event);
}
