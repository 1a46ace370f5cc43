#pragma once

#include "platform/MovieTime.h"

#include <QString>

#include <optional>

// A movie time as HH:MM:SS: whole seconds (cut, not rounded), the hours taken
// modulo 24 (the day count is dropped). A zero time scale, an indefinite time
// or no time give "00:00:00".
QString timeStringFromMovieTime(const MovieTime &time);
QString timeStringFromMovieTime(const std::optional<MovieTime> &time);
