// A stereo ten-section NuBiquadCascade (one state per section and channel,
// the +1e-15 guard after each section) beside a plain scalar transposed
// direct-form-II loop in double over the same sections and data. Items are
// samples (frames x 2 channels); compare items per second of the pairs.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "audio/biquad_cascade.h"

namespace {

// Runs one ten-section filter over a block of noise in two ways: through the cascade's own
// Process, and through a hand-written loop reading the coefficients of the same sections. Design
// and Input are deterministic and run before timing starts, so both benchmarks get identical work.
// Both channels read the one input but keep their own output and filter state, and the state
// carries over from one iteration to the next as in a continuous stream.
constexpr int32_t kChannels = 2;

NuBiquadCascade<10> Design() {
    NuBiquadCascade<10> cascade;
    // The third argument climbs from 60 at s = 0 to 6000 at s = 9 and the last from 0.7 to 2.5, so
    // no two sections are alike.
    for (int32_t s = 0; s < 10; ++s)
        cascade.sections[s].Design(kNuBiquadPeak, s % 2 == 0 ? 4.0 : -3.0, 60.0 * (s + 1) * (s + 1), 48000.0,
                                   0.7 + 0.2 * s);
    cascade.count = 10;
    return cascade;
}

std::vector<float> Input(int64_t frames) {
    std::vector<float> x(static_cast<size_t>(frames));
    uint32_t seed = 12345;
    for (float& v : x) {
        seed = seed * 1664525u + 1013904223u;
        // The top 24 bits less 2^23 give values from -1 up to just below 1: 0 becomes -1 and 2^23
        // becomes 0.
        v = static_cast<float>(static_cast<int32_t>(seed >> 8) - (1 << 23)) / static_cast<float>(1 << 23);
    }
    return x;
}

void BM_Cascade(benchmark::State& state) {
    const int32_t n = static_cast<int32_t>(state.range(0));
    const NuBiquadCascade<10> cascade = Design();
    NuBiquadSectionState states[kChannels][10];
    const std::vector<float> x = Input(n);
    std::vector<float> y[kChannels] = {std::vector<float>(x.size()), std::vector<float>(x.size())};
    for (auto _ : state) {
        for (int32_t c = 0; c < kChannels; ++c)
            cascade.Process(states[c], x.data(), y[c].data(), n);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n * kChannels);
}

void BM_PlainDoubleLoop(benchmark::State& state) {
    const int32_t n = static_cast<int32_t>(state.range(0));
    const NuBiquadCascade<10> cascade = Design();
    double d1[kChannels][10] = {}, d2[kChannels][10] = {};
    const std::vector<float> x = Input(n);
    std::vector<float> y[kChannels] = {std::vector<float>(x.size()), std::vector<float>(x.size())};
    for (auto _ : state) {
        for (int32_t c = 0; c < kChannels; ++c) {
            float* out = y[c].data();
            for (int32_t s = 0; s < 10; ++s) {
                const NuBiquadSection& r = cascade.sections[s];
                // Later sections filter the output in place, which works because in[i] is read
                // before out[i] is written.
                const float* in = s == 0 ? x.data() : out;
                double s1 = d1[c][s], s2 = d2[c][s];
                for (int32_t i = 0; i < n; ++i) {
                    const double v = in[i];
                    const double o = r.b0 * v + s1;
                    // s1 needs the old s2, so it is updated first. The feedback terms are added,
                    // so m1 and m2 already carry their sign.
                    s1 = r.b1 * v + r.m1 * o + s2;
                    s2 = r.b2 * v + r.m2 * o;
                    // The guard reaches only the next section's input; the state above is computed
                    // from o without it.
                    out[i] = static_cast<float>(o) + 1e-15f;
                }
                d1[c][s] = s1;
                d2[c][s] = s2;
            }
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n * kChannels);
}

}  // namespace

BENCHMARK(BM_Cascade)->Arg(64)->Arg(256)->Arg(1024)->Arg(4096);
BENCHMARK(BM_PlainDoubleLoop)->Arg(64)->Arg(256)->Arg(1024)->Arg(4096);
