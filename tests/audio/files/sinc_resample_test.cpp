/*
 * Checks the sinc coefficient table, the interpolation built on it, and Resample on both its cubic
 * and sinc paths. The table tests come first in reasoning: if rows did not sum to one or phase 0
 * were not exact, the resampling results could not hold either. ResamplePaths states what the two
 * paths share, such as frame counts, refusals and buffer ownership. The remaining tests tie each
 * path to its reference, RenderFrom for the cubic and NuSincInterpolate for the sinc, and measure
 * both against an ideal sine.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "audio/audio_data.h"
#include "audio/sinc_interpolation.h"
#include "audio_file_fixtures.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// The channel number is added as a phase in radians, so channels differ; channel 0 starts at phase
// zero, which the error measurement at the end relies on.
void Sine(NuAudioData& audio, int32_t channels, double rate, int32_t frames, double frequency) {
    audio.Create(channels, rate, frames, false);
    for (int32_t c = 0; c < channels; ++c)
        for (int32_t f = 0; f < frames; ++f)
            audio.GetChannel(c)[f] = float(0.5 * std::sin(2.0 * kPi * frequency * f / rate + c));
}

TEST(SincTable, EveryPhaseSumsToOneAndTheCentreIsExactAtPhaseZero) {
    const float* c = NuSincCoefficients();
    // The bound is inclusive because the table has one row more than there are phases. A fraction
    // just below 1 can then blend with a following row without a special case.
    for (int32_t p = 0; p <= kNuSincPhases; ++p) {
        double sum = 0.0;
        for (int32_t j = 0; j < kNuSincTaps; ++j)
            sum += c[p * kNuSincTaps + j];
        // The weights must add up to one or the level of the output would vary with the fractional
        // position.
        EXPECT_NEAR(sum, 1.0, 4e-7) << "phase " << p;
    }
    // Phase 0 passes the centre sample alone; the last row is phase 0
    // moved by one sample.
    for (int32_t j = 0; j < kNuSincTaps; ++j) {
        EXPECT_NEAR(c[j], j == kNuSincSideTaps ? 1.0 : 0.0, 1e-7) << j;
        EXPECT_NEAR(c[kNuSincPhases * kNuSincTaps + j], j == kNuSincSideTaps + 1 ? 1.0 : 0.0, 1e-7) << j;
    }
    // The fractions f and 1 - f mirror each other (up to the normalisation
    // of rows that see one outermost tap more or less).
    for (int32_t j = 1; j < kNuSincTaps; ++j) {
        // The rows 32 and 96 are mirror images only while they add up to kNuSincPhases; a
        // different phase count needs other rows.
        const float a = c[32 * kNuSincTaps + j];
        const float b = c[96 * kNuSincTaps + (kNuSincTaps - j)];
        // The relative part suits the large taps, and the absolute 1e-7 covers those close to
        // zero.
        EXPECT_NEAR(a, b, 1e-4 * std::fabs(a) + 1e-7) << j;
    }
}

TEST(SincTable, InterpolatesBetweenPhasesAndKeepsConstants) {
    float ones[kNuSincTaps];
    for (float& v : ones)
        v = 0.25f;
    // A constant input must come back as 0.25 at fractions on and between table rows.
    for (double f : {0.0, 0.1, 0.5, 0.999})
        EXPECT_NEAR(NuSincInterpolate(ones, f), 0.25f, 1e-6) << f;
    // With a single 1 at the centre tap, the result is the interpolated centre coefficient itself,
    // which exposes the blend.
    float impulse[kNuSincTaps] = {};
    impulse[kNuSincSideTaps] = 1.0f;
    const float* c = NuSincCoefficients();
    // A fraction of 10.5 phases lies halfway between rows 10 and 11, so each contributes half.
    const double between = 0.5 * c[10 * kNuSincTaps + kNuSincSideTaps] + 0.5 * c[11 * kNuSincTaps + kNuSincSideTaps];
    EXPECT_NEAR(NuSincInterpolate(impulse, 10.5 / kNuSincPhases), between, 1e-7);
}

// The parameter goes straight into Resample as its second argument: true for sinc, false for
// cubic.
class ResamplePaths : public testing::TestWithParam<bool> {};

TEST_P(ResamplePaths, FrameCountsOfTheCommonRates) {
    NuAudioData a;
    Sine(a, 1, 48000.0, 48000, 1000.0);
    a.Resample(44100.0, GetParam());
    // The count is 48000 / (48000 / 44100) in double, which lands just below 44100 and is
    // truncated to 44099. Rounding to nearest would change this length.
    EXPECT_EQ(a.GetFrameCount(), 44099);
    EXPECT_EQ(a.GetSampleRate(), 44100.0);
    NuAudioData b;
    Sine(b, 2, 44100.0, 44100, 1000.0);
    b.Resample(48000.0, GetParam());
    EXPECT_EQ(b.GetFrameCount(), 48000);
    EXPECT_EQ(b.GetAllocatedFrameCount(), 48000);
    EXPECT_EQ(b.GetChannel(1)[-1], 0.0f);
    EXPECT_EQ(b.GetChannel(1)[48000], 0.0f);
}

TEST_P(ResamplePaths, SameRateChangesNothing) {
    NuAudioData a;
    Sine(a, 2, 44100.0, 1000, 440.0);
    // Channel 1 is watched, so a path that handled only the first channel differently would be
    // noticed.
    const float* before = a.GetChannel(1);
    const float value = a.GetChannel(1)[17];
    a.Resample(44100.0, GetParam());
    EXPECT_EQ(a.GetChannel(1), before);
    EXPECT_EQ(a.GetChannel(1)[17], value);
    EXPECT_EQ(a.GetFrameCount(), 1000);
}

TEST_P(ResamplePaths, RefusalsLeaveTheDataUnchanged) {
    NuAudioData a;
    Sine(a, 1, 44100.0, 100, 440.0);
    const float* before = a.GetChannel(0);
    for (double rate : {0.0, 0.5, -1.0, std::numeric_limits<double>::quiet_NaN(),
                        std::numeric_limits<double>::infinity()}) {
        const NuException e = NuCatchException([&] { a.Resample(rate, GetParam()); });
        EXPECT_EQ(NuToStdString(e.GetMessageText()), "Invalid sample rate.") << rate;
        EXPECT_EQ(a.GetChannel(0), before);
        EXPECT_EQ(a.GetFrameCount(), 100);
        EXPECT_EQ(a.GetSampleRate(), 44100.0);
    }
    // 100 frames would become 200, above the temporary ceiling of 150. The default is put back
    // before any check, because the setting outlives this test.
    NuAudioData::SetDecodedLengthCeiling(150);
    const NuException e = NuCatchException([&] { a.Resample(88200.0, GetParam()); });
    NuAudioData::SetDecodedLengthCeiling(NuAudioData::kDefaultDecodedLengthCeiling);
    EXPECT_EQ(NuToStdString(e.GetMessageText()), NuContentsMessage("Audio file too long."));
    EXPECT_EQ(a.GetChannel(0), before);
    EXPECT_EQ(a.GetFrameCount(), 100);
}

TEST_P(ResamplePaths, BorrowedArraysAreNotFreed) {
    // Ten frames between two zero guards, at elements 0 and 11. The arrays live on the stack, so
    // Resample must let go of them without freeing.
    float left[12] = {};
    float right[12] = {};
    for (int32_t i = 1; i <= 10; ++i) {
        left[i] = 0.1f * i;
        right[i] = -0.1f * i;
    }
    float* channels[2] = {left + 1, right + 1};
    NuAudioData borrowed;
    borrowed.AttachBorrowed(2, 10, channels, 32000.0);
    borrowed.Resample(64000.0, GetParam());
    EXPECT_FALSE(borrowed.HasBorrowedBuffers());
    EXPECT_EQ(borrowed.GetFrameCount(), 20);
    EXPECT_NE(borrowed.GetChannel(0), left + 1);
    EXPECT_EQ(left[3], 0.3f);
    EXPECT_EQ(right[10], -1.0f);
}

INSTANTIATE_TEST_SUITE_P(Paths, ResamplePaths, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Sinc" : "Cubic"; });

TEST(ResampleCubic, GivesTheBytesOfTheRenderer) {
    NuAudioData source;
    Sine(source, 2, 44100.0, 5000, 997.0);
    NuAudioData expected;
    const double ratio = 44100.0 / 48000.0;
    // 5000 / 0.91875 is 5442.18, so 5442 frames.
    expected.Create(2, 48000.0, static_cast<int32_t>(std::trunc(5000 / ratio)), false);
    // Starts at position 0 with gain 1 over the full length, so the frames at the very end have to
    // match as well.
    NuAudioData::RenderFrom(expected, 0, expected.GetFrameCount(), source, 0.0, ratio, 1.0f);
    NuAudioData resampled = source;
    resampled.Resample(48000.0, false);
    ASSERT_EQ(resampled.GetFrameCount(), expected.GetFrameCount());
    for (int32_t c = 0; c < 2; ++c)
        EXPECT_EQ(std::memcmp(resampled.GetChannel(c), expected.GetChannel(c),
                              sizeof(float) * size_t(expected.GetFrameCount())),
                  0);
}

TEST(ResampleSinc, IsTheKernelOverTheBlockedSource) {
    // Block boundaries (1024 frames) and the history in between must not
    // show: every output equals the kernel applied to the source directly.
    NuAudioData source;
    // 3000 frames span two full blocks of 1024 and a partial one, so both boundaries and the short
    // end are crossed.
    Sine(source, 1, 44100.0, 3000, 1234.0);
    NuAudioData resampled = source;
    resampled.Resample(48000.0, true);
    const double ratio = 44100.0 / 48000.0;
    const float* x = source.GetChannel(0);
    float window[kNuSincTaps];
    double p = 0.0;
    // The position is summed step by step; i * ratio can differ in the last bits, which the exact
    // comparison below could detect.
    for (int32_t i = 0; i < resampled.GetFrameCount(); ++i, p += ratio) {
        const int32_t k = static_cast<int32_t>(std::floor(p));
        for (int32_t j = 0; j < kNuSincTaps; ++j) {
            const int32_t at = k - kNuSincSideTaps + j;
            // Frames outside the source count as zero. For the first output, k is 0 and the first
            // kNuSincSideTaps entries are all silence.
            window[j] = at >= 0 && at < 3000 ? x[at] : 0.0f;
        }
        ASSERT_EQ(resampled.GetChannel(0)[i], NuSincInterpolate(window, p - k)) << i;
    }
}

TEST(ResampleSinc, ErrorAgainstTheIdealSineOfBothPaths) {
    const int32_t frames = 44100;
    double worst[2] = {};
    double rms[2] = {};
    // Path 0 is the cubic and path 1 the sinc; the same numbers index worst and rms.
    for (int32_t path = 0; path < 2; ++path) {
        NuAudioData a;
        Sine(a, 1, 44100.0, frames, 1000.0);
        a.Resample(48000.0, path == 1);
        const float* y = a.GetChannel(0);
        int32_t counted = 0;
        // Away from both ends, where the kernels see silence.
        for (int32_t i = 100; i < a.GetFrameCount() - 100; ++i) {
            // Output i stands for time i / 48000 with no offset, so a delay added by a kernel
            // would count as error.
            const double ideal = 0.5 * std::sin(2.0 * kPi * 1000.0 * i / 48000.0);
            const double e = y[i] - ideal;
            worst[path] = std::max(worst[path], std::fabs(e));
            rms[path] += e * e;
            ++counted;
        }
        // Up to this point rms holds the sum of squares, so the division must use the number of
        // frames actually counted, not the full length.
        rms[path] = std::sqrt(rms[path] / counted);
    }
    std::printf("1 kHz sine, 44.1 to 48 kHz, error against the ideal sine:\n"
                "  cubic: largest %.6g, rms %.6g\n  sinc:  largest %.6g, rms %.6g\n",
                worst[0], rms[0], worst[1], rms[1]);
    // Only the largest errors are asserted; the rms values are printed for information.
    EXPECT_LT(worst[1], worst[0]);
    EXPECT_LT(worst[1], 1e-3);
}

}  // namespace
