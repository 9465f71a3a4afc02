#pragma once
// What the real-time benchmarks time their callbacks with: the calling
// thread's processor clock and a quantile of the shares.

#include <algorithm>
#include <cstddef>
#include <vector>

#include <time.h>

namespace nu_bench {

// Processor time of the calling thread, in seconds.
inline double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// The q-quantile of the values (0 for none).
inline double Quantile(std::vector<double> values, double q) {
    if (values.empty()) return 0.0;
    const size_t k = std::min(values.size() - 1, static_cast<size_t>(q * static_cast<double>(values.size())));
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(k), values.end());
    return values[k];
}

}  // namespace nu_bench
