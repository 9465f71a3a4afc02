#pragma once

#include <cstdint>

#include "core/array.h"

// The index k of the interval list[k] .. list[k + 1] of an ascending list
// that holds the value (within 1e-50): -1 for fewer than two entries, 0 at
// or below the first entry, count - 2 at or above the last; an exact hit on
// an inner entry gives that entry's index.
int32_t NuFindInterval(const NuArray<double>& sorted, double value) noexcept;
