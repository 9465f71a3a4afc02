#pragma once

#include <cstdint>

// Layout of the framework's own NuAF file: a 60-byte little-endian header,
// then 32-bit signed samples channel after channel, scaled so that
// 2147483647 stands for +peak.
struct NuNuAFLayout {
    static constexpr int32_t kHeaderSize = 60;
    static constexpr int32_t kRateOffset = 36;
    static constexpr int32_t kChannelsOffset = 40;
    static constexpr int32_t kFramesOffset = 44;
    static constexpr int32_t kPeakOffset = 48;
    static constexpr double kFullScale = 2147483647.0;
};
