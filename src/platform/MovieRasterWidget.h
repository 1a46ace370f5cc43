#pragma once

#include "platform/MovieRenderContext.h"
#include "platform/MovieRenderer.h"

#include <QImage>
#include <QWidget>

#include <cstdlib>
#include <memory>

class Movie;

// Draws a movie's picture with libmpv's software renderer into an image that
// is painted like any other widget content. A MovieView uses it where
// OpenGL is itself done in software (a display without a graphics card):
// there, composing an OpenGL widget into the window costs more than
// drawing the whole picture on the processor.
//
// As with the OpenGL renderer, the movie loads its file once the render
// context exists, and the context is freed before the movie is let go of.
class MovieRasterWidget : public QWidget, public MovieRenderer
{
    Q_OBJECT

public:
    explicit MovieRasterWidget(QWidget *parent = nullptr);
    ~MovieRasterWidget() override;

    // MovieRenderer
    QWidget *widget() override { return this; }
    void setMovie(Movie *movie) override;
    Movie *movie() const override { return m_movie; }
    bool hasRenderContext() const override { return bool(m_renderContext); }

Q_SIGNALS:
    // A picture of the movie was drawn.
    void frameRendered();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void createRenderContext();
    void freeRenderContext();
    void renderContextUpdated();
    bool renderFrame(bool skip);
    bool quarterTurned() const;

    struct FreeAligned
    {
        void operator()(uchar *data) const { std::free(data); }
    };

    Movie *m_movie = nullptr;
    MovieRenderContext m_renderContext;
    std::unique_ptr<uchar, FreeAligned> m_pixels;
    QImage m_picture; // over m_pixels
    bool m_hasPicture = false;
};
