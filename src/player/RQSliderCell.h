#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>

class QAbstractSlider;
class QWidget;

// Makes a slider show its value ("%.2f") in the RQToolTip callout while the
// mouse is down on it: the callout appears at the press, follows the mouse
// and goes away when the mouse goes up.
//
// Installed on the slider it is made for (and owned by it). The shown value
// is valueOffset plus the slider's value times valueScale, for sliders that
// count in hundredths, say, or in steps of a range that does not start at 0.
class RQSliderCell : public QObject
{
    Q_OBJECT

public:
    explicit RQSliderCell(QAbstractSlider *slider, double valueScale = 1.0, double valueOffset = 0.0);

    double value() const;
    static QString valueText(double value);

    // The tracking calls, made after the slider itself has handled the mouse.
    bool startTrackingAt(const QPoint &point, QWidget *controlView);
    bool continueTracking(const QPoint &lastPoint, const QPoint &currentPoint, QWidget *controlView);
    void stopTracking(const QPoint &lastPoint, const QPoint &currentPoint, QWidget *controlView, bool mouseIsUp);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showValueAt(const QPoint &point, QWidget *controlView);

    QPointer<QAbstractSlider> m_slider;
    double m_valueScale;
    double m_valueOffset;
    bool m_tracking = false;
    bool m_forwarding = false;
    QPoint m_lastPoint;
};
