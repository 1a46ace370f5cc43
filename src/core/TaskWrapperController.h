#pragma once

#include <QString>

// What the owner of a TaskWrapper answers. Every call comes on the main
// thread: processStarted inside startProcess, the others later from the
// event loop.
class TaskWrapperController
{
public:
    virtual ~TaskWrapperController() = default;

    // The process is about to be started.
    virtual void processStarted() = 0;
    // One non-empty piece of the joined standard output and error.
    virtual void appendOutput(const QString &output) = 0;
    // The process has ended (or could not be started); never after a cancel.
    virtual void processFinished() = 0;
};
