/*
 * Builds WAVE files in memory, loads them and compares the decoded samples with values worked out
 * from the raw integers or floats. A layout object describes the format fields, the extra chunks
 * before and after the format chunk, and the sample bytes; the fixture turns it into file bytes,
 * which the loader reads into a fresh audio object. Sample bytes are interleaved by channel, so
 * frame f of channel c comes from index f * channels + c. Most comparisons are exact, so the scale
 * constants and the order of roundings in the expected values must match those of the reader.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "audio/audio_data.h"
#include "audio/wave_reader.h"
#include "audio_file_fixtures.h"
#include "io/memory_stream.h"

namespace {

NuAudioData LoadWave(const NuWaveLayout& layout) {
    NuAudioData audio;
    NuLoadFromBytes(audio, NuMakeWave(layout), &NuAudioData::LoadWAVE);
    return audio;
}

TEST(WaveReader, EightBitMono) {
    NuWaveLayout layout;
    layout.bits = 8;
    layout.rate = 8000;
    // Eight-bit samples are unsigned with their zero at 127, not 128: 0 becomes -127 / 127 = -1
    // and 254 becomes 127 / 127 = 1.
    layout.samples = {0, 127, 128, 254, 255};
    const NuAudioData audio = LoadWave(layout);
    EXPECT_EQ(audio.GetFrameCount(), 5);
    EXPECT_EQ(audio.GetSampleRate(), 8000.0);
    EXPECT_EQ(audio.GetBitsPerSample(), 8);
    EXPECT_FALSE(audio.IsFloatingPointSource());
    const std::vector<float> x = NuChannelValues(audio, 0);
    EXPECT_EQ(x[0], -1.0f);
    EXPECT_EQ(x[1], 0.0f);
    EXPECT_EQ(x[2], 0.007874016f);
    EXPECT_EQ(x[3], 1.0f);
    // 255 is 128 steps above the zero point, so it lands at 128 / 127, slightly above full scale,
    // and must come through unclipped.
    EXPECT_NEAR(x[4], 1.0078740, 1e-6);
}

TEST(WaveReader, SixteenBitStereoWithOddChunksAndLongFormat) {
    NuWaveLayout layout;
    layout.channels = 2;
    // A format chunk longer than its basic fields: the reader has to step on by the stated length,
    // or it would look for the next chunk in the wrong place.
    layout.formatLength = 18;
    layout.before = NuMakeRiffChunk("LIST", 5);  // 5 bytes and a pad byte
    layout.between = NuMakeRiffChunk("fact", 4);
    NuTestBytes s;
    // The samples alternate between the channels: channel 0 gets 0x7FFF and 1, channel 1 gets
    // 0x8000 and 0xFFFF. The fifth value is half a frame and must be dropped.
    s.LE16(0x7FFF).LE16(0x8000).LE16(1).LE16(0xFFFF).LE16(0x4000);  // 10 bytes: 2 frames
    layout.samples = s.data;
    const NuAudioData audio = LoadWave(layout);
    ASSERT_EQ(audio.GetChannelCount(), 2);
    ASSERT_EQ(audio.GetFrameCount(), 2);
    EXPECT_EQ(audio.GetChannel(0)[0], 1.0f);
    // The scale is 1 / 32767, so the lowest value, -32768, falls just below -1 and is not clamped.
    EXPECT_EQ(audio.GetChannel(1)[0], -32768.0f * 3.0518509e-05f);
    EXPECT_EQ(audio.GetChannel(0)[1], 3.0518509e-05f);
    EXPECT_EQ(audio.GetChannel(1)[1], -3.0518509e-05f);
}

TEST(WaveReader, TwentyFourBitMonoAndFortyByteFormat) {
    NuWaveLayout layout;
    layout.bits = 24;
    layout.formatLength = 40;
    NuTestBytes s;
    // The largest, the smallest and the least positive 24-bit values. The second, 0x800000, comes
    // out negative only if bit 23 is extended as the sign.
    s.LE24(0x7FFFFF).LE24(0x800000).LE24(0x000001).Byte(0x55);  // trailing partial frame
    layout.samples = s.data;
    const NuAudioData audio = LoadWave(layout);
    ASSERT_EQ(audio.GetFrameCount(), 3);
    EXPECT_EQ(audio.GetChannel(0)[0], 1.0f);
    EXPECT_NEAR(audio.GetChannel(0)[1], -1.0000001, 1e-7);
    EXPECT_EQ(audio.GetChannel(0)[2], 1.1920930e-07f);
}

TEST(WaveReader, ThirtyTwoBitIntegerInOneTwoAndFiveChannels) {
    for (int16_t channels : {1, 2, 5}) {
        NuWaveLayout layout;
        layout.channels = channels;
        layout.bits = 32;
        NuTestBytes s;
        // The largest value, for five channels, is 15 * 100000007 = 1500000105, which still fits a
        // signed 32-bit int, so the product cannot overflow.
        for (int i = 0; i < channels * 3; ++i)
            s.LE32(uint32_t((i + 1) * 100000007));
        layout.samples = s.data;
        const NuAudioData audio = LoadWave(layout);
        ASSERT_EQ(audio.GetFrameCount(), 3);
        for (int f = 0; f < 3; ++f)
            for (int c = 0; c < channels; ++c) {
                const int32_t v = int32_t((f * channels + c + 1) * 100000007);
                // Mono is scaled in float, the other channel counts in double and then narrowed.
                // The two ways can differ in the last bit, so the exact comparison needs the
                // formula that belongs to the channel count.
                const float expected =
                    channels == 1 ? float(v) * 4.656613e-10f : float(double(v) * 4.6566132e-10);
                EXPECT_EQ(audio.GetChannel(c)[f], expected) << channels << " " << f << " " << c;
            }
    }
}

TEST(WaveReader, FloatsBitForBitInOneTwoAndFiveChannels) {
    // Five times the smallest denormal is held exactly by a float. It would be lost if a
    // conversion on the way flushed tiny values to zero.
    const float denormal = std::numeric_limits<float>::denorm_min() * 5;
    for (int16_t channels : {1, 2, 5}) {
        NuWaveLayout layout;
        // Format tag 3 marks IEEE float samples, as opposed to integer PCM.
        layout.tag = 3;
        layout.channels = channels;
        layout.bits = 32;
        std::vector<float> values;
        // Over 512 frames, so the two-channel path fills more than one piece.
        for (int i = 0; i < 700 * channels; ++i)
            values.push_back(i % 7 == 0 ? denormal * float(i % 3) : (i % 2 ? -1.0f : 1.0f) * float(i) / 3.0f);
        NuTestBytes s;
        for (float v : values)
            s.F32(v);
        s.Byte(0x11);  // partial frame
        layout.samples = s.data;
        const NuAudioData audio = LoadWave(layout);
        EXPECT_TRUE(audio.IsFloatingPointSource());
        EXPECT_EQ(audio.GetBitsPerSample(), 32);
        ASSERT_EQ(audio.GetFrameCount(), 700);
        // Comparing bit patterns is stricter than comparing values: 0 and -0 are equal as floats
        // but differ here.
        for (int f = 0; f < 700; ++f)
            for (int c = 0; c < channels; ++c)
                ASSERT_EQ(NuFloatBits(audio.GetChannel(c)[f]), NuFloatBits(values[f * channels + c]))
                    << channels << " " << f << " " << c;
    }
}

TEST(WaveReader, HeaderWalkLeavesTheStreamAtTheFirstSample) {
    NuWaveLayout layout;
    layout.before = NuMakeRiffChunk("abcd", 5);  // moves 6 bytes with its pad byte
    layout.samples = {1, 2, 3, 4};
    const std::vector<uint8_t> bytes = NuMakeWave(layout);
    // The header is read on its own here, without loading samples, so that the place where it
    // leaves the stream can be checked.
    NuMemoryStream stream;
    stream.AttachData(bytes.data(), int32_t(bytes.size()));
    NuWaveHeader header;
    header.Read(stream);
    EXPECT_EQ(header.stream, &stream);
    // The four sample bytes end the file, so the first one lies four bytes before its end.
    EXPECT_EQ(stream.GetPosition(), int64_t(bytes.size() - 4));
    EXPECT_EQ(header.dataLength, 4);
    // Nothing has been read from the data chunk yet, so the remaining length still equals the
    // whole length.
    EXPECT_EQ(header.remainingDataLength, 4);
    EXPECT_EQ(header.channels, 1);
    EXPECT_EQ(header.bitsPerSample, 16);
    EXPECT_EQ(header.sampleRate, 44100);
}

TEST(WaveReader, HugeUnknownChunkLengthEndsInsteadOfLooping) {
    // 0xFFFFFFF8 read as a signed length would step back onto the chunk.
    NuTestBytes b;
    // As a signed number the length is -8, which cancels the 8 bytes of the chunk's own header and
    // would find "junk" again without end. The buffer holds 28 bytes, fewer than its RIFF length
    // claims.
    b.Text("RIFF").LE32(100).Text("WAVE").Text("junk").LE32(0xFFFFFFF8).Zeros(8);
    NuAudioData audio;
    const NuException e = NuCatchException([&] { NuLoadFromBytes(audio, b.data, &NuAudioData::LoadWAVE); });
    EXPECT_EQ(NuToStdString(e.GetMessageText()), NuContentsMessage("No chunk identifier found."));
}

}  // namespace

namespace {

// Longer than one conversion piece, with a frame size that does not divide it.
TEST(WaveReader, LongTwentyFourBitStereoMatchesSampleBySample) {
    // At 6 bytes a frame this makes 600018 sample bytes.
    constexpr int32_t kFrames = 100003;
    NuWaveLayout layout;
    layout.channels = 2;
    layout.bits = 24;
    NuTestBytes s;
    // The unsigned multiplication wraps modulo 2 to the 32nd, which is well defined and gives
    // scattered but repeatable values; the mask keeps 24 bits.
    for (int32_t i = 0; i < 2 * kFrames; ++i)
        s.LE24(uint32_t(i * 2654435761u) & 0xFFFFFF);
    layout.samples = s.data;
    const NuAudioData audio = LoadWave(layout);
    ASSERT_EQ(audio.GetFrameCount(), kFrames);
    for (int32_t f = 0; f < kFrames; ++f)
        for (int32_t c = 0; c < 2; ++c) {
            // Makes the written value again from its interleaved index, then moves bit 23 up to
            // the sign bit and back down, so 0x800000 turns into -8388608.
            const int32_t v = int32_t((uint32_t(2 * f + c) * 2654435761u & 0xFFFFFF) << 8) >> 8;
            ASSERT_EQ(audio.GetChannel(c)[f], float(v) * 1.1920930e-07f) << f << " " << c;
        }
}

}  // namespace

namespace {

// Every integer width in one, two and five channels against the scale of
// each width, frame by frame.
TEST(WaveReader, IntegerWidthsInOneTwoAndFiveChannels) {
    for (int16_t bits : {8, 16, 24, 32}) {
        for (int16_t channels : {1, 2, 5}) {
            SCOPED_TRACE(std::to_string(bits) + " bits, " + std::to_string(channels) + " channels");
            const int32_t bytes = bits / 8;
            NuWaveLayout layout;
            layout.bits = bits;
            layout.channels = channels;
            layout.rate = 22050;
            std::vector<uint32_t> raw;
            NuTestBytes s;
            for (int i = 0; i < 7 * channels; ++i) {
                // Unsigned arithmetic, so the product wraps. The first value is 374761393, or
                // 0x165667B1; at 8 bits just its low byte 0xB1 = 177 is used, which scales to 50 /
                // 127.
                const uint32_t v = uint32_t(i * 2246822519u + 374761393u);
                raw.push_back(v);
                // WAVE stores the low byte first, and narrower widths simply stop before the upper
                // bytes.
                for (int k = 0; k < bytes; ++k)
                    s.Byte(uint8_t(v >> (8 * k)));
            }
            // An 8-bit mono frame is a single byte, so an extra byte there would be a complete
            // eighth frame instead of a partial one.
            if (bytes * channels > 1)
                s.Byte(0x42);  // partial frame
            layout.samples = s.data;
            const NuAudioData audio = LoadWave(layout);
            ASSERT_EQ(audio.GetFrameCount(), 7);
            ASSERT_EQ(audio.GetChannelCount(), channels);
            EXPECT_EQ(audio.GetSampleRate(), 22050.0);
            for (int f = 0; f < 7; ++f)
                for (int c = 0; c < channels; ++c) {
                    // The whole 32-bit word was kept, so each branch below must cut it to its
                    // width and extend the sign before scaling.
                    const uint32_t v = raw[f * channels + c];
                    float expected = 0;
                    if (bits == 8)
                        expected = float(int32_t(v & 0xFF) - 127) * 0.007874016f;
                    else if (bits == 16)
                        expected = float(int16_t(v & 0xFFFF)) * 3.0518509e-05f;
                    else if (bits == 24)
                        expected = float(int32_t(v << 8) >> 8) * 1.1920930e-07f;
                    else
                        expected = channels == 1 ? float(int32_t(v)) * 4.656613e-10f
                                                 : float(double(int32_t(v)) * 4.6566132e-10);
                    EXPECT_EQ(audio.GetChannel(c)[f], expected) << f << " " << c;
                }
        }
    }
}

}  // namespace
