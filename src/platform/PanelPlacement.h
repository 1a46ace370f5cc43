#pragma once

#include <QList>
#include <QPointer>
#include <QRect>
#include <QWidget>

// Places tool panels the first time they are shown: in a column to the right
// of the windows they belong beside, top-aligned with the first of them, one
// under the other in the order they were registered, kept on screen. A panel
// the user has moved keeps its place.
class PanelPlacement : public QObject
{
    Q_OBJECT

public:
    // anchors: the windows the panels go beside (the rightmost visible one counts).
    explicit PanelPlacement(QList<QWidget *> anchors, QObject *parent = nullptr);

    void addPanel(QWidget *panel);

    // Where a panel of the given frame size goes in slot `slot`, beside the
    // anchors' frames, within the available screen area.
    static QPoint placement(const QList<QRect> &anchorFrames, const QList<QRect> &placedAbove, const QSize &size,
                            const QRect &available);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<QPointer<QWidget>> m_anchors;
    QList<QPointer<QWidget>> m_panels;
    QList<QPointer<QWidget>> m_placed;
};
