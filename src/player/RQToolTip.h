#pragma once

#include <QColor>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QString>

class CalloutWindow;
class QLabel;
class QWidget;

// A light value callout that floats just above the mouse while a slider is
// dragged. The class keeps one callout for the whole application, made when
// first needed and dropped when the drag ends.
class RQToolTip
{
public:
    RQToolTip();
    virtual ~RQToolTip();
    RQToolTip(const RQToolTip &) = delete;
    RQToolTip &operator=(const RQToolTip &) = delete;

    // Makes the class's callout if there is none, then shows text at point
    // (in the coordinates of view's window).
    static void setString(const QString &text, const QPoint &point, QWidget *view);
    // Drops the class's callout, which leaves the screen; nothing without one.
    static void releaseClass();
    // The class's callout, or null.
    static RQToolTip *sharedToolTip();

    // Sets the text and puts the callout's top-left corner at the class's
    // offset from point (in the coordinates of view's window), in front,
    // without taking the focus.
    void setStringAtPoint(const QString &text, const QPoint &point, QWidget *view);

    QPointer<CalloutWindow> window; // owned
    QLabel *textField = nullptr;    // owned by the window

protected:
    struct Appearance
    {
        QSize labelSize;
        QColor textColor;
        QColor bodyColor;
        QColor borderColor;
        // From the point to the callout's top-left corner.
        QPoint offset;
    };
    static Appearance lightAppearance();
    explicit RQToolTip(const Appearance &appearance);

private:
    void build(const Appearance &appearance);
    QPoint m_offset;
};
