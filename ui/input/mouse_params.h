#pragma once

#include <cstdint>

// Wheel steps of a wheel delta: whole notches of 120, and at least one
// step either way for a smaller movement.
struct NuMouseParams {
    static int32_t GetWheelSteps(int32_t delta) noexcept {
        if (delta >= 120 || delta <= -120)
            return delta / 120;
        return delta > 0 ? 1 : (delta < 0 ? -1 : 0);
    }
};
