#pragma once

#include <QRunnable>
#include <QString>

#include <atomic>
#include <memory>

class InspectorController;

// One queued media analysis of the inspector. Runs on the inspector's queue;
// a cancelled operation that comes to run does nothing at all.
class InfoLoadOperation : public QRunnable
{
public:
    // analysis: the number by which the controller knows this analysis.
    InfoLoadOperation(InspectorController *controller, const QString &filename, quint64 analysis);

    void run() override { main(); }
    void main();

    void cancel() { m_cancelled->store(true); }
    bool isCancelled() const { return m_cancelled->load(); }
    // The flag, shared with whoever may cancel the operation after it is queued.
    std::shared_ptr<std::atomic<bool>> cancelledFlag() const { return m_cancelled; }

    InspectorController *controller() const { return m_controller; }
    const QString &filename() const { return m_filename; }
    quint64 analysis() const { return m_analysis; }

private:
    // The controller waits for its queue before it goes, so it outlives
    // every operation.
    InspectorController *m_controller;
    const QString m_filename;
    const quint64 m_analysis;
    std::shared_ptr<std::atomic<bool>> m_cancelled = std::make_shared<std::atomic<bool>>(false);
};
