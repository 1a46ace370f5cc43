#pragma once

#include <QCoreApplication>
#include <QObject>
#include <QPoint>
#include <QString>

#include <memory>

class QWidget;

// The one callout of a callout class T for the whole application: made when
// first needed, dropped on release() and when the application quits (its
// window must go before the application does).
template <class T>
class SharedToolTip
{
public:
    // Makes the callout if there is none, then shows text at point (in the
    // coordinates of view's window).
    static void setString(const QString &text, const QPoint &point, QWidget *view)
    {
        std::unique_ptr<T> &callout = instance();
        if (!callout) {
            callout = std::make_unique<T>();
            static const bool releasedAtQuit =
                bool(QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { release(); }));
            Q_UNUSED(releasedAtQuit);
        }
        callout->setStringAtPoint(text, point, view);
    }

    static void release() { instance().reset(); }

    // The callout, or null.
    static T *get() { return instance().get(); }

private:
    static std::unique_ptr<T> &instance()
    {
        static std::unique_ptr<T> callout;
        return callout;
    }
};
