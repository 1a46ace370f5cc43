#pragma once

class QProcess;

namespace ChildProcess {

// Makes the process started next by this QProcess end with this program,
// however the program ends (even killed): the kernel sends the child SIGKILL
// when its parent goes. A child whose parent is already gone by the time the
// request takes hold exits at once.
void endWithParent(QProcess &process);

} // namespace ChildProcess
