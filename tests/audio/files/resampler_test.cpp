/*
 * Checks resampling and interpolated reads of NuAudioData against a reference computed in the
 * test, once with the SSE flags cleared and once with them set. Fill builds a known signal, a copy
 * preserves the source because Resample replaces the data in place, and Model evaluates the cubic
 * at the position an output comes from. ExpectInterpolated then compares exactly on the plain path
 * and within a tolerance on the other. The decoded length ceiling is static state shared between
 * tests, so a test that lowers it has to put it back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "audio/audio_data.h"
#include "audio/sample_conversion.h"
#include "audio_file_fixtures.h"
#include "core/processor_features.h"

namespace {

// Runs with the SSE and SSE2 flags set (true) or cleared (false).
class Resampler : public ::testing::TestWithParam<bool> {
protected:
    // Held by pointer because the object has to outlive SetUp and stay in force through the test
    // body; TearDown deletes it, so its scope ends before the next case starts.
    void SetUp() override { flags_ = new NuScopedProcessorFeatures(GetParam()); }
    void TearDown() override { delete flags_; }

    // The plain path is the double-precision cubic stored as float; the
    // second-form kernel agrees within float rounding.
    void ExpectInterpolated(float actual, double expected, const char* what, int i) {
        if (!GetParam())
            EXPECT_EQ(actual, float(expected)) << what << " " << i;
        else
            EXPECT_NEAR(actual, expected, 4e-7 * (1.0 + std::fabs(expected))) << what << " " << i;
    }

private:
    NuScopedProcessorFeatures* flags_ = nullptr;
};

// Frequency and phase both depend on the channel number, so channels that were swapped or mixed up
// would fail the comparisons. The amplitudes 0.8 and 0.1 keep the signal within 0.9 of zero.
void Fill(NuAudioData& audio, int32_t channels, double rate, int32_t frames) {
    audio.Create(channels, rate, frames, false);
    for (int32_t c = 0; c < channels; ++c)
        for (int32_t f = 0; f < frames; ++f)
            audio.GetChannel(c)[f] = float(std::sin(0.013 * f * (c + 1) + c) * 0.8 + 0.1 * std::cos(0.31 * f));
}

// The cubic at q over x with the guards as zeros.
double Model(const float* x, int32_t frames, double q) {
    // Needs q >= 0 and at least two frames, with readable zeros on both sides of x: q = 0.5 reads
    // x[-1], and k = frames - 2 reads x[frames].
    int32_t k = int32_t(std::trunc(q));
    if (k > frames - 2)
        k = frames - 2;
    // Taken after the limit on k, so a position beyond frames - 2 turns into a larger t and not a
    // read further out.
    const double t = q - k;
    return NuCatmullRom(x[k - 1], x[k], x[k + 1], x[k + 2], t);
}

TEST_P(Resampler, From48000To44100) {
    NuAudioData audio;
    Fill(audio, 2, 48000.0, 1000);
    // Copied before the bit depth and peak are set, since only the samples are needed as reference
    // once Resample has replaced them.
    NuAudioData source = audio;
    audio.SetBitsPerSample(24);
    audio.SetPeak(0.75f);
    // The false argument selects the cubic, the only kernel Model describes.
    audio.Resample(44100.0, false);
    EXPECT_EQ(audio.GetSampleRate(), 44100.0);
    // 1000 / (48000 / 44100) is 918.75, truncated to 918.
    ASSERT_EQ(audio.GetFrameCount(), 918);
    EXPECT_EQ(audio.GetAllocatedFrameCount(), 918);
    EXPECT_EQ(audio.GetBitsPerSample(), 24);
    EXPECT_EQ(audio.GetPeak(), 0.75f);
    const double ratio = 48000.0 / 44100.0;
    for (int32_t c = 0; c < 2; ++c) {
        // Output 917 is left out because it stays zero: 999 / (48000 / 44100) is 917.8, which
        // gives 917 interpolated frames, numbers 0 to 916.
        for (int32_t i = 0; i < 917; ++i)
            ExpectInterpolated(audio.GetChannel(c)[i], Model(source.GetChannel(c), 1000, i * ratio), "frame", i);
        EXPECT_EQ(audio.GetChannel(c)[917], 0.0f);
        EXPECT_EQ(audio.GetChannel(c)[-1], 0.0f);
        EXPECT_EQ(audio.GetChannel(c)[918], 0.0f);
    }
}

TEST_P(Resampler, EqualRatesKeepTheArrays) {
    NuAudioData audio;
    Fill(audio, 1, 44100.0, 10);
    const float* before = audio.GetChannel(0);
    audio.Resample(44100.0);
    // An unchanged pointer shows that nothing was reallocated, which equal sample values alone
    // could not prove.
    EXPECT_EQ(audio.GetChannel(0), before);
    EXPECT_EQ(audio.GetFrameCount(), 10);
}

TEST_P(Resampler, UpsamplingByTwo) {
    NuAudioData audio;
    Fill(audio, 1, 22050.0, 300);
    const NuAudioData source = audio;
    audio.Resample(44100.0, false);
    ASSERT_EQ(audio.GetFrameCount(), 600);
    const float* x = source.GetChannel(0);
    // The step is 0.5, so 299 / 0.5 = 598 outputs are interpolated. Output 597 sits at 298.5 and
    // still uses the guard after the last frame; 598 and 599 stay zero.
    for (int32_t i = 0; i < 598; ++i) {
        // Even outputs fall on a source frame, where t is 0 and the cubic returns that sample
        // unchanged, so both paths can be compared exactly.
        if (i % 2 == 0)
            EXPECT_EQ(audio.GetChannel(0)[i], x[i / 2]) << i;
        else
            ExpectInterpolated(audio.GetChannel(0)[i], Model(x, 300, i * 0.5), "midpoint", i);
    }
    EXPECT_EQ(audio.GetChannel(0)[598], 0.0f);
    EXPECT_EQ(audio.GetChannel(0)[599], 0.0f);
}

TEST_P(Resampler, OneFrameSourceGivesZeros) {
    NuAudioData audio;
    Fill(audio, 1, 10000.0, 1);
    // A loud sample makes the zeros below meaningful: with one frame there is no pair to
    // interpolate between, and 0.9 must not leak into the output.
    audio.GetChannel(0)[0] = 0.9f;
    audio.Resample(40000.0);
    ASSERT_EQ(audio.GetFrameCount(), 4);
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(audio.GetChannel(0)[i], 0.0f);
}

TEST_P(Resampler, RenderFromRepeatsSourceChannelsAppliesGainAndReturnsThePosition) {
    NuAudioData source;
    Fill(source, 1, 48000.0, 2000);
    NuAudioData destination;
    destination.Create(3, 48000.0, 700, true);
    // A marker in front of the write offset, to show that rendering from frame 10 leaves earlier
    // frames alone.
    for (int32_t c = 0; c < 3; ++c)
        destination.GetChannel(c)[0] = 9.0f;
    const double end = NuAudioData::RenderFrom(destination, 10, 600, source, 3.25, 0.75, 0.5f);
    // The returned value is the position after the last frame, 3.25 + 450 = 453.25, from which a
    // following call could continue.
    EXPECT_DOUBLE_EQ(end, 3.25 + 600 * 0.75);
    for (int32_t c = 0; c < 3; ++c) {
        EXPECT_EQ(destination.GetChannel(c)[0], 9.0f);  // before the offset
        for (int32_t i = 0; i < 600; ++i) {
            const float value = destination.GetChannel(c)[10 + i];
            // The source is mono, so each of the three destination channels is compared with
            // source channel 0.
            const double expected = Model(source.GetChannel(0), 2000, 3.25 + i * 0.75);
            if (!GetParam())
                ASSERT_EQ(value, float(expected) * 0.5f) << i;
            else
                ASSERT_NEAR(value, expected * 0.5, 4e-7) << i;
        }
    }
    // 600 + 101 = 701 frames do not fit into the 700 of the destination, so the range is refused
    // with code 2.
    const NuException e =
        NuCatchException([&] { NuAudioData::RenderFrom(destination, 600, 101, source, 0.0, 1.0, 1.0f); });
    EXPECT_EQ(e.GetCode(), 2);
}

TEST_P(Resampler, PositionsOutsideTheDataStayInBounds) {
    NuAudioData audio;
    Fill(audio, 1, 8000.0, 16);
    float out[8];
    audio.ReadInterpolated(out, 8, 0, -6.0, 1.0);  // -6 .. 1
    // Covers positions -6 to -2. Entries 5 and 6, at positions -1 and 0, are not asserted.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(out[i], 0.0f) << i;
    ExpectInterpolated(out[7], audio.GetChannel(0)[1], "position 1", 7);

    // 1e15 does not fit into a 32-bit frame index. The call only has to return; its output is
    // overwritten by the NaN read, which must give zero.
    audio.ReadInterpolated(out, 2, 0, 1e15, 1.0);
    audio.ReadInterpolated(out, 2, 0, std::numeric_limits<double>::quiet_NaN(), 1.0);
    EXPECT_EQ(out[0], 0.0f);
    audio.ReadInterpolated(out, 2, 0, 14.0, 1.0);  // limited to frame count - 2
    ExpectInterpolated(out[0], audio.GetChannel(0)[14], "last frames", 0);

    NuAudioData single;
    Fill(single, 1, 8000.0, 1);
    // With one frame, frame count - 2 is -1, so the upper limit itself lies before the data. Entry
    // 2 is position 1.0, past the single frame.
    single.ReadInterpolated(out, 3, 0, 0.0, 0.5);
    EXPECT_EQ(out[2], 0.0f);
}

TEST_P(Resampler, RefusesBadRatesAndLengthsPastTheCeiling) {
    NuAudioData audio;
    Fill(audio, 2, 44100.0, 100);
    const float* before = audio.GetChannel(0);
    // 0.5 is positive and finite but is refused as well.
    for (double rate : {0.0, -48000.0, 0.5, std::numeric_limits<double>::infinity(),
                        std::numeric_limits<double>::quiet_NaN()}) {
        const NuException e = NuCatchException([&] { audio.Resample(rate); });
        EXPECT_EQ(NuToStdString(e.GetMessageText()), "Invalid sample rate.") << rate;
        EXPECT_EQ(e.GetCode(), 2);
    }
    const int64_t previous = NuAudioData::GetDecodedLengthCeiling();
    // 100 frames at 44100 Hz become 453 at 200000 Hz, past the lowered ceiling of 300. The
    // previous value is restored before the checks, so a failing one cannot leave it lowered.
    NuAudioData::SetDecodedLengthCeiling(300);
    const NuException e = NuCatchException([&] { audio.Resample(200000.0); });
    NuAudioData::SetDecodedLengthCeiling(previous);
    EXPECT_EQ(NuToStdString(e.GetMessageText()), NuContentsMessage("Audio file too long."));
    EXPECT_EQ(audio.GetChannel(0), before);
    EXPECT_EQ(audio.GetFrameCount(), 100);
    EXPECT_EQ(audio.GetSampleRate(), 44100.0);
}

TEST_P(Resampler, GrowthPastTheLimitIsRefusedAndOrdinaryRatesPass) {
    struct Case {
        double from;
        double to;
        int32_t frames;
        bool refused;
    };
    const Case cases[] = {
        {1.0, 44100.0, 5000, true},       // a 10 KB file would become 0.9 GB
        {100.0, 48000.0, 1000, true},     // 480 times
        {1000.0, 128200.0, 1000, true},   // just past 128 times
        {1000.0, 128000.0, 1000, false},  // exactly 128 times
        {8000.0, 384000.0, 1000, false},
        {384000.0, 44100.0, 1000, false},
        {1.0, 100.0, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " Hz to " << c.to << " Hz");
        NuAudioData audio;
        Fill(audio, 2, c.from, c.frames);
        // Pointer, frame count and rate are compared after a refusal, so the length has to be
        // judged before anything is replaced.
        const float* before = audio.GetChannel(0);
        if (c.refused) {
            const NuException e = NuCatchException([&] { audio.Resample(c.to); });
            EXPECT_EQ(NuToStdString(e.GetMessageText()), NuContentsMessage("Audio file too long."));
            EXPECT_EQ(audio.GetChannel(0), before);
            EXPECT_EQ(audio.GetFrameCount(), c.frames);
            EXPECT_EQ(audio.GetSampleRate(), c.from);
        } else {
            audio.Resample(c.to);
            // Divides by the rate ratio in the same order as the expected count needs: multiplying
            // by c.to / c.from could round differently and truncate to one frame more or less.
            EXPECT_EQ(audio.GetFrameCount(), int32_t(std::trunc(c.frames / (c.from / c.to))));
            EXPECT_EQ(audio.GetSampleRate(), c.to);
        }
    }
}

TEST_P(Resampler, CopyAssignmentFromBorrowedBuffersOwnsCopies) {
    // Five frames with a zero guard at each end; the channel pointers start at element 1, so index
    // -1 and index 5 are readable.
    float left[7] = {0, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0};
    float right[7] = {0, -0.1f, -0.2f, -0.3f, -0.4f, -0.5f, 0};
    float* channels[2] = {left + 1, right + 1};
    NuAudioData borrowed;
    borrowed.AttachBorrowed(2, 5, channels, 32000.0);
    borrowed.SetPeak(0.5f);
    borrowed.SetBitsPerSample(8);
    borrowed.SetFloatingPointSource(false);

    NuAudioData copy;
    // Gives the target another shape and rate first, so the assignment has to replace existing
    // content.
    Fill(copy, 1, 8000.0, 3);
    copy = borrowed;
    EXPECT_FALSE(copy.HasBorrowedBuffers());
    EXPECT_EQ(copy.GetChannelCount(), 2);
    EXPECT_EQ(copy.GetFrameCount(), 5);
    EXPECT_EQ(copy.GetSampleRate(), 32000.0);
    EXPECT_EQ(copy.GetPeak(), 0.5f);
    EXPECT_EQ(copy.GetBitsPerSample(), 8);
    EXPECT_FALSE(copy.IsFloatingPointSource());
    EXPECT_NE(copy.GetChannel(0), left + 1);
    // Changes frame 0 of the borrowed array; the copy must still hold 0.1. The later resampling
    // reads the new 7.0.
    left[1] = 7.0f;
    EXPECT_EQ(copy.GetChannel(0)[0], 0.1f);
    EXPECT_EQ(copy.GetChannel(1)[4], -0.5f);
    EXPECT_EQ(copy.GetChannel(1)[-1], 0.0f);
    EXPECT_EQ(copy.GetChannel(1)[5], 0.0f);

    // Resampling borrowed data renders into owned arrays and leaves the
    // borrowed ones alone.
    borrowed.Resample(64000.0);
    EXPECT_FALSE(borrowed.HasBorrowedBuffers());
    EXPECT_EQ(borrowed.GetFrameCount(), 10);
    EXPECT_EQ(borrowed.GetChannel(0)[0], 7.0f);
    EXPECT_EQ(borrowed.GetChannel(0)[2], 0.2f);
    EXPECT_EQ(right[5], -0.5f);
}

TEST_P(Resampler, SixteenBitStorageSource) {
    NuAudioData audio;
    audio.Allocate(1, 6);
    // The samples are written as 16-bit integers into the channel's own memory, and the storage
    // flag set afterwards tells the reader how to interpret it.
    int16_t* x = reinterpret_cast<int16_t*>(audio.GetChannel(0));
    const int16_t samples[] = {100, -200, 3000, 32767, -32768, 10};
    for (int i = 0; i < 6; ++i)
        x[i] = samples[i];
    audio.SetSixteenBitStorage(1);
    audio.SetSampleRate(1000.0);
    audio.Resample(2000.0);
    EXPECT_EQ(audio.GetSixteenBitStorage(), 0);
    ASSERT_EQ(audio.GetFrameCount(), 12);
    // 1/32767 on the plain path, 1/32768 in the kernel.
    const float scale = GetParam() ? 1.0f / 32768.0f : 3.0518509e-05f;
    // Only outputs on source frames are checked. The loop ends before output 10, because doubling
    // leaves the last two outputs zero, as in UpsamplingByTwo.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(audio.GetChannel(0)[2 * i], float(samples[i]) * scale) << i;
}

INSTANTIATE_TEST_SUITE_P(Flags, Resampler, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "SSE" : "Plain"; });

}  // namespace
