// Mode 2's section magnitudes: the SSE2 and AVX forms give the plain
// loop's bits for every bin, alone or multiplied into a product, at every
// length (the vectors' tails too), and so does the entry at every level.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "equalizer/kernel_magnitude.h"
#include "tests/primitives/dispatch/sp_test_support.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;

bool AvxRunnable() {
    uint64_t mask = 0;
    return NuSPGetFeatureMask(&mask) && NuSPLevelFromFeatureMask(mask) >= NuSPLevelAVX;
}

// e^-jw and e^-2jw over n bins of a 32768-point frame.
struct Tables {
    explicit Tables(int32_t n) : z1re(n), z1im(n), z2re(n), z2im(n) {
        for (int32_t i = 0; i < n; ++i) {
            const double w = kTwoPi * i / 32768.0;
            z1re[i] = std::cos(w);
            z1im[i] = -std::sin(w);
            z2re[i] = std::cos(2.0 * w);
            z2im[i] = -std::sin(2.0 * w);
        }
    }
    std::vector<double> z1re, z1im, z2re, z2im;
};

using Form = void (*)(const NuSectionTaps5&, const double*, const double*, const double*, const double*, double*,
                      int32_t, bool);

std::vector<double> Magnitudes(Form form, const NuSectionTaps5& taps, const Tables& t, int32_t n, bool multiply) {
    std::vector<double> out(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) out[static_cast<size_t>(i)] = 0.5 + 0.001 * i;
    form(taps, t.z1re.data(), t.z1im.data(), t.z2re.data(), t.z2im.data(), out.data(), n, multiply);
    return out;
}

// A peak, a shelf, a notch and a pole a hair inside the unit circle.
const NuSectionTaps5 kTaps[] = {
    {1.0012, -1.9841, 0.9831, 1.9841, -0.9843},
    {1.2, -1.6, 0.55, 1.7, -0.72},
    {0.9995, -1.9990, 0.9995, 1.9990, -0.9990},
    {0.25, 0.5, 0.25, 1.999999, -0.9999995},
};

TEST(KernelMagnitudeTest, EveryFormGivesThePlainLoopsBits) {
    const NuSPScopedMXCSR mxcsr;
    const Tables tables(16384);
    for (const NuSectionTaps5& taps : kTaps)
        for (int32_t n : {1, 3, 4, 7, 8, 9, 15, 16, 17, 16384})
            for (bool multiply : {false, true}) {
                SCOPED_TRACE(std::to_string(n) + (multiply ? " multiplied" : " alone"));
                const std::vector<double> plain = Magnitudes(NuSectionMagnitudesPlain, taps, tables, n, multiply);
                const std::vector<double> sse2 = Magnitudes(NuSectionMagnitudesSSE2, taps, tables, n, multiply);
                EXPECT_EQ(std::memcmp(plain.data(), sse2.data(), sizeof(double) * plain.size()), 0) << "SSE2";
                if (!AvxRunnable()) continue;
                const std::vector<double> avx = Magnitudes(NuSectionMagnitudesAVX, taps, tables, n, multiply);
                EXPECT_EQ(std::memcmp(plain.data(), avx.data(), sizeof(double) * plain.size()), 0) << "AVX";
            }
}

TEST(KernelMagnitudeTest, TheEntryGivesThePlainBitsAtEveryLevel) {
    if (!AvxRunnable()) GTEST_SKIP() << "processor cannot run level 4";
    const NuSPScopedMXCSR mxcsr;
    const Tables tables(1000);
    const std::vector<double> plain = Magnitudes(NuSectionMagnitudesPlain, kTaps[3], tables, 1000, true);
    for (int32_t level : {NuSPLevelGeneric, NuSPLevelAVX}) {
        const NuSPScopedLevel forced(level);
        const std::vector<double> entry = Magnitudes(NuSectionMagnitudes, kTaps[3], tables, 1000, true);
        EXPECT_EQ(std::memcmp(plain.data(), entry.data(), sizeof(double) * plain.size()), 0) << level;
    }
}

}  // namespace
