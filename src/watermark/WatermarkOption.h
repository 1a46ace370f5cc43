#pragma once

#include <cstdint>

// The kind of watermark the editor holds.
enum WatermarkOption : std::int32_t {
    WatermarkOptionImage = 0,
    WatermarkOptionText = 1,
    WatermarkOptionNone = 2,
};
