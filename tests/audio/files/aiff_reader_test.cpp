/*
 * Checks AIFF reading by building files in memory and comparing the decoded floats with exact
 * expected values. A test fills a NuAiffLayout, NuMakeAiff turns it into bytes, and LoadAiff runs
 * NuAudioData::LoadAIFF on them. The byte swapping and the 80-bit rate conversion are also tested
 * directly, without a file.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "audio/aiff_reader.h"
#include "audio/audio_data.h"
#include "audio_file_fixtures.h"

namespace {

NuAudioData LoadAiff(const NuAiffLayout& layout) {
    NuAudioData audio;
    NuLoadFromBytes(audio, NuMakeAiff(layout), &NuAudioData::LoadAIFF);
    return audio;
}

TEST(AiffReader, SixteenBitStereoWithNameAnnoMarkAndOffset) {
    NuAiffLayout layout;
    layout.channels = 2;
    layout.before = NuMakeAiffChunk("NAME", 5);  // 5 bytes and a pad byte
    layout.between = NuMakeAiffChunk("ANNO", 11);
    // The 8-byte body is even and gets no pad byte, unlike the odd NAME and ANNO bodies, so the
    // reader must handle both cases to find SSND.
    const std::vector<uint8_t> mark = NuMakeAiffChunk("MARK", 8);
    layout.between.insert(layout.between.end(), mark.begin(), mark.end());
    // NuMakeAiff puts four filler bytes ahead of the samples; a reader that ignored the offset
    // would decode them as the first frame.
    layout.offset = 4;
    NuTestBytes s;
    // Nine bytes at four bytes per stereo frame make two whole frames; the ninth byte must be
    // dropped.
    s.BE16(0x7FFF).BE16(0x8000).BE16(0x0001).BE16(0xFFFF).Byte(0x12);  // partial frame
    layout.samples = s.data;
    const NuAudioData audio = LoadAiff(layout);
    EXPECT_EQ(audio.GetSampleRate(), 44100.0);
    EXPECT_EQ(audio.GetBitsPerSample(), 16);
    EXPECT_FALSE(audio.IsFloatingPointSource());
    ASSERT_EQ(audio.GetChannelCount(), 2);
    ASSERT_EQ(audio.GetFrameCount(), 2);
    // The 16-bit scale is about 1/32767, so 0x7FFF gives exactly 1 while 0x8000 lands slightly
    // below -1.
    EXPECT_EQ(audio.GetChannel(0)[0], 1.0f);
    EXPECT_EQ(audio.GetChannel(1)[0], -32768.0f * 3.0518509e-05f);
    EXPECT_EQ(audio.GetChannel(0)[1], 3.0518509e-05f);
    EXPECT_EQ(audio.GetChannel(1)[1], -3.0518509e-05f);
}

TEST(AiffReader, TwentyFourAndThirtyTwoBitAreSwappedThenConverted) {
    NuAiffLayout layout;
    layout.bits = 24;
    NuTestBytes s;
    // Three big-endian samples: the largest positive value, the most negative one and 1.
    s.Byte(0x7F).Byte(0xFF).Byte(0xFF).Byte(0x80).Byte(0x00).Byte(0x00).Byte(0x00).Byte(0x00).Byte(0x01);
    layout.samples = s.data;
    NuAudioData audio = LoadAiff(layout);
    ASSERT_EQ(audio.GetFrameCount(), 3);
    EXPECT_EQ(audio.GetChannel(0)[0], 1.0f);
    EXPECT_EQ(audio.GetChannel(0)[1], -8388608.0f * 1.1920930e-07f);
    EXPECT_EQ(audio.GetChannel(0)[2], 1.1920930e-07f);

    NuAiffLayout wide;
    wide.bits = 32;
    wide.channels = 2;
    NuTestBytes w;
    // Samples are interleaved, so the left channel gets the first and third values and the right
    // channel the second and fourth.
    w.BE32(0x40000000).BE32(0xC0000000).BE32(0x7FFFFFFF).BE32(0x00000001);
    wide.samples = w.data;
    audio = LoadAiff(wide);
    ASSERT_EQ(audio.GetFrameCount(), 2);
    // Two channels scale in double precision, a little above 2^-31.
    EXPECT_EQ(audio.GetChannel(0)[0], float(1073741824.0 * 4.6566132e-10));
    // The scale exceeds 2^-31 by just enough that half of full scale rounds to the next float
    // above 0.5.
    EXPECT_GT(audio.GetChannel(0)[0], 0.5f);
    EXPECT_EQ(audio.GetChannel(1)[0], -audio.GetChannel(0)[0]);
    EXPECT_EQ(audio.GetChannel(0)[1], float(2147483647.0 * 4.6566132e-10));
    EXPECT_EQ(audio.GetChannel(1)[1], float(4.6566132e-10));
}

TEST(AiffReader, EightBitSamplesAreSigned) {
    NuAiffLayout layout;
    layout.bits = 8;
    layout.samples = {0x00, 0x7F, 0x80, 0x01, 0xFF};
    const NuAudioData audio = LoadAiff(layout);
    ASSERT_EQ(audio.GetFrameCount(), 5);
    EXPECT_EQ(audio.GetChannel(0)[0], 0.0f);
    EXPECT_EQ(audio.GetChannel(0)[1], 1.0f);
    // -128/127 is about -1.0079: negative full scale is not clamped to -1.
    EXPECT_EQ(audio.GetChannel(0)[2], -128.0f * 0.007874016f);
    EXPECT_NEAR(audio.GetChannel(0)[2], -1.0079, 1e-4);
    EXPECT_EQ(audio.GetChannel(0)[3], 0.007874016f);
    EXPECT_EQ(audio.GetChannel(0)[4], -0.007874016f);
}

TEST(AiffReader, ExtendedRates) {
    // 44100: exponent 0x400E, mantissa 0xAC44 and 48 zero bits.
    const std::vector<uint8_t> rate44100 = {0x40, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(NuExtended80(44100), rate44100);
    // 0x400E minus the bias 16383 is 15, and the mantissa's top bit then counts 2^15, so 0xAC44
    // reads as 44100.
    EXPECT_EQ(NuReadExtended80(rate44100.data()), 44100.0);
    const std::vector<uint8_t> zero(10, 0);
    EXPECT_EQ(NuReadExtended80(zero.data()), 0.0);
    const uint8_t infinity[10] = {0x7F, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_TRUE(std::isinf(NuReadExtended80(infinity)));
    // Same bytes as rate44100 except for the sign, which is the top bit of the first byte.
    const std::vector<uint8_t> negative = {0xC0, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(NuReadExtended80(negative.data()), -44100.0);
    // 2^-40 falls in the lower 32 bits of the mantissa, so this fails if just the upper half is
    // converted.
    const std::vector<uint8_t> lowBits = NuExtended80(1.0 + std::ldexp(1.0, -40));
    EXPECT_EQ(NuReadExtended80(lowBits.data()), 1.0 + std::ldexp(1.0, -40));

    struct Case {
        double stored, read;
    };
    // Stored rates are rounded to whole numbers with halves going up: 22050.5 becomes 22051, where
    // rounding to even would give 22050.
    for (const Case& c : {Case{44100, 44100}, Case{22050.5, 22051}, Case{22050.49, 22050}, Case{192000, 192000},
                          Case{9999999.4, 9999999}}) {
        NuAiffLayout layout;
        layout.rate = NuExtended80(c.stored);
        layout.samples = {0, 1};
        EXPECT_EQ(LoadAiff(layout).GetSampleRate(), c.read) << c.stored;
    }
}

TEST(AiffReader, SwapSampleBytes) {
    std::vector<uint8_t> two = {1, 2, 3, 4, 5};
    // A trailing incomplete sample stays as it is: with width 2, the fifth byte is not touched.
    NuSwapSampleBytes(two.data(), 5, 2);
    EXPECT_EQ(two, (std::vector<uint8_t>{2, 1, 4, 3, 5}));
    std::vector<uint8_t> three = {1, 2, 3, 4, 5, 6, 7, 8};
    NuSwapSampleBytes(three.data(), 8, 3);
    EXPECT_EQ(three, (std::vector<uint8_t>{3, 2, 1, 6, 5, 4, 7, 8}));
    std::vector<uint8_t> four = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    NuSwapSampleBytes(four.data(), 9, 4);
    EXPECT_EQ(four, (std::vector<uint8_t>{4, 3, 2, 1, 8, 7, 6, 5, 9}));
    std::vector<uint8_t> one = {1, 2, 3};
    // Single-byte samples have no order to reverse.
    NuSwapSampleBytes(one.data(), 3, 1);
    EXPECT_EQ(one, (std::vector<uint8_t>{1, 2, 3}));
}

TEST(AiffReader, SsndOffsetBeyondTheChunkGivesNoSamples) {
    NuAiffLayout layout;
    layout.offset = 4;
    // The length field is set by hand and disagrees with the body, which really holds 8 + 4 + 4
    // bytes.
    layout.ssndLength = 10;  // 10 - 4 - 8 < 1: no sample bytes
    layout.samples = {0, 1, 0, 2};
    const NuAudioData audio = LoadAiff(layout);
    EXPECT_EQ(audio.GetFrameCount(), 0);
}

}  // namespace

namespace {

// Longer than one conversion piece, with a frame size that does not divide it.
TEST(AiffReader, LongSixteenBitThreeChannelsMatchesSampleBySample) {
    constexpr int32_t kFrames = 70001;
    NuAiffLayout layout;
    layout.channels = 3;
    NuTestBytes s;
    for (int32_t i = 0; i < 3 * kFrames; ++i)
        s.BE16(uint32_t(i * 40503u) & 0xFFFF);
    layout.samples = s.data;
    const NuAudioData audio = LoadAiff(layout);
    ASSERT_EQ(audio.GetFrameCount(), kFrames);
    for (int32_t f = 0; f < kFrames; ++f)
        for (int32_t c = 0; c < 3; ++c) {
            // Recomputes the stored value from the interleaved index: frame 1, channel 2 is sample
            // 5, and 5 * 40503 modulo 65536 is 5907.
            const int16_t v = int16_t(uint16_t(uint32_t(3 * f + c) * 40503u & 0xFFFF));
            ASSERT_EQ(audio.GetChannel(c)[f], float(v) * 3.0518509e-05f) << f << " " << c;
        }
}

}  // namespace
