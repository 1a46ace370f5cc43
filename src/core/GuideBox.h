#pragma once

#include "platform/DraggingInfo.h"
#include "platform/GradientView.h"

#include <QPixmap>
#include <QVariantMap>

// The drop guide's states.
enum GuideBoxState : qint32 {
    GuideBoxStateAccepted = 0, // the dragged file will be accepted
    GuideBoxStateRefused = 1,  // it will not
    GuideBoxStateIdle = 2,     // no drag over the guide
};

// The notification a guide posts when a drop is performed on it, and the key
// of the drag in its user information.
inline const QString VideoDropped = QStringLiteral("videoDropped");
inline const QString GuideBoxDraggingInfoKey = QStringLiteral("guideBoxDraggingInfo");

// The drop guide: the box over the preview that invites the user to drag
// videos onto it, shows while a drag passes whether its first file will be
// accepted, and hands a drop on to whoever listens to videoDropped.
//
// Its coordinates are unflipped (y upward), so the box's "top" settings lie
// along its lower edge on screen.
class GuideBox : public GradientView
{
    Q_OBJECT

public:
    explicit GuideBox(QWidget *parent = nullptr);

    // The set-up that MainInterface calls once it has placed the guide over
    // the preview: its theme, and accepting drops.
    void awakeFromNib();

    bool isFlipped() const override { return false; }

    qint32 currentState() const { return m_currentState; }
    quint64 dragOperation() const { return m_dragOperation; }

    // The drag destination (also called by the drag events).
    quint64 draggingEntered(const DraggingInfo &sender);
    quint64 draggingUpdated(const DraggingInfo &sender);
    void draggingExited(const DraggingInfo &sender);
    bool performDragOperation(const DraggingInfo &sender);

    // Draws the guide for a redraw of r (widget coordinates); draws nothing
    // unless r is the whole guide.
    void drawRect(QPainter &painter, const QRect &r);

    static QString promptText();
    static QString refusalText();

Q_SIGNALS:
    // "videoDropped": object is the guide, userInfo holds the drag (a
    // DraggingInfo) under "guideBoxDraggingInfo".
    void videoDropped(QObject *object, const QVariantMap &userInfo);

protected:
    void paintEvent(QPaintEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    qint32 m_currentState = GuideBoxStateIdle;
    quint64 m_dragOperation = DraggingInfo::OperationNone;
    // The last full drawing: a partial redraw shows it unchanged.
    QPixmap m_lastDrawing;
};
