#pragma once

#include "platform/ChildProcess.h"

#include <QObject>
#include <QProcess>
#include <QStringDecoder>
#include <QStringList>

class QTimer;
class TaskWrapperController;

// Runs one external program with its standard output and error joined on
// one pipe and standard input from the null device, and reports to its
// controller: processStarted, each piece of output, then exactly one
// processFinished (also when the program cannot be started), unless
// cancelProcess came first.
//
// The program runs in a process group of its own, with whatever it starts (a
// wrapper script's ffmpeg): cancelling and terminating end the whole group,
// and the end is reported only once nothing of the group runs any more. What
// is left when the program itself exits is terminated (killed after
// killTimeout()) before the end is reported.
//
// Output is handed over as ffmpeg writes it: every read is cut after each
// "\r" or "\n", so each progress line (ended by "\r" on a pipe) arrives on its
// own; a line cut between two reads arrives as two pieces. UTF-8 sequences cut
// between reads are joined before decoding.
class TaskWrapper : public QObject
{
    Q_OBJECT

public:
    // arguments[0] is the executable, the rest its arguments; no shell is involved.
    TaskWrapper(TaskWrapperController *controller, const QStringList &arguments, QObject *parent = nullptr);
    ~TaskWrapper() override;

    // Starts the child. Called once.
    void startProcess();
    // Stops reporting, asks the child and its group to terminate and forgets
    // the controller; what has not exited after killTimeout() is killed.
    // exited() is emitted once they are gone. Does not wait.
    void cancelProcess();
    // Terminates the child and its group and waits for them (killing them
    // after msecs); for quitting.
    void terminateAndWait(int msecs);

    const QStringList &arguments() const { return m_arguments; }
    bool isRunning() const;
    bool hasExited() const { return m_exited; }

    // The outcome, valid once processFinished was reported.
    bool failedToStart() const { return m_failedToStart; }
    QProcess::ExitStatus exitStatus() const { return m_exitStatus; }
    int exitCode() const { return m_exitCode; }
    bool succeeded() const { return !m_failedToStart && m_exitStatus == QProcess::NormalExit && m_exitCode == 0; }
    // The platform's description of a start failure or crash.
    QString errorString() const { return m_errorString; }

    int killTimeout() const { return m_killTimeout; }
    void setKillTimeout(int msecs) { m_killTimeout = msecs; }

Q_SIGNALS:
    // The child and its group are gone (ended, killed, or never started).
    // Emitted after processFinished when there is one.
    void exited();

private:
    void getData();
    void taskTerminated(int exitCode, QProcess::ExitStatus status);
    void taskFailed(QProcess::ProcessError error);
    void stopProcess();
    void removeObservers();
    void deliver(const QByteArray &bytes);

    QProcess *m_task = nullptr;
    // The child's process group: the child and whatever it started.
    ChildProcess::Group m_group;
    TaskWrapperController *m_controller = nullptr;
    QStringList m_arguments;
    QStringDecoder m_decoder{QStringDecoder::Utf8};
    QTimer *m_killTimer = nullptr;
    int m_killTimeout = 3000;
    bool m_started = false;
    bool m_finishReported = false;
    bool m_exited = false;
    bool m_failedToStart = false;
    QProcess::ExitStatus m_exitStatus = QProcess::NormalExit;
    int m_exitCode = 0;
    QString m_errorString;
};
