#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "audio/audio_data.h"
#include "core/exception.h"
#include "ui/graphics/bitmap.h"
#include "ui/graphs/audio_waveform.h"

namespace {

constexpr uint32_t kWhite = 0x00FFFFFF;  // white, alpha 0, as the audio image graph prepares it
constexpr uint32_t kRed = 0xFF0000FF;    // packed b, g, r, a from the low byte: blue 255, alpha 255
constexpr uint32_t kGreen = 0xFF00FF00;

NuAudioData Audio(const std::vector<std::vector<float>>& channels) {
    NuAudioData audio;
    audio.Create(int32_t(channels.size()), 44100.0, int32_t(channels[0].size()), true);
    for (size_t c = 0; c < channels.size(); ++c)
        std::memcpy(audio.GetChannel(int32_t(c)), channels[c].data(), channels[c].size() * sizeof(float));
    return audio;
}

struct Picture {
    NuBitmap bitmap;
    Picture(int32_t width, int32_t height) : bitmap(NuSize{width, height}, false) {
        NuColor white;
        std::memcpy(&white, &kWhite, 4);
        bitmap.Fill(white);
    }
    uint32_t At(int32_t x, int32_t y) const { return bitmap.GetRow(y)[x]; }
    // Drawn pixels carry alpha 240; the softening spreads a little of it.
    bool Drawn(int32_t x, int32_t y) const { return (At(x, y) >> 24) >= 100; }
    // The drawn rows of a column, as first and last (-1, -1 when none).
    std::pair<int32_t, int32_t> Rows(int32_t x) const {
        int32_t a = -1, b = -1;
        for (int32_t y = 0; y < bitmap.GetHeight(); ++y)
            if (Drawn(x, y)) {
                if (a < 0)
                    a = y;
                b = y;
            }
        return {a, b};
    }
};

}  // namespace

TEST(AudioWaveformTest, ColumnsTakeTheirShareOfTheSamplesAndJoin) {
    std::vector<float> ramp(44100);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = float(i) / 44100.0f;
    const std::vector<NuWaveformColumn> columns = NuWaveformColumns(ramp.data(), 44100, 441);
    ASSERT_EQ(columns.size(), 441u);
    for (size_t i = 0; i < columns.size(); ++i) {
        ASSERT_EQ(columns[i].first, int64_t(i) * 100);
        ASSERT_EQ(columns[i].count, 100);
        // Joined down to the previous column's maximum.
        ASSERT_EQ(columns[i].maximum, ramp[i * 100 + 99]);
        ASSERT_EQ(columns[i].minimum, i == 0 ? 0.0f : ramp[i * 100 - 1]);
    }
    // Uneven shares, clamping, and values that are not finite.
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<float> odd = {3.0f, -3.0f, 0.5f, inf, nan, -inf, 0.25f};
    const std::vector<NuWaveformColumn> c = NuWaveformColumns(odd.data(), 7, 3);
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(c[0].count, 2);
    EXPECT_EQ(c[1].count, 2);
    EXPECT_EQ(c[2].count, 3);
    EXPECT_EQ(c[0].minimum, -1.0f);
    EXPECT_EQ(c[0].maximum, 1.0f);
    EXPECT_EQ(c[1].minimum, 0.0f);
    EXPECT_EQ(c[1].maximum, 0.5f);
    EXPECT_EQ(c[2].minimum, 0.0f);
    EXPECT_EQ(c[2].maximum, 0.25f);
}

TEST(AudioWaveformTest, ColumnSegmentsScalesAndChannels) {
    // Two columns on a 2 x 201 picture (edge pixels: the softening leaves them).
    {
        Picture p(2, 201);
        Audio({{0.1f, 0.2f, 0.6f, 0.7f}}).DrawWaveform(p.bitmap, false, 0, 3, -1.0f, 1.0f, kRed, kGreen, 0);
        // k = 100.5: p(0.2) = 80, p(0) = 100, p(0.7) = 30.
        EXPECT_EQ(p.Rows(0), std::make_pair(80, 100));
        EXPECT_EQ(p.Rows(1), std::make_pair(30, 80));
        // A single channel is black, every drawn pixel alpha 240.
        EXPECT_EQ(p.At(0, 90) >> 24, 240u);
        EXPECT_EQ(p.At(0, 90) & 0xFFFFFF, 0x0E0E0Eu);
    }
    {
        Picture p(2, 100);
        Audio({{-0.5f, 0.5f, 0.0f, 0.0f}}).DrawWaveform(p.bitmap, false, 0, 3, 0.0f, 1.0f, kRed, kGreen,
                                                         NuAudioData::kWaveformDecibels90);
        // -6.02 dB of 90: p = 6, down to the far edge.
        EXPECT_EQ(p.Rows(0), std::make_pair(6, 99));
        // Silence maps to 0 and lies on row 100, below the picture.
        EXPECT_EQ(p.Rows(1).first, -1);
    }
    {
        Picture p(2, 201);
        Audio({{0.5f, 0.5f, 0.5f, 0.5f}, {-0.5f, -0.5f, -0.5f, -0.5f}})
            .DrawWaveform(p.bitmap, false, 0, 3, -1.0f, 1.0f, kRed, kGreen, 0);
        // Channel 0 in the second colour over the upper half, channel 1 in the first.
        // Modulating white: 255 becomes ((255 + 1) * 255 * 255) >> 16 = 254.
        EXPECT_EQ(p.At(0, 60), 0xF000FE00u);
        EXPECT_EQ(p.At(0, 140), 0xF00000FEu);
    }
    {
        // Vertical: time runs upwards along the rows, hi at the left edge.
        Picture p(201, 2);
        Audio({{0.1f, 0.2f, 0.6f, 0.7f}}).DrawWaveform(p.bitmap, true, 0, 3, -1.0f, 1.0f, kRed, kGreen, 0);
        EXPECT_TRUE(p.Drawn(80, 1));
        EXPECT_TRUE(p.Drawn(100, 1));
        EXPECT_FALSE(p.Drawn(79, 1));
        EXPECT_TRUE(p.Drawn(30, 0));
        EXPECT_FALSE(p.Drawn(29, 0));
    }
}

TEST(AudioWaveformTest, FewSamplesAreJoinedByLines) {
    Picture p(300, 101);
    const NuAudioData audio = Audio({{0.0f, 0.8f, 0.0f}});
    audio.DrawWaveform(p.bitmap, false, 0, 2, -1.0f, 1.0f, kRed, kGreen, 0);
    // k = 50.5: p(0.8) = 10, p(0) = 50; points at 0, 150 and 300.
    EXPECT_EQ(p.bitmap.GetPenPosition().x, 300);
    EXPECT_EQ(p.bitmap.GetPenPosition().y, 50);
    EXPECT_TRUE(p.Drawn(150, 10));
    EXPECT_FALSE(p.Drawn(150, 7));
    EXPECT_TRUE(p.Drawn(75, 30));
    EXPECT_FALSE(p.Drawn(75, 40));
    // One sample: a level line across.
    Picture one(20, 11);
    audio.DrawWaveform(one.bitmap, false, 1, 1, -1.0f, 1.0f, kRed, kGreen, 0);
    EXPECT_TRUE(one.Drawn(10, 1));
    EXPECT_FALSE(one.Drawn(10, 6));
}

TEST(AudioWaveformTest, BadInputDrawsWhatIsFiniteAndNothingElse) {
    NuBitmap empty;
    const NuAudioData audio = Audio({{0.5f, -0.5f, 0.25f}});
    try {
        audio.DrawWaveform(empty, false, 0, 2, -1.0f, 1.0f, kRed, kGreen, 0);
        ADD_FAILURE() << "no exception";
    } catch (const NuException& e) {
        EXPECT_EQ(NuToStdString(e.GetMessageText()), "Bitmap is not initialized.");
        EXPECT_EQ(e.GetCode(), 0);
    }
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        int32_t first, last;
        float lo, hi;
    };
    for (const Case& c : {Case{"equal range", 0, 2, 0.5f, 0.5f}, Case{"range not finite", 0, 2, 0.0f, nan},
                          Case{"empty sample range", 2, 1, -1.0f, 1.0f}, Case{"outside the data", 5, 9, -1.0f, 1.0f}}) {
        SCOPED_TRACE(c.name);
        Picture p(4, 8);
        audio.DrawWaveform(p.bitmap, false, c.first, c.last, c.lo, c.hi, kRed, kGreen, 0);
        for (int32_t y = 0; y < 8; ++y)
            for (int32_t x = 0; x < 4; ++x)
                ASSERT_FALSE(p.Drawn(x, y));
    }
    // A sample range reaching past the data is limited to it.
    Picture p(2, 201);
    audio.DrawWaveform(p.bitmap, false, -5, 1000000, -1.0f, 1.0f, kRed, kGreen, 0);
    EXPECT_EQ(p.Rows(0).first, 50);
    // No samples at all.
    NuAudioData none;
    Picture q(4, 4);
    none.DrawWaveform(q.bitmap, false, 0, 10, -1.0f, 1.0f, kRed, kGreen, 0);
    EXPECT_FALSE(q.Drawn(1, 2));
}

TEST(AudioWaveformTest, SixteenBitStorageDrawsAsItsFloatValues) {
    // A stereo sweep, both as float channels and as 16-bit integers packed
    // two per float slot, drawn as columns and as lines from an offset.
    constexpr int32_t kFrames = 2000;
    std::vector<std::vector<float>> values(2, std::vector<float>(kFrames));
    NuAudioData sixteen;
    sixteen.Create(2, 44100.0, kFrames, true);
    for (int32_t c = 0; c < 2; ++c) {
        auto* stored = reinterpret_cast<int16_t*>(sixteen.GetChannel(c));
        for (int32_t i = 0; i < kFrames; ++i) {
            stored[i] = int16_t(std::lround(32767.0 * std::sin(0.013 * i * (c + 1)) * (c == 0 ? 0.9 : 0.4)));
            values[size_t(c)][size_t(i)] = float(stored[i]) / 32767.0f;
        }
    }
    sixteen.SetSixteenBitStorage(1);
    const NuAudioData floats = Audio(values);
    for (const auto& range : {std::pair<int32_t, int32_t>{0, kFrames - 1}, std::pair<int32_t, int32_t>{700, 799}}) {
        SCOPED_TRACE(range.first);
        Picture a(200, 101);
        Picture b(200, 101);
        floats.DrawWaveform(a.bitmap, false, range.first, range.second, -1.0f, 1.0f, kRed, kGreen, 0);
        sixteen.DrawWaveform(b.bitmap, false, range.first, range.second, -1.0f, 1.0f, kRed, kGreen, 0);
        int32_t drawnColumns = 0;
        for (int32_t x = 0; x < 200; ++x) {
            const auto rowsA = a.Rows(x);
            const auto rowsB = b.Rows(x);
            drawnColumns += rowsB.first >= 0;
            EXPECT_LE(std::abs(rowsA.first - rowsB.first), 1) << x;
            EXPECT_LE(std::abs(rowsA.second - rowsB.second), 1) << x;
        }
        EXPECT_GT(drawnColumns, 190);
    }
}

TEST(AudioWaveformTest, TenMinutesOfStereoIntoAThousandColumns) {
    const int32_t frames = 10 * 60 * 48000;
    NuAudioData audio;
    audio.Create(2, 48000.0, frames, true);
    // A burst in the last column of channel 1 only.
    audio.GetChannel(1)[frames - 10] = 0.9f;
    Picture p(1000, 201);
    audio.DrawWaveform(p.bitmap, false, 0, frames - 1, -1.0f, 1.0f, kRed, kGreen, 0);
    EXPECT_TRUE(p.Drawn(999, 12));
    EXPECT_FALSE(p.Drawn(999, 5));
    EXPECT_FALSE(p.Drawn(500, 30));
}
