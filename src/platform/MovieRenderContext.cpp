/*
 * Wraps a libmpv render context. create makes one only for a movie that has a player and plays
 * into a view, and drops the movie's video output when libmpv refuses; free destroys it, and the
 * destructor calls free. libmpv's update callback, on its own threads, posts at most one queued
 * call to the receiver's thread. That call clears the flag and runs onUpdate only while a context
 * still exists.
 */
#include "platform/MovieRenderContext.h"

#include "platform/Movie.h"

#include <QLoggingCategory>
#include <QMetaObject>
#include <QObject>

#include <mpv/render.h>

Q_DECLARE_LOGGING_CATEGORY(lcMovie)

MovieRenderContext::MovieRenderContext(QObject *receiver, std::function<void()> onUpdate)
    : m_receiver(receiver)
    , m_onUpdate(std::move(onUpdate))
{
}

MovieRenderContext::~MovieRenderContext()
{
    free();
}

bool MovieRenderContext::create(Movie *movie, mpv_render_param *parameters, const char *failureMessage)
{
    // A second create is refused rather than overwriting, and so leaking, the existing context.
    if (m_context || !movie || !movie->mpvHandle() || movie->output() != Movie::Output::View)
        return false;
    if (mpv_render_context_create(&m_context, movie->mpvHandle(), parameters) < 0) {
        qCWarning(lcMovie, "%s", failureMessage);
        m_context = nullptr;
        movie->dropVideoOutput();
        return false;
    }
    // Called on libmpv's threads: only hand over to the receiver's, keeping
    // one hand-over queued at a time.
    mpv_render_context_set_update_callback(
        m_context,
        [](void *context) {
            auto *self = static_cast<MovieRenderContext *>(context);
            // exchange returns the old flag: only the call that sets it posts, and later callbacks
            // before the post runs fold into that one.
            if (!self->m_updatePosted.exchange(true))
                QMetaObject::invokeMethod(
                    self->m_receiver,
                    [self] {
                        // Cleared before onUpdate runs, so a callback arriving meanwhile posts
                        // again instead of being lost.
                        self->m_updatePosted.store(false);
                        // A context freed after the call was queued turns it into nothing.
                        if (self->m_context)
                            self->m_onUpdate();
                    },
                    Qt::QueuedConnection);
        },
        this);
    return true;
}

bool MovieRenderContext::free()
{
    if (!m_context)
        return false;
    mpv_render_context_free(m_context);
    // Nulling the handle makes free repeatable and stops any queued hand-over from reaching
    // onUpdate.
    m_context = nullptr;
    return true;
}

void MovieRenderContext::skipFrame()
{
    int skip = 1;
    mpv_render_param parameters[] = {
        {MPV_RENDER_PARAM_SKIP_RENDERING, &skip},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    mpv_render_context_render(m_context, parameters);
}
