#pragma once

#include "core/RQObject.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QThreadPool>

#include <atomic>
#include <map>
#include <memory>

// Analyses the files that enter the queue on a pool of worker threads and
// hands the finished items back on its own (the main) thread, in the order in
// which the files were submitted, whatever order the workers finish in.
//
// Each worker thread has its own MediaInfoWrapper: no analysis object is ever
// used by two threads.
class QueueLoader : public QObject
{
    Q_OBJECT

public:
    // Where a finished item goes: appended after the last displayed item, or
    // inserted at a displayed index (clamped by the list).
    struct Placement
    {
        bool append = true;
        qsizetype index = 0;
        static Placement atEnd() { return {}; }
        static Placement at(qsizetype i) { return {false, i}; }
    };

    struct Entry
    {
        RQObjectPtr item;
        Placement placement;
    };

    explicit QueueLoader(QObject *parent = nullptr);
    ~QueueLoader() override;

    // Analyses the files, one item per path, all with the same placement,
    // behind every file submitted earlier. An empty list does nothing.
    void submit(const QStringList &paths, Placement placement);

    bool isBusy() const { return m_submitted != m_delivered; }
    // Files of the current run: delivered so far, and submitted in all.
    quint64 deliveredCount() const { return m_delivered - m_runStart; }
    quint64 submittedCount() const { return m_submitted - m_runStart; }

    // The files submitted and not yet handed back, in submission order.
    QStringList pendingPaths() const;

    int workerCount() const { return m_pool.maxThreadCount(); }
    void setWorkerCount(int count) { m_pool.setMaxThreadCount(count); }

Q_SIGNALS:
    // The next finished items, in submission order.
    void itemsReady(const QList<QueueLoader::Entry> &entries);
    // Progress of the current run (since the loader was last idle).
    void progressChanged(quint64 delivered, quint64 submitted);
    // Every submitted file has been handed back.
    void finished();

private:
    struct Job
    {
        Entry entry;
        QString path;
        bool ready = false;
    };
    void jobDone(quint64 sequence, const RQObjectPtr &item);
    void deliver();

    QThreadPool m_pool;
    std::map<quint64, Job> m_jobs; // by sequence number, not yet delivered
    quint64 m_submitted = 0;       // sequence numbers handed out
    quint64 m_delivered = 0;       // the next sequence number to deliver
    quint64 m_runStart = 0;
    bool m_deliveryPosted = false;
    std::shared_ptr<std::atomic_bool> m_stopped;
};

Q_DECLARE_METATYPE(QueueLoader::Entry)
