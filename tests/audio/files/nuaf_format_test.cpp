/*
 * Checks that LoadNuAF takes its samples channel after channel and scales each 32-bit integer by
 * peak / 2147483647. The files come from NuMakeNuAF, and expected values repeat the calculation in
 * double before rounding to float.
 */
#include <gtest/gtest.h>

#include "audio/audio_data.h"
#include "audio_file_fixtures.h"

namespace {

TEST(NuAFFormat, ExampleFile) {
    const std::vector<uint8_t> bytes =
        NuMakeNuAF(48000, 2, 3, 0.5f, {2147483647, 0, -2147483647, 1073741824, 0, 0});
    NuAudioData audio;
    // Set before the load so that the check below can tell an untouched flag from one the reader
    // sets to true.
    audio.SetFloatingPointSource(false);
    NuLoadFromBytes(audio, bytes, &NuAudioData::LoadNuAF);
    EXPECT_EQ(audio.GetSampleRate(), 48000.0);
    EXPECT_EQ(audio.GetChannelCount(), 2);
    ASSERT_EQ(audio.GetFrameCount(), 3);
    EXPECT_EQ(audio.GetPeak(), 0.5f);
    EXPECT_EQ(audio.GetBitsPerSample(), 32);
    EXPECT_FALSE(audio.IsFloatingPointSource());  // left as it was
    EXPECT_EQ(audio.GetChannel(0)[0], 0.5f);
    EXPECT_EQ(audio.GetChannel(0)[1], 0.0f);
    EXPECT_EQ(audio.GetChannel(0)[2], -0.5f);
    EXPECT_EQ(audio.GetChannel(1)[0], float(1073741824.0 * (0.5 / 2147483647.0)));
    EXPECT_NEAR(audio.GetChannel(1)[0], 0.25, 1e-9);
    EXPECT_EQ(audio.GetChannel(1)[1], 0.0f);
    EXPECT_EQ(audio.GetChannel(1)[2], 0.0f);
}

// With a peak of 0 the factor is 0; the -5 may become -0.0, which still compares equal to 0.0f.
TEST(NuAFFormat, ZeroPeakSilencesAndExtraBytesAreIgnored) {
    std::vector<uint8_t> bytes = NuMakeNuAF(44100, 1, 2, 0.0f, {2147483647, -5});
    bytes.insert(bytes.end(), {1, 2, 3, 4, 5});
    NuAudioData audio;
    NuLoadFromBytes(audio, bytes, &NuAudioData::LoadNuAF);
    ASSERT_EQ(audio.GetFrameCount(), 2);
    EXPECT_EQ(audio.GetChannel(0)[0], 0.0f);
    EXPECT_EQ(audio.GetChannel(0)[1], 0.0f);
}

TEST(NuAFFormat, ManySamplesAcrossReadPieces) {
    std::vector<int32_t> samples;
    // The largest product is 14999 * 143165 = 2147331835, which just fits an int; less 1000000000,
    // the samples cover both signs.
    for (int i = 0; i < 3 * 5000; ++i)
        samples.push_back(i * 143165 - 1000000000);
    const std::vector<uint8_t> bytes = NuMakeNuAF(96000, 3, 5000, 2.0f, samples);
    NuAudioData audio;
    NuLoadFromBytes(audio, bytes, &NuAudioData::LoadNuAF);
    ASSERT_EQ(audio.GetFrameCount(), 5000);
    for (int c = 0; c < 3; ++c)
        for (int f = 0; f < 5000; f += 499)
            EXPECT_EQ(audio.GetChannel(c)[f], float(double(samples[c * 5000 + f]) * (2.0 / 2147483647.0)));
}

}  // namespace
