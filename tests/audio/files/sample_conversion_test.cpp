/*
 * Checks how packed PCM bytes become separate float channels, for 8, 16, 24 and 32-bit integers
 * and for 32-bit floats. Most expected values are exact float products, so a change of scale
 * factor or of rounding order shows up even when the result sounds the same. Further tests cover
 * incomplete frames, unaligned input, refused arguments and conversion into the middle of an
 * existing buffer. One test reads 16-bit storage through the interpolator and has to clear the
 * processor flags first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <tuple>

#include "audio/audio_data.h"
#include "audio/sample_conversion.h"
#include "audio_file_fixtures.h"
#include "core/processor_features.h"

namespace {

// The value is (byte - 127) / 127, so 0 gives -1 and 254 gives 1. Byte 255 gives 128 / 127, about
// 1.0079, and is not clipped.
TEST(SampleConversion, EightBitCentreIs127) {
    const uint8_t bytes[] = {0, 127, 128, 254, 255};
    NuAudioData audio;
    audio.ConvertSamples(bytes, 5, 8, 1, false);
    ASSERT_EQ(audio.GetFrameCount(), 5);
    const float* x = audio.GetChannel(0);
    EXPECT_EQ(x[0], -1.0f);
    EXPECT_EQ(x[1], 0.0f);
    EXPECT_NEAR(x[2], 0.0078740, 1e-7);
    EXPECT_EQ(x[2], 0.007874016f);
    EXPECT_EQ(x[3], 1.0f);
    EXPECT_NEAR(x[4], 1.0078740, 1e-6);
    EXPECT_EQ(x[4], 128.0f * 0.007874016f);
}

TEST(SampleConversion, SixteenBitStereoDropsThePartialFrame) {
    NuTestBytes b;
    // Ten bytes at four per stereo frame make two frames; the fifth value, 0x1234, has no partner
    // and is dropped.
    b.LE16(0x7FFF).LE16(0x8000).LE16(0).LE16(1).LE16(0x1234);
    NuAudioData audio;
    audio.ConvertSamples(b.data.data(), 10, 16, 2, false);
    ASSERT_EQ(audio.GetFrameCount(), 2);
    ASSERT_EQ(audio.GetChannelCount(), 2);
    EXPECT_EQ(audio.GetChannel(0)[0], 1.0f);
    // The scale is 1 / 32767, so the positive extreme is exactly 1 and the negative one goes
    // slightly below -1.
    EXPECT_EQ(audio.GetChannel(1)[0], -32768.0f * 3.0518509e-05f);
    EXPECT_NEAR(audio.GetChannel(1)[0], -1.00003, 1e-5);
    EXPECT_EQ(audio.GetChannel(0)[1], 0.0f);
    EXPECT_EQ(audio.GetChannel(1)[1], 3.0518509e-05f);
    // 0x1234 would land in this slot if the partial frame were converted.
    EXPECT_EQ(audio.GetChannel(0)[2], 0.0f);  // the guard after the last frame
}

TEST(SampleConversion, SixteenBitMonoUnalignedMatchesAligned) {
    NuTestBytes b;
    // One leading byte puts the samples at an odd offset in the buffer, while the vector below
    // holds the same bytes from its start.
    b.Byte(0);
    // 37 is odd, so a loop that works in groups of samples has a remainder to handle. At i = 36
    // the value 33756 exceeds 16 bits signed and wraps to -31780; the expected value uses the same
    // cast.
    for (int i = 0; i < 37; ++i)
        b.LE16(uint16_t(i * 1771 - 30000));
    NuAudioData aligned;
    NuAudioData shifted;
    std::vector<uint8_t> copy(b.data.begin() + 1, b.data.end());
    aligned.ConvertSamples(copy.data(), int64_t(copy.size()), 16, 1, false);
    shifted.ConvertSamples(b.data.data() + 1, int64_t(copy.size()), 16, 1, false);
    ASSERT_EQ(aligned.GetFrameCount(), 37);
    for (int i = 0; i < 37; ++i) {
        EXPECT_EQ(aligned.GetChannel(0)[i], float(int16_t(i * 1771 - 30000)) * 3.0518509e-05f);
        EXPECT_EQ(shifted.GetChannel(0)[i], aligned.GetChannel(0)[i]);
    }
}

TEST(SampleConversion, TwentyFourBitScale) {
    NuTestBytes b;
    // The largest and smallest values, zero and -1. The second and fourth come out negative only
    // if bit 23 is extended as the sign.
    b.LE24(0x7FFFFF).LE24(0x800000).LE24(0).LE24(0xFFFFFF);
    NuAudioData audio;
    audio.ConvertSamples(b.data.data(), 12, 24, 1, false);
    ASSERT_EQ(audio.GetFrameCount(), 4);
    EXPECT_EQ(audio.GetChannel(0)[0], 1.0f);
    EXPECT_EQ(audio.GetChannel(0)[1], -8388608.0f * 1.1920930e-07f);
    EXPECT_NEAR(audio.GetChannel(0)[1], -1.0000001, 1e-7);
    EXPECT_EQ(audio.GetChannel(0)[2], 0.0f);
    EXPECT_EQ(audio.GetChannel(0)[3], -1.1920930e-07f);
}

TEST(SampleConversion, ThirtyTwoBitIntegerMonoSingleStereoDouble) {
    // The minimum is written as a subtraction because 2147483648 does not fit in an int. 123456789
    // needs more than the 24 significant bits of a float, so it is rounded on conversion.
    const int32_t values[] = {2147483647, -2147483647 - 1, 1 << 30, 123456789, -7};
    NuTestBytes b;
    for (int32_t v : values)
        b.LE32(uint32_t(v));
    NuAudioData mono;
    // The same 20 bytes serve as five mono frames and, further down, as one frame of five
    // channels.
    mono.ConvertSamples(b.data.data(), 20, 32, 1, false);
    ASSERT_EQ(mono.GetFrameCount(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(mono.GetChannel(0)[i], float(values[i]) * 4.656613e-10f) << i;
    EXPECT_EQ(mono.GetChannel(0)[2], 0.5f);

    // Five channels of one frame: double precision with 4.6566132e-10.
    NuAudioData five;
    five.ConvertSamples(b.data.data(), 20, 32, 5, false);
    ASSERT_EQ(five.GetFrameCount(), 1);
    // The product is formed in double and rounded once, whereas the mono case rounds the integer
    // to float before multiplying.
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(five.GetChannel(c)[0], float(double(values[c]) * 4.6566132e-10)) << c;
}

TEST(SampleConversion, FloatsAreCopiedBitForBit) {
    const float denormal = std::numeric_limits<float>::denorm_min() * 3;
    // Negative zero and denormals are the values that arithmetic or flushing to zero would alter.
    // Ten values divide evenly by 1, 2 and 5 channels.
    const float values[] = {1.0f, -0.0f, denormal, -1.5e-40f, 3.4e38f, 0.1f, -2.0f, 1e-30f, 7.0f, -denormal};
    NuTestBytes b;
    for (float v : values)
        b.F32(v);
    for (int channels : {1, 2, 5}) {
        NuAudioData audio;
        audio.ConvertSamples(b.data.data(), int64_t(b.Size()), 32, channels, true);
        ASSERT_EQ(audio.GetFrameCount(), 10 / channels);
        for (int f = 0; f < audio.GetFrameCount(); ++f)
            for (int c = 0; c < channels; ++c)
                EXPECT_EQ(NuFloatBits(audio.GetChannel(c)[f]), NuFloatBits(values[f * channels + c]))
                    << channels << " channels, frame " << f;
    }
}

TEST(SampleConversion, UnsupportedWidthsChangeNothing) {
    const uint8_t bytes[16] = {};
    NuAudioData audio;
    audio.Create(1, 44100.0, 3, true);
    // A sample to witness that a refused width leaves the existing content in place, so the width
    // must be checked before the buffer is replaced.
    audio.GetChannel(0)[0] = 0.5f;
    for (int bits : {0, 4, 12, 20, 64}) {
        const NuException e = NuCatchException([&] { audio.ConvertSamples(bytes, 16, bits, 1, false); });
        EXPECT_EQ(NuToStdString(e.GetMessageText()), "Invalid source bitrate.") << bits;
        EXPECT_EQ(e.GetCode(), 0);
        EXPECT_TRUE(e.GetContext().IsEmpty());
    }
    EXPECT_EQ(audio.GetFrameCount(), 3);
    EXPECT_EQ(audio.GetChannel(0)[0], 0.5f);
}

// The 16-bit storage path runs when the second-form kernel is off.
TEST(SampleConversion, ReadInterpolatedSixteenBitStorage) {
    // Must stay in scope for the whole test, as both reads below depend on the flags being
    // cleared.
    NuScopedProcessorFeatures plain(false);
    NuAudioData audio;
    audio.Allocate(1, 8);
    int16_t* x = reinterpret_cast<int16_t*>(audio.GetChannel(0));
    const int16_t samples[] = {0, 1000, 1000, -300, 32767, -32768, 5, 9};
    for (int i = 0; i < 8; ++i)
        x[i] = samples[i];
    audio.SetSixteenBitStorage(1);

    float out[4];
    // a = the guard before frame 0, b = 0, c = 1000, d = 1000.
    audio.ReadInterpolated(out, 1, 0, 0.5, 0.0);
    EXPECT_EQ(out[0], 500.0f * 3.0518509e-05f);

    // Positions 2 to 5 are whole numbers, so the samples come back merely scaled, including both
    // 16-bit extremes.
    audio.ReadInterpolated(out, 4, 0, 2.0, 1.0);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(out[i], float(samples[2 + i]) * 3.0518509e-05f) << i;
}

}  // namespace

namespace {

TEST(SampleConversion, ConvertAtAnOffsetAndRangeChecks) {
    NuAudioData audio;
    audio.Create(2, 44100.0, 4, true);
    NuTestBytes b;
    b.LE16(0x4000).LE16(0xC000).LE16(1).LE16(2);
    // Two stereo frames written at offset 2 fill frames 2 and 3 of the four; frame 1 must stay
    // zero.
    audio.ConvertSamplesAt(b.data.data(), 2, 16, 2, false, 2);
    EXPECT_EQ(audio.GetChannel(0)[1], 0.0f);
    EXPECT_EQ(audio.GetChannel(0)[2], 16384.0f * 3.0518509e-05f);
    EXPECT_EQ(audio.GetChannel(1)[3], 2.0f * 3.0518509e-05f);
    // Each tuple is frame count, channel count, offset: 3 + 2 exceeds four frames, one channel
    // does not match the buffer's two, and then a negative count and a negative offset.
    for (auto bad : {std::make_tuple(2, 2, 3), std::make_tuple(2, 1, 2), std::make_tuple(-1, 2, 0),
                     std::make_tuple(1, 2, -1)}) {
        const NuException e = NuCatchException([&] {
            audio.ConvertSamplesAt(b.data.data(), std::get<0>(bad), 16, std::get<1>(bad), false, std::get<2>(bad));
        });
        EXPECT_EQ(e.GetCode(), 2);
    }
    EXPECT_EQ(audio.GetChannel(1)[4], 0.0f);  // the guard is untouched
}

}  // namespace
