#pragma once

#include <atomic>
#include <functional>

class Movie;
class QObject;
struct mpv_render_context;
struct mpv_render_param;

// A libmpv render context for one movie, as both of the movie view's
// renderers hold it: made for the movie's player with the renderer's own
// parameters, it hands libmpv's "a new frame is there" calls (which come on
// libmpv's threads) to the renderer's thread, one at a time.
//
// The renderer makes it once it can draw, tells the movie then that its
// renderer is ready, and frees it before the movie is let go of (with its
// graphics context current, where it has one).
class MovieRenderContext
{
public:
    // onUpdate runs on receiver's thread, while a context exists, whenever
    // libmpv has something new for the renderer.
    MovieRenderContext(QObject *receiver, std::function<void()> onUpdate);
    ~MovieRenderContext();

    MovieRenderContext(const MovieRenderContext &) = delete;
    MovieRenderContext &operator=(const MovieRenderContext &) = delete;

    // Makes the context for the movie with the renderer's parameters (ending
    // with MPV_RENDER_PARAM_INVALID). Nothing is made for no movie, a movie
    // without a player or one that does not play into a view, nor when a
    // context exists already. When libmpv refuses, failureMessage is logged
    // and the movie plays on without a picture. True when a context was made.
    bool create(Movie *movie, mpv_render_param *parameters, const char *failureMessage);
    // Frees the context; true when there was one.
    bool free();

    mpv_render_context *handle() const { return m_context; }
    explicit operator bool() const { return m_context != nullptr; }

    // Takes the next frame without drawing it, so that playback goes on while
    // the picture is not shown.
    void skipFrame();

private:
    QObject *m_receiver;
    std::function<void()> m_onUpdate;
    mpv_render_context *m_context = nullptr;
    std::atomic_bool m_updatePosted{false};
};
