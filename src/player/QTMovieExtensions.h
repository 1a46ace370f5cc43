#pragma once

#include "platform/MovieTime.h"

#include <cstdint>

class Movie;

// Operations on every movie, used by the player and its time slider.
namespace QTMovieExtensions {

// True unless the movie's rate is exactly 0.
bool isPlaying(const Movie &movie);
// The current time's value in the movie's own time scale.
double currentTimeValue(const Movie &movie);
// The time of a value in the movie's own time scale.
void timeToQTTime(const Movie &movie, std::int64_t value, MovieTime *resultTime);
// Seeks to a value in the movie's own time scale.
void setTime(Movie &movie, std::int64_t value);

} // namespace QTMovieExtensions
