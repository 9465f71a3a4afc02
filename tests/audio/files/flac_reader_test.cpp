/*
 * Tests NuAudioData::LoadFLAC against files encoded on the spot by NuFLACFixture, so the expected
 * samples are known exactly. Good files must match bit for bit across widths, channel counts and
 * rates. Refused ones must raise one fixed message and leave the earlier contents alone. The later
 * tests cut, damage or interrupt the data, where either a partial load or a refusal may be right,
 * but an error from the stream itself has to come through unchanged.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "audio/audio_data.h"
#include "core/exception.h"
#include "io/file_stream.h"
#include "io/memory_stream.h"
#include "tests/audio/files/flac_fixture.h"
#include "tests/core/scratch_folder.h"

namespace {

// Comparing bit patterns is stricter than comparing floats: 0.0 and -0.0 count as different.
uint32_t Bits(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// What the reader must make of a sample of the given width.
float Expected(int32_t sample, uint32_t bits) {
    // The sample is moved to the top of 32 bits and then scaled by 2^-31, so every width shares
    // one full scale. A 16-bit -32768 becomes -2147483648 and reads as -1, and a 16-bit 1 becomes
    // 65536 and reads as about 0.00003. The shift is done unsigned because the sample may be
    // negative.
    const uint32_t shift = bits < 32 ? 32 - bits : 0;
    const int32_t top = static_cast<int32_t>(static_cast<uint32_t>(sample) << shift);
    // The conversion to float comes first and rounds to 24 significant bits, so the 32-bit maximum
    // 2147483647 reads as exactly 1.
    return static_cast<float>(top) * 4.656613e-10f;
}

void LoadFromBytes(NuAudioData& audio, const std::vector<uint8_t>& bytes) {
    NuMemoryStream stream;
    stream.AttachData(bytes.data(), static_cast<int32_t>(bytes.size()));
    audio.LoadFLAC(stream);
}

NuFLACFixture Encode(const std::vector<int32_t>& samples, const NuFLACFixture::Options& options) {
    NuFLACFixture fixture;
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(fixture.Encode(samples, options));
    return fixture;
}

// The reader's refusal: as it stands, no prefix, code 0.
void ExpectRefused(const std::vector<uint8_t>& bytes, const char* message) {
    NuAudioData audio;
    // Three mono frames with one marked sample stand for earlier contents. Their shape differs
    // from the fixtures', so a partly applied load would show.
    audio.Create(1, 22050.0, 3, true);
    audio.GetChannel(0)[1] = 0.25f;
    try {
        LoadFromBytes(audio, bytes);
        ADD_FAILURE() << "loaded";
    } catch (const NuException& e) {
        // The text is compared whole, so a prefix added on the way out would fail the test.
        EXPECT_EQ(e.GetMessageText(), NuString(message));
        EXPECT_EQ(e.GetCode(), kNuErrorGeneral);
        EXPECT_TRUE(e.GetContext().IsEmpty());
    }
    // The previous contents stay.
    EXPECT_EQ(audio.GetFrameCount(), 3);
    EXPECT_EQ(audio.GetSampleRate(), 22050.0);
    EXPECT_EQ(audio.GetChannel(0)[1], 0.25f);
}

// Changes the decoded-length ceiling, which is static and so shared by every NuAudioData, for the
// length of a block. The destructor puts the old value back even when a failed ASSERT leaves the
// test early; otherwise later tests would run under the small limit.
class CeilingScope {
public:
    explicit CeilingScope(int64_t samples) : previous_(NuAudioData::GetDecodedLengthCeiling()) {
        NuAudioData::SetDecodedLengthCeiling(samples);
    }
    ~CeilingScope() { NuAudioData::SetDecodedLengthCeiling(previous_); }

private:
    int64_t previous_;
};

struct WidthCase {
    uint32_t bits;
    uint32_t channels;
    uint32_t rate;
};

class FLACWidthTest : public ::testing::TestWithParam<WidthCase> {};

TEST_P(FLACWidthTest, LoadsEverySampleBitForBit) {
    const WidthCase c = GetParam();
    const uint32_t frames = 9000;  // several blocks, the last one short
    // The seed mixes width and channels, so the listed cases get different samples: 16 bits with 7
    // channels gives 167, 24 with 4 gives 244.
    const std::vector<int32_t> samples = NuFLACTestSamples(frames, c.channels, c.bits, c.bits * 10 + c.channels);
    NuFLACFixture::Options options;
    options.bits = c.bits;
    options.channels = c.channels;
    options.sampleRate = c.rate;
    const NuFLACFixture fixture = Encode(samples, options);

    NuAudioData audio;
    LoadFromBytes(audio, fixture.bytes);
    ASSERT_EQ(audio.GetChannelCount(), static_cast<int32_t>(c.channels));
    ASSERT_EQ(audio.GetFrameCount(), static_cast<int32_t>(frames));
    EXPECT_EQ(audio.GetSampleRate(), static_cast<double>(c.rate));
    EXPECT_EQ(audio.GetBitsPerSample(), static_cast<int32_t>(c.bits));
    // The peak stays 0 although the samples reach full scale: loading FLAC does not measure it.
    EXPECT_EQ(audio.GetPeak(), 0.0f);
    for (uint32_t ch = 0; ch < c.channels; ++ch) {
        const float* channel = audio.GetChannel(static_cast<int32_t>(ch));
        // Each channel has a zero sample just before its first frame and just after its last, and
        // decoding must not write over either.
        EXPECT_EQ(channel[-1], 0.0f);
        EXPECT_EQ(channel[frames], 0.0f);
        uint32_t mismatches = 0;
        for (uint32_t f = 0; f < frames; ++f) {
            const float want = Expected(samples[size_t(f) * c.channels + ch], c.bits);
            // The counter goes up only on a mismatch, and only the first three are printed, so a
            // broken width does not flood the log while the total is still counted.
            if (Bits(channel[f]) != Bits(want) && mismatches++ < 3)
                ADD_FAILURE() << "channel " << ch << " frame " << f << ": " << channel[f] << " != " << want;
        }
        EXPECT_EQ(mismatches, 0u);
    }
    // Full scale of every width reads as about -1 (the first frame holds the minimum).
    EXPECT_FLOAT_EQ(audio.GetChannel(0)[0], -1.0f);
}

// The 11000 Hz cases sit exactly on the lowest accepted rate; a later test refuses 10999. The
// lambda builds names such as 12bit2ch11000, since GoogleTest needs them unique and free of
// punctuation.
INSTANTIATE_TEST_SUITE_P(Widths, FLACWidthTest,
                         ::testing::Values(WidthCase{8, 1, 44100}, WidthCase{12, 2, 11000}, WidthCase{16, 2, 44100},
                                           WidthCase{16, 7, 192000}, WidthCase{20, 3, 192000},
                                           WidthCase{24, 6, 44100}, WidthCase{24, 4, 11000}, WidthCase{32, 8, 44100},
                                           WidthCase{32, 5, 192000}, WidthCase{12, 8, 44100}),
                         [](const ::testing::TestParamInfo<WidthCase>& info) {
                             return std::to_string(info.param.bits) + "bit" + std::to_string(info.param.channels) +
                                    "ch" + std::to_string(info.param.rate);
                         });

TEST(FLACReader, TwelveAndTwentyBitSamplesReachFullScale) {
    // 2^(32 - bits) for every width: the largest sample is just below 1.
    for (const uint32_t bits : {12u, 20u}) {
        // At 12 bits this is 2047, which reads as 2047/2048 or about 0.9995, within the tolerance
        // of 1/1024. Scaling it as if it were 16 bits wide would give only about 0.06.
        const int32_t high = (1 << (bits - 1)) - 1;
        std::vector<int32_t> samples(200, 0);
        samples[10] = high;
        samples[11] = -high - 1;
        NuFLACFixture::Options options;
        options.bits = bits;
        options.channels = 1;
        const NuFLACFixture fixture = Encode(samples, options);
        NuAudioData audio;
        LoadFromBytes(audio, fixture.bytes);
        ASSERT_EQ(audio.GetFrameCount(), 200);
        EXPECT_NEAR(audio.GetChannel(0)[10], 1.0f, 1.0 / (1 << (bits - 2))) << bits;
        EXPECT_FLOAT_EQ(audio.GetChannel(0)[11], -1.0f) << bits;
        EXPECT_EQ(audio.GetChannel(0)[12], 0.0f);
    }
}

TEST(FLACReader, RefusesRatesBelow11000AndAnUnknownTotal) {
    // The same samples serve all three refusals, so only the rate or the missing total can be the
    // cause.
    const std::vector<int32_t> samples = NuFLACTestSamples(3000, 2, 16, 1);
    NuFLACFixture::Options options;
    options.sampleRate = 8000;
    ExpectRefused(Encode(samples, options).bytes, "Could not load flac file.");

    options.sampleRate = 10999;
    ExpectRefused(Encode(samples, options).bytes, "Could not load flac file.");

    // The frames decode, but STREAMINFO says the total is unknown.
    options.sampleRate = 44100;
    options.seekable = false;
    ExpectRefused(Encode(samples, options).bytes, "Could not load flac file.");
}

TEST(FLACReader, RefusesFramesThatDifferFromStreamInfo) {
    // A stereo file's metadata followed by the frames of a mono file.
    NuFLACFixture::Options options;
    const NuFLACFixture stereo = Encode(NuFLACTestSamples(5000, 2, 16, 2), options);
    options.channels = 1;
    const NuFLACFixture mono = Encode(NuFLACTestSamples(5000, 1, 16, 3), options);
    // Both halves come from valid files, so the only thing wrong is that the frames disagree with
    // the STREAMINFO before them.
    std::vector<uint8_t> spliced(stereo.bytes.begin(), stereo.bytes.begin() + stereo.firstFrameOffset);
    spliced.insert(spliced.end(), mono.bytes.begin() + mono.firstFrameOffset, mono.bytes.end());
    ExpectRefused(spliced, "Could not load flac file.");

    // The same with a change of width (16 to 24 bits).
    options.channels = 2;
    options.bits = 24;
    // The channel count is back at 2 here, which leaves the width as the single difference.
    const NuFLACFixture wide = Encode(NuFLACTestSamples(5000, 2, 24, 4), options);
    spliced.assign(stereo.bytes.begin(), stereo.bytes.begin() + stereo.firstFrameOffset);
    spliced.insert(spliced.end(), wide.bytes.begin() + wide.firstFrameOffset, wide.bytes.end());
    ExpectRefused(spliced, "Could not load flac file.");
}

TEST(FLACReader, RefusesWhatIsNotFLAC) {
    // Input with no bytes at all must be refused like any other.
    ExpectRefused({}, "Could not load flac file.");
    std::vector<uint8_t> junk(5000);
    for (size_t i = 0; i < junk.size(); ++i)
        junk[i] = static_cast<uint8_t>(i * 37 + (i >> 3));
    ExpectRefused(junk, "Could not load flac file.");
    const std::vector<uint8_t> wave = {'R', 'I', 'F', 'F', 36, 0, 0, 0, 'W', 'A', 'V', 'E'};
    ExpectRefused(wave, "Could not load flac file.");
}

TEST(FLACReader, StopsAtTheDecodedLengthCeiling) {
    NuFLACFixture::Options options;
    const NuFLACFixture fixture = Encode(NuFLACTestSamples(9000, 2, 16, 5), options);
    {
        // The ceiling counts samples over all channels, not frames: 9000 stereo frames need 18000.
        // One less refuses the file and exactly 18000 lets it load, so the limit is inclusive. The
        // inner block restores the old ceiling before the second scope saves it.
        CeilingScope ceiling(2 * 9000 - 1);
        ExpectRefused(fixture.bytes, "Could not load flac file.");
    }
    CeilingScope ceiling(2 * 9000);
    NuAudioData audio;
    LoadFromBytes(audio, fixture.bytes);
    EXPECT_EQ(audio.GetFrameCount(), 9000);
}

TEST(FLACReader, TruncatedFilesLoadTheWholeFramesBeforeTheCut) {
    const uint32_t frames = 20000;
    const std::vector<int32_t> samples = NuFLACTestSamples(frames, 2, 16, 6);
    NuFLACFixture::Options options;
    const NuFLACFixture fixture = Encode(samples, options);
    // The step gives at most 23 cuts, starting with an empty file and never reaching the full
    // length.
    for (size_t cut = 0; cut < fixture.bytes.size(); cut += fixture.bytes.size() / 23 + 1) {
        const std::vector<uint8_t> head(fixture.bytes.begin(), fixture.bytes.begin() + cut);
        NuAudioData audio;
        // Both outcomes are allowed, since a cut may fall before the first whole frame. What does
        // load must be shorter than the original and match it up to its end.
        try {
            LoadFromBytes(audio, head);
        } catch (const NuException& e) {
            EXPECT_EQ(e.GetMessageText(), NuString("Could not load flac file.")) << cut;
            continue;
        }
        ASSERT_EQ(audio.GetChannelCount(), 2);
        ASSERT_LT(audio.GetFrameCount(), static_cast<int32_t>(frames)) << cut;
        for (int32_t f = 0; f < audio.GetFrameCount(); ++f)
            ASSERT_EQ(Bits(audio.GetChannel(1)[f]), Bits(Expected(samples[size_t(f) * 2 + 1], 16))) << cut;
    }
}

TEST(FLACReader, DamagedBytesLoadOrAreRefused) {
    const uint32_t frames = 12000;
    NuFLACFixture::Options options;
    options.channels = 3;
    options.bits = 24;
    const NuFLACFixture fixture = Encode(NuFLACTestSamples(frames, 3, 24, 7), options);
    for (size_t at = 0; at < fixture.bytes.size(); at += 97) {
        std::vector<uint8_t> damaged = fixture.bytes;
        // XOR with a non-zero value guarantees that the byte really changes.
        damaged[at] ^= 0xA5;
        NuAudioData audio;
        try {
            LoadFromBytes(audio, damaged);
        } catch (const NuException& e) {
            EXPECT_EQ(e.GetMessageText(), NuString("Could not load flac file.")) << at;
            continue;
        }
        // Whatever libFLAC recovered has the stream's shape.
        EXPECT_EQ(audio.GetChannelCount(), 3) << at;
        // Damage may alter the number of frames, so the bound leaves room for one more block of
        // FLAC's largest size, 65535 samples.
        EXPECT_LE(audio.GetFrameCount(), static_cast<int32_t>(frames) + 65535) << at;
    }
}

// A stream whose reads fail after a number of bytes.
class FailingStream : public NuStream {
public:
    FailingStream(const std::vector<uint8_t>& bytes, int64_t failAt) : bytes_(bytes), failAt_(failAt) {}
    int32_t Read(void* buffer, int32_t count) override {
        // The limit is tested only when a read starts. A read that begins before failAt_ may run
        // past it, and the next one throws.
        if (position_ >= failAt_)
            throw NuException(NuString("Disk on fire."), kNuErrorStream);
        // At the end of the data this comes to 0, so the read returns 0 bytes instead of failing.
        const int64_t n = std::min<int64_t>(count, static_cast<int64_t>(bytes_.size()) - position_);
        std::memcpy(buffer, bytes_.data() + position_, static_cast<size_t>(n));
        position_ += n;
        return static_cast<int32_t>(n);
    }
    void Seek(int64_t offset, int32_t origin) override {
        if (origin != kSeekBegin)
            throw NuException(NuString("Only absolute seeks."), kNuErrorStream);
        position_ = offset;
    }
    int64_t GetPosition() override { return position_; }
    int64_t GetSize() override { return static_cast<int64_t>(bytes_.size()); }
    bool IsEndOfStream() override { return position_ >= static_cast<int64_t>(bytes_.size()); }

private:
    // Held by reference, so the vector has to outlive the stream.
    const std::vector<uint8_t>& bytes_;
    int64_t failAt_;
    int64_t position_ = 0;
};

TEST(FLACReader, AStreamErrorPassesOutAfterTheDecoderIsGone) {
    NuFLACFixture::Options options;
    const NuFLACFixture fixture = Encode(NuFLACTestSamples(20000, 2, 16, 8), options);
    // The first value fails the very first read, the second a read made after the metadata has
    // been delivered.
    for (const int64_t failAt : {int64_t(0), int64_t(fixture.firstFrameOffset + 100)}) {
        FailingStream stream(fixture.bytes, failAt);
        NuAudioData audio;
        try {
            audio.LoadFLAC(stream);
            ADD_FAILURE() << "loaded";
        } catch (const NuException& e) {
            // The stream's own message and code must arrive, not the reader's general refusal.
            EXPECT_EQ(e.GetMessageText(), NuString("Disk on fire.")) << failAt;
            EXPECT_EQ(e.GetCode(), kNuErrorStream);
        }
        EXPECT_EQ(audio.GetFrameCount(), 0);
    }
}

TEST(FLACReader, LoadsFromAFile) {
    NuScratchFolder folder;
    const std::vector<int32_t> samples = NuFLACTestSamples(7000, 2, 24, 9);
    NuFLACFixture::Options options;
    options.bits = 24;
    options.sampleRate = 96000;
    const NuFLACFixture fixture = Encode(samples, options);
    const NuString path = folder / "take.flac";
    {
        // The inner block ends the writing stream's life before the loader opens the same path.
        NuStdFileStream file;
        file.Open(path, NuStdFileStream::kWrite | NuStdFileStream::kCreate);
        file.Write(fixture.bytes.data(), static_cast<int32_t>(fixture.bytes.size()));
    }
    NuAudioData audio;
    audio.LoadFLACFile(path);
    ASSERT_EQ(audio.GetFrameCount(), 7000);
    EXPECT_EQ(audio.GetSampleRate(), 96000.0);
    for (int32_t f = 0; f < 7000; ++f)
        ASSERT_EQ(Bits(audio.GetChannel(0)[f]), Bits(Expected(samples[size_t(f) * 2], 24))) << f;
}

}  // namespace
