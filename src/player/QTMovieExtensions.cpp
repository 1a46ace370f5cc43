/*
 * Small helpers over Movie in the movie's own time scale; setTime builds a MovieTime from a raw
 * value with timeToQTTime and seeks to it, and a null result pointer is simply left unwritten.
 */
#include "player/QTMovieExtensions.h"

#include "platform/Movie.h"

namespace QTMovieExtensions {

bool isPlaying(const Movie &movie)
{
    return movie.rate() != 0.0f;
}

double currentTimeValue(const Movie &movie)
{
    return double(movie.currentTime().timeValue);
}

void timeToQTTime(const Movie &movie, std::int64_t value, MovieTime *resultTime)
{
    if (resultTime)
        *resultTime = MovieTime{value, movie.timeScale(), MovieTime::None};
}

void setTime(Movie &movie, std::int64_t value)
{
    MovieTime time;
    timeToQTTime(movie, value, &time);
    movie.setCurrentTime(time);
}

} // namespace QTMovieExtensions
