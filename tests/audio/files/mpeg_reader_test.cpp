/*
 * Feeds byte streams built by the fixture functions to NuAudioData::LoadMPEG and checks the
 * channel count, frame count, sample rate and samples that arrive. Good input goes through
 * LoadFromBytes, and SameSamples compares two results; bad input goes through ExpectRefused, which
 * also checks that the target kept its old contents. The decoded-length ceiling is reached through
 * static functions and outlives a single object, so tests change it only through CeilingScope,
 * which puts the previous value back. Expected lengths are the number of MPEG frames times 384,
 * 576 or 1152 samples.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "audio/audio_data.h"
#include "core/exception.h"
#include "io/file_stream.h"
#include "io/memory_stream.h"
#include "tests/audio/files/mpeg_fixture.h"
#include "tests/core/scratch_folder.h"

namespace {

// The stream is attached to the caller's bytes for one load only. A temporary passed as bytes
// lives until the call returns, so the pointer stays valid throughout.
void LoadFromBytes(NuAudioData& audio, const std::vector<uint8_t>& bytes) {
    NuMemoryStream stream;
    stream.AttachData(bytes.data(), static_cast<int32_t>(bytes.size()));
    audio.LoadMPEG(stream);
}

std::vector<uint8_t> Concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
    NuAppend(a, b);
    return a;
}

// The target gets a known shape and one marked sample before the load. The 96000 Hz, the 5 frames
// and the -0.5 in the last frame of the second channel must all survive the refusal.
void ExpectRefused(const std::vector<uint8_t>& bytes, const char* message) {
    NuAudioData audio;
    audio.Create(2, 96000.0, 5, true);
    audio.GetChannel(1)[4] = -0.5f;
    try {
        LoadFromBytes(audio, bytes);
        ADD_FAILURE() << "loaded";
    } catch (const NuException& e) {
        EXPECT_EQ(e.GetMessageText(), NuString::ConcatText("Invalid file contents. ", NuString(message)));
        EXPECT_EQ(e.GetCode(), kNuErrorStream);
        EXPECT_TRUE(e.GetContext().IsEmpty());
    }
    EXPECT_EQ(audio.GetChannelCount(), 2);
    EXPECT_EQ(audio.GetFrameCount(), 5);
    EXPECT_EQ(audio.GetSampleRate(), 96000.0);
    EXPECT_EQ(audio.GetChannel(1)[4], -0.5f);
}

class CeilingScope {
public:
    explicit CeilingScope(int64_t samples) : previous_(NuAudioData::GetDecodedLengthCeiling()) {
        NuAudioData::SetDecodedLengthCeiling(samples);
    }
    ~CeilingScope() { NuAudioData::SetDecodedLengthCeiling(previous_); }

private:
    int64_t previous_;
};

// The DFT bin of n samples from first with the most energy.
int DominantBin(const float* samples, int n) {
    int best = 0;
    double bestPower = -1.0;
    const double pi = 3.14159265358979323846;
    // Bin 0 is left out, so a constant offset cannot win. The strict comparison below keeps the
    // lowest of equal bins; silence has power 0 everywhere and gives 1. For n below 4 no bin is
    // tried and the result is 0.
    for (int k = 1; k < n / 2; ++k) {
        // Goertzel.
        const double w = 2.0 * std::cos(2.0 * pi * k / n);
        double s1 = 0.0;
        double s2 = 0.0;
        for (int i = 0; i < n; ++i) {
            const double s0 = samples[i] + w * s1 - s2;
            s2 = s1;
            s1 = s0;
        }
        // The squared magnitude of the bin follows from the last two states alone.
        const double power = s1 * s1 + s2 * s2 - w * s1 * s2;
        if (power > bestPower) {
            bestPower = power;
            best = k;
        }
    }
    return best;
}

// Samples are compared bit for bit. The shapes come first, because memcmp would otherwise read
// past the end of a shorter channel.
bool SameSamples(const NuAudioData& a, const NuAudioData& b) {
    if (a.GetChannelCount() != b.GetChannelCount() || a.GetFrameCount() != b.GetFrameCount() ||
        a.GetSampleRate() != b.GetSampleRate())
        return false;
    for (int32_t c = 0; c < a.GetChannelCount(); ++c)
        if (std::memcmp(a.GetChannel(c), b.GetChannel(c), sizeof(float) * size_t(a.GetFrameCount())) != 0)
            return false;
    return true;
}

TEST(MPEGReader, SilentLayer3FramesGiveEveryFramesSamples) {
    struct Case {
        bool stereo;
        bool mpeg1;
        int frames;
        int32_t samplesPerFrame;
        double rate;
    };
    // 25 frames of 1152 give 28800 samples per channel; at 24000 Hz a frame holds 576, so 12
    // frames give 6912.
    for (const Case c : {Case{true, true, 25, 1152, 48000.0}, Case{false, true, 7, 1152, 48000.0},
                         Case{true, false, 12, 576, 24000.0}, Case{false, false, 1, 576, 24000.0}}) {
        NuAudioData audio;
        LoadFromBytes(audio, NuSilentLayer3Frames(c.frames, c.stereo, c.mpeg1));
        ASSERT_EQ(audio.GetChannelCount(), c.stereo ? 2 : 1);
        ASSERT_EQ(audio.GetFrameCount(), c.frames * c.samplesPerFrame) << c.frames;
        EXPECT_EQ(audio.GetSampleRate(), c.rate);
        EXPECT_EQ(audio.GetBitsPerSample(), 16);
        for (int32_t ch = 0; ch < audio.GetChannelCount(); ++ch)
            for (int32_t f = 0; f < audio.GetFrameCount(); ++f)
                ASSERT_EQ(audio.GetChannel(ch)[f], 0.0f);
    }
}

TEST(MPEGReader, SilentLayer2FramesGive1152SamplesEach) {
    for (const bool stereo : {false, true}) {
        NuAudioData audio;
        LoadFromBytes(audio, NuSilentLayer2Frames(9, stereo));
        ASSERT_EQ(audio.GetChannelCount(), stereo ? 2 : 1);
        ASSERT_EQ(audio.GetFrameCount(), 9 * 1152);
        EXPECT_EQ(audio.GetSampleRate(), 48000.0);
        for (int32_t f = 0; f < audio.GetFrameCount(); ++f)
            ASSERT_EQ(audio.GetChannel(0)[f], 0.0f);
    }
}

TEST(MPEGReader, Layer1SubbandToneLandsAtTheBandCentre) {
    for (const bool stereo : {false, true}) {
        // For band 9 the centre is 19 * 375 = 7125 Hz, which is bin 19 * 30 = 570. Each centre
        // falls exactly on a bin, so the expected maximum is unambiguous.
        for (const int band : {2, 9, 21}) {
            const int frames = 30;
            NuAudioData audio;
            LoadFromBytes(audio, NuLayer1ToneFrames(frames, stereo, band));
            ASSERT_EQ(audio.GetChannelCount(), stereo ? 2 : 1);
            ASSERT_EQ(audio.GetFrameCount(), frames * 384);
            EXPECT_EQ(audio.GetSampleRate(), 48000.0);
            // 3840 samples: bins of 12.5 Hz; the centre (2k + 1) * 48000 / 128 is bin (2k + 1) * 30.
            const int n = 3840;
            for (int32_t ch = 0; ch < audio.GetChannelCount(); ++ch) {
                // The first 8 frames, 3072 samples, are left out to keep the start of decoding out
                // of the measurement. 3072 + 3840 = 6912 stays within the 11520 samples decoded.
                const float* samples = audio.GetChannel(ch) + 8 * 384;
                EXPECT_EQ(DominantBin(samples, n), (2 * band + 1) * 30) << stereo << " band " << band;
                float peak = 0.0f;
                for (int i = 0; i < n; ++i)
                    peak = std::max(peak, std::fabs(samples[i]));
                // The lower bound rules out a nearly silent result, in which some bin would still
                // win; the upper one rules out full scale.
                EXPECT_GT(peak, 0.05f);
                EXPECT_LT(peak, 1.0f);
            }
        }
    }
}

TEST(MPEGReader, WrappedFramesDecodeAsThePlainOnes) {
    const std::vector<uint8_t> frames = NuLayer1ToneFrames(20, true, 6);
    NuAudioData plain;
    LoadFromBytes(plain, frames);
    ASSERT_EQ(plain.GetFrameCount(), 20 * 384);

    // The INFO payload begins with FF FB like a frame header, so only its stored length of 3 leads
    // to the real first frame. The 512 zeros are within reach of the junk scan.
    const struct {
        const char* name;
        std::vector<uint8_t> file;
    } cases[] = {
        {"ID3v2 of 1000", Concat(NuID3v2Tag(1000), frames)},
        {"512 zeros", Concat(std::vector<uint8_t>(512, 0), frames)},
        {"RIFF data", NuRIFFWrapped(frames)},
        {"INFO", Concat({'I', 'N', 'F', 'O', 0, 0, 0, 3, 0xFF, 0xFB, 0x94}, frames)},
        {"MPEG-1 program stream", NuProgramStream(frames, false)},
        {"MPEG-2 program stream", NuProgramStream(frames, true, 1000)},
    };
    for (const auto& c : cases) {
        NuAudioData audio;
        LoadFromBytes(audio, c.file);
        EXPECT_TRUE(SameSamples(audio, plain)) << c.name << ": " << audio.GetFrameCount();
    }
}

TEST(MPEGReader, Refusals) {
    const std::vector<uint8_t> frames = NuLayer1ToneFrames(3, false, 6);
    // 2000 zeros are more than the scan covers, so the load is refused although good frames
    // follow.
    ExpectRefused(Concat(std::vector<uint8_t>(2000, 0), frames), "Error initializing MPEG decoder.");
    ExpectRefused({}, "Error initializing MPEG decoder.");
    ExpectRefused({'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}, "Invalid MPEG header in WAVe file.");
    // The header of the first frame decides.
    const uint8_t broken[][4] = {{0xFF, 0xF9, 0x94, 0x00}, {0xFF, 0xFB, 0x9C, 0x00}, {0xFF, 0xFB, 0x04, 0x00},
                                 {0xFF, 0xFB, 0xF4, 0x00}};
    // Only the first four bytes change. Two good frames follow, yet the load is refused instead of
    // moving on to them.
    for (const auto& header : broken) {
        std::vector<uint8_t> file = NuSilentLayer3Frames(3, true);
        std::memcpy(file.data(), header, 4);
        ExpectRefused(file, "Error initializing MPEG decoder.");
    }
    // An MPEG-2.5 sync is no sync: the scan passes it and finds the next frame.
    {
        std::vector<uint8_t> file = NuSilentLayer3Frames(3, true);
        file[1] = 0xE3;
        NuAudioData audio;
        LoadFromBytes(audio, file);
        EXPECT_EQ(audio.GetFrameCount(), 2 * 1152);
    }
    // A data chunk that holds no frame.
    ExpectRefused(NuRIFFWrapped(std::vector<uint8_t>(100, 0x11)), "Error initializing MPEG decoder.");
    // A program stream without stream 0xC0.
    std::vector<uint8_t> ps = NuProgramStream(frames, false);
    for (size_t i = 0; i + 4 <= ps.size(); ++i)
        if (ps[i] == 0 && ps[i + 1] == 0 && ps[i + 2] == 1 && ps[i + 3] == 0xC0)
            ps[i + 3] = 0xC2;
    ExpectRefused(ps, "MPEG stream header error.");
}

// The estimate may only be a starting value: all 1001 frames, 1153152 samples, have to arrive, so
// the output must be able to grow beyond it.
TEST(MPEGReader, AStreamLongerThanTheEstimateDecodesToItsEnd) {
    // One 320 kbit/s frame sets the estimate; a thousand 32 kbit/s frames
    // follow, eight times as long.
    const std::vector<uint8_t> file =
        Concat(NuSilentLayer3Frames(1, false, true, 14), NuSilentLayer3Frames(1000, false, true, 1));
    NuAudioData audio;
    LoadFromBytes(audio, file);
    EXPECT_EQ(audio.GetFrameCount(), 1001 * 1152);

    // Constant bit rate, long enough for 125 against 128 to matter.
    const std::vector<uint8_t> cbr = NuSilentLayer3Frames(2700, true);  // 64.8 s
    // The object still holds the mono result, so this also checks that a load replaces the channel
    // count.
    LoadFromBytes(audio, cbr);
    EXPECT_EQ(audio.GetFrameCount(), 2700 * 1152);
    EXPECT_EQ(audio.GetChannelCount(), 2);
}

// The ceiling counts samples over all channels: 10 * 1152 * 2 = 23040. One less refuses the file,
// exactly 23040 lets it load.
TEST(MPEGReader, StopsAtTheDecodedLengthCeiling) {
    const std::vector<uint8_t> file = NuSilentLayer3Frames(10, true);
    {
        CeilingScope ceiling(10 * 1152 * 2 - 1);
        ExpectRefused(file, "Audio file too long.");
    }
    // The inner scope has ended, so this one saves the ceiling from before the test and not 23039.
    CeilingScope ceiling(10 * 1152 * 2);
    NuAudioData audio;
    LoadFromBytes(audio, file);
    EXPECT_EQ(audio.GetFrameCount(), 10 * 1152);
}

// A change of format is no error. The part before it is kept in the format of the first frame: 6
// stereo frames give 6912 samples, and the 4 mono frames are dropped.
TEST(MPEGReader, DecodingEndsAtAChangeOfChannelsOrRate) {
    NuAudioData audio;
    LoadFromBytes(audio, Concat(NuSilentLayer3Frames(6, true), NuSilentLayer3Frames(4, false)));
    EXPECT_EQ(audio.GetChannelCount(), 2);
    EXPECT_EQ(audio.GetFrameCount(), 6 * 1152);

    LoadFromBytes(audio, Concat(NuSilentLayer3Frames(5, false, true), NuSilentLayer3Frames(8, false, false)));
    EXPECT_EQ(audio.GetChannelCount(), 1);
    EXPECT_EQ(audio.GetSampleRate(), 48000.0);
    EXPECT_EQ(audio.GetFrameCount(), 5 * 1152);
}

TEST(MPEGReader, DamagedFramesLoadWhatDecodes) {
    const std::vector<uint8_t> frames = NuLayer1ToneFrames(40, true, 3);
    // Starting at 4 keeps the first frame's header whole, since a bad header there may be refused,
    // as the Refusals test shows.
    for (size_t at = 4; at < frames.size(); at += 131) {
        std::vector<uint8_t> damaged = frames;
        damaged[at] ^= 0x5A;
        NuAudioData audio;
        try {
            LoadFromBytes(audio, damaged);
        } catch (const NuException& e) {
            ADD_FAILURE() << at;
            continue;
        }
        EXPECT_EQ(audio.GetChannelCount(), 2);
        // Damage may cost frames, so only the upper limit is fixed: the 15360 samples of the
        // undamaged stream.
        EXPECT_LE(audio.GetFrameCount(), 40 * 384);
    }
}

TEST(MPEGReader, LoadsFromAFile) {
    NuScratchFolder folder;
    const std::vector<uint8_t> file = Concat(NuID3v2Tag(1000), NuLayer1ToneFrames(12, false, 4));
    const NuString path = folder / "take.mp3";
    {
        // The writer is destroyed at the end of this block, before the same path is opened for
        // reading.
        NuStdFileStream stream;
        stream.Open(path, NuStdFileStream::kWrite | NuStdFileStream::kCreate);
        stream.Write(file.data(), static_cast<int32_t>(file.size()));
    }
    NuAudioData fromFile;
    fromFile.LoadMPEGFile(path);
    NuAudioData fromMemory;
    LoadFromBytes(fromMemory, file);
    EXPECT_EQ(fromFile.GetFrameCount(), 12 * 384);
    EXPECT_TRUE(SameSamples(fromFile, fromMemory));
}

}  // namespace
