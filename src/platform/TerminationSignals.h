#pragma once

#include <QObject>

class QSocketNotifier;

// SIGTERM, SIGINT and SIGHUP as a Qt signal from the event loop, so that the
// program can end the way it does when the user quits. The handler itself only
// writes the signal's number into a socket pair; everything else happens in
// the event loop.
class TerminationSignals : public QObject
{
    Q_OBJECT

public:
    // Catches the three signals from now on, except those the program was
    // started ignoring; one object per process (null when they cannot be
    // caught, or are already).
    static TerminationSignals *install(QObject *parent = nullptr);
    ~TerminationSignals() override;

    // The exit status of a program ended by the signal: 128 plus its number.
    static int exitStatusFor(int signalNumber) { return 128 + signalNumber; }

Q_SIGNALS:
    void received(int signalNumber);

private:
    explicit TerminationSignals(int readEnd, QObject *parent);
    void readSignals();

    int m_readEnd = -1;
    QSocketNotifier *m_notifier = nullptr;
};
