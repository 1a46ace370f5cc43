#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QSet>
#include <QWidget>

// Places tool panels beside the windows they belong to, never on top of
// each other where the screen has room: in a column to the right of those
// windows, top-aligned with the first of them, one under the other; where
// the column is full, in the next column, to the left of the windows, or
// wherever on the screen the panel covers least of the other panels and
// windows, and then of the first window it goes beside. A panel is placed when it is first shown, and again
// when it comes back over another panel shown meanwhile, unless the user has
// moved it: then it keeps its place.
class PanelPlacement : public QObject
{
    Q_OBJECT

public:
    // anchors: the windows the panels go beside, the one they belong to first.
    explicit PanelPlacement(QList<QWidget *> anchors, QObject *parent = nullptr);

    void addPanel(QWidget *panel);

    // Where a panel of the given frame size goes, beside the anchors'
    // frames, clear of the frames of the panels shown, within the available
    // screen area.
    static QPoint placement(const QList<QRect> &anchorFrames, const QList<QRect> &panelFrames, const QSize &size,
                            const QRect &available);

    // The frame moved onto the available area where it sticks out (its top
    // left corner kept on it when it is larger).
    static QRect keptWithin(QRect frame, const QRect &available);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place(QWidget *panel);
    QList<QRect> visiblePanelFrames(const QWidget *except) const;

    QList<QPointer<QWidget>> m_anchors;
    QList<QPointer<QWidget>> m_panels;
    // Where each panel was put, as long as the user has not moved it.
    QHash<QWidget *, QPoint> m_placedAt;
    QSet<QWidget *> m_movedByUser;
};
