/*
 * Keeps added operations in a list and posts one queued call to runNext for each addition, so each
 * posted call takes the front operation. A cancelled operation is taken without running, and every
 * taken operation is marked finished afterwards.
 */
#include "platform/OperationQueue.h"

#include <QMetaObject>

MainThreadOperationQueue::MainThreadOperationQueue(QObject *parent)
    : QObject(parent)
{
}

void MainThreadOperationQueue::addOperation(std::shared_ptr<Operation> operation)
{
    if (!operation)
        return;
    m_pending.push_back(std::move(operation));
    QMetaObject::invokeMethod(this, &MainThreadOperationQueue::runNext, Qt::QueuedConnection);
}

void MainThreadOperationQueue::cancelAllOperations()
{
    for (const auto &operation : m_pending)
        operation->cancel();
}

void MainThreadOperationQueue::runNext()
{
    if (m_pending.empty())
        return;
    // The operation stays alive while it runs, even if the queue is emptied meanwhile.
    std::shared_ptr<Operation> operation = m_pending.front();
    m_pending.erase(m_pending.begin());
    if (!operation->isCancelled())
        operation->main();
    // Set even for a cancelled operation that was skipped.
    operation->m_finished.store(true);
}
