/*
 * Finds the interval of an ascending list that holds a value by binary search, after answering
 * short lists and values at the ends directly.
 */
#include "ui/graphs/find_interval.h"

int32_t NuFindInterval(const NuArray<double>& sorted, double value) noexcept {
    constexpr double kTolerance = 1e-50;
    const int32_t count = sorted.GetCount();
    if (count < 2)
        return -1;
    if (count == 2 || value <= sorted[0] + kTolerance)
        return 0;
    if (value >= sorted[count - 1] - kTolerance)
        return count - 2;
    // Invariant: sorted[low] <= value < sorted[high].
    int32_t low = 0;
    int32_t high = count - 1;
    // Middle lies strictly between low and high here, so every pass shrinks the interval.
    while (high - low > 1) {
        const int32_t middle = low + (high - low) / 2;
        if (sorted[middle] <= value + kTolerance)
            low = middle;
        else
            high = middle;
    }
    return low;
}
