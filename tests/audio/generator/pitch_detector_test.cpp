/*
 * Tests the FFT pitch detector from whole tones down to its single steps. Feed collects samples
 * into overlapping blocks of 4096, a new one each 2048 samples; FindFundamental picks a bin from
 * the magnitudes, a candidate has to persist for confirmationFrames blocks, and ReportPitch
 * smooths the accepted value. State carries over between Feed calls, so splitting a signal is part
 * of what is tested. SetSampleRate derives the bin limits, confirmation count and smoothing step,
 * so the tests call it again after changing confirmationTime or smoothingSpeed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "audio/pitch_detector.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// The sawtooth carries strong harmonics above its fundamental, which gives the octave check
// something to get wrong; the sine has none.
std::vector<float> Tone(double frequency, double rate, int32_t frames, bool sawtooth, double amplitude = 0.5) {
    std::vector<float> x(frames);
    for (int32_t i = 0; i < frames; ++i) {
        const double phase = frequency * i / rate;
        if (sawtooth)
            x[i] = static_cast<float>(amplitude * (2.0 * (phase - std::floor(phase)) - 1.0));
        else
            x[i] = static_cast<float>(amplitude * std::sin(2.0 * kPi * phase));
    }
    return x;
}

std::unique_ptr<NuPitchDetectorFFT> Detector(double rate) {
    auto d = std::make_unique<NuPitchDetectorFFT>();
    d->SetSampleRate(rate);
    return d;
}

struct ToneCase {
    double rate;
    double frequency;
    bool sawtooth;
};

class PitchDetectorTones : public testing::TestWithParam<ToneCase> {};

TEST_P(PitchDetectorTones, ReportsTheFundamentalWithinHalfAPercent) {
    const ToneCase c = GetParam();
    auto d = Detector(c.rate);
    // Expressed in blocks: three steps of 2048 samples. The rate is set again below because
    // confirmationFrames is derived there.
    d->confirmationTime = 3.0 * 2048.0 / c.rate;
    d->SetSampleRate(c.rate);
    ASSERT_EQ(d->confirmationFrames, 3);
    // Eight frames: the first has no phase history, then three confirm.
    const std::vector<float> x = Tone(c.frequency, c.rate, 4096 + 8 * 2048, c.sawtooth);
    d->Feed(x.data(), static_cast<int32_t>(x.size()));
    // At 96000 Hz a bin is 23.4 Hz wide while 55 Hz is allowed an error of only 0.275 Hz, so a
    // bin's centre frequency would not be accurate enough.
    EXPECT_NEAR(d->GetDetectedPitch(), c.frequency, 0.005 * c.frequency)
        << c.rate << " Hz, " << (c.sawtooth ? "sawtooth " : "sine ") << c.frequency;
}

// Three rates, five frequencies and two waveforms give 30 cases, with all frequencies inside the
// default acceptance range of 50 to 2000 Hz.
std::vector<ToneCase> ToneCases() {
    std::vector<ToneCase> cases;
    for (double rate : {44100.0, 48000.0, 96000.0})
        for (double f : {55.0, 110.0, 440.0, 1000.0, 1900.0})
            for (bool saw : {false, true})
                cases.push_back({rate, f, saw});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Rates, PitchDetectorTones, testing::ValuesIn(ToneCases()));

TEST(PitchDetector, ConstructionDefaultsAndBinLimits) {
    auto d = std::make_unique<NuPitchDetectorFFT>();
    EXPECT_EQ(d->GetBlockSize(), 4096);
    EXPECT_DOUBLE_EQ(d->GetActualOverlapFraction(), 0.5);
    EXPECT_DOUBLE_EQ(d->overlapFactor, 2.0);
    EXPECT_DOUBLE_EQ(d->levelThreshold, -1.0);
    EXPECT_DOUBLE_EQ(d->minimumFrequency, 50.0);
    EXPECT_DOUBLE_EQ(d->maximumFrequency, 2000.0);
    EXPECT_DOUBLE_EQ(d->smoothingSpeed, 1.0);
    d->SetSampleRate(44100.0);
    // A bin is 44100 / 4096 = 10.77 Hz wide, so 50 Hz falls at 4.64 and 2000 Hz at 185.8, both
    // rounded down.
    EXPECT_EQ(d->lowestBin, 4);
    EXPECT_EQ(d->highestBin, 185);
    // The limits ignore the acceptance range.
    d->minimumFrequency = 20.0;
    d->SetSampleRate(8000.0);
    EXPECT_EQ(d->lowestBin, 25);
    EXPECT_EQ(d->highestBin, 1024);
    EXPECT_DOUBLE_EQ(d->binWidth, 8000.0 / 4096.0);
}

TEST(PitchDetector, UnsetOrInvalidRateSearchesNothing) {
    for (double rate : {0.0, -44100.0, double(NAN), double(INFINITY)}) {
        auto d = std::make_unique<NuPitchDetectorFFT>();
        d->SetSampleRate(rate);
        EXPECT_EQ(d->lowestBin, 0);
        EXPECT_EQ(d->highestBin, 0);
        const std::vector<float> x = Tone(440.0, 44100.0, 4096 * 4, false);
        d->Feed(x.data(), static_cast<int32_t>(x.size()));
        EXPECT_EQ(d->GetDetectedPitch(), 0.0);
    }
    // A rate so low that 50 Hz lies past the last bin stays inside the arrays.
    auto d = Detector(10.0);
    // 50 Hz would be bin 50 * 4096 / 10 = 20480, so the limit has to be clamped to the last usable
    // bin, 2047.
    EXPECT_LE(d->lowestBin, 2047);
    const std::vector<float> x = Tone(1.0, 10.0, 4096 * 4, false);
    d->Feed(x.data(), static_cast<int32_t>(x.size()));
    EXPECT_EQ(d->GetDetectedPitch(), 0.0);
}

TEST(PitchDetector, SilenceAndQuietSignalsReportNothing) {
    auto d = Detector(44100.0);
    std::vector<float> silence(4096 * 6, 0.0f);
    d->Feed(silence.data(), static_cast<int32_t>(silence.size()));
    EXPECT_EQ(d->GetDetectedPitch(), 0.0);
    // Under the Hann window a sine of amplitude a peaks near a * N / 4.
    const std::vector<float> quiet = Tone(440.0, 44100.0, 4096 * 6, false, 0.5 / 4096.0);
    d->Feed(quiet.data(), static_cast<int32_t>(quiet.size()));
    EXPECT_EQ(d->GetDetectedPitch(), 0.0);
}

TEST(PitchDetector, LevelThresholdIgnoresFramesBelowIt) {
    auto d = Detector(44100.0);
    d->levelThreshold = 0.5;  // needs a peak of 1024
    const std::vector<float> x = Tone(440.0, 44100.0, 4096 * 4, false, 0.5);
    d->Feed(x.data(), static_cast<int32_t>(x.size()));
    EXPECT_EQ(d->GetDetectedPitch(), 0.0);
    // The tone peaks near 0.5 * 4096 / 4 = 512: below the 1024 needed before, above the 0.1 * 2048
    // = 204.8 needed now. The threshold takes effect without another SetSampleRate.
    d->levelThreshold = 0.1;
    d->Feed(x.data(), static_cast<int32_t>(x.size()));
    EXPECT_NEAR(d->GetDetectedPitch(), 440.0, 2.2);
}

// The fundamental search on magnitudes set by hand (bins 4 .. 185).
class FindFundamentalTest : public testing::Test {
protected:
    void SetUp() override { d = Detector(44100.0); }
    void Background(float value) {
        for (float& m : d->magnitudes)
            m = value;
    }
    std::unique_ptr<NuPitchDetectorFFT> d;
};

TEST_F(FindFundamentalTest, BelowMagnitudeOneIsNothing) {
    Background(0.0f);
    d->magnitudes[40] = 0.999f;
    EXPECT_EQ(d->FindFundamental(4096), -1);
    d->magnitudes[40] = 1.0f;
    // Exactly 1 is enough. With nothing significant below it the peak is returned directly; its
    // harmonic product would be 0 here.
    EXPECT_EQ(d->FindFundamental(4096), 40);
    EXPECT_EQ(d->FindFundamental(0), -1);
}

TEST_F(FindFundamentalTest, OctaveCheckTakesHalfThePeakWhenStrongEnough) {
    // The strongest bin 60 has significant bins below it, so the harmonic
    // product decides: work[30] = 60 * 100 * 2 * 1 is the largest, and
    // work[15] = 1 * 60 * 1 * 100 is half of it.
    Background(1.0f);
    d->magnitudes[30] = 60.0f;
    d->magnitudes[60] = 100.0f;
    d->magnitudes[90] = 2.0f;
    // Half of the largest product is well above the tenth required, so the lower octave wins
    // although bin 30 has the larger value.
    EXPECT_EQ(d->FindFundamental(4096), 15);
    EXPECT_FLOAT_EQ(d->work[30], 12000.0f);
    EXPECT_FLOAT_EQ(d->work[15], 6000.0f);
    // Below a tenth (bin 15 falls under 1 % of the peak and is cleared; its
    // neighbours give 1): the peak itself.
    d->magnitudes[15] = 0.5f;
    EXPECT_EQ(d->FindFundamental(4096), 30);
    EXPECT_EQ(d->work[15], 0.0f);
    // The neighbour above stands in for p / 2.
    d->magnitudes[32] = 40.0f;
    d->magnitudes[48] = 40.0f;
    // work[16] = 1 * 40 * 40 * 1 = 1600 passes a tenth of 12000, whereas bin 15 is still cleared.
    EXPECT_EQ(d->FindFundamental(4096), 16);
}

TEST_F(FindFundamentalTest, HarmonicProductFindsAWeakFundamental) {
    // The fundamental bin 20 is weak, its harmonics strong.
    Background(0.5f);
    d->magnitudes[20] = 2.0f;
    d->magnitudes[40] = 100.0f;
    d->magnitudes[60] = 50.0f;
    d->magnitudes[80] = 40.0f;
    // The background of 0.5 is under 1 % of the peak of 100 and is cleared, so only bin 20 has
    // four nonzero factors: 2 * 100 * 50 * 40 = 400000.
    EXPECT_EQ(d->FindFundamental(4096), 20);
    EXPECT_FLOAT_EQ(d->work[20], 400000.0f);
    // Bins from the first one the h = 4 pass left out are cleared.
    EXPECT_EQ(d->work[600], 0.0f);
}

TEST(PitchDetector, ConfirmationAndOctaveJumpRestartTheCount) {
    auto d = Detector(44100.0);
    d->confirmationTime = 3.0 * 2048.0 / 44100.0;
    d->SetSampleRate(44100.0);
    ASSERT_EQ(d->confirmationFrames, 3);
    const std::vector<float> a = Tone(220.0, 44100.0, 4096 + 8 * 2048, false);
    // The first block sets the candidate, the next two count down.
    d->Feed(a.data(), 4096 + 2 * 2048);
    EXPECT_EQ(d->GetDetectedPitch(), 0.0);
    // The count starts at 3 with the first block and drops to 2 and 1. The fourth block brings it
    // to 0, which reports the pitch and reloads the count.
    EXPECT_EQ(d->countdown, 1);
    d->Feed(a.data() + 4096 + 2 * 2048, 2048);
    EXPECT_NEAR(d->GetDetectedPitch(), 220.0, 1.1);
    EXPECT_EQ(d->countdown, 3);

    // An octave up, continuing the phase.
    std::vector<float> b(8 * 2048);
    // 4096 + 3 * 2048 samples have been fed so far, so the new tone is evaluated from that
    // position on.
    for (size_t i = 0; i < b.size(); ++i)
        b[i] = static_cast<float>(0.5 * std::sin(2.0 * kPi * 440.0 * (4096.0 + 3 * 2048 + i) / 44100.0));
    d->Feed(b.data(), 2048);
    d->Feed(b.data() + 2048, 2048);
    d->Feed(b.data() + 4096, 2048);
    // The first new block is still half old tone. Whether the 440 Hz candidate starts there or one
    // block later, three further blocks are needed, so the old pitch stands after three and is
    // replaced by the fifth at the latest.
    EXPECT_NEAR(d->GetDetectedPitch(), 220.0, 1.1);
    d->Feed(b.data() + 6144, 2048 * 2);
    EXPECT_NEAR(d->GetDetectedPitch(), 440.0, 2.2);
}

TEST(PitchDetector, CandidateOutsideTheRangeChangesNothing) {
    auto d = Detector(44100.0);
    d->confirmationTime = 3.0 * 2048.0 / 44100.0;
    d->minimumFrequency = 500.0;
    d->SetSampleRate(44100.0);
    const std::vector<float> x = Tone(220.0, 44100.0, 4096 * 4, false);
    d->Feed(x.data(), static_cast<int32_t>(x.size()));
    // A 220 Hz candidate below the 500 Hz minimum is dropped before it can start a countdown or be
    // remembered.
    EXPECT_EQ(d->countdown, 0);
    EXPECT_EQ(d->lastCandidate, 0.0);
    EXPECT_EQ(d->GetDetectedPitch(), 0.0);
}

TEST(PitchDetector, SmoothingLimitsEachReport) {
    auto d = Detector(44100.0);
    d->smoothingSpeed = 0.0;
    d->SetSampleRate(44100.0);
    EXPECT_EQ(d->smoothing, 1);
    // The step is in log10 of frequency per block, about 0.000464.
    const double step = 0.01 * 2048.0 / 44100.0;
    EXPECT_DOUBLE_EQ(d->maximumStep, step);
    d->ReportPitch(100.0);
    // With no earlier result there is nothing to smooth from, so the first pitch is taken as it
    // is.
    EXPECT_DOUBLE_EQ(d->GetDetectedPitch(), 100.0);
    d->ReportPitch(1000.0);
    // The target is a whole decade away but only one step is made, to about 100.11 Hz. The next
    // report pulls down by the same step and lands back on 100 Hz.
    EXPECT_NEAR(std::log10(d->GetDetectedPitch()), 2.0 + step, 1e-12);
    d->ReportPitch(10.0);
    EXPECT_NEAR(std::log10(d->GetDetectedPitch()), 2.0, 1e-12);
    // Prepare clears the result and the phase memory.
    d->Prepare();
    EXPECT_EQ(d->GetDetectedPitch(), 0.0);
    EXPECT_EQ(d->previousPhases[10], 0.0);
}

}  // namespace
