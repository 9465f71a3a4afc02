#pragma once
// A steady sine through a whole instance as a host plays it, and what its
// output shows: the envelope and the largest second difference.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "tests/equalizer/product/host_instance.h"

namespace nu_host_test {

// The same sine in both channels; phase at the first sample.
struct Sine {
    double frequency;
    double peak;
    double phase;
};

// Settings handed over in the block that starts at a sample.
using Schedule = std::vector<std::pair<int64_t, Setting>>;

// The sine through the host in blocks of `block` samples up to `total`
// (each scheduled sample starts a block); both output channels into y.
// beforeBlock, when set, is called with each block's first sample before
// the block is processed. Mode 2 renders offline with a worker slower than
// the render: its frames wait for the kernels a worker that keeps up would
// have made.
inline void PlaySine(HostInstance& host, int mode, double rate, const Sine& sine, int32_t block, int64_t total,
                     const Schedule& schedule, std::vector<float> (&y)[2],
                     const std::function<void(int64_t)>& beforeBlock = {}) {
    for (std::vector<float>& channel : y) channel.assign(static_cast<size_t>(total), 0.0f);
    std::vector<float> x(static_cast<size_t>(block)), magnitude(static_cast<size_t>(block));
    const double w = 2.0 * 3.14159265358979323846 * sine.frequency / rate;
    if (mode == 2) {
        host.SetOffline(true);
        host.SetKernelWorkerLag(kRenderLagMs);
    }
    size_t next = 0;
    for (int64_t at = 0; at < total; at += block) {
        const int32_t n = static_cast<int32_t>(std::min<int64_t>(block, total - at));
        for (int32_t i = 0; i < n; ++i)
            x[static_cast<size_t>(i)] =
                static_cast<float>(sine.peak * std::sin(w * static_cast<double>(at + i) + sine.phase));
        Setting changes;
        for (; next < schedule.size() && schedule[next].first < at + n; ++next) {
            EXPECT_EQ(schedule[next].first, at) << "a change off the block starts";
            changes.insert(changes.end(), schedule[next].second.begin(), schedule[next].second.end());
        }
        if (beforeBlock) beforeBlock(at);
        host.Process(x.data(), magnitude.data(), n, changes);
        for (int ch = 0; ch < 2; ++ch) std::copy(host.Channel(ch), host.Channel(ch) + n, y[ch].begin() + at);
    }
}

// The second differences |y[i] - 2y[i-1] + y[i-2]| of both channels over
// [begin, end): the largest, and where it falls.
inline double LargestSecondDifference(const std::vector<float> (&y)[2], int64_t begin, int64_t end,
                                      int64_t* where = nullptr) {
    double largest = 0.0;
    for (const std::vector<float>& c : y)
        for (int64_t i = std::max<int64_t>(begin, 2); i < end; ++i) {
            const double d = static_cast<double>(c[static_cast<size_t>(i)]) - 2.0 * c[static_cast<size_t>(i - 1)] +
                             c[static_cast<size_t>(i - 2)];
            if (std::fabs(d) > largest) {
                largest = std::fabs(d);
                if (where != nullptr) *where = i;
            }
        }
    return largest;
}

// The peak of both channels over windows of `window` samples from begin
// (the last one whole) up to end.
inline std::vector<double> Envelope(const std::vector<float> (&y)[2], int64_t begin, int64_t end, int64_t window) {
    std::vector<double> envelope;
    for (int64_t w = begin; w + window <= end; w += window) {
        double peak = 0.0;
        for (const std::vector<float>& c : y)
            for (int64_t i = w; i < w + window; ++i)
                peak = std::max(peak, static_cast<double>(std::fabs(c[static_cast<size_t>(i)])));
        envelope.push_back(peak);
    }
    return envelope;
}

}  // namespace nu_host_test
