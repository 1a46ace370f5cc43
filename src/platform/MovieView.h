#pragma once

#include "platform/Movie.h"

#include <QRect>
#include <QWidget>

class MovieRenderer;

// The preview's movie view: shows a movie's picture, fitted and centred on
// black, and passes the player's actions to the movie. It is the movie's
// holder: letting go of the movie here ends it.
//
// The picture is drawn by a child filling the view, so that transparent
// widgets stacked above the view are drawn over the picture:
//  - OpenGL: a MovieRenderWidget (libmpv's OpenGL renderer), where the
//    display has a graphics card;
//  - Raster: a MovieRasterWidget (libmpv's software renderer), where OpenGL
//    itself runs in software and composing an OpenGL widget would cost more
//    than the whole picture;
//  - None: where windows are not shown at all (the offscreen platform of
//    tests): the view stays black and its movies play without a picture.
class MovieView : public QWidget
{
    Q_OBJECT

public:
    enum class Renderer { Automatic, None, OpenGL, Raster };

    explicit MovieView(QWidget *parent = nullptr);
    ~MovieView() override;

    // The renderer that views made from now on use: the automatic choice
    // unless one was set.
    static Renderer preferredRenderer();
    static void setPreferredRenderer(Renderer renderer);
    // Whether OpenGL on this display runs in software (or not at all).
    static bool openGLIsSoftware();

    const MoviePtr &movie() const { return m_movie; }
    // Shows the movie (or nothing); the previous one is let go of.
    void setMovie(MoviePtr movie);

    // Where the picture is drawn, in the view's coordinates; the whole view
    // without a movie or without a picture.
    QRect movieBounds() const;
    static QRect fittedRect(const QSize &picture, const QRect &box);

    Renderer renderer() const { return m_rendererKind; }
    bool rendersVideo() const { return m_rendererKind != Renderer::None; }
    // Whether the renderer is ready to draw the current movie.
    bool hasRenderContext() const;

    // The player's actions, passed to the movie; nothing without one.
    void play();
    void pause();
    void gotoBeginning();
    void gotoEnd();
    void stepBackward();
    void stepForward();

Q_SIGNALS:
    // A picture of the movie was drawn.
    void frameRendered();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    Renderer m_rendererKind = Renderer::None;
    MovieRenderer *m_renderer = nullptr; // a child of the view
    MoviePtr m_movie;
};
