#pragma once

// The preview box in points against which an item's ratio is computed.
inline constexpr double MOVIE_VIEW_WIDTH = 800.0;
inline constexpr double MOVIE_VIEW_HEIGHT = 450.0;
