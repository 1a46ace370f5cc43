#pragma once

class Movie;
class QWidget;

// What a MovieView asks of the child widget that draws its movie's picture:
// MovieRenderWidget (libmpv's OpenGL renderer) or MovieRasterWidget (its
// software renderer). Each also emits frameRendered() when it has drawn a
// picture of the movie.
class MovieRenderer
{
public:
    virtual ~MovieRenderer() = default;

    // The renderer itself, a child that fills the view.
    virtual QWidget *widget() = 0;
    // The movie to draw (not owned), or null. Call with null before the
    // movie goes away.
    virtual void setMovie(Movie *movie) = 0;
    virtual Movie *movie() const = 0;
    // Whether the renderer is ready to draw the current movie.
    virtual bool hasRenderContext() const = 0;
};
