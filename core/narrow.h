#pragma once
// A 64-bit intermediate brought back into int32_t, saturating at its ends:
// sums and products of sizes from descriptions or markup may leave the
// 32-bit range, and wrapping would turn a huge width into a negative one.

#include <algorithm>
#include <cstdint>

constexpr int32_t NuNarrowToInt32(int64_t value) noexcept {
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}
