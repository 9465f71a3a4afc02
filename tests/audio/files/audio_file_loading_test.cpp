/*
 * Checks which reader NuAudioData::LoadFromFile settles on for a path and what is left behind when
 * that reader fails. Each test writes a small synthetic file into the fixture's scratch folder,
 * loads it by path and compares the shape and samples, or the exception's message and code. Known
 * extensions are matched in any case and bind the file to one reader, while other names are
 * decided by the contents. Failed loads must leave the audio object as it was.
 */
#include <gtest/gtest.h>

#include <string>

#include "audio/audio_data.h"
#include "audio_file_fixtures.h"
#include "core/file.h"
#include "mpeg_fixture.h"
#include "tests/core/scratch_folder.h"

namespace {

// Channels and width stay at the layout's defaults, which the tests take to be 16-bit
// little-endian mono: the bytes 0, 0x40, 0, 0xC0 are the two frames 16384 and -16384.
std::vector<uint8_t> MonoWave(std::vector<uint8_t> samples, uint32_t rate = 32000) {
    NuWaveLayout layout;
    layout.rate = rate;
    layout.samples = std::move(samples);
    return NuMakeWave(layout);
}

// AIFF samples are big-endian, so the four bytes are the frames 0x4000 and 0xC000, or 16384 and
// -16384. Passing "AIFC" changes the form type and nothing else, so a refusal can only come from
// that field.
std::vector<uint8_t> SmallAiff(const char* formType = "AIFF") {
    NuAiffLayout layout;
    layout.formType = formType;
    layout.rate = NuExtended80(22050);
    layout.samples = {0x40, 0x00, 0xC0, 0x00};
    return NuMakeAiff(layout);
}

class AudioFileLoading : public ::testing::Test {
protected:
    // Returns the full path, so that a call can stand directly as the loader's argument.
    NuString Write(const char* name, const std::vector<uint8_t>& bytes) {
        const NuString path = folder_ / name;
        NuWriteTestFile(path, bytes);
        return path;
    }
    // Besides handing back the message, this requires an empty exception context, so every test
    // that goes through it checks that too. The code is stored only when the caller asks for it.
    std::string Failure(NuAudioData& audio, const NuString& path, int32_t* code = nullptr) {
        const NuException e = NuCatchException([&] { audio.LoadFromFile(path); });
        EXPECT_TRUE(e.GetContext().IsEmpty());
        if (code != nullptr)
            *code = e.GetCode();
        return NuToStdString(e.GetMessageText());
    }

    NuScratchFolder folder_;
};

TEST_F(AudioFileLoading, WavExtensionsInAnyCaseReachTheWaveReader) {
    for (const char* name : {"SONG.WAV", "song.Wav"}) {
        NuAudioData audio;
        audio.LoadFromFile(Write(name, MonoWave({0, 0x40, 0, 0xC0})));
        EXPECT_EQ(audio.GetFrameCount(), 2) << name;
        EXPECT_EQ(audio.GetSampleRate(), 32000.0);
        // The factor is 1/32767, not 1/32768, so 16384 reads as slightly more than 0.5. The
        // comparison is exact and holds only if the reader's arithmetic rounds the same way.
        EXPECT_EQ(audio.GetChannel(0)[0], 16384.0f * 3.0518509e-05f);
        // A matched extension never falls back: an AIFF file named .wav is the
        // WAVE reader's refusal.
        NuAudioData other;
        EXPECT_EQ(Failure(other, Write(name, SmallAiff())),
                  NuContentsMessage("The stream is not a RIFF standard file."));
    }
}

TEST_F(AudioFileLoading, AifExtensionsReachTheAiffReader) {
    for (const char* name : {"take.aiff", "take.aifc", "take.AIF", "take.aifx"}) {
        NuAudioData audio;
        audio.LoadFromFile(Write(name, SmallAiff()));
        EXPECT_EQ(audio.GetFrameCount(), 2) << name;
        EXPECT_EQ(audio.GetSampleRate(), 22050.0);
        EXPECT_EQ(audio.GetChannel(0)[1], -16384.0f * 3.0518509e-05f);
    }
    NuAudioData audio;
    // The form type decides here, not the name: an AIFC form is refused under .aifc just as under
    // .aif.
    EXPECT_EQ(Failure(audio, Write("take.aifc", SmallAiff("AIFC"))),
              NuContentsMessage("The stream is not an AIFF standard file."));
    EXPECT_EQ(Failure(audio, Write("take.aif", SmallAiff("AIFC"))),
              NuContentsMessage("The stream is not an AIFF standard file."));
}

TEST_F(AudioFileLoading, NuafAndMp3Extensions) {
    NuAudioData audio;
    // The peak given to the fixture, 1.0, must come back from GetPeak.
    audio.LoadFromFile(Write("a.NuAF", NuMakeNuAF(48000, 1, 2, 1.0f, {2147483647, 0})));
    EXPECT_EQ(audio.GetFrameCount(), 2);
    EXPECT_EQ(audio.GetPeak(), 1.0f);

    // The same object is loaded again on purpose: the peak of 1.0 left by the NuAF file must drop
    // back to 0.
    audio.LoadFromFile(Write("a.Mp3", NuSilentLayer3Frames(4, true)));
    // An MPEG-1 Layer III frame holds 1152 samples per channel, so four frames make 4608.
    EXPECT_EQ(audio.GetFrameCount(), 4 * 1152);
    EXPECT_EQ(audio.GetChannelCount(), 2);
    EXPECT_EQ(audio.GetSampleRate(), 48000.0);
    EXPECT_EQ(audio.GetPeak(), 0.0f);
}

TEST_F(AudioFileLoading, FallbackFindsWaveAiffNuafAndMpeg) {
    NuAudioData audio;
    // No reader claims .dat, so the contents have to decide.
    audio.LoadFromFile(Write("take.dat", MonoWave({1, 0, 2, 0, 3, 0})));
    EXPECT_EQ(audio.GetFrameCount(), 3);
    EXPECT_EQ(audio.GetSampleRate(), 32000.0);

    audio.LoadFromFile(Write("take2.dat", SmallAiff()));
    EXPECT_EQ(audio.GetSampleRate(), 22050.0);

    // A name with no extension at all takes the same route.
    audio.LoadFromFile(Write("take3", NuMakeNuAF(8000, 1, 5, 1.0f, {0, 0, 0, 0, 0})));
    EXPECT_EQ(audio.GetFrameCount(), 5);
    EXPECT_EQ(audio.GetSampleRate(), 8000.0);

    // MPEG is the last one tried; every reader before it refuses these bytes.
    audio.LoadFromFile(Write("take.dat", NuSilentLayer3Frames(3, false)));
    EXPECT_EQ(audio.GetFrameCount(), 3 * 1152);
    EXPECT_EQ(audio.GetChannelCount(), 1);
    EXPECT_EQ(audio.GetSampleRate(), 48000.0);
    for (int32_t f = 0; f < audio.GetFrameCount(); ++f)
        ASSERT_EQ(audio.GetChannel(0)[f], 0.0f);
}

TEST_F(AudioFileLoading, UnknownFormatNamesTheFullPath) {
    const NuString path = Write("notes.txt", {'h', 'e', 'l', 'l', 'o', '\n'});
    NuAudioData audio;
    // Starts at a value other than the expected 0, so the check below proves that the code came
    // from the exception.
    int32_t code = -1;
    EXPECT_EQ(Failure(audio, path, &code), "Unknown audio format " + NuToStdString(path) + ".");
    EXPECT_EQ(code, 0);

    // With an unknown extension, a file that does not exist gives the same message as one with
    // unknown contents, not the open failure of the next test.
    const NuString missing = folder_ / "missing.xyz";
    EXPECT_EQ(Failure(audio, missing, &code), "Unknown audio format " + NuToStdString(missing) + ".");
}

TEST_F(AudioFileLoading, MissingFileWithAKnownExtensionIsTheOpenFailure) {
    const NuString missing = folder_ / "missing.wav";
    NuAudioData audio;
    int32_t code = 0;
    EXPECT_EQ(Failure(audio, missing, &code),
              "File \"" + NuToStdString(missing) + "\" could not be open. Make sure it exists.");
    EXPECT_EQ(code, 257);
}

TEST_F(AudioFileLoading, DataShorterThanOneFrameIsAnEmptyFile) {
    NuWaveLayout layout;
    layout.channels = 2;
    layout.samples = {1, 2};  // half a 16-bit stereo frame
    NuAudioData audio;
    int32_t code = -1;
    // The message is bare here, without the wording NuContentsMessage puts around a reader's
    // refusal.
    EXPECT_EQ(Failure(audio, Write("short.wav", NuMakeWave(layout)), &code), "Empty audio file.");
    EXPECT_EQ(code, 0);
}

TEST_F(AudioFileLoading, EveryFailureKeepsThePreviousContents) {
    NuAudioData audio;
    audio.SetName(NuString("kept"));
    audio.LoadFromFile(Write("good.wav", MonoWave({0, 0x20, 0, 0x10, 0, 0x08}, 11025)));
    // Keeping the pointer as well as the values shows that a failed load does not even swap the
    // sample buffer for an equal copy.
    const float* samples = audio.GetChannel(0);
    const std::vector<float> before = NuChannelValues(audio, 0);

    NuWaveLayout stereo;
    stereo.channels = 2;
    stereo.rate = 96000;
    stereo.bits = 24;
    // Sixty bytes at six a frame are ten frames. The file then loses its last seven bytes, so the
    // failure comes after a well-formed header whose channels, rate and width all differ from the
    // kept ones.
    stereo.samples.assign(60, 0x11);
    std::vector<uint8_t> truncated = NuMakeWave(stereo);
    truncated.resize(truncated.size() - 7);
    NuWaveLayout shortOne;
    shortOne.channels = 2;
    shortOne.samples = {1, 2};

    // The names steer the failures to different readers, and noise.bin goes through the fallback.
    // The NuAF file announces 100 stereo frames but carries three values.
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> failures = {
        {"truncated.wav", truncated},
        {"short.wav", NuMakeWave(shortOne)},
        {"c.aifc", SmallAiff("AIFC")},
        {"bad.nuaf", NuMakeNuAF(48000, 2, 100, 1.0f, {1, 2, 3})},
        {"noise.bin", std::vector<uint8_t>(3000, 0x5A)},
        {"bad.mp3", std::vector<uint8_t>(100, 0)},
        {"bad.flac", std::vector<uint8_t>(100, 0)},
    };
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.first);
        EXPECT_THROW(audio.LoadFromFile(Write(failure.first, failure.second)), NuException);
        EXPECT_EQ(audio.GetChannel(0), samples);
        EXPECT_EQ(NuChannelValues(audio, 0), before);
        EXPECT_EQ(audio.GetChannelCount(), 1);
        EXPECT_EQ(audio.GetSampleRate(), 11025.0);
        EXPECT_EQ(audio.GetBitsPerSample(), 16);
        EXPECT_FALSE(audio.IsFloatingPointSource());
        EXPECT_EQ(NuToStdString(audio.GetName()), "kept");
    }
    // Kept out of the table because the loop writes each file before loading it, and this one must
    // not exist.
    EXPECT_THROW(audio.LoadFromFile(folder_ / "missing.wav"), NuException);
    EXPECT_EQ(NuChannelValues(audio, 0), before);
}

TEST_F(AudioFileLoading, PerFormatLoadersOpenThePath) {
    NuAudioData audio;
    // The .bin names show that these loaders go straight to their own format without looking at
    // the extension.
    audio.LoadWAVEFile(Write("x.bin", MonoWave({0, 0})));
    EXPECT_EQ(audio.GetFrameCount(), 1);
    audio.LoadAIFFFile(Write("y.bin", SmallAiff()));
    EXPECT_EQ(audio.GetFrameCount(), 2);
    audio.LoadNuAFFile(Write("z.bin", NuMakeNuAF(8000, 1, 3, 1.0f, {0, 0, 0})));
    EXPECT_EQ(audio.GetFrameCount(), 3);
    const NuException e = NuCatchException([&] { audio.LoadNuAFFile(folder_ / "nothing.nuaf"); });
    EXPECT_EQ(e.GetCode(), 257);
}

}  // namespace
