/*
 * Exercises the ways a generator's tables get filled: SetCustomSample resamples a recording into
 * CustomTable, DetectSamplePitch either analyses a loaded sample or synthesises harmonics from the
 * settings and seed, and ConvertShapeToHarmonics turns the current shape into magnitudes and
 * phases. The results are read from state left on the generator, with the outcome of a detection
 * told by its status text. Settings and samples have to be in place before the call that uses
 * them, and a later change of Mode or Count reaches the output table through ComputeWaveTable.
 * Damaged input, such as NaN or huge values, must still give finite tables.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "audio/audio_data.h"
#include "audio/signal_generator.h"
#include "core/exception.h"
#include "core/global_objects.h"
#include "tests/audio/files/audio_file_fixtures.h"
#include "tests/core/scratch_folder.h"

namespace {

// Samples in one cycle of the custom and output tables; the output table has one more entry, at
// index kN.
constexpr int32_t kN = 8192;
constexpr double kPi = 3.14159265358979323846;

// Makes data a mono sample holding x. Create comes first because it sets the frame count that the
// channel writes rely on.
void Fill(NuAudioData& data, double rate, const std::vector<float>& x) {
    data.Create(1, rate, static_cast<int32_t>(x.size()), false);
    for (size_t i = 0; i < x.size(); ++i)
        data.GetChannel(0)[i] = x[i];
}

// Sums partials given as {frequency in Hz, amplitude}. The 0.1 radian offset makes the tone start
// just above zero, so index 0 is not itself a rising zero crossing and a period search has to move
// on to the next one, almost a cycle later.
std::vector<float> Sines(double rate, int32_t frames, std::vector<std::pair<double, double>> partials) {
    std::vector<float> x(frames);
    for (int32_t i = 0; i < frames; ++i) {
        double v = 0.0;
        for (const auto& p : partials)
            v += p.second * std::sin(2.0 * kPi * p.first * i / rate + 0.1);
        x[i] = static_cast<float>(v);
    }
    return x;
}

std::string Status(const NuSignalGenerator& g) { return NuToStdString(g.Harmonics.StatusText); }

// The output table is checked up to and including index kN, its guard sample, while CustomTable is
// read only up to kN - 1.
bool AllFinite(const NuSignalGenerator& g) {
    for (int32_t k = 0; k < NuSignalGeneratorHarmonics::kMaxCount; ++k)
        if (!std::isfinite(g.Harmonics.Magnitudes[k]) || !std::isfinite(g.Harmonics.Phases[k]))
            return false;
    for (int32_t i = 0; i <= kN; ++i)
        if (!std::isfinite(g.GetOutputTable()[i]))
            return false;
    for (int32_t i = 0; i < kN; ++i)
        if (!std::isfinite(g.CustomTable[i]))
            return false;
    return true;
}

// Copies the whole array whatever Harmonics.Count says, so comparisons also cover harmonics that
// are not played.
std::vector<float> Magnitudes(const NuSignalGenerator& g) {
    return std::vector<float>(g.Harmonics.Magnitudes, g.Harmonics.Magnitudes + NuSignalGeneratorHarmonics::kMaxCount);
}

TEST(CustomSample, FillsTheTableNearestBelowAndNormalised) {
    NuSignalGenerator g;
    NuAudioData one;
    Fill(one, 44100.0, {-0.25f});
    g.SetCustomSample(one);
    EXPECT_EQ(g.CustomSamplePresent, 1);
    // A single frame fills the whole table, and dividing by the peak of 0.25 turns -0.25 into -1,
    // so the sign survives the scaling.
    for (int32_t i = 0; i < kN; i += 511)
        EXPECT_EQ(g.CustomTable[i], -1.0f);
    // At or below 1e-8 the table is left unscaled.
    Fill(one, 44100.0, {1e-9f});
    g.SetCustomSample(one);
    EXPECT_EQ(g.CustomTable[100], 1e-9f);

    // Entry i takes the frame at i * frames / kN, rounded down. With kN frames that is a plain
    // copy; with 2 * kN, entry 3 takes frame 6 and odd frames are skipped.
    for (int32_t frames : {kN, 2 * kN}) {
        std::vector<float> x(frames);
        for (int32_t i = 0; i < frames; ++i)
            x[i] = 0.5f * static_cast<float>(std::sin(0.001 * i));
        NuAudioData data;
        Fill(data, 48000.0, x);
        g.SetCustomSample(data);
        // The peak is taken over the frames that land in the table, not over the whole sample,
        // because a skipped frame must not influence the scale.
        float peak = 0.0f;
        for (int32_t i = 0; i < kN; ++i)
            peak = std::max(peak, std::fabs(x[static_cast<size_t>(i) * frames / kN]));
        for (int32_t i = 0; i < kN; i += 97)
            EXPECT_FLOAT_EQ(g.CustomTable[i], x[static_cast<size_t>(i) * frames / kN] * (1.0f / peak))
                << frames << " frames, index " << i;
    }
}

TEST(CustomSample, EmptySampleRaisesAndChangesNothing) {
    NuSignalGenerator g;
    NuAudioData data;
    Fill(data, 44100.0, {0.5f, -0.5f});
    g.SetCustomSample(data);
    // Cleared by hand after a successful call, so that a failing call which still set the flag
    // would show up.
    g.CustomSamplePresent = 0;
    const std::vector<float> before(g.CustomTable.GetData(), g.CustomTable.GetData() + kN);
    NuAudioData empty;
    const NuException e = NuCatchException([&] { g.SetCustomSample(empty); });
    EXPECT_EQ(NuToStdString(e.GetMessageText()), "Specified sample is empty");
    EXPECT_EQ(g.CustomSamplePresent, 0);
    EXPECT_EQ(std::vector<float>(g.CustomTable.GetData(), g.CustomTable.GetData() + kN), before);
}

TEST(CustomSample, NonFiniteSamplesReadAsSilence) {
    NuSignalGenerator g;
    NuAudioData data;
    Fill(data, 44100.0, {NAN, INFINITY, 0.5f, -INFINITY});
    g.SetCustomSample(data);
    EXPECT_TRUE(AllFinite(g));
    // Entry 0 reads the NaN as 0. Entry kN / 2 reads frame 4096 * 4 / 8192 = 2, the 0.5, which
    // becomes exactly 1 only if the infinities were left out of the peak as well.
    EXPECT_EQ(g.CustomTable[0], 0.0f);
    EXPECT_EQ(g.CustomTable[kN / 2], 1.0f);
}

TEST(CustomSample, SixteenBitStorageIsConverted) {
    NuSignalGenerator g;
    NuAudioData data;
    data.Allocate(1, 4);
    // The four 16-bit values are packed into the start of the channel's float memory, and the
    // storage flag set afterwards tells readers how to interpret it.
    int16_t* x = reinterpret_cast<int16_t*>(data.GetChannel(0));
    const int16_t samples[4] = {16384, -32767, 8192, 0};
    for (int32_t i = 0; i < 4; ++i)
        x[i] = samples[i];
    data.SetSixteenBitStorage(1);
    g.SetCustomSample(data);
    // The largest value is -32767, so after normalising each entry is its sample divided by 32767,
    // whatever factor the conversion to float uses. Entries 0, kN / 4, kN / 2 and kN - 1 read
    // frames 0 to 3.
    EXPECT_FLOAT_EQ(g.CustomTable[0], 16384.0f / 32767.0f);
    EXPECT_FLOAT_EQ(g.CustomTable[kN / 4], -1.0f);
    EXPECT_FLOAT_EQ(g.CustomTable[kN / 2], 8192.0f / 32767.0f);
    EXPECT_EQ(g.CustomTable[kN - 1], 0.0f);
}

TEST(SamplePitch, HundredHertzSineGivesA442SamplePeriod) {
    NuSignalGenerator g;
    g.Harmonics.SamplePosition = 0.0;
    Fill(g.Harmonics.Sample, 44100.0, Sines(44100.0, 44100, {{100.0, 0.8}}));
    g.DetectSamplePitch();
    const std::string status = Status(g);
    EXPECT_EQ(status.rfind("Sample analyzed successfuly.\nDetected pitch ", 0), 0u) << status;
    // The number follows the prefix directly and atof stops at the text behind it, so the prefix
    // must match the status wording letter for letter.
    const double pitch = std::atof(status.c_str() + std::string("Sample analyzed successfuly.\nDetected pitch ").size());
    EXPECT_NEAR(pitch, 100.0, 0.5);
    // 44100 / 100 is 441 samples, but the reported length is 442 because the cut runs one sample
    // into the next cycle.
    EXPECT_NE(status.find("Hz, length of a period 442 samples"), std::string::npos) << status;
    EXPECT_EQ(g.Mode, NuSignalGenerator::kModeHarmonics);
    // The fundamental is the strongest harmonic.
    const std::vector<float> m = Magnitudes(g);
    EXPECT_EQ(m[0], 1.0f);
    for (size_t k = 1; k < m.size(); ++k)
        EXPECT_LT(m[k], m[0]);
    // The one-period data holds the stretched period, starting at the
    // first rising zero crossing.
    const NuAudioData& one = g.Harmonics.OnePeriod;
    EXPECT_EQ(one.GetFrameCount(), kN);
    EXPECT_EQ(one.GetChannelCount(), 1);
    EXPECT_EQ(one.GetSampleRate(), 44100.0);
    EXPECT_GE(one.GetChannel(0)[0], 0.0f);
    // A 0.8 sine with 441 samples per cycle rises by at most 0.8 * 2 * pi / 441 = 0.0114 per
    // sample, so the first sample at or after the crossing stays below 0.02.
    EXPECT_LT(one.GetChannel(0)[0], 0.02f);
    EXPECT_TRUE(AllFinite(g));
}

// The sample ratio is not set here, so the test rests on the constructor's default. Equality is
// exact: any blending with synthesised harmonics or rescaling after the analysis would break it.
TEST(SamplePitch, SampleRatioOneKeepsTheAnalysedHarmonics) {
    NuSignalGenerator g;
    g.Harmonics.SamplePosition = 0.0;
    Fill(g.Harmonics.Sample, 44100.0, Sines(44100.0, 30000, {{100.0, 0.5}, {200.0, 0.25}, {300.0, 0.125}}));
    g.DetectSamplePitch();
    ASSERT_EQ(Status(g).rfind("Sample analyzed", 0), 0u);
    // The same period converted directly gives the same values.
    NuSignalGenerator direct;
    const float* period = g.Harmonics.OnePeriod.GetChannel(0);
    direct.ConvertToHarmonics(period);
    EXPECT_EQ(Magnitudes(direct), Magnitudes(g));
    for (int32_t k = 0; k < NuSignalGeneratorHarmonics::kMaxCount; ++k)
        EXPECT_EQ(direct.Harmonics.Phases[k], g.Harmonics.Phases[k]);
}

// The played table's harmonic amplitudes relative to the fundamental.
std::vector<double> PlayedRatios(const NuSignalGenerator& g, int32_t count) {
    // Correlates one table cycle with a cosine and a sine of k + 1 cycles, which gives the
    // amplitude of that harmonic whatever its phase. The guard sample is left out, since counting
    // the start of the cycle twice would leak into every harmonic. The fundamental must not be
    // zero, as the results are divided by it.
    const float* out = g.GetOutputTable();
    std::vector<double> a(count);
    for (int32_t k = 0; k < count; ++k) {
        double re = 0.0;
        double im = 0.0;
        for (int32_t j = 0; j < kN; ++j) {
            re += out[j] * std::cos(2.0 * kPi * (k + 1) * j / kN);
            im += out[j] * std::sin(2.0 * kPi * (k + 1) * j / kN);
        }
        a[k] = std::sqrt(re * re + im * im);
    }
    const double first = a[0];
    for (double& v : a)
        v /= first;
    return a;
}

TEST(SamplePitch, HarmonicsModePlaysTheAnalysedMagnitudes) {
    NuSignalGenerator g;
    g.Harmonics.SamplePosition = 0.0;
    Fill(g.Harmonics.Sample, 44100.0, Sines(44100.0, 30000, {{100.0, 0.5}, {200.0, 0.25}, {300.0, 0.125}}));
    g.DetectSamplePitch();
    // Limits playback to the 16 harmonics measured below; the table has to be recomputed before
    // the new count can be heard in it.
    g.Harmonics.Count = 16;
    g.ComputeWaveTable();
    const std::vector<double> played = PlayedRatios(g, 16);
    const float* m = g.Harmonics.Magnitudes;
    for (int32_t k = 0; k < 16; ++k) {
        // Playback squares the stored magnitudes, so the analysis stores about the square root of
        // a partial's amplitude. The 200 Hz partial is half the fundamental: its magnitude is near
        // 0.707, and 0.707 * 0.707 gives the played ratio of 0.5.
        const double expected = double(m[k]) * m[k] / (double(m[0]) * m[0]);
        EXPECT_NEAR(played[k], expected, 0.01) << "harmonic " << k + 1;
    }
    // The analysed magnitudes follow the sample's partials (1, 0.5, 0.25).
    EXPECT_NEAR(played[1], 0.5, 0.05);
    EXPECT_NEAR(played[2], 0.25, 0.05);
}

TEST(SamplePitch, ShortUndetectableAndSilentSamplesAreSynthesised) {
    struct Case {
        const char* name;
        std::vector<float> samples;
        const char* status;
    };
    std::vector<float> nan(20000, NAN);
    // 8191 frames still count as too short, while 9000 are enough to reach the detector, so the
    // two status texts separate the length check from a failed detection.
    const Case cases[] = {
        {"none", {}, "Sample not loaded or too short."},
        {"short", Sines(44100.0, 8191, {{100.0, 0.5}}), "Sample not loaded or too short."},
        // The detector cannot report below 20 Hz; what it finds in the
        // 4 Hz tone's leakage has no rising zero crossing to cut a period
        // at before the sample ends.
        {"4 Hz", Sines(44100.0, 9000, {{4.0, 0.9}}), "Unable to detect sample pitch."},
        {"silence", std::vector<float>(44100, 0.0f), "Unable to detect sample pitch."},
        {"NaN", nan, "Unable to detect sample pitch."},
    };
    // With no sample loaded this generator goes straight to synthesis. Matching its magnitudes
    // shows that the fallback depends on seed and settings alone and that nothing of a rejected
    // sample leaks into the result.
    NuSignalGenerator reference;
    reference.Harmonics.Seed = 99;
    reference.DetectSamplePitch();
    for (const Case& c : cases) {
        NuSignalGenerator g;
        g.Harmonics.Seed = 99;
        if (!c.samples.empty())
            Fill(g.Harmonics.Sample, 44100.0, c.samples);
        g.DetectSamplePitch();
        EXPECT_EQ(Status(g), c.status) << c.name;
        EXPECT_EQ(Magnitudes(g), Magnitudes(reference)) << c.name;
        EXPECT_TRUE(AllFinite(g)) << c.name;
    }
}

TEST(SamplePitch, SynthesisIsReproducibleAndFollowsItsSettings) {
    // Builds a generator with every synthesis stage switched on and no sample, so
    // DetectSamplePitch has to synthesise. Only the seed differs between calls.
    auto make = [](uint64_t seed) {
        auto g = std::make_unique<NuSignalGenerator>();
        NuSignalGeneratorHarmonics& h = g->Harmonics;
        h.Seed = seed;
        h.Harmonicity = 0.8;
        h.Slope = -0.3;
        h.Fullness = 0.9;
        h.FundamentalMinimum = 0.5;
        h.Noise = 0.2;
        h.Clean = 0.1;
        h.Compress = 0.3;
        h.Harmonize = 0.5;
        h.Sharpen = 0.25;
        g->DetectSamplePitch();
        return g;
    };
    const auto a = make(12345);
    const auto b = make(12345);
    const auto c = make(54321);
    EXPECT_EQ(Magnitudes(*a), Magnitudes(*b));
    EXPECT_NE(Magnitudes(*a), Magnitudes(*c));
    for (float m : Magnitudes(*a)) {
        // The stages after normalisation may move the peak, so only the range 0 to 1 is checked
        // for these settings, not a maximum of 1.
        EXPECT_GE(m, 0.0f);
        EXPECT_LE(m, 1.0f);
    }
    // Without post-processing the largest magnitude is exactly 1.
    NuSignalGenerator plain;
    plain.Harmonics.Seed = 7;
    plain.DetectSamplePitch();
    const std::vector<float> m = Magnitudes(plain);
    EXPECT_EQ(*std::max_element(m.begin(), m.end()), 1.0f);
    // A low fullness leaves most harmonics at 0.
    NuSignalGenerator sparse;
    sparse.Harmonics.Fullness = 0.0;
    sparse.DetectSamplePitch();
    const std::vector<float> s = Magnitudes(sparse);
    EXPECT_GT(std::count(s.begin(), s.end(), 0.0f), 200);
}

TEST(SamplePitch, NonFiniteSettingsGiveFiniteTables) {
    NuSignalGenerator g;
    // These are set before DetectSamplePitch, which uses them for synthesis because no sample is
    // loaded.
    g.Harmonics.Fullness = NAN;
    g.Harmonics.Slope = INFINITY;
    g.Harmonics.Harmonicity = -INFINITY;
    g.Harmonics.Sharpen = NAN;
    g.DetectSamplePitch();
    g.Mode = NuSignalGenerator::kModeHarmonics;
    g.ComputeWaveTable();
    EXPECT_TRUE(AllFinite(g));
}

// Huge finite settings, as a damaged preset may hold them, with no
// post-processing to clamp: the magnitudes stay within 0 to 1 and the
// table finite (a fundamental minimum of -6e26 overflowed it).
TEST(SamplePitch, HugeSettingsGiveMagnitudesWithinRange) {
    NuSignalGenerator g;
    g.Harmonics.Fullness = -2.7e154;
    g.Harmonics.FundamentalMinimum = -6.1e26;
    g.Harmonics.Count = 189;
    g.DetectSamplePitch();
    for (float m : Magnitudes(g)) {
        EXPECT_GE(m, 0.0f);
        EXPECT_LE(m, 1.0f);
    }
    // The mode is set explicitly so that the table computed next is built from the harmonics under
    // test and not from the shape.
    g.Mode = NuSignalGenerator::kModeHarmonics;
    g.ComputeWaveTable();
    EXPECT_TRUE(AllFinite(g));
}

// A sample ratio far outside 0 to 1 weighs the phases by as much (-6.3e37
// gave phases that overflowed the table), and a damaged preset may hold
// such phases and magnitudes itself: the tables stay finite.
TEST(SamplePitch, HugeSampleRatiosAndStoredPhasesGiveFiniteTables) {
    NuSignalGenerator g;
    g.Harmonics.SamplePosition = 0.0;
    g.Harmonics.SampleRatio = -6.321912601129199e37;
    Fill(g.Harmonics.Sample, 44100.0, Sines(44100.0, 30000, {{100.0, 0.5}, {200.0, 0.25}}));
    g.DetectSamplePitch();
    // Makes sure the sample was really analysed. After a failed detection the harmonics would come
    // from synthesis, and the huge ratio would go untested.
    ASSERT_EQ(Status(g).rfind("Sample analyzed", 0), 0u);
    g.Mode = NuSignalGenerator::kModeHarmonics;
    g.ComputeWaveTable();
    EXPECT_TRUE(AllFinite(g));

    NuSignalGenerator stored;
    stored.Harmonics.Count = 64;
    for (int32_t k = 0; k < 64; ++k) {
        // The two patterns give all four combinations within four entries: harmonic 0 has a huge
        // magnitude and phase, 1 has neither, 2 only the magnitude and 3 only the phase. Squaring
        // 3e37 gives 9e74, far beyond the float maximum of about 3.4e38. Writing the arrays
        // directly bypasses DetectSamplePitch, so ComputeWaveTable has to cope alone.
        stored.Harmonics.Magnitudes[k] = k % 2 == 0 ? 3e37f : 0.5f;
        stored.Harmonics.Phases[k] = k % 3 == 0 ? -6e37f : 0.25f;
    }
    stored.Mode = NuSignalGenerator::kModeHarmonics;
    stored.ComputeWaveTable();
    for (int32_t i = 0; i <= kN; ++i)
        ASSERT_TRUE(std::isfinite(stored.GetOutputTable()[i])) << i;
    // Phases within range are left exactly as they are.
    EXPECT_EQ(NuSignalGenerator::BoundedPhase(0.25f), 0.25f);
    EXPECT_EQ(NuSignalGenerator::BoundedPhase(-3.5f), -3.5f);
    EXPECT_EQ(NuSignalGenerator::BoundedPhase(NAN), 0.0f);
    // A phase too large to keep a fraction is brought into one cycle, 0 up to but not including 1.
    const float far = NuSignalGenerator::BoundedPhase(-6e37f);
    EXPECT_GE(far, 0.0f);
    EXPECT_LT(far, 1.0f);
}

TEST(SamplePitch, WaveFilesThroughTheLoader) {
    NuScratchFolder folder;
    NuTestBytes samples;
    // One second of a 220 Hz tone. The value goes through int16_t first so that negative samples
    // keep their two's complement bits when written as unsigned.
    for (int32_t i = 0; i < 22050; ++i)
        samples.LE16(static_cast<uint16_t>(static_cast<int16_t>(std::lrint(20000.0 * std::sin(2.0 * kPi * 220.0 * i / 22050.0)))));
    NuWaveLayout layout;
    layout.rate = 22050;
    layout.samples = samples.data;
    const NuString path = folder / "tone.wav";
    NuWriteTestFile(path, NuMakeWave(layout));

    NuSignalGenerator g;
    g.Harmonics.SamplePosition = 0.0;
    g.Harmonics.Sample.LoadFromFile(path);
    g.DetectSamplePitch();
    const std::string status = Status(g);
    ASSERT_EQ(status.rfind("Sample analyzed successfuly.\nDetected pitch 2", 0), 0u) << status;
    // 22050 / 220 = 100.2: the period ends one sample into the next cycle.
    EXPECT_NE(status.find("length of a period 101 samples"), std::string::npos) << status;

    g.SetCustomSample(g.Harmonics.Sample);
    EXPECT_EQ(g.CustomSamplePresent, 1);
    float peak = 0.0f;
    for (int32_t i = 0; i < kN; ++i)
        peak = std::max(peak, std::fabs(g.CustomTable[i]));
    // Normalising divides the largest picked sample by itself, so the peak is 1 although the file
    // peaks near 20000 of 32767.
    EXPECT_EQ(peak, 1.0f);
}

}  // namespace

// Converting the shape into harmonics, played back by the harmonics mode,
// gives the shape again up to its mean, its scale and the 256-harmonic band
// limit: the correlation of the two tables.
TEST(ConvertShapeToHarmonics, HarmonicsModeReplaysTheShape) {
    struct Case {
        double position;
        int32_t count;
        // Lower bound for the correlation, used only when count is 256. The 17-harmonic case
        // checks just the mode, the count and the ranges.
        double correlation;
    } cases[] = {{5.0, 17, 0.0}, {12.0, 256, 0.99}, {1.0, 256, 0.9999}, {6.5, 256, 0.999}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        NuSignalGenerator g;
        g.ShapePosition = c.position;
        g.ComputeWaveTable();
        // The shape is copied because the conversion rebuilds the same output table.
        std::vector<float> shape(g.GetOutputTable(), g.GetOutputTable() + kN);
        g.Harmonics.Count = c.count;
        g.ConvertShapeToHarmonics();
        EXPECT_EQ(g.Mode, NuSignalGenerator::kModeHarmonics);
        EXPECT_EQ(g.Harmonics.Count, c.count);
        float largest = 0.0f;
        for (int32_t k = 0; k < NuSignalGeneratorHarmonics::kMaxCount; ++k) {
            largest = std::max(largest, g.Harmonics.Magnitudes[k]);
            EXPECT_GE(g.Harmonics.Phases[k], 0.0f);
            EXPECT_LT(g.Harmonics.Phases[k], 1.0f);
        }
        EXPECT_FLOAT_EQ(largest, 1.0f);
        if (c.count == 256) {
            // Read without a ComputeWaveTable call, since ConvertShapeToHarmonics has to leave the
            // table up to date itself.
            const float* t = g.GetOutputTable();
            double ms = 0.0, mt = 0.0;
            for (int32_t i = 0; i < kN; ++i) {
                ms += shape[i];
                mt += t[i];
            }
            ms /= kN;
            mt /= kN;
            double st = 0.0, ss = 0.0, tt = 0.0;
            for (int32_t i = 0; i < kN; ++i) {
                st += (shape[i] - ms) * (t[i] - mt);
                ss += (shape[i] - ms) * (shape[i] - ms);
                tt += (t[i] - mt) * (t[i] - mt);
            }
            // Subtracting the means and dividing by both spreads removes the offset and scale that
            // the conversion does not keep. A value of 1 means the same waveform, and a phase
            // error would lower it.
            EXPECT_GT(st / std::sqrt(ss * tt), c.correlation);
        }
    }
}

TEST(ConvertShapeToHarmonics, SineIsTheFundamentalAlone) {
    NuSignalGenerator g;
    g.ShapePosition = 5.0;
    // Starting in harmonics mode shows that the conversion works from the shape position and not
    // from the harmonics currently being played.
    g.Mode = NuSignalGenerator::kModeHarmonics;
    g.ConvertShapeToHarmonics();
    EXPECT_NEAR(g.Harmonics.Magnitudes[0], 1.0f, 1e-6);
    // As playback squares magnitudes, a bound of 0.01 keeps each of these below 0.0001 of full
    // amplitude.
    for (int32_t k = 1; k < NuSignalGeneratorHarmonics::kMaxCount; ++k)
        EXPECT_LT(g.Harmonics.Magnitudes[k], 0.01f) << k;
    g.Harmonics.Count = 1;
    g.ComputeWaveTable();
    // With one harmonic left, the table must match a sine starting at 0, which checks the stored
    // phase as well as the magnitude.
    for (int32_t i = 0; i < kN; i += 512)
        EXPECT_NEAR(g.GetOutputTable()[i], std::sin(2.0 * kPi * i / kN), 1e-3) << i;
}
