#pragma once

#include "platform/Movie.h"

#include <QSignalSpy>
#include <QString>

#include <memory>

namespace TestMovies {

// The movie of the file at path once it has loaded (waiting up to 10 s), or
// null when the file does not open as a movie. T is Movie or a subclass.
template <class T = Movie>
std::shared_ptr<T> loadedMovie(const QString &path, Movie::Output output = Movie::Output::Automatic)
{
    std::shared_ptr<T> movie = Movie::movieWithFile<T>(path, output);
    if (movie && !movie->isLoaded()) {
        QSignalSpy loaded(movie.get(), &Movie::loaded);
        loaded.wait(10000);
    }
    return movie;
}

} // namespace TestMovies
