#pragma once

#include "platform/Movie.h"

#include <QRect>
#include <QWidget>

class MovieRenderWidget;

// The preview's movie view: shows a movie's picture, fitted and centred on
// black, and passes the player's actions to the movie. It is the movie's
// holder: letting go of the movie here ends it.
//
// Where windows can show OpenGL, the picture is drawn by a MovieRenderWidget
// filling the view; transparent widgets stacked above the view are drawn over
// the picture. Where they cannot (the offscreen platform of tests), the view
// stays black and its movies play without a picture.
class MovieView : public QWidget
{
    Q_OBJECT

public:
    explicit MovieView(QWidget *parent = nullptr);
    ~MovieView() override;

    // Whether this platform lets the view draw pictures.
    static bool canRenderVideo();

    const MoviePtr &movie() const { return m_movie; }
    // Shows the movie (or nothing); the previous one is let go of.
    void setMovie(MoviePtr movie);

    // Where the picture is drawn, in the view's coordinates; the whole view
    // without a movie or without a picture.
    QRect movieBounds() const;
    static QRect fittedRect(const QSize &picture, const QRect &box);

    bool rendersVideo() const { return m_renderer != nullptr; }
    MovieRenderWidget *renderer() const { return m_renderer; }

    // The player's actions, passed to the movie; nothing without one.
    void play();
    void pause();
    void gotoBeginning();
    void gotoEnd();
    void stepBackward();
    void stepForward();

Q_SIGNALS:
    void movieChanged();
    // A picture of the movie was drawn.
    void frameRendered();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    MovieRenderWidget *m_renderer = nullptr; // a child of the view
    MoviePtr m_movie;
};
