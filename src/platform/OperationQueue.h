#pragma once

#include <QObject>
#include <QPointer>

#include <atomic>
#include <memory>
#include <vector>

// One unit of work for an OperationQueue. A cancelled operation that comes
// to run does nothing; main() may also test isCancelled() between its steps.
class Operation
{
public:
    virtual ~Operation() = default;
    virtual void main() = 0;

    void cancel() { m_cancelled.store(true); }
    bool isCancelled() const { return m_cancelled.load(); }
    bool isFinished() const { return m_finished.load(); }

private:
    friend class MainThreadOperationQueue;
    std::atomic<bool> m_cancelled{false};
    std::atomic<bool> m_finished{false};
};

// Runs its operations on the main thread, one at a time, in the order they
// were added, each after the event that added it has been handled. Adding
// and cancelling never wait.
class MainThreadOperationQueue : public QObject
{
    Q_OBJECT

public:
    explicit MainThreadOperationQueue(QObject *parent = nullptr);

    void addOperation(std::shared_ptr<Operation> operation);
    // Cancels every operation that has not run yet.
    void cancelAllOperations();
    // Operations added and not yet run (cancelled ones included until they come up).
    std::size_t operationCount() const { return m_pending.size(); }

private:
    void runNext();

    std::vector<std::shared_ptr<Operation>> m_pending;
};
