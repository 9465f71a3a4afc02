/*
 * Runs the analysis of audio files from end to end: WAVE files written to a scratch folder are
 * loaded, resampled to the host rate and fed block by block into the source or target spectrum.
 * The scripted dialogs record what the user would see, and their progress callback lets a test
 * play audio or throw between two blocks. The tests check the resulting peak and, just as much,
 * what must stay as it was: the other spectrum, the flags, the cursor and the audio output after a
 * failure.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "audio/audio_data.h"
#include "core/exception.h"
#include "equalizer/product/tonalign_audio_effect_plugin.h"
#include "io/file_stream.h"
#include "tests/audio/files/audio_file_fixtures.h"
#include "tests/core/scratch_folder.h"
#include "tests/equalizer/product/analysis_test_support.h"
#include "tests/support/allocation_counter.h"

using namespace nu_analysis_test;

namespace {

constexpr int32_t kPoints = TonalignAudioEffectPlugin::kPoints;

void WriteFile(const NuString& path, const std::vector<uint8_t>& bytes) {
    NuStdFileStream file;
    file.Open(path, NuStdFileStream::kWrite | NuStdFileStream::kCreate);
    // An empty vector may return a null pointer, so nothing is written and an empty file is left.
    if (!bytes.empty())
        file.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    file.Close();
}

// Member order matters: the dialogs are installed before the product is built and removed after it
// is gone, and p refers into rig, so it has to come after it.
struct AudioFileRig {
    explicit AudioFileRig(const NuEdition& edition = kEditions[0], double rate = 48000.0) : rig(edition, rate) {}

    NuString File(const char* name, const std::vector<std::vector<float>>& channels, uint32_t rate) {
        const NuString path = folder / name;
        WriteFile(path, FloatWave(channels, rate));
        return path;
    }

    NuScratchFolder folder;
    ScriptedDialogs dialogs;
    ProductRig rig;
    TonalignAudioEffectPlugin& p = *rig.product;
};

// Copies the points, so a test can compare them after the product has changed or reused its own
// array.
std::vector<float> Spectrum(const float* s) { return std::vector<float>(s, s + kPoints); }

} // namespace

TEST(AudioFileAnalysis, OnlyTheFirstDroppedFileIsAnalysed) {
    AudioFileRig f;
    const NuString first = f.File("first.wav", {Sine(1000.0, 48000.0, 48000)}, 48000);
    const NuString second = f.File("second.wav", {Sine(150.0, 48000.0, 48000)}, 48000);
    const NuString third = f.folder / "missing.wav";
    // A mark in the source spectrum, so that clearing or overwriting it would be noticed.
    f.p.sourceSpectrum[10] = 0.5f;
    const std::vector<float> source = Spectrum(f.p.sourceSpectrum);

    // The second argument chooses the destination: false analyses into the target, true into the
    // source.
    EXPECT_TRUE(f.p.OnDropFiles({first, second, third}, false));
    EXPECT_TRUE(f.dialogs.errors.empty());
    EXPECT_EQ(f.dialogs.progressOpened, 1);
    EXPECT_EQ(f.p.targetAnalysisDefined, 1);
    EXPECT_EQ(f.p.longTermRunning, 0);
    // 1000 Hz lies at 1023 * log10(50) / 3, about point 579. The second file's 150 Hz would peak
    // near 298, far outside the tolerance of 3.
    EXPECT_NEAR(PeakPoint(f.p.targetSpectrum), PointOf(1000.0), 3.0);
    EXPECT_EQ(f.p.sourceAnalysisDefined, 0);
    EXPECT_EQ(Spectrum(f.p.sourceSpectrum), source);

    // An empty drop is not handled and opens no progress, so the count stays at 1.
    EXPECT_FALSE(f.p.OnDropFiles({}, true));
    EXPECT_EQ(f.dialogs.progressOpened, 1);
}

TEST(AudioFileAnalysis, FeedsBlocksOf2048Frames) {
    struct Case {
        int32_t frames;
        std::vector<double> positions;
    };
    // The position is reported at the start of each block: 5000 frames give 0, 2048 and 4096, the
    // last block holding 904 frames. Exactly 2048 frames must not add an empty second block.
    for (const Case& c : {Case{1000, {0.0}}, Case{2048, {0.0}}, Case{5000, {0.0, 2048.0, 4096.0}}}) {
        SCOPED_TRACE(c.frames);
        AudioFileRig f;
        const NuString path = f.File("short.wav", {Sine(440.0, 48000.0, c.frames)}, 48000);
        f.p.AnalyseAudioFile(path, true);
        EXPECT_TRUE(f.dialogs.errors.empty());
        EXPECT_EQ(f.dialogs.positions, c.positions);
        EXPECT_EQ(f.dialogs.rangeMaximum, static_cast<double>(c.frames));
        EXPECT_EQ(f.p.sourceAnalysisDefined, 1);
        const std::vector<std::string> texts = {"Loading the file...", "Resampling...", "Analysing..."};
        // The resampling text is shown even though the file already has the host's rate.
        EXPECT_EQ(f.dialogs.progressTexts, texts);
        EXPECT_EQ(f.dialogs.progressClosed, 1);
        // The busy cursor is switched on once and off once.
        EXPECT_EQ(f.dialogs.cursor, (std::vector<bool>{true, false}));
    }
}

TEST(AudioFileAnalysis, ResamplesToTheHostRateInWholeHertz) {
    // 96001 frames at 48 kHz: 88200 at 44100 Hz, fewer at any lower rate.
    auto framesAt = [](const NuString& path, double rate) {
        NuAudioData data;
        data.LoadFromFile(path);
        data.Resample(rate);
        return static_cast<double>(data.GetFrameCount());
    };
    // 96001 * 44100 / 48000 is 88200.9, while 44099.5 Hz gives 88199.9. The frame count thus shows
    // whether the host rate was rounded to 44100 before resampling.
    for (const double host : {44100.0, 44099.5}) {
        SCOPED_TRACE(host);
        AudioFileRig f(kEditions[3], host);
        const NuString path = f.File("tone48k.wav", {Sine(1000.0, 48000.0, 96001)}, 48000);
        // These two hold the test's premise: if the resampler counted frames differently, the
        // check on the range below would prove nothing.
        ASSERT_EQ(framesAt(path, 44100.0), 88200.0);
        ASSERT_LT(framesAt(path, 44099.5), 88200.0);
        f.p.AnalyseAudioFile(path, false);
        EXPECT_TRUE(f.dialogs.errors.empty());
        // The progress range counts frames after resampling, not the 96001 in the file.
        EXPECT_EQ(f.dialogs.rangeMaximum, 88200.0);
        EXPECT_NEAR(PeakPoint(f.p.targetSpectrum), PointOf(1000.0), 3.0);
    }
}

TEST(AudioFileAnalysis, MonoFileUnderMixIsItsOneChannel) {
    AudioFileRig f;
    // The comparison only means something while the analyser mixes the channels, so the mode is
    // checked first.
    ASSERT_EQ(f.p.analyser.channelModeApplied, 2);
    const std::vector<float> tone = Sine(700.0, 48000.0, 30000);
    f.p.AnalyseAudioFile(f.File("mono.wav", {tone}, 48000), true);
    const std::vector<float> mono = Spectrum(f.p.sourceSpectrum);
    f.p.AnalyseAudioFile(f.File("stereo.wav", {tone, tone}, 48000), true);
    EXPECT_TRUE(f.dialogs.errors.empty());
    EXPECT_NEAR(PeakPoint(mono.data()), PointOf(700.0), 3.0);
    // Equal to the last bit: a mix of two identical channels is that channel, and the mono file
    // must give the same without being scaled or mixed with silence.
    EXPECT_EQ(Spectrum(f.p.sourceSpectrum), mono);
}

TEST(AudioFileAnalysis, OutputIsSilentDuringTheAnalysisAndComesBack) {
    AudioFileRig f(kEditions[2]);
    const std::vector<float> music = Sine(500.0, 48000.0, 512);
    f.rig.Play(music, music);
    // Sample 300 is 3.125 periods of the 500 Hz tone, where the input is about 0.35, so a working
    // output is clearly above the limit there.
    ASSERT_GT(std::fabs(f.rig.outL[300]), 0.01f);

    bool allSilent = true;
    int32_t blocks = 0;
    // Runs inside AnalyseAudioFile, once per block fed, so the host's audio is played while the
    // analysis is under way.
    f.dialogs.onProgress = [&] {
        f.rig.Play(music, music);
        ++blocks;
        for (size_t i = 0; i < music.size(); ++i)
            allSilent = allSilent && f.rig.outL[i] == 0.0f && f.rig.outR[i] == 0.0f;
    };
    f.p.AnalyseAudioFile(f.File("long.wav", {Sine(1000.0, 48000.0, 10000)}, 48000), true);
    // 10000 frames in blocks of 2048 make five calls, the last with 1808 frames. The count also
    // proves that the silence check ran.
    EXPECT_EQ(blocks, 5);
    EXPECT_TRUE(allSilent);
    f.dialogs.onProgress = nullptr;
    // The same tone must be heard again as soon as the analysis has returned.
    f.rig.Play(music, music);
    EXPECT_GT(std::fabs(f.rig.outL[300]), 0.01f);
}

TEST(AudioFileAnalysis, UnreadableFilesShowTheReaderMessageBeforeAnyAnalysis) {
    AudioFileRig f(kEditions[2]);
    NuWaveLayout truncated;
    truncated.tag = 3;
    truncated.bits = 32;
    truncated.rate = 48000;
    truncated.dataLength = 0x7FFFFFF0; // absurd size, almost nothing behind it
    truncated.samples = std::vector<uint8_t>(16, 0);
    NuWaveLayout noChannels = truncated;
    noChannels.channels = 0;
    noChannels.dataLength = -1;
    std::vector<uint8_t> cut = FloatWave({Sine(100.0, 48000.0, 100)}, 48000);
    // A canonical WAVE header takes 44 bytes, so the file ends inside it.
    cut.resize(30);

    struct Case {
        const char* name;
        NuString path;
    };
    const Case cases[] = {
        {"missing", f.folder / "absent.wav"},
        {"absurd data size", f.folder / "absurd.wav"},
        {"zero channels", f.folder / "zero.wav"},
        {"cut header", f.folder / "cut.wav"},
        {"not audio", f.folder / "text.flac"},
    };
    WriteFile(cases[1].path, NuMakeWave(truncated));
    WriteFile(cases[2].path, NuMakeWave(noChannels));
    WriteFile(cases[3].path, cut);
    WriteFile(cases[4].path, std::vector<uint8_t>(200, 'x'));

    // Recognizable values in both spectra, with both analyses marked as defined, so that a failed
    // load which cleared or replaced either of them would show.
    for (int32_t i = 0; i < 4; ++i) {
        f.p.targetSpectrum[i] = 0.25f * static_cast<float>(i + 1);
        f.p.sourceSpectrum[i] = 0.5f * static_cast<float>(i + 1);
    }
    f.p.targetAnalysisDefined = 1;
    f.p.sourceAnalysisDefined = 1;
    const std::vector<float> target = Spectrum(f.p.targetSpectrum);
    const std::vector<float> source = Spectrum(f.p.sourceSpectrum);
    const std::vector<float> music = Sine(500.0, 48000.0, 512);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string expected;
        // The expected text comes from the reader itself, so the test follows its wording. A file
        // the reader accepts ends the test, since it would not cover the error path.
        try {
            NuAudioData data;
            data.LoadFromFile(c.path);
            FAIL() << "the reader accepted the file";
        } catch (const NuException& e) {
            expected = NuToStdString(e.GetMessageText());
        }
        // Errors, cursor and positions start anew for each file. The progress counters keep adding
        // up, which is why they are only compared with each other.
        f.dialogs.errors.clear();
        f.dialogs.cursor.clear();
        f.dialogs.positions.clear();
        // Each file is tried into the target and then the source, hence two errors and two pairs
        // of cursor changes.
        for (const bool intoSource : {false, true})
            f.p.AnalyseAudioFile(c.path, intoSource);
        ASSERT_EQ(f.dialogs.errors.size(), 2u);
        EXPECT_EQ(f.dialogs.errors[0], expected);
        // No position means that no block was fed before the error.
        EXPECT_TRUE(f.dialogs.positions.empty());
        EXPECT_EQ(f.dialogs.cursor, (std::vector<bool>{true, false, true, false}));
        EXPECT_EQ(f.dialogs.progressOpened, f.dialogs.progressClosed);
        EXPECT_EQ(f.p.targetAnalysisDefined, 1);
        EXPECT_EQ(f.p.sourceAnalysisDefined, 1);
        EXPECT_EQ(f.p.longTermRunning, 0);
        EXPECT_EQ(Spectrum(f.p.targetSpectrum), target);
        EXPECT_EQ(Spectrum(f.p.sourceSpectrum), source);
        // The processing-disabled scope has ended.
        f.rig.Play(music, music);
        EXPECT_GT(std::fabs(f.rig.outL[300]), 0.01f);
    }
}

TEST(AudioFileAnalysis, DialogAnalysesIntoTheSource) {
    AudioFileRig f;
    // No answer is scripted yet, so the dialog counts as cancelled; the request is recorded all
    // the same.
    f.p.AnalyseAudioFileDialog();
    ASSERT_EQ(f.dialogs.requests.size(), 1u);
    const NuProductFileRequest& r = f.dialogs.requests[0];
    EXPECT_FALSE(r.save);
    EXPECT_EQ(NuToStdString(r.identifier), "AudioFileAnalysis");
    EXPECT_EQ(NuToStdString(r.title), "Analyse audio file");
    EXPECT_EQ(NuToStdString(r.filterName), "Audio files");
    ASSERT_EQ(r.extensions.size(), 3u);
    EXPECT_EQ(NuToStdString(r.extensions[0]), "flac");
    EXPECT_EQ(NuToStdString(r.extensions[1]), "mp3");
    EXPECT_EQ(NuToStdString(r.extensions[2]), "wav");
    EXPECT_TRUE(r.folder.IsEmpty());
    EXPECT_EQ(r.options, 0x76u);
    EXPECT_EQ(f.dialogs.progressOpened, 0); // cancelled

    f.dialogs.answers.push_back(f.File("chosen.wav", {Sine(2000.0, 48000.0, 20000)}, 48000));
    f.p.AnalyseAudioFileDialog();
    // The dialog analyses into the source, unlike a drop with false, and leaves the target
    // undefined.
    EXPECT_EQ(f.p.sourceAnalysisDefined, 1);
    EXPECT_EQ(f.p.targetAnalysisDefined, 0);
    EXPECT_NEAR(PeakPoint(f.p.sourceSpectrum), PointOf(2000.0), 3.0);
}

TEST(AudioFileAnalysis, ATinyFileAtAnAbsurdlyLowRateIsRefusedBeforeItGrows) {
    // 10 KB of 16-bit mono at 1 Hz would be 0.9 GB at 48 kHz; at 100 Hz still
    // 480 times its size.
    struct Case {
        const char* name;
        uint32_t rate;
        int16_t channels;
    };
    const Case cases[] = {{"one hertz", 1, 1}, {"a hundred hertz, stereo", 100, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AudioFileRig f(kEditions[1]);
        NuWaveLayout layout;
        layout.rate = c.rate;
        layout.channels = c.channels;
        NuTestBytes frames;
        // 5000 values of 16 bits are 5000 mono frames or 2500 stereo frames. At 100 Hz the stereo
        // file would grow to 1.2 million frames, 9.6 MB as floats, which is well above the
        // allocation limit checked below.
        for (int32_t i = 0; i < 5000; ++i)
            frames.LE16(uint16_t(i * 131));
        layout.samples = frames.data;
        const NuString path = f.folder / "slow.wav";
        WriteFile(path, NuMakeWave(layout));
        f.p.targetSpectrum[3] = 0.75f;
        f.p.targetAnalysisDefined = 1;
        const std::vector<float> target = Spectrum(f.p.targetSpectrum);

        // Created after the files and the rig, and read straight after the analysis, so the set-up
        // does not enter the figure.
        NuAllocationCounter counter;
        f.p.AnalyseAudioFile(path, false);
        const int64_t largest = counter.GetLargestRequest();
        ASSERT_EQ(f.dialogs.errors.size(), 1u);
        EXPECT_EQ(f.dialogs.errors[0], NuContentsMessage("Audio file too long."));
        // No single request may reach 1 MiB: the length has to be judged from the header's rate
        // before the resampled buffer is requested.
        EXPECT_LT(largest, 1 << 20);
        EXPECT_TRUE(f.dialogs.positions.empty());
        EXPECT_EQ(f.dialogs.progressOpened, f.dialogs.progressClosed);
        EXPECT_EQ(f.p.targetAnalysisDefined, 1);
        EXPECT_EQ(Spectrum(f.p.targetSpectrum), target);
        EXPECT_EQ(f.p.longTermRunning, 0);
    }
}

TEST(AudioFileAnalysis, AnyExceptionDuringTheFeedLeavesTheProductIdle) {
    struct Case {
        const char* name;
        // Thrown from the progress callback, so the exception passes through the product's own
        // feeding loop. shown tells whether the product turns it into an error dialog or lets it
        // reach the caller.
        std::function<void()> fail;
        bool shown;
    };
    const Case cases[] = {
        {"out of memory", [] { throw std::bad_alloc(); }, false},
        {"framework error", [] { throw NuException(NuString("Could not acquire mutex."), 0); }, true},
    };
    for (const bool source : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << (source ? ", source" : ", target"));
            AudioFileRig f(kEditions[2]);
            const NuString path = f.File("tone.wav", {Sine(1000.0, 48000.0, 10000)}, 48000);
            const uint32_t color = f.p.accumulator.display.color.ToPixel();
            int32_t blocks = 0;
            f.dialogs.onProgress = [&] {
                // The first of the five blocks goes through, so the failure hits a running
                // analysis with the bands switched off, and there is real state to put back.
                if (++blocks == 2) {
                    EXPECT_EQ(f.p.longTermRunning, 1);
                    EXPECT_FALSE(f.p.GetEqualizer().GetBandsActive());
                    c.fail();
                }
            };
            if (c.shown) {
                f.p.AnalyseAudioFile(path, source);
                ASSERT_EQ(f.dialogs.errors.size(), 1u);
                EXPECT_EQ(f.dialogs.errors[0], "Could not acquire mutex.");
            } else {
                // std::bad_alloc leaves the product without a dialog, but the clean-up checked
                // below must have happened on the way out.
                EXPECT_THROW(f.p.AnalyseAudioFile(path, source), std::bad_alloc);
                EXPECT_TRUE(f.dialogs.errors.empty());
            }
            f.dialogs.onProgress = nullptr;
            EXPECT_EQ(f.p.longTermRunning, 0);
            EXPECT_EQ(f.p.sourceAnalysisRunning, 0);
            EXPECT_TRUE(f.p.GetEqualizer().GetBandsActive());
            // The accumulator's display colour must be the one it had before the analysis.
            EXPECT_EQ(f.p.accumulator.display.color.ToPixel(), color);
            // One block was already fed, yet an interrupted analysis must not count as a result.
            EXPECT_EQ(source ? f.p.sourceAnalysisDefined : f.p.targetAnalysisDefined, 0);
            EXPECT_TRUE(f.p.ComputeElementStates().on[kProductAnalyseFileButton]);
            EXPECT_EQ(f.dialogs.progressOpened, f.dialogs.progressClosed);
            EXPECT_EQ(f.dialogs.cursor, (std::vector<bool>{true, false}));

            // The next analysis runs as usual.
            f.p.AnalyseAudioFile(path, source);
            EXPECT_EQ(source ? f.p.sourceAnalysisDefined : f.p.targetAnalysisDefined, 1);
            EXPECT_EQ(f.p.longTermRunning, 0);
        }
    }
}
