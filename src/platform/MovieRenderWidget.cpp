/*
 * Draws a movie with libmpv's OpenGL renderer inside a QOpenGLWidget. The render context is made
 * with the widget's GL context current: by setMovie when that context already exists, otherwise by
 * initializeGL. It is freed, again with the context current, when the movie changes, the widget
 * goes or the GL context is about to be destroyed. Hand-overs repaint when visible and skip the
 * frame when hidden; paintGL renders into the widget's framebuffer, and each swap is reported to
 * libmpv.
 */
#include "platform/MovieRenderWidget.h"

#include "platform/Movie.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <mpv/render_gl.h>

namespace {

// libmpv resolves OpenGL functions through this, in whichever context is current; null when none
// is.
void *procAddress(void *, const char *name)
{
    QOpenGLContext *context = QOpenGLContext::currentContext();
    return context ? reinterpret_cast<void *>(context->getProcAddress(name)) : nullptr;
}

} // namespace

MovieRenderWidget::MovieRenderWidget(QWidget *parent)
    : QOpenGLWidget(parent)
    , m_renderContext(this, [this] { renderContextUpdated(); })
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Reports each frame that paintGL drew once it is swapped to the screen.
    connect(this, &QOpenGLWidget::frameSwapped, this, [this] {
        if (m_renderContext)
            mpv_render_context_report_swap(m_renderContext.handle());
    });
}

MovieRenderWidget::~MovieRenderWidget()
{
    setMovie(nullptr);
}

void MovieRenderWidget::setMovie(Movie *movie)
{
    if (movie == m_movie)
        return;
    if (m_renderContext) {
        // Freeing the renderer's OpenGL resources needs the widget's context current.
        makeCurrent();
        freeRenderContext();
        doneCurrent();
    }
    m_movie = movie;
    // Before the widget is first shown there is no valid context; initializeGL makes the render
    // context then.
    if (m_movie && context() && context()->isValid()) {
        makeCurrent();
        createRenderContext();
        doneCurrent();
    }
    update();
}

void MovieRenderWidget::initializeGL()
{
    // Re-parenting the widget replaces its GL context: the render context
    // must go with the old one.
    connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, [this] {
        // A direct connection runs this while the old context still lives, before the new one
        // replaces it.
        makeCurrent();
        freeRenderContext();
        doneCurrent();
    }, Qt::DirectConnection);
    // A movie set before a GL context existed gets its render context here.
    if (m_movie)
        createRenderContext();
}

void MovieRenderWidget::createRenderContext()
{
    mpv_opengl_init_params glParameters{procAddress, nullptr};
    char apiType[] = MPV_RENDER_API_TYPE_OPENGL;
    mpv_render_param parameters[] = {
        {MPV_RENDER_PARAM_API_TYPE, apiType},
        {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &glParameters},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    if (m_renderContext.create(m_movie, parameters, "the movie's picture cannot be drawn here (no OpenGL renderer)"))
        m_movie->setRendererReady(true);
}

void MovieRenderWidget::freeRenderContext()
{
    if (m_renderContext.free() && m_movie)
        m_movie->setRendererReady(false);
}

void MovieRenderWidget::renderContextUpdated()
{
    if (isVisible()) {
        update();
        return;
    }
    // Hidden: take the frame without drawing it, so playback goes on.
    makeCurrent();
    // Only a waiting new frame is skipped, and only with the context made current above.
    if (mpv_render_context_update(m_renderContext.handle()) & MPV_RENDER_UPDATE_FRAME)
        m_renderContext.skipFrame();
    doneCurrent();
}

void MovieRenderWidget::paintGL()
{
    if (!m_renderContext) {
        // Without a render context the widget is cleared to black, since it is marked opaque and
        // nothing else fills it.
        QOpenGLFunctions *gl = context()->functions();
        gl->glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        gl->glClear(GL_COLOR_BUFFER_BIT);
        return;
    }
    const qreal ratio = devicePixelRatioF();
    // Device pixels, so 640×360 at ratio 1.5 renders 960×540; the last field 0 leaves the
    // framebuffer's internal format unstated.
    mpv_opengl_fbo fbo{int(defaultFramebufferObject()), int(width() * ratio), int(height() * ratio), 0};
    // OpenGL framebuffers count rows from the bottom, so the picture is flipped to show upright.
    int flipY = 1;
    mpv_render_param parameters[] = {
        {MPV_RENDER_PARAM_OPENGL_FBO, &fbo},
        {MPV_RENDER_PARAM_FLIP_Y, &flipY},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    mpv_render_context_render(m_renderContext.handle(), parameters);
    Q_EMIT frameRendered();
}
