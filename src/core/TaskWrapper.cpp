#include "core/TaskWrapper.h"

#include "core/TaskWrapperController.h"
#include "platform/ChildProcess.h"

#include <QMetaObject>
#include <QTimer>

TaskWrapper::TaskWrapper(TaskWrapperController *controller, const QStringList &arguments, QObject *parent)
    : QObject(parent)
    , m_controller(controller)
    , m_arguments(arguments)
{
}

TaskWrapper::~TaskWrapper()
{
    m_controller = nullptr;
    if (m_task) {
        m_task->disconnect(this);
        ChildProcess::killAndWait(*m_task, m_group);
    }
}

bool TaskWrapper::isRunning() const
{
    return m_task && m_task->state() != QProcess::NotRunning;
}

void TaskWrapper::startProcess()
{
    if (m_started)
        return;
    m_started = true;
    if (m_controller)
        m_controller->processStarted();

    m_task = new QProcess(this);
    m_task->setProcessChannelMode(QProcess::MergedChannels);
    m_task->setStandardInputFile(QProcess::nullDevice());
    // The child never outlives this program, however it ends.
    ChildProcess::endWithParentInOwnGroup(*m_task);
    connect(m_task, &QProcess::readyReadStandardOutput, this, &TaskWrapper::getData);
    connect(m_task, &QProcess::finished, this, &TaskWrapper::taskTerminated);
    connect(m_task, &QProcess::errorOccurred, this, &TaskWrapper::taskFailed);

    if (m_arguments.isEmpty() || m_arguments.constFirst().isEmpty()) {
        m_failedToStart = true;
        m_errorString = tr("No program to run.");
        QMetaObject::invokeMethod(this, [this] { stopProcess(); }, Qt::QueuedConnection);
        return;
    }
    m_task->start(m_arguments.constFirst(), m_arguments.mid(1));
    m_group = ChildProcess::Group::of(*m_task);
}

void TaskWrapper::getData()
{
    if (!m_task)
        return;
    const QByteArray bytes = m_task->readAll();
    if (!bytes.isEmpty() && m_controller)
        deliver(bytes);
}

void TaskWrapper::deliver(const QByteArray &bytes)
{
    const QString text = m_decoder.decode(bytes);
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size() && m_controller; ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        m_controller->appendOutput(text.mid(start, i + 1 - start));
        start = i + 1;
    }
    if (start < text.size() && m_controller)
        m_controller->appendOutput(text.mid(start));
}

void TaskWrapper::taskTerminated(int exitCode, QProcess::ExitStatus status)
{
    m_exitCode = exitCode;
    m_exitStatus = status;
    if (status == QProcess::CrashExit && m_errorString.isEmpty())
        m_errorString = m_task->errorString();
    // What the child started may still run (the real ffmpeg under a wrapper
    // killed first): the end is reported once that is gone too, so that no
    // one writes the output any more.
    if (m_group.hasMembers()) {
        ChildProcess::endRemaining(m_group, m_killTimeout, this, [this] { stopProcess(); });
        return;
    }
    stopProcess();
}

void TaskWrapper::taskFailed(QProcess::ProcessError error)
{
    if (error != QProcess::FailedToStart)
        return; // a crash is followed by finished()
    m_failedToStart = true;
    m_errorString = m_task->errorString();
    // Never report the end from inside startProcess.
    QMetaObject::invokeMethod(this, [this] { stopProcess(); }, Qt::QueuedConnection);
}

void TaskWrapper::stopProcess()
{
    if (m_exited)
        return;
    // Hand over what the child wrote last (often its error message) first.
    if (m_controller && !m_failedToStart)
        getData();
    removeObservers();
    m_exited = true;
    // A group that is gone for good is forgotten: its number may be taken by
    // another group later.
    if (!isRunning() && !m_group.hasMembers())
        m_group = ChildProcess::Group();
    if (m_killTimer)
        m_killTimer->stop();
    TaskWrapperController *controller = m_controller;
    m_controller = nullptr;
    if (controller && !m_finishReported) {
        m_finishReported = true;
        controller->processFinished();
    }
    Q_EMIT exited();
}

void TaskWrapper::removeObservers()
{
    if (m_task)
        m_task->disconnect(this);
}

void TaskWrapper::cancelProcess()
{
    m_controller = nullptr;
    if (m_exited)
        return;
    if (m_task)
        disconnect(m_task, &QProcess::readyReadStandardOutput, this, &TaskWrapper::getData);
    if (!isRunning()) {
        // Never started, or its start failure is still on its way, or what
        // it started is being ended: exited() follows from the event loop.
        if (!m_started || !m_task)
            QMetaObject::invokeMethod(this, [this] { stopProcess(); }, Qt::QueuedConnection);
        return;
    }
    // The whole group: a wrapper's child as well as the wrapper.
    ChildProcess::terminate(*m_task, m_group);
    if (!m_killTimer) {
        m_killTimer = new QTimer(this);
        m_killTimer->setSingleShot(true);
        // Does not wait: the end is reported once QProcess has seen the
        // child go and nothing of its group runs any more.
        connect(m_killTimer, &QTimer::timeout, this, [this] { ChildProcess::kill(*m_task, m_group); });
    }
    m_killTimer->start(m_killTimeout);
}

void TaskWrapper::terminateAndWait(int msecs)
{
    m_controller = nullptr;
    if (m_task)
        ChildProcess::terminateAndWait(*m_task, m_group, msecs);
}
