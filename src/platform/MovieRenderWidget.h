#pragma once

#include "platform/MovieRenderContext.h"
#include "platform/MovieRenderer.h"

#include <QOpenGLWidget>

class Movie;

// Draws a movie's picture through libmpv's OpenGL render API. Only a
// MovieView makes one, and only on a platform that shows windows.
//
// The render context is made once the widget's GL context exists, and only
// then does the movie load its file (libmpv needs the renderer first). It is
// freed before the movie is let go of, and whenever the GL context goes away
// (a new window for the widget); it is made again with the new context.
class MovieRenderWidget : public QOpenGLWidget, public MovieRenderer
{
    Q_OBJECT

public:
    explicit MovieRenderWidget(QWidget *parent = nullptr);
    ~MovieRenderWidget() override;

    // MovieRenderer
    QWidget *widget() override { return this; }
    void setMovie(Movie *movie) override;
    Movie *movie() const override { return m_movie; }
    bool hasRenderContext() const override { return bool(m_renderContext); }

Q_SIGNALS:
    // A picture of the movie was drawn.
    void frameRendered();

protected:
    void initializeGL() override;
    void paintGL() override;

private:
    void createRenderContext();
    void freeRenderContext();
    void renderContextUpdated();

    Movie *m_movie = nullptr;
    MovieRenderContext m_renderContext;
};
