#include "platform/MovieView.h"

#include "platform/MovieRasterWidget.h"
#include "platform/MovieRenderWidget.h"
#include "platform/MpvLibrary.h"

#include <QGuiApplication>
#include <QList>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPalette>
#include <QTimer>

#include <cstdlib>
#include <optional>

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>
#endif

namespace {

std::optional<MovieView::Renderer> s_preferred;

// A renderer of the given kind filling the view, whose drawn pictures the
// view announces as its own.
template <class RendererWidget>
MovieRenderer *addRenderer(MovieView *view)
{
    auto *renderer = new RendererWidget(view);
    QObject::connect(renderer, &RendererWidget::frameRendered, view, &MovieView::frameRendered);
    return renderer;
}

bool showsWindows()
{
    const QString platform = QGuiApplication::platformName();
    return !platform.isEmpty() && platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

// Whether the X server offers direct rendering (DRI3, DRI2, or the NVIDIA
// driver's own GLX). Without it OpenGL runs in software, and that is known
// without loading an OpenGL driver, which would cost the window's start a
// fraction of a second and the process tens of megabytes. Nothing when the
// display is not an X server.
std::optional<bool> xServerOffersDirectRendering()
{
#if QT_CONFIG(xcb)
    const auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return std::nullopt;
    const QByteArrayList names{"DRI3", "DRI2", "NV-GLX"};
    QList<xcb_query_extension_cookie_t> cookies;
    for (const QByteArray &name : names)
        cookies << xcb_query_extension(connection, quint16(name.size()), name.constData());
    bool offered = false;
    for (const xcb_query_extension_cookie_t &cookie : std::as_const(cookies)) {
        xcb_query_extension_reply_t *reply = xcb_query_extension_reply(connection, cookie, nullptr);
        offered = offered || (reply && reply->present);
        std::free(reply);
    }
    return offered;
#else
    return std::nullopt;
#endif
}

} // namespace

bool MovieView::openGLIsSoftware()
{
    static std::optional<bool> software;
    if (software)
        return *software;
    software = true;
    if (xServerOffersDirectRendering() == false)
        return *software;
    QOpenGLContext context;
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    if (context.create() && surface.isValid() && context.makeCurrent(&surface)) {
        const auto *name = reinterpret_cast<const char *>(context.functions()->glGetString(GL_RENDERER));
        const QByteArray renderer = QByteArray(name ? name : "").toLower();
        software = renderer.isEmpty() || renderer.contains("llvmpipe") || renderer.contains("softpipe")
            || renderer.contains("swrast") || renderer.contains("software");
        context.doneCurrent();
    }
    return *software;
}

MovieView::Renderer MovieView::preferredRenderer()
{
    if (!showsWindows())
        return Renderer::None;
    if (s_preferred && *s_preferred != Renderer::Automatic)
        return *s_preferred;
    return openGLIsSoftware() ? Renderer::Raster : Renderer::OpenGL;
}

void MovieView::setPreferredRenderer(Renderer renderer)
{
    s_preferred = renderer;
}

MovieView::MovieView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("movieView"));
    setAutoFillBackground(true);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);

    m_rendererKind = preferredRenderer();
    if (m_rendererKind == Renderer::OpenGL)
        m_renderer = addRenderer<MovieRenderWidget>(this);
    else if (m_rendererKind == Renderer::Raster)
        m_renderer = addRenderer<MovieRasterWidget>(this);
    if (m_renderer) {
        // The renderer covers the whole view: nothing to fill underneath.
        setAutoFillBackground(false);
        m_renderer->widget()->setGeometry(rect());
        // So that the first movie shown does not wait for libmpv to load, it
        // loads in the background once the window has had time to come up.
        QTimer::singleShot(500, this, [] { MpvLibrary::loadInBackground(); });
    }
}

MovieView::~MovieView()
{
    // The renderer must let go of the movie before the movie ends.
    if (m_renderer)
        m_renderer->setMovie(nullptr);
    m_movie.reset();
}

void MovieView::setMovie(MoviePtr movie)
{
    if (movie == m_movie)
        return;
    if (m_renderer)
        m_renderer->setMovie(movie.get());
    else if (movie && movie->output() == Movie::Output::View)
        movie->dropVideoOutput();
    m_movie = std::move(movie);
    update();
}

bool MovieView::hasRenderContext() const
{
    return m_renderer && m_renderer->hasRenderContext();
}

QRect MovieView::fittedRect(const QSize &picture, const QRect &box)
{
    if (picture.isEmpty() || box.isEmpty())
        return box;
    const QSize size = picture.scaled(box.size(), Qt::KeepAspectRatio);
    return QRect(box.x() + (box.width() - size.width()) / 2, box.y() + (box.height() - size.height()) / 2, size.width(),
                 size.height());
}

QRect MovieView::movieBounds() const
{
    return fittedRect(m_movie && m_movie->hasVideo() ? m_movie->naturalSize() : QSize(), rect());
}

void MovieView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_renderer)
        m_renderer->widget()->setGeometry(rect());
}

void MovieView::play()
{
    if (m_movie)
        m_movie->play();
}

void MovieView::pause()
{
    if (m_movie)
        m_movie->stop();
}

void MovieView::gotoBeginning()
{
    if (m_movie)
        m_movie->gotoBeginning();
}

void MovieView::gotoEnd()
{
    if (m_movie)
        m_movie->gotoEnd();
}

void MovieView::stepBackward()
{
    if (m_movie)
        m_movie->stepBackward();
}

void MovieView::stepForward()
{
    if (m_movie)
        m_movie->stepForward();
}
