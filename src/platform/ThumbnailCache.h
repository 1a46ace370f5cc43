#pragma once

#include <QCache>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QThreadPool>

#include <atomic>
#include <deque>
#include <memory>

// Thumbnails of movie files, made in the background and cached by path.
//
// A thumbnail is the first picture of the file's video stream, turned upright
// by the stream's display rotation and scaled (never enlarged) to fit a square
// of maximumSide pixels. It is decoded in-process with FFmpeg's libraries on a
// small pool of worker threads; the waiting list lives on the owner's thread
// and paths asked for while they are on screen jump to its front.
//
// A file that cannot be decoded is remembered as failed and not tried again.
// The thumbnails held are bounded in memory: past the bound the least
// recently drawn ones are let go and made again when they are next needed.
class ThumbnailCache : public QObject
{
    Q_OBJECT

public:
    enum class State { Missing, Waiting, Ready, Failed };

    // About a thousand thumbnails of wide pictures (240 x 135, 95 KB each).
    static constexpr qint64 DefaultMemoryLimitKilobytes = 96 * 1024;

    explicit ThumbnailCache(int maximumSide = 240, QObject *parent = nullptr);
    ~ThumbnailCache() override;

    int maximumSide() const { return m_maximumSide; }

    // The thumbnail when it is made; otherwise a null image, and the path is
    // asked for (at the front of the waiting list when urgent).
    QImage thumbnail(const QString &path, bool urgent = true);
    State state(const QString &path) const;

    // Asks for thumbnails without waiting for them, in order, behind any
    // earlier request.
    void request(const QStringList &paths);
    void request(const QString &path, bool urgent);

    // Paths waiting or being decoded.
    int pendingCount() const { return int(m_queued.size() + m_running.size()); }
    int readyCount() const { return int(m_images.count()); }

    // The memory the held thumbnails may take, in kilobytes.
    void setMemoryLimit(qint64 kilobytes) { m_images.setMaxCost(kilobytes); }
    qint64 memoryLimit() const { return m_images.maxCost(); }
    qint64 memoryUsed() const { return m_images.totalCost(); }

    // Forgets every thumbnail (waiting requests are dropped as well).
    void clear();

    // Decodes one thumbnail. Safe to call on any thread. A null image when the
    // file has no decodable video picture.
    static QImage makeThumbnail(const QString &path, int maximumSide);

Q_SIGNALS:
    // The path's thumbnail was made (ready) or could not be made (failed).
    void thumbnailReady(const QString &path);
    // Nothing is waiting or being decoded any more.
    void idle();

private:
    void startMore();
    void finished(const QString &path, const QImage &image, quint64 generation);

    int m_maximumSide;
    QThreadPool m_pool;
    QCache<QString, QImage> m_images; // cost: kilobytes
    QSet<QString> m_failed;
    std::deque<QString> m_urgent; // asked for while on screen; first served
    QSet<QString> m_urgentSet;
    std::deque<QString> m_normal;
    QSet<QString> m_queued; // waiting in either list
    QSet<QString> m_running;
    quint64 m_generation = 0;
    std::shared_ptr<std::atomic_bool> m_stopped;
};
