#include "core/QueueLoader.h"

#include "mediainfo/MediaInfoWrapper.h"

#include <QMetaObject>
#include <QThread>
#include <QTimer>

#include <algorithm>

namespace {

// The calling worker's own analysis object, made on first use and destroyed
// when the worker thread ends.
MediaInfoWrapper &workerMediaInfo()
{
    thread_local std::unique_ptr<MediaInfoWrapper> wrapper;
    if (!wrapper)
        wrapper = std::make_unique<MediaInfoWrapper>();
    return *wrapper;
}

} // namespace

QueueLoader::QueueLoader(QObject *parent)
    : QObject(parent)
    , m_stopped(std::make_shared<std::atomic_bool>(false))
{
    qRegisterMetaType<QueueLoader::Entry>();
    // MediaInfoLib's analyses contend with each other past a few threads
    // (measured: 2 threads 1.7x faster than 1, 4 or 8 no faster than 2).
    m_pool.setMaxThreadCount(std::clamp(QThread::idealThreadCount() / 2, 2, 4));
}

QueueLoader::~QueueLoader()
{
    m_stopped->store(true);
    m_pool.clear();
    m_pool.waitForDone();
}

void QueueLoader::submit(const QStringList &paths, Placement placement)
{
    if (paths.isEmpty())
        return;
    if (!isBusy())
        m_runStart = m_submitted;
    for (const QString &path : paths) {
        const quint64 sequence = m_submitted++;
        Job job;
        job.entry.placement = placement;
        job.path = path;
        m_jobs.emplace(sequence, std::move(job));

        const auto stopped = m_stopped;
        m_pool.start([this, sequence, path, stopped] {
            if (stopped->load())
                return;
            auto item = std::make_shared<RQObject>();
            item->populateDataWithPath(path, workerMediaInfo());
            if (stopped->load())
                return;
            QMetaObject::invokeMethod(this, [this, sequence, item] { jobDone(sequence, item); }, Qt::QueuedConnection);
        });
    }
    Q_EMIT progressChanged(deliveredCount(), submittedCount());
}

QStringList QueueLoader::pendingPaths() const
{
    QStringList paths;
    paths.reserve(qsizetype(m_jobs.size()));
    for (const auto &[sequence, job] : m_jobs)
        paths << job.path;
    return paths;
}

void QueueLoader::jobDone(quint64 sequence, const RQObjectPtr &item)
{
    const auto it = m_jobs.find(sequence);
    if (it == m_jobs.end())
        return;
    it->second.entry.item = item;
    it->second.ready = true;
    // Hand over what is in order once per pass of the event loop, so a burst
    // of finished workers becomes one insertion.
    if (sequence == m_delivered && !m_deliveryPosted) {
        m_deliveryPosted = true;
        QTimer::singleShot(0, this, &QueueLoader::deliver);
    }
}

void QueueLoader::deliver()
{
    m_deliveryPosted = false;
    QList<Entry> entries;
    for (auto it = m_jobs.begin(); it != m_jobs.end() && it->first == m_delivered && it->second.ready;) {
        entries.append(std::move(it->second.entry));
        it = m_jobs.erase(it);
        ++m_delivered;
    }
    if (entries.isEmpty())
        return;
    Q_EMIT itemsReady(entries);
    Q_EMIT progressChanged(deliveredCount(), submittedCount());
    if (!isBusy())
        Q_EMIT finished();
}
