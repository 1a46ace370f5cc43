#pragma once

#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <functional>

#include <unistd.h>

// Ends the process once the window has painted itself for the first time:
// what the start-up programs measure is the whole process up to that point,
// not the tearing down after it. beforeExit cleans up what must not be left.
inline void exitAfterFirstPaint(QWidget *window, std::function<void()> beforeExit = {})
{
    class Watcher : public QObject
    {
    public:
        Watcher(QWidget *window, std::function<void()> beforeExit)
            : QObject(window)
            , m_beforeExit(std::move(beforeExit))
        {
        }
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::Paint && !m_seen) {
                m_seen = true;
                QTimer::singleShot(0, [cleanUp = m_beforeExit] {
                    if (cleanUp)
                        cleanUp();
                    ::_exit(0);
                });
            }
            return QObject::eventFilter(watched, event);
        }

    private:
        std::function<void()> m_beforeExit;
        bool m_seen = false;
    };
    window->installEventFilter(new Watcher(window, std::move(beforeExit)));
}
