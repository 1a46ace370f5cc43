#pragma once

#include <QtGlobal>

#include <functional>

class QObject;
class QProcess;

namespace ChildProcess {

// Makes the process started next by this QProcess end with this program,
// however the program ends (even killed): the kernel sends the child SIGKILL
// when its parent goes. A child whose parent is already gone by the time the
// request takes hold exits at once.
//
// The child also gets a process group of its own, which holds whatever it
// starts in turn (the real ffmpeg under a wrapper script that does not exec
// it): see Group. Being in a group of its own, it does not get the terminal's
// Ctrl+C; this program's own handling of SIGINT ends it.
void endWithParent(QProcess &process);

// The process group of a child started after endWithParent: the child and
// whatever it started that did not leave the group. Its id stays known once
// the child has exited and QProcess no longer tells its id.
class Group
{
public:
    Group() = default;

    // The group of the process that this QProcess has just started; call it
    // right after start(). A null group when nothing was started.
    static Group of(QProcess &process);

    bool isNull() const { return m_id <= 0; }
    qint64 id() const { return m_id; }

    // Sends the signal to every process of the group; false when there is
    // none (or the group is null).
    bool signal(int signalNumber) const;
    // Whether a process of the group still runs. One that has exited and
    // waits to be reaped does not count: it does nothing any more.
    bool hasMembers() const;
    // Waits up to msecs for every process of the group to go; true when none
    // is left. Returns at once when there is none.
    bool waitUntilEmpty(int msecs) const;

private:
    qint64 m_id = 0;
};

// Ends the child and everything in its group, and waits for them: SIGTERM,
// then SIGKILL to whatever is left after msecs, and a few more seconds at
// most for what resists even that. QProcess has reported the child's end
// when this returns (unless it resisted). For quitting.
void terminateAndWait(QProcess &process, const Group &group, int msecs);

// The same with SIGKILL at once.
void killAndWait(QProcess &process, const Group &group);

// Ends what is left of a group whose first process has exited (a wrapper
// killed before its child, or one that left a child behind): SIGTERM, then
// SIGKILL to whatever is left after killTimeout ms. done is called from the
// event loop once nothing of the group runs any more, or, should something
// resist even SIGKILL, a few seconds after it was sent; never when context is
// gone by then. Does not wait.
void endRemaining(const Group &group, int killTimeout, QObject *context, std::function<void()> done);

} // namespace ChildProcess
