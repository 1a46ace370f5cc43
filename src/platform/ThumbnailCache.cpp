/*
 * Makes video thumbnails with FFmpeg on a thread pool and keeps them in a cache whose cost is
 * counted in kilobytes. request puts a path in the urgent or the normal list, startMore hands
 * listed paths to the pool up to its thread count, and each worker runs makeThumbnail and queues
 * finished back to the cache's thread. A path moves from queued to running and then to the image
 * cache or the failed set; the generation number and the shared stopped flag drop results of work
 * begun before clear or destruction.
 */
#include "platform/ThumbnailCache.h"

#include <QFile>
#include <QMetaObject>
#include <QPointer>
#include <QRunnable>
#include <QTransform>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>

namespace {

// Deleters for std::unique_ptr, so each early return below frees what was opened or allocated.
struct FormatCloser
{
    void operator()(AVFormatContext *c) const { avformat_close_input(&c); }
};
struct CodecFreer
{
    void operator()(AVCodecContext *c) const { avcodec_free_context(&c); }
};
struct FrameFreer
{
    void operator()(AVFrame *f) const { av_frame_free(&f); }
};
struct PacketFreer
{
    void operator()(AVPacket *p) const { av_packet_free(&p); }
};
struct ScaleFreer
{
    void operator()(SwsContext *s) const { sws_freeContext(s); }
};

// The clockwise quarter turns that make the stream's picture upright, from its
// display matrix (the turn ffmpeg's own autorotation applies).
int clockwiseRotation(const AVStream *stream)
{
    const auto *matrix = reinterpret_cast<const int32_t *>(
        av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, nullptr));
    if (!matrix)
        return 0;
    const double ccw = av_display_rotation_get(matrix);
    if (!std::isfinite(ccw))
        return 0;
    // Example: ccw 90 gives lround(-90) % 360 = -90, raised to 270.
    int degrees = int(std::lround(-ccw)) % 360;
    if (degrees < 0)
        degrees += 360;
    // Rounds to the nearest quarter turn: 100 gives (145 / 90) × 90 = 90, and 330 gives 360,
    // wrapped to 0.
    return (degrees + 45) / 90 * 90 % 360;
}

// Reads packets until the decoder gives a picture; at most a few hundred
// packets, so a damaged stream cannot keep a worker busy.
std::unique_ptr<AVFrame, FrameFreer> firstPicture(AVFormatContext *format, AVCodecContext *codec, int streamIndex)
{
    std::unique_ptr<AVFrame, FrameFreer> frame(av_frame_alloc());
    std::unique_ptr<AVPacket, PacketFreer> packet(av_packet_alloc());
    if (!frame || !packet)
        return nullptr;
    int packets = 0;
    // Once the demuxer runs dry, a null packet switches the decoder to draining so it gives up
    // frames it still holds.
    bool flushing = false;
    while (packets < 600) {
        if (!flushing) {
            const int read = av_read_frame(format, packet.get());
            if (read < 0) {
                flushing = true;
                avcodec_send_packet(codec, nullptr);
            } else {
                if (packet->stream_index == streamIndex) {
                    ++packets;
                    const int sent = avcodec_send_packet(codec, packet.get());
                    av_packet_unref(packet.get());
                    if (sent < 0 && sent != AVERROR(EAGAIN))
                        continue;
                } else {
                    av_packet_unref(packet.get());
                    continue;
                }
            }
        }
        // EAGAIN while still reading means the decoder needs more input and the loop reads on;
        // while draining, any result but a frame ends the search.
        const int received = avcodec_receive_frame(codec, frame.get());
        if (received == 0)
            return frame;
        if (received == AVERROR_EOF || (flushing && received != AVERROR(EAGAIN)))
            return nullptr;
        if (flushing && received == AVERROR(EAGAIN))
            return nullptr;
    }
    return nullptr;
}

} // namespace

QImage ThumbnailCache::makeThumbnail(const QString &path, int maximumSide)
{
    if (path.isEmpty() || maximumSide <= 0)
        return {};
    const QByteArray encoded = QFile::encodeName(path);
    AVFormatContext *rawFormat = nullptr;
    if (avformat_open_input(&rawFormat, encoded.constData(), nullptr, nullptr) < 0)
        return {};
    std::unique_ptr<AVFormatContext, FormatCloser> format(rawFormat);
    if (avformat_find_stream_info(format.get(), nullptr) < 0)
        return {};

    const AVCodec *decoder = nullptr;
    const int streamIndex = av_find_best_stream(format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (streamIndex < 0 || !decoder)
        return {};
    AVStream *stream = format->streams[streamIndex];
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        if (int(i) != streamIndex)
            format->streams[i]->discard = AVDISCARD_ALL;
    }

    std::unique_ptr<AVCodecContext, CodecFreer> codec(avcodec_alloc_context3(decoder));
    if (!codec || avcodec_parameters_to_context(codec.get(), stream->codecpar) < 0)
        return {};
    codec->thread_count = 1; // the pool gives the parallelism
    if (avcodec_open2(codec.get(), decoder, nullptr) < 0)
        return {};

    const auto frame = firstPicture(format.get(), codec.get(), streamIndex);
    if (!frame || frame->width <= 0 || frame->height <= 0)
        return {};

    // The displayed size: the sample aspect ratio widens or narrows the picture.
    double displayWidth = frame->width;
    const double displayHeight = frame->height;
    const AVRational sar = av_guess_sample_aspect_ratio(format.get(), stream, frame.get());
    // Example: a 720×576 frame with sample aspect 16:15 is shown 768×576.
    if (sar.num > 0 && sar.den > 0)
        displayWidth = displayWidth * sar.num / sar.den;
    // The scale is capped at 1, so pictures are only shrunk: with maximumSide 256, 768×576 becomes
    // 256×192.
    const double scale = std::min({1.0, maximumSide / displayWidth, maximumSide / displayHeight});
    const int width = std::max(1, int(std::lround(displayWidth * scale)));
    const int height = std::max(1, int(std::lround(displayHeight * scale)));

    // Three bytes a pixel: a video picture is opaque, and a fourth byte would
    // only make every held thumbnail a third larger.
    std::unique_ptr<SwsContext, ScaleFreer> scaler(
        sws_getContext(frame->width, frame->height, AVPixelFormat(frame->format), width, height, AV_PIX_FMT_RGB24,
                       SWS_AREA, nullptr, nullptr, nullptr));
    if (!scaler)
        return {};
    QImage image(width, height, QImage::Format_RGB888);
    if (image.isNull())
        return {};
    // RGB24 is one packed plane, so only the first pointer and stride are set; passing
    // bytesPerLine keeps the QImage's row padding.
    uint8_t *destination[4] = {image.bits(), nullptr, nullptr, nullptr};
    const int destinationStride[4] = {int(image.bytesPerLine()), 0, 0, 0};
    if (sws_scale(scaler.get(), frame->data, frame->linesize, 0, frame->height, destination, destinationStride) <= 0)
        return {};

    const int rotation = clockwiseRotation(stream);
    // QTransform rotates clockwise in y-down image coordinates; the conversion makes the result
    // RGB888 again.
    if (rotation != 0)
        image = image.transformed(QTransform().rotate(rotation)).convertToFormat(QImage::Format_RGB888);
    return image;
}

ThumbnailCache::ThumbnailCache(int maximumSide, QObject *parent)
    : QObject(parent)
    , m_maximumSide(maximumSide)
    , m_stopped(std::make_shared<std::atomic_bool>(false))
{
    // Leave a core to the rest of the application.
    m_pool.setMaxThreadCount(std::clamp(QThread::idealThreadCount() / 2, 1, 4));
    // The limit and each image's cost in finished are both in kilobytes.
    m_images.setMaxCost(DefaultMemoryLimitKilobytes);
}

ThumbnailCache::~ThumbnailCache()
{
    // The flag is set first, so workers already running drop their result; clear removes those not
    // yet started and waitForDone blocks until the running ones return.
    m_stopped->store(true);
    m_pool.clear();
    m_pool.waitForDone();
}

ThumbnailCache::State ThumbnailCache::state(const QString &path) const
{
    if (m_images.contains(path))
        return State::Ready;
    if (m_failed.contains(path))
        return State::Failed;
    if (m_queued.contains(path) || m_running.contains(path))
        return State::Waiting;
    return State::Missing;
}

QImage ThumbnailCache::thumbnail(const QString &path, bool urgent)
{
    if (const QImage *image = m_images.object(path))
        return *image;
    // A miss starts decoding and returns a null image; thumbnailReady tells the caller to ask
    // again.
    request(path, urgent);
    return {};
}

void ThumbnailCache::request(const QStringList &paths)
{
    for (const QString &path : paths)
        request(path, false);
}

void ThumbnailCache::request(const QString &path, bool urgent)
{
    // Failures stay failed until clear; cached and running paths are not queued again.
    if (path.isEmpty() || m_images.contains(path) || m_failed.contains(path) || m_running.contains(path))
        return;
    // An urgent request for a path already in the normal list adds it to the urgent list as well;
    // whichever list yields it first starts it.
    if (urgent) {
        if (!m_urgentSet.contains(path)) {
            m_urgent.push_back(path);
            m_urgentSet.insert(path);
        }
        m_queued.insert(path);
    } else if (!m_queued.contains(path)) {
        m_normal.push_back(path);
        m_queued.insert(path);
    }
    startMore();
}

void ThumbnailCache::startMore()
{
    // Only as many decodes as the pool has threads are handed over, so the urgent list, not the
    // pool's own queue, decides the order.
    while (m_running.size() < m_pool.maxThreadCount() && !m_queued.isEmpty()) {
        QString path;
        if (!m_urgent.empty()) {
            path = m_urgent.front();
            m_urgent.pop_front();
            m_urgentSet.remove(path);
        } else if (!m_normal.empty()) {
            path = m_normal.front();
            m_normal.pop_front();
        } else {
            m_queued.clear(); // cannot happen: every queued path is in a list
            break;
        }
        if (!m_queued.remove(path))
            continue; // already started from the other list
        m_running.insert(path);

        const int side = m_maximumSide;
        const quint64 generation = m_generation;
        const auto stopped = m_stopped;
        QPointer<ThumbnailCache> self(this);
        m_pool.start([path, side, generation, stopped, self] {
            if (stopped->load())
                return;
            const QImage image = makeThumbnail(path, side);
            if (stopped->load())
                return;
            // Queued to the cache's thread, so the lists, sets and image cache are only touched
            // there.
            QMetaObject::invokeMethod(
                self.data(), [self, path, image, generation] {
                    if (self)
                        self->finished(path, image, generation);
                },
                Qt::QueuedConnection);
        });
    }
}

void ThumbnailCache::finished(const QString &path, const QImage &image, quint64 generation)
{
    // Results from before a clear carry an older generation; clear has already emptied m_running
    // of their paths.
    if (generation != m_generation)
        return;
    m_running.remove(path);
    if (image.isNull())
        m_failed.insert(path);
    else
        m_images.insert(path, new QImage(image), std::max<qsizetype>(1, image.sizeInBytes() / 1024));
    // Frees this worker's place for the next listed path before listeners are told.
    startMore();
    Q_EMIT thumbnailReady(path);
    if (m_queued.isEmpty() && m_running.isEmpty())
        Q_EMIT idle();
}

void ThumbnailCache::clear()
{
    // Workers already running keep going; the raised generation makes finished drop their results.
    ++m_generation;
    m_images.clear();
    m_failed.clear();
    m_urgent.clear();
    m_urgentSet.clear();
    m_normal.clear();
    m_queued.clear();
    m_running.clear();
}
