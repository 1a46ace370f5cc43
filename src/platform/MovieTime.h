#pragma once

#include <cstdint>

// A time in a movie: a count of units of 1/timeScale second. 64-bit on both
// sides so long movies at video time scales never wrap.
struct MovieTime
{
    enum Flags : std::int32_t { None = 0, Indefinite = 1 };

    std::int64_t timeValue = 0;
    std::int64_t timeScale = 1000;
    std::int32_t flags = None;

    static MovieTime fromMilliseconds(std::int64_t ms) { return MovieTime{ms, 1000, None}; }
    bool isIndefinite() const { return (flags & Indefinite) != 0; }
    // Seconds as a double; 0 for a zero time scale.
    double seconds() const { return timeScale != 0 ? double(timeValue) / double(timeScale) : 0.0; }

    friend bool operator==(const MovieTime &, const MovieTime &) = default;
};
