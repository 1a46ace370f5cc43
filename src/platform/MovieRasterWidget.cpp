/*
 * Draws a movie on the processor: setMovie frees any old software render context, records the
 * movie and makes a new one, which marks the movie's renderer ready. Each new-frame hand-over runs
 * renderContextUpdated. It has libmpv write the frame into m_pixels, which m_picture wraps, sized
 * to the widget in device pixels and transposed for quarter turns, then schedules a repaint.
 * paintEvent turns that image about the widget's centre by the movie's rotation, or fills black
 * before any picture exists.
 */
#include "platform/MovieRasterWidget.h"

#include "platform/Movie.h"

#include <QPaintEvent>
#include <QPainter>

#include <mpv/render.h>

MovieRasterWidget::MovieRasterWidget(QWidget *parent)
    : QWidget(parent)
    , m_renderContext(this, [this] { renderContextUpdated(); })
{
    // Every pixel is painted, either the image or black, so Qt need not clear the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
}

MovieRasterWidget::~MovieRasterWidget()
{
    // Frees the render context by the same path as a movie change, so the movie hears its renderer
    // is no longer ready.
    setMovie(nullptr);
}

void MovieRasterWidget::setMovie(Movie *movie)
{
    if (movie == m_movie)
        return;
    // Freed before m_movie changes, so it is the old movie that is told its renderer is gone.
    freeRenderContext();
    m_movie = movie;
    // A picture of the old movie must not be painted for the new one.
    m_hasPicture = false;
    createRenderContext();
    update();
}

void MovieRasterWidget::createRenderContext()
{
    char apiType[] = MPV_RENDER_API_TYPE_SW;
    mpv_render_param parameters[] = {
        {MPV_RENDER_PARAM_API_TYPE, apiType},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    if (!m_renderContext.create(m_movie, parameters, "the movie's picture cannot be drawn"))
        return;
    // libmpv's software renderer cannot turn the picture; it is turned here
    // when painted.
    m_movie->setTurnsPictureUpright(false);
    m_movie->setRendererReady(true);
}

void MovieRasterWidget::freeRenderContext()
{
    if (m_renderContext.free() && m_movie)
        m_movie->setRendererReady(false);
}

bool MovieRasterWidget::renderFrame(bool skip)
{
    const qreal ratio = devicePixelRatioF();
    // At least one pixel each way, so an empty widget still gives a usable size; a 300×200 widget
    // at ratio 2 needs 600×400, or 400×600 for a quarter turn, since the picture is drawn unturned
    // and turned when painted.
    QSize size(std::max(1, int(width() * ratio)), std::max(1, int(height() * ratio)));
    if (quarterTurned())
        size.transpose();
    if (skip) {
        m_renderContext.skipFrame();
        return false;
    }
    if (m_picture.size() != size) {
        // Rows and the first pixel on 64-byte boundaries, as the renderer prefers.
        const size_t stride = (size_t(size.width()) * 4 + 63) / 64 * 64;
        // aligned_alloc wants a size that is a multiple of the alignment, which stride × height
        // always is.
        m_pixels.reset(static_cast<uchar *>(std::aligned_alloc(64, stride * size_t(size.height()))));
        if (!m_pixels)
            return false;
        // The image wraps m_pixels without owning them, so what libmpv writes there is what gets
        // painted.
        m_picture = QImage(m_pixels.get(), size.width(), size.height(), qsizetype(stride), QImage::Format_RGB32);
        m_picture.setDevicePixelRatio(ratio);
    }
    int surfaceSize[2] = {size.width(), size.height()};
    char format[] = "bgr0"; // QImage::Format_RGB32 in memory
    size_t stride = size_t(m_picture.bytesPerLine());
    mpv_render_param parameters[] = {
        {MPV_RENDER_PARAM_SW_SIZE, surfaceSize},
        {MPV_RENDER_PARAM_SW_FORMAT, format},
        {MPV_RENDER_PARAM_SW_STRIDE, &stride},
        {MPV_RENDER_PARAM_SW_POINTER, m_pixels.get()},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    return mpv_render_context_render(m_renderContext.handle(), parameters) >= 0;
}

bool MovieRasterWidget::quarterTurned() const
{
    return m_movie && (m_movie->rotation() == 90 || m_movie->rotation() == 270);
}

void MovieRasterWidget::renderContextUpdated()
{
    // Updates without a new frame are ignored here.
    if (!(mpv_render_context_update(m_renderContext.handle()) & MPV_RENDER_UPDATE_FRAME))
        return;
    // Hidden: take the frame without drawing it, so playback goes on.
    const bool shown = isVisible() && !size().isEmpty();
    if (renderFrame(!shown)) {
        m_hasPicture = true;
        update();
    }
    // Tells libmpv the frame was taken, whether drawn or skipped.
    mpv_render_context_report_swap(m_renderContext.handle());
}

void MovieRasterWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A paused movie gets no new frame: draw the current one at the new size.
    if (m_renderContext && m_hasPicture && isVisible())
        renderFrame(false);
}

void MovieRasterWidget::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    if (!m_hasPicture || m_picture.isNull()) {
        painter.fillRect(event->rect(), Qt::black);
        return;
    }
    const int rotation = m_movie ? m_movie->rotation() : 0;
    if (rotation != 0) {
        // Drawing the image centred on the widget's middle after rotating turns it upright in
        // place; for 90 or 270 its transposed size then fills the widget.
        painter.translate(width() / 2.0, height() / 2.0);
        painter.rotate(rotation);
        const QSizeF size = m_picture.deviceIndependentSize();
        painter.drawImage(QPointF(-size.width() / 2.0, -size.height() / 2.0), m_picture);
    } else {
        painter.drawImage(QPoint(0, 0), m_picture);
    }
    Q_EMIT frameRendered();
}
