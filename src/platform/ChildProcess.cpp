#include "platform/ChildProcess.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QProcess>
#include <QTimer>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

#include <dirent.h>
#include <fcntl.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace ChildProcess {

namespace {

// How long a process that was sent SIGKILL is waited for before it is given
// up on (one stuck in the kernel, on a hung network file system).
constexpr int ResistingKillMs = 3000;
// How often an ending group is looked at.
constexpr int PollMs = 20;

// State and process group of the process, read from /proc/<pid>/stat;
// false when it cannot be read (the process is gone).
bool readStat(const char *pid, char *state, long *group)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%s/stat", pid);
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char text[512];
    const ssize_t size = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (size <= 0)
        return false;
    text[size] = '\0';
    // "pid (name) state ppid pgrp ...": the name may hold spaces and ")".
    const char *end = std::strrchr(text, ')');
    if (!end)
        return false;
    char *next = nullptr;
    const char *fields = end + 1;
    while (*fields == ' ')
        ++fields;
    *state = *fields;
    std::strtol(fields + 1, &next, 10); // ppid
    *group = std::strtol(next, &next, 10);
    return true;
}

bool running(char state)
{
    // Z: exited, not yet reaped; X: being reaped.
    return state != 'Z' && state != 'X' && state != '\0';
}

// Whether a process of the group runs, as /proc tells.
bool groupRuns(qint64 id)
{
    char state = '\0';
    long group = 0;
    // Most often the first process is still there: no need to look further.
    const QByteArray leader = QByteArray::number(id);
    if (readStat(leader.constData(), &state, &group) && group == id && running(state))
        return true;
    DIR *proc = ::opendir("/proc");
    if (!proc)
        return true; // cannot tell: the signal found someone
    bool found = false;
    while (const dirent *entry = ::readdir(proc)) {
        if (entry->d_name[0] < '1' || entry->d_name[0] > '9')
            continue;
        if (readStat(entry->d_name, &state, &group) && group == id && running(state)) {
            found = true;
            break;
        }
    }
    ::closedir(proc);
    return found;
}

int remainingMs(const QDeadlineTimer &deadline)
{
    return int(qMax<qint64>(0, deadline.remainingTime()));
}

} // namespace

void endWithParentInOwnGroup(QProcess &process)
{
    const pid_t parent = ::getpid();
    process.setChildProcessModifier([parent] {
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(127); // the parent went before the request took hold
    });
}

Group Group::of(QProcess &process)
{
    Group group;
    const qint64 pid = process.processId();
    if (pid <= 0)
        return group;
    // The child asks for its group itself before it runs the program; asking
    // here as well leaves no moment in which a signal to the group misses it.
    // Once the program runs, this fails (the child has its group by then).
    ::setpgid(pid_t(pid), pid_t(pid));
    group.m_id = pid;
    return group;
}

bool Group::signal(int signalNumber) const
{
    return !isNull() && ::kill(-pid_t(m_id), signalNumber) == 0;
}

bool Group::hasMembers() const
{
    if (isNull())
        return false;
    // Nothing there at all: the usual answer, and a cheap one.
    if (::kill(-pid_t(m_id), 0) != 0 && errno == ESRCH)
        return false;
    return groupRuns(m_id);
}

bool Group::waitUntilEmpty(int msecs) const
{
    const QDeadlineTimer deadline(msecs);
    int pause = 1;
    while (hasMembers()) {
        if (deadline.hasExpired())
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(qMin(pause, qMax(1, remainingMs(deadline)))));
        pause = qMin(pause * 2, PollMs);
    }
    return true;
}

void terminate(QProcess &process, const Group &group)
{
    if (!group.signal(SIGTERM) && process.state() != QProcess::NotRunning)
        process.terminate();
}

void kill(QProcess &process, const Group &group)
{
    const bool childRuns = process.state() != QProcess::NotRunning;
    if (childRuns || group.hasMembers())
        group.signal(SIGKILL);
    if (childRuns)
        process.kill();
}

void terminateAndWait(QProcess &process, const Group &group, int msecs)
{
    if (process.state() == QProcess::NotRunning && !group.hasMembers())
        return;
    terminate(process, group);
    const QDeadlineTimer deadline(msecs);
    if (process.state() != QProcess::NotRunning)
        process.waitForFinished(remainingMs(deadline));
    group.waitUntilEmpty(remainingMs(deadline));
    if (process.state() != QProcess::NotRunning || group.hasMembers())
        killAndWait(process, group);
}

void killAndWait(QProcess &process, const Group &group)
{
    kill(process, group);
    if (process.state() != QProcess::NotRunning)
        process.waitForFinished(ResistingKillMs);
    group.waitUntilEmpty(ResistingKillMs);
}

void endRemaining(const Group &group, int killTimeout, QObject *context, std::function<void()> done)
{
    struct Ending
    {
        QElapsedTimer clock;
        qint64 killedAt = -1;
    };
    auto ending = std::make_shared<Ending>();
    ending->clock.start();
    group.signal(SIGTERM);
    auto *timer = new QTimer(context);
    timer->setInterval(PollMs);
    QObject::connect(timer, &QTimer::timeout, timer, [group, killTimeout, context, done, ending, timer] {
        if (group.hasMembers()) {
            const qint64 now = ending->clock.elapsed();
            if (ending->killedAt < 0 && now >= killTimeout) {
                group.signal(SIGKILL);
                ending->killedAt = now;
            }
            if (ending->killedAt < 0 || now - ending->killedAt < ResistingKillMs)
                return;
        }
        timer->stop();
        timer->deleteLater();
        // From the event loop, never from inside this timer's own call.
        QMetaObject::invokeMethod(context, done, Qt::QueuedConnection);
    });
    timer->start();
}

} // namespace ChildProcess
