#pragma once

#include <QtGlobal>

#include <functional>

class QObject;
class QProcess;

namespace ChildProcess {

// Makes the process started next by this QProcess end with this program and
// gives it a process group of its own.
//
// The kernel sends the child SIGKILL when its parent goes, however the
// program ends (even killed); a child whose parent is already gone by the
// time the request takes hold exits at once. That signal reaches only our
// direct child, though, not what it starts in turn.
//
// The group holds whatever the child starts (the real ffmpeg under a wrapper
// script that does not exec it): see Group. When this program quits, or is
// ended by a signal it handles, it ends the whole group itself. Killed with
// SIGKILL (or crashing), it cannot: the wrapper goes with it, but the
// wrapper's own child keeps running. Being in a group of its own, the child
// does not get the terminal's Ctrl+C; this program's own handling of SIGINT
// ends it.
void endWithParentInOwnGroup(QProcess &process);

// The process group of a child started after endWithParentInOwnGroup: the
// child and whatever it started that did not leave the group. Its id stays
// known once the child has exited and QProcess no longer tells its id.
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

// Asks the child and everything in its group to end: SIGTERM to the group, or
// to the child alone when the group is gone. Does not wait.
void terminate(QProcess &process, const Group &group);

// Kills the child and everything in its group, if anything of them still
// runs: SIGKILL to the group, then to the child. Does not wait: QProcess
// reports the child's end from the event loop.
void kill(QProcess &process, const Group &group);

// Ends the child and everything in its group, and waits for them: SIGTERM,
// then SIGKILL to whatever is left after msecs, and a few more seconds at
// most for what resists even that. QProcess has reported the child's end
// when this returns (unless it resisted). For quitting.
void terminateAndWait(QProcess &process, const Group &group, int msecs);

// The same with SIGKILL at once (kill, then the wait).
void killAndWait(QProcess &process, const Group &group);

// Ends what is left of a group whose first process has exited (a wrapper
// killed before its child, or one that left a child behind): SIGTERM, then
// SIGKILL to whatever is left after killTimeout ms. done is called from the
// event loop once nothing of the group runs any more, or, should something
// resist even SIGKILL, a few seconds after it was sent; never when context is
// gone by then. Does not wait.
void endRemaining(const Group &group, int killTimeout, QObject *context, std::function<void()> done);

} // namespace ChildProcess
