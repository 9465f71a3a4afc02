#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "audio/biquad_section.h"
#include "audio/gain_compensation.h"
#include "audio/path_energy_model.h"

namespace {

constexpr double kRate = 44100.0;
constexpr int32_t kBlock = 512;

// A stereo test tone and a "stage" that scales it by a fixed gain.
struct GainLawRig {
    NuAudioPluginGainCompensationState state;
    std::vector<float> inL = std::vector<float>(kBlock), inR = std::vector<float>(kBlock);
    std::vector<float> outL = std::vector<float>(kBlock), outR = std::vector<float>(kBlock);
    int64_t position = 0;

    explicit GainLawRig(int32_t latency = 0) {
        state.latency = latency;
        state.AGCInitialize(kRate, 2);
    }

    // One block through the measurement and the stage; returns the gain
    // applied at the end of the block.
    double Run(double stageGain, double amplitude = 0.5) {
        for (int32_t i = 0; i < kBlock; ++i) {
            const double t = static_cast<double>(position + i) / kRate;
            inL[i] = static_cast<float>(amplitude * std::sin(2.0 * 3.141592653589793 * 1000.0 * t));
            inR[i] = static_cast<float>(amplitude * std::sin(2.0 * 3.141592653589793 * 700.0 * t));
        }
        position += kBlock;
        float* inputs[2] = {inL.data(), inR.data()};
        state.AGCAnalyseInput(inputs, kBlock, 2);
        for (int32_t i = 0; i < kBlock; ++i) {
            outL[i] = static_cast<float>(inL[i] * stageGain);
            outR[i] = static_cast<float>(inR[i] * stageGain);
        }
        float* outputs[2] = {outL.data(), outR.data()};
        state.AGCApplyOutput(outputs, kBlock, 2);
        return state.previousGain;
    }

    // `blocks` blocks of silent input; the output rings on, from `ring`
    // decaying by `decay` a sample, for the first `ringing` of them.
    void RunTail(int32_t blocks, int32_t ringing, float ring, float decay) {
        for (int32_t b = 0; b < blocks; ++b) {
            std::fill(inL.begin(), inL.end(), 0.0f);
            std::fill(inR.begin(), inR.end(), 0.0f);
            float* inputs[2] = {inL.data(), inR.data()};
            state.AGCAnalyseInput(inputs, kBlock, 2);
            for (int32_t i = 0; i < kBlock; ++i) {
                outL[i] = outR[i] = b < ringing ? ring * std::sin(0.3f * static_cast<float>(i)) : 0.0f;
                ring *= decay;
            }
            float* outputs[2] = {outL.data(), outR.data()};
            state.AGCApplyOutput(outputs, kBlock, 2);
        }
    }

    void RunSeconds(double seconds, double stageGain, double amplitude = 0.5) {
        const int64_t blocks = static_cast<int64_t>(seconds * kRate / kBlock) + 1;
        for (int64_t b = 0; b < blocks; ++b)
            Run(stageGain, amplitude);
    }
};

double ToDB(double gain) { return 20.0 * std::log10(gain); }

}  // namespace

TEST(GainCompensationLaw, CorrectsTheStageOnceTheWindowsAreFull) {
    struct Case {
        double stageDB;
        double expectedDB;
        double tolerance;
    };
    const Case cases[] = {
        {-12.0, 12.0, 0.1},  // corrected
        {-50.0, 40.0, 1e-9}, // limited to +40 dB
        {6.0, -6.0, 0.1},    // reductions are corrected as well
        {-60.0, 40.0, 1e-9},
    };
    for (const Case& c : cases) {
        GainLawRig rig;
        rig.RunSeconds(3.0, std::pow(10.0, c.stageDB / 20.0));
        EXPECT_NEAR(ToDB(rig.Run(std::pow(10.0, c.stageDB / 20.0))), c.expectedDB, c.tolerance) << c.stageDB;
    }
}

TEST(GainCompensationLaw, CompensatedOutputMatchesTheInputLevel) {
    GainLawRig rig;
    const double stage = std::pow(10.0, -12.0 / 20.0);
    rig.RunSeconds(3.0, stage);
    rig.Run(stage);
    double in = 0.0, out = 0.0;
    for (int32_t i = 0; i < kBlock; ++i) {
        in += static_cast<double>(rig.inL[i]) * rig.inL[i];
        out += static_cast<double>(rig.outL[i]) * rig.outL[i];
    }
    EXPECT_NEAR(10.0 * std::log10(out / in), 0.0, 0.1);
}

TEST(GainCompensationLaw, OutputSilenceGivesUnityGain) {
    GainLawRig rig;
    rig.RunSeconds(3.0, 0.0);
    EXPECT_EQ(rig.Run(0.0), 1.0);
}

TEST(GainCompensationLaw, HoldsAtUnityForTwoSecondsAndFadesInFromZero) {
    GainLawRig rig;
    const int32_t hold = static_cast<int32_t>(2.0 * kRate);
    EXPECT_EQ(rig.state.holdCounter, hold);

    // First block: the sound fades in from 0 over its first 3 ms, not over
    // the whole block, to the (held) gain of 1.0. Its first sample is the
    // first one that is not silent (the tone starts at 0).
    rig.Run(0.25);
    const int32_t fade = static_cast<int32_t>(NuAudioPluginGainCompensationState::kFadeSeconds * kRate);
    ASSERT_LT(fade + 1, kBlock);
    EXPECT_EQ(rig.outL[0], 0.0f);
    for (int32_t i = 1; i < kBlock; ++i) {
        const float scale = i - 1 < fade ? static_cast<float>(i - 1) / static_cast<float>(fade) : 1.0f;
        ASSERT_NEAR(rig.outL[i], static_cast<float>(rig.inL[i] * 0.25) * scale, 1e-6f) << i;
    }
    EXPECT_EQ(rig.state.previousGain, 1.0);

    int64_t done = kBlock;
    while (done + kBlock <= hold) {
        EXPECT_LE(rig.Run(0.25), 1.0) << done;
        done += kBlock;
    }
    // The block the hold ends in: up to its end the gain stays at 1.0.
    rig.Run(0.25);
    for (int64_t i = 0; i < hold - done; ++i)
        ASSERT_LE(std::fabs(rig.outL[i]), std::fabs(rig.inL[i] * 0.25f) * 1.000001f) << done + i;
    // Once the counter has run out the boost comes through.
    rig.Run(0.25);
    EXPECT_GT(rig.state.previousGain, 1.0);
}

// Over a window of silence the law gives 1.0, but the sound that follows
// fades in from where the sound last was (0 after a restart or a set-up)
// rather than falling from 1.0: a stage that lifts by 12 dB comes back no
// louder than its steady compensated level, and a pause in a steady stream
// leaves no step.
TEST(GainCompensationLaw, SoundAfterASilentWindowStartsFromTheGainOfTheSound) {
    const auto peak = [](const std::vector<float>& x) {
        float p = 0.0f;
        for (float v : x)
            p = std::max(p, std::fabs(v));
        return p;
    };
    for (const bool restart : {true, false}) {
        SCOPED_TRACE(restart ? "after a restart" : "after a pause");
        GainLawRig rig;
        rig.RunSeconds(3.0, 4.0, 0.1);
        const double steadyGain = rig.state.previousGain;
        ASSERT_NEAR(ToDB(steadyGain), -12.04, 0.1);
        const float steady = peak(rig.outL);
        if (restart)
            rig.state.AGCRestart();
        rig.RunSeconds(1.0, 4.0, 0.0);
        EXPECT_EQ(rig.state.previousGain, 1.0) << "the law's gain over silence";
        rig.Run(4.0, 0.1);
        EXPECT_LE(peak(rig.outL), 1.01f * steady);
        if (!restart) {
            EXPECT_NEAR(rig.outL[0] / (4.0f * rig.inL[0]), steadyGain, 0.01);
        }
    }
}

// As a sound ends, the windows hold less and less of it and at last only
// the tails the processing leaves after the input has gone: the ratio there
// says nothing of the sound. The sound after the pause starts from the gain
// it had, and nothing of it lies above its steady level.
TEST(GainCompensationLaw, TheTailsOfASoundDoNotBecomeItsGain) {
    GainLawRig rig;
    rig.RunSeconds(3.0, 4.0, 0.1);
    const double steadyGain = rig.state.previousGain;
    ASSERT_NEAR(ToDB(steadyGain), -12.04, 0.1);
    float steady = 0.0f;
    for (float v : rig.outL)
        steady = std::max(steady, std::fabs(v));
    // The input stops; the output rings on, decaying, for 20 ms.
    rig.RunTail(40, 2, 0.4f, 0.995f);
    EXPECT_NEAR(rig.state.soundGain, steadyGain, 0.01 * steadyGain);
    rig.Run(4.0, 0.1);
    float back = 0.0f;
    for (float v : rig.outL)
        back = std::max(back, std::fabs(v));
    EXPECT_LE(back, 1.01f * steady);
    EXPECT_NEAR(rig.outL[1] / (4.0f * rig.inL[1]), steadyGain, 0.01 * steadyGain);
}

TEST(GainCompensationLaw, ReductionsDuringTheHoldApplyAtOnce) {
    GainLawRig rig;
    rig.RunSeconds(0.5, 4.0);
    EXPECT_GT(rig.state.holdCounter, 0);
    EXPECT_NEAR(ToDB(rig.state.previousGain), -12.04, 0.1);
}

TEST(GainCompensationLaw, InputWindowLagsByTheLatency) {
    NuAudioPluginGainCompensationState state;
    state.latency = 5000;
    state.AGCInitialize(kRate, 1);
    std::vector<float> block(1000, 0.0f), silence(1000, 0.0f);
    for (int32_t i = 0; i < 100; ++i)
        block[i] = 0.5f;
    float* inputs[1] = {block.data()};
    float* outputs[1] = {silence.data()};
    // The input window advances with the output call.
    const auto call = [&] {
        state.AGCAnalyseInput(inputs, 1000, 1);
        state.AGCApplyOutput(outputs, 1000, 1);
    };
    call();
    std::fill(block.begin(), block.end(), 0.0f);
    for (int32_t b = 1; b < 5; ++b)
        call();
    // 5000 samples in: only the zeros of the delay have reached the window.
    EXPECT_LT(state.inputWindow.GetMeanSquare(), 1e-20);
    call();
    EXPECT_GT(state.inputWindow.GetMeanSquare(), 1e-5);
}

// A set-up starts the processing it stands beside from silence: a line
// whose length stays keeps its allocation, and what it held plays as
// silence, so that the input window never measures audio the output
// cannot hold.
TEST(GainCompensationLaw, SetUpStartsTheDelayedInputFromSilence) {
    NuAudioPluginGainCompensationState state;
    state.latency = 100;
    state.AGCInitialize(kRate, 2);
    std::vector<float> ones(50, 1.0f);
    float* inputs[2] = {ones.data(), ones.data()};
    state.AGCAnalyseInput(inputs, 50, 2);
    state.previousGain = 0.7;
    const float* allocation = state.inputDelays[0].GetData();
    state.AGCInitialize(kRate, 2);
    EXPECT_EQ(state.inputDelays[0].GetLength(), 100);
    EXPECT_EQ(state.inputDelays[0].GetData(), allocation);
    EXPECT_EQ(state.previousGain, 0.0);
    EXPECT_EQ(state.inputWindow.GetMeanSquare(), 0.0);
    std::vector<float> out(100, 1.0f);
    state.inputDelays[0].Process(out.data(), 100);
    for (float v : out)
        ASSERT_EQ(v, 0.0f);
}

// A restart without a set-up (the host's stop and start, a mode switch)
// leaves nothing of what came before: after loud audio, held windows and
// a running gain, the restarted state measures and scales the audio that
// follows exactly as one set up afresh, its fade-in and hold included, in
// blocks shorter and longer than the window.
// A restart is a set-up that keeps the gain of the sound before as the
// start of the next sound.
TEST(GainCompensationLaw, ARestartGivesWhatASetUpGives) {
    for (const int32_t block : {512, 20000}) {
        SCOPED_TRACE(block);
        GainLawRig restarted(700), fresh(700);
        restarted.RunSeconds(3.0, 0.25, 0.9);
        ASSERT_GT(restarted.state.inputWindow.GetMeanSquare(), 0.01);
        ASSERT_GT(restarted.state.previousGain, 1.5);
        const double soundGain = restarted.state.soundGain;
        ASSERT_NEAR(soundGain, 4.0, 0.05);
        restarted.state.AGCRestart();
        EXPECT_EQ(restarted.state.soundGain, soundGain);
        EXPECT_EQ(restarted.state.heardSoundSamples, 0);
        fresh.state.soundGain = soundGain;
        fresh.state.lastSoundLevel = restarted.state.lastSoundLevel;
        EXPECT_EQ(restarted.state.previousGain, 0.0);
        EXPECT_EQ(restarted.state.holdCounter, fresh.state.holdCounter);
        EXPECT_EQ(restarted.state.inputWindow.GetMeanSquare(), 0.0);
        EXPECT_EQ(restarted.state.outputWindow.GetMeanSquare(), 0.0);
        std::vector<float> in(static_cast<size_t>(block)), a(in.size()), b(in.size());
        for (int32_t k = 0; k < 12; ++k) {
            for (int32_t i = 0; i < block; ++i)
                in[static_cast<size_t>(i)] =
                    static_cast<float>(0.01 * std::sin(0.0731 * static_cast<double>(k * block + i)));
            for (auto* rig : {&restarted, &fresh}) {
                float* inputs[1] = {in.data()};
                rig->state.AGCAnalyseInput(inputs, block, 1);
                std::vector<float>& out = rig == &restarted ? a : b;
                for (int32_t i = 0; i < block; ++i)
                    out[static_cast<size_t>(i)] = 0.5f * in[static_cast<size_t>(i)];
                float* outputs[1] = {out.data()};
                rig->state.AGCApplyOutput(outputs, block, 1);
            }
            ASSERT_EQ(a, b) << "block " << k;
            ASSERT_EQ(restarted.state.previousGain, fresh.state.previousGain);
            ASSERT_EQ(restarted.state.inputWindow.GetMeanSquare(), fresh.state.inputWindow.GetMeanSquare());
            ASSERT_EQ(restarted.state.outputWindow.GetMeanSquare(), fresh.state.outputWindow.GetMeanSquare());
        }
    }
}

TEST(GainCompensationLaw, MonoIsMeasuredWithoutAveraging) {
    NuAudioPluginGainCompensationState mono, stereo;
    mono.AGCInitialize(kRate, 1);
    stereo.AGCInitialize(kRate, 2);
    std::vector<float> x(kBlock);
    for (int32_t i = 0; i < kBlock; ++i)
        x[i] = static_cast<float>(0.3 * std::sin(0.05 * i));
    std::vector<float> silence(kBlock, 0.0f);
    float* one[1] = {x.data()};
    float* two[2] = {x.data(), x.data()};
    float* quiet[2] = {silence.data(), silence.data()};
    mono.AGCAnalyseInput(one, kBlock, 1);
    mono.AGCApplyOutput(quiet, kBlock, 1);
    stereo.AGCAnalyseInput(two, kBlock, 2);
    stereo.AGCApplyOutput(quiet, kBlock, 2);
    EXPECT_NEAR(mono.inputWindow.GetMeanSquare(), stereo.inputWindow.GetMeanSquare(),
                1e-6 * mono.inputWindow.GetMeanSquare());
    EXPECT_GT(mono.inputWindow.GetMeanSquare(), 0.0);
}

TEST(GainCompensationLaw, MeasuringLeavesTheInputsUntouched) {
    NuAudioPluginGainCompensationState state;
    state.latency = 300;
    state.AGCInitialize(kRate, 2);
    std::vector<float> l(kBlock, 0.25f), r(kBlock, -0.5f);
    float* inputs[2] = {l.data(), r.data()};
    state.AGCAnalyseInput(inputs, kBlock, 2);
    for (int32_t i = 0; i < kBlock; ++i) {
        ASSERT_EQ(l[i], 0.25f);
        ASSERT_EQ(r[i], -0.5f);
    }
}

TEST(GainCompensationLaw, RecoversAfterANonFiniteBlock) {
    GainLawRig rig;
    const double stage = std::pow(10.0, -12.0 / 20.0);
    rig.RunSeconds(3.0, stage);
    // A block whose output holds NaN: the output window restarts.
    float* outputs[2] = {rig.outL.data(), rig.outR.data()};
    std::fill(rig.outL.begin(), rig.outL.end(), std::numeric_limits<float>::quiet_NaN());
    rig.state.AGCApplyOutput(outputs, kBlock, 2);
    EXPECT_TRUE(std::isfinite(rig.state.outputWindow.runningSum));
    EXPECT_TRUE(std::isfinite(rig.state.previousGain));
    // Once the window has refilled the stage is corrected again.
    rig.RunSeconds(1.0, stage);
    EXPECT_NEAR(ToDB(rig.Run(stage)), 12.0, 0.1);

    // The same for an infinite input sample.
    std::fill(rig.inL.begin(), rig.inL.end(), std::numeric_limits<float>::infinity());
    float* inputs[2] = {rig.inL.data(), rig.inR.data()};
    rig.state.AGCAnalyseInput(inputs, kBlock, 2);
    rig.state.AGCApplyOutput(outputs, kBlock, 2);
    EXPECT_TRUE(std::isfinite(rig.state.inputWindow.runningSum));
    rig.RunSeconds(1.0, stage);
    EXPECT_NEAR(ToDB(rig.Run(stage)), 12.0, 0.1);
}

TEST(GainCompensationLaw, NoInputBusReadsAFixedLevel) {
    NuAudioPluginGainCompensationState state;
    state.AGCInitialize(kRate, 2);
    state.AGCSetFixedInputLevel();
    EXPECT_EQ(state.inputWindow.GetMeanSquare(), 0.05);
}

namespace {

// A stream through the law in calls of `split` (0: random lengths 1 ..
// 20000), the stage scaling the delayed input by stageGain and ringing on
// after the input stops; the first channel of the output.
std::vector<float> RenderThroughTheLaw(int32_t split, const std::vector<float>& input, float stageGain,
                                       int32_t latency) {
    NuAudioPluginGainCompensationState state;
    state.latency = latency;
    state.AGCInitialize(kRate, 1);
    std::vector<float> delayed(input.size(), 0.0f), result;
    for (size_t i = static_cast<size_t>(latency); i < input.size(); ++i)
        delayed[i] = stageGain * input[i - static_cast<size_t>(latency)];
    std::vector<float> in, out;
    uint32_t seed = 4711u;
    for (size_t at = 0; at < input.size();) {
        int32_t n = split;
        if (split == 0) {
            seed = seed * 1664525u + 1013904223u;
            n = 1 + static_cast<int32_t>((seed >> 8) % 20000u);
        }
        n = static_cast<int32_t>(std::min<size_t>(static_cast<size_t>(n), input.size() - at));
        in.assign(input.begin() + static_cast<std::ptrdiff_t>(at), input.begin() + static_cast<std::ptrdiff_t>(at) + n);
        out.assign(delayed.begin() + static_cast<std::ptrdiff_t>(at), delayed.begin() + static_cast<std::ptrdiff_t>(at) + n);
        float* inputs[1] = {in.data()};
        float* outputs[1] = {out.data()};
        state.AGCAnalyseInput(inputs, n, 1);
        state.AGCApplyOutput(outputs, n, 1);
        result.insert(result.end(), out.begin(), out.end());
        at += static_cast<size_t>(n);
    }
    return result;
}

}  // namespace

// Where the calls begin and end changes nothing of the output: a first
// sound, a pause shorter than the windows, one longer, a sound shorter
// than the trust length and one shorter than a step, in calls from one
// sample to longer than the windows.
TEST(GainCompensationLaw, CallSplitsChangeNothing) {
    std::vector<float> input(static_cast<size_t>(3.0 * kRate), 0.0f);
    const auto tone = [&](double from, double until) {
        for (size_t i = static_cast<size_t>(from * kRate); i < static_cast<size_t>(until * kRate); ++i)
            input[i] = static_cast<float>(0.3 * std::sin(0.0712 * static_cast<double>(i)));
    };
    tone(0.013, 0.6);
    tone(0.8, 1.2);   // after a pause shorter than the windows
    tone(1.7, 1.703); // shorter than the trust length
    tone(1.8, 1.8005); // shorter than a step
    tone(2.3, 3.0);
    for (const int32_t latency : {0, 700}) {
        SCOPED_TRACE(latency);
        const std::vector<float> reference = RenderThroughTheLaw(64, input, 4.0f, latency);
        for (const int32_t split : {1, 7, 333, 4097, 20000, 0}) {
            SCOPED_TRACE(split);
            ASSERT_EQ(RenderThroughTheLaw(split, input, 4.0f, latency), reference);
        }
    }
}

// The gain of a sound comes from steps whose input holds sound: a stage
// that rings on loudly for 0.3 s after its input has stopped drags the
// windows' ratio far down, and the sound after the pause still starts at
// the gain it had.
TEST(GainCompensationLaw, ASoundsLongTailDoesNotBecomeItsGain) {
    GainLawRig rig;
    rig.RunSeconds(3.0, 4.0, 0.1);
    const double steadyGain = rig.state.soundGain;
    ASSERT_NEAR(ToDB(steadyGain), -12.04, 0.1);
    rig.RunTail(60, 26, 0.2f, 0.99995f);
    EXPECT_NEAR(rig.state.soundGain, steadyGain, 0.01 * steadyGain);
    rig.Run(4.0, 0.1);
    EXPECT_NEAR(rig.outL[1] / (4.0f * rig.inL[1]), steadyGain, 0.01 * steadyGain);
}

// A first sound shorter than its fade from 0 leaves it unfinished; the next
// sound whose gain is not known starts at its own gain, with no fade.
TEST(GainCompensationLaw, AnUnfinishedFadeEndsWithItsSound) {
    // Unweighted, so that the sound ends where its input does.
    NuAudioPluginGainCompensationState state;
    state.weightingEnabled = false;
    state.AGCInitialize(kRate, 1);
    std::vector<float> in(kBlock), out(kBlock);
    const auto call = [&](bool sound) {
        for (int32_t i = 0; i < kBlock; ++i) {
            in[i] = sound && i < 88 ? static_cast<float>(0.3 * std::sin(0.0712 * (i + 1))) : 0.0f;
            out[i] = 0.25f * in[i];
        }
        float* inputs[1] = {in.data()};
        float* outputs[1] = {out.data()};
        state.AGCAnalyseInput(inputs, kBlock, 1);
        state.AGCApplyOutput(outputs, kBlock, 1);
    };
    call(false); // the set-up's first step passes in silence
    call(true);  // 2 ms of sound: its fade stops two thirds of the way
    call(false);
    ASSERT_EQ(state.soundGain, 0.0) << "too short to be measured";
    call(true);
    // In the hold, at its own gain capped at 1.0.
    EXPECT_NEAR(out[0] / (0.25f * in[0]), 1.0f, 1e-6f);
    EXPECT_NEAR(out[30] / (0.25f * in[30]), 1.0f, 1e-6f);
}

// The input sound heard since the set-up or the restart, for the command
// that reads the gain of the sound: the delayed input's samples of sound,
// not the silence around them.
TEST(GainCompensationLaw, CountsTheInputSoundHeard) {
    // Without the weighting, whose tail after the tone is sound too.
    GainLawRig rig(300);
    rig.state.weightingEnabled = false;
    rig.state.AGCInitialize(kRate, 2);
    EXPECT_EQ(rig.state.heardSoundSamples, 0);
    EXPECT_EQ(rig.state.HeardSoundSeconds(), 0.0);
    rig.Run(0.25);
    // The call after the latency's silence is sound, but for a sample or
    // two near the tone's zeros.
    const int64_t first = rig.state.heardSoundSamples;
    EXPECT_NEAR(static_cast<double>(first), kBlock - 300, 3.0);
    for (int32_t b = 0; b < 3; ++b)
        rig.Run(0.25, 0.0);
    EXPECT_NEAR(static_cast<double>(rig.state.heardSoundSamples), kBlock, 3.0);
    EXPECT_DOUBLE_EQ(rig.state.HeardSoundSeconds(), static_cast<double>(rig.state.heardSoundSamples) / kRate);
    rig.state.AGCRestart();
    EXPECT_EQ(rig.state.heardSoundSamples, 0);
    rig.Run(0.25);
    rig.state.AGCInitialize(kRate, 2);
    EXPECT_EQ(rig.state.heardSoundSamples, 0);
    NuAudioPluginGainCompensationState unset;
    EXPECT_EQ(unset.HeardSoundSeconds(), 0.0);
}

// After a pause in which the windows still hold much of the sound before
// (music's gaps), the plain law goes on: the gain of a note processed
// differently from the one before follows the windows' ratio, as a fixed
// gain would come nearest, rather than holding the gain of the sound before.
// After a short pause the sound meets the gain the windows still hold;
// one that asks for less, steadily (a louder stage now), meets its own.
TEST(GainCompensationLaw, AfterAShortPauseThePlainLawGoesOn) {
    for (const double stage : {4.0, 2.0, 8.0}) {
        SCOPED_TRACE(stage);
        GainLawRig rig;
        rig.RunSeconds(3.0, 4.0, 0.1);
        ASSERT_NEAR(ToDB(rig.state.soundGain), -12.04, 0.1);
        rig.RunSeconds(0.1, 4.0, 0.0);
        for (int32_t b = 0; b < 5; ++b)
            rig.Run(stage, 0.1);
        const double law =
            std::sqrt(rig.state.inputWindow.GetMeanSquare() / rig.state.outputWindow.GetMeanSquare());
        if (stage <= 4.0)
            EXPECT_NEAR(rig.state.previousGain, law, 0.01 * law);
        else
            EXPECT_NEAR(ToDB(rig.state.previousGain), ToDB(1.0 / stage), 0.2) << "the law's " << ToDB(law) << " dB";
    }
}

// What a path rings in a short pause without input (a cut's offset burst,
// a linear-phase onset ringing in) are fragments, not sounds: the gain the
// sound after it meets is the windows' where the first of them began, not
// lowered by each one since.
TEST(GainCompensationLaw, FragmentsInAShortPauseLeaveTheGainTheSoundMeets) {
    GainLawRig rig;
    rig.RunSeconds(3.0, 0.25);
    ASSERT_NEAR(ToDB(rig.state.soundGain), 12.04, 0.1);
    rig.RunTail(8, 0, 0.0f, 1.0f);
    rig.RunTail(1, 1, 1.0f, 0.999f);
    rig.RunTail(8, 0, 0.0f, 1.0f);
    rig.RunTail(1, 1, 1.0f, 0.999f);  // rings straight into the sound
    for (int32_t b = 0; b < 8; ++b) {
        const double gain = rig.Run(0.25);
        if (b >= 1) {
            EXPECT_NEAR(ToDB(gain), 12.04, 1.0) << "block " << b;
        }
    }
}

// Notes shorter than the windows with pauses longer than them: each meets
// the gain of the one before and then its own, so that a gain held once
// (here the two-second hold's 1.0) does not stay on from note to note.
TEST(GainCompensationLaw, ShortNotesAfterLongPausesFindTheirGain) {
    GainLawRig rig(300);
    rig.RunSeconds(1.0, 0.5);
    ASSERT_NEAR(rig.state.soundGain, 1.0, 1e-6) << "the hold's 1.0";
    rig.RunTail(130, 0, 0.0f, 1.0f);  // 1.5 s: past the hold
    ASSERT_LE(rig.state.holdCounter, 0);
    for (int note = 0; note < 4; ++note) {
        SCOPED_TRACE(note);
        rig.RunSeconds(0.25, 0.5);
        EXPECT_NEAR(ToDB(rig.state.previousGain), ToDB(2.0), 0.5) << "at the note's end";
        rig.RunTail(52, 0, 0.0f, 1.0f);  // 0.6 s
    }
}

// A first sound through a stage that rises slowly to 4 (a boost's smeared
// onset): its ratio falls for tens of milliseconds, and no 5 ms window of
// it lies more than 1 dB above its settled gain where the lowest gain the
// path can ask (1/4) is known. A steady sound with the same lowest gain
// finds its own gain once its ratio no longer falls.
TEST(GainCompensationLaw, AFirstSoundPlaysNoHigherThanTheLowestGainWhileItsRatioFalls) {
    struct Case {
        const char* name;
        double rise;  // the stage's share still to come at the onset
        double final; // the stage it rises to
        double lowest;
        double settledDb;
    };
    // A stage past the law's limit (+60 dB) settles at the law's -40 dB,
    // which a bound below it must not undercut.
    for (const Case& c : {Case{"rising stage", 0.6, 4.0, 0.25, -12.04}, Case{"steady stage", 0.0, 1.0, 0.25, 0.0},
                          Case{"rising stage past the law's limit", 0.6, 1000.0, 0.001, -40.0}}) {
        SCOPED_TRACE(c.name);
        NuAudioPluginGainCompensationState state;
        state.AGCInitialize(kRate, 1);
        state.lowestGain = c.lowest;
        constexpr int32_t n = 64;
        const double final = c.final;
        std::vector<float> in(n), out(n);
        std::vector<double> staged, played;
        for (int64_t p = 0; p < static_cast<int64_t>(0.3 * kRate); p += n) {
            for (int32_t i = 0; i < n; ++i) {
                const double t = static_cast<double>(p + i) / kRate;
                in[i] = static_cast<float>(0.1 * std::sin(2.0 * 3.141592653589793 * 100.0 * t));
                out[i] = static_cast<float>(in[i] * final * (1.0 - c.rise * std::exp(-t / 0.012)));
                staged.push_back(static_cast<double>(out[i]) * out[i]);
            }
            float* inputs[1] = {in.data()};
            float* outputs[1] = {out.data()};
            state.AGCAnalyseInput(inputs, n, 1);
            state.AGCApplyOutput(outputs, n, 1);
            for (int32_t i = 0; i < n; ++i) played.push_back(static_cast<double>(out[i]) * out[i]);
        }
        const int32_t window = static_cast<int32_t>(0.005 * kRate);
        for (size_t s = 0; s + window <= staged.size(); s += window) {
            double a = 0.0, b = 0.0;
            for (size_t i = s; i < s + window; ++i) {
                a += played[i];
                b += staged[i];
            }
            const double db = 10.0 * std::log10(a / b) - c.settledDb;
            const double ms = 1000.0 * static_cast<double>(s) / kRate;
            EXPECT_LE(db, 1.0) << "at " << ms << " ms";
            if (ms >= 10.0) {
                EXPECT_GE(db, -1.0) << "at " << ms << " ms";
            }
        }
    }
}

namespace {

// A mono tone through a stage whose gain `stage(t)` (t from the onset, in
// seconds) changes as a band's does while it answers; the 5 ms windows of
// the played output against the stage's own, in dB above `settledDb`.
struct OnsetRig {
    NuAudioPluginGainCompensationState state;
    std::vector<double> staged, played;
    static constexpr int32_t kCall = 64;

    OnsetRig() { state.AGCInitialize(kRate, 1); }

    template <typename Stage>
    void Play(double seconds, double frequency, Stage stage, double amplitude = 0.1) {
        std::vector<float> in(kCall), out(kCall);
        for (int64_t p = 0; p < static_cast<int64_t>(seconds * kRate); p += kCall) {
            for (int32_t i = 0; i < kCall; ++i) {
                const double t = static_cast<double>(p + i) / kRate;
                in[i] = static_cast<float>(amplitude * std::sin(2.0 * 3.141592653589793 * frequency * t));
                out[i] = static_cast<float>(in[i] * stage(t));
                staged.push_back(static_cast<double>(out[i]) * out[i]);
            }
            float* inputs[1] = {in.data()};
            float* outputs[1] = {out.data()};
            state.AGCAnalyseInput(inputs, kCall, 1);
            state.AGCApplyOutput(outputs, kCall, 1);
            for (int32_t i = 0; i < kCall; ++i) played.push_back(static_cast<double>(out[i]) * out[i]);
        }
    }

    // Silent input for `seconds` while the output rings on at `ring`, a
    // tone decaying by `decay` a sample.
    void Ring(double seconds, double ring, double decay) {
        std::vector<float> in(kCall, 0.0f), out(kCall);
        for (int64_t p = 0; p < static_cast<int64_t>(seconds * kRate); p += kCall) {
            for (int32_t i = 0; i < kCall; ++i) {
                out[i] = static_cast<float>(ring * std::sin(0.01 * static_cast<double>(p + i)));
                ring *= decay;
            }
            float* inputs[1] = {in.data()};
            float* outputs[1] = {out.data()};
            state.AGCAnalyseInput(inputs, kCall, 1);
            state.AGCApplyOutput(outputs, kCall, 1);
        }
        staged.clear();
        played.clear();
    }

    // Every window from `fromMs` on (before `toMs`) within 1 dB of
    // `settledDb`.
    void ExpectWithinOneDb(double settledDb, double fromMs, double toMs = 1e9) const {
        const auto [high, low] = Windows(settledDb, fromMs, toMs);
        EXPECT_LE(high, 1.0) << "from " << fromMs << " ms";
        EXPECT_GE(low, -1.0) << "from " << fromMs << " ms";
    }

    // The highest and lowest window from `fromMs` on, before `toMs`.
    std::pair<double, double> Windows(double settledDb, double fromMs, double toMs = 1e9) const {
        const size_t window = static_cast<size_t>(0.005 * kRate);
        double high = -400.0, low = 400.0;
        for (size_t s = 0; s + window <= staged.size(); s += window) {
            double a = 0.0, b = 0.0;
            for (size_t i = s; i < s + window; ++i) {
                a += played[i];
                b += staged[i];
            }
            const double db = 10.0 * std::log10(a / b) - settledDb;
            const double ms = 1000.0 * static_cast<double>(s) / kRate;
            if (ms >= fromMs && ms < toMs) {
                high = std::max(high, db);
                low = std::min(low, db);
            }
        }
        return {high, low};
    }
};

}  // namespace

// A band that rings longer than a pause keeps the output sounding through
// it: the sound after the pause is still an onset, held at the gain of the
// sound before while a slow boost answers it, not the plain law over
// windows that hold almost nothing of it (+8 dB and more).
TEST(GainCompensationLaw, APauseIsTheInputsWhateverThePathRings) {
    OnsetRig rig;
    const auto boost = [](double t) { return 4.0 * (1.0 - 0.75 * std::exp(-t / 0.02)); };
    rig.Play(3.0, 100.0, [](double) { return 4.0; });
    ASSERT_NEAR(ToDB(rig.state.soundGain), -12.04, 0.1);
    rig.Ring(0.67, 0.05, 0.99985);
    rig.Play(0.3, 100.0, boost);
    rig.ExpectWithinOneDb(-12.04, 10.0);
}

// A first note that ends while the bound of the lowest gain still holds it
// leaves no gain before: that gain was the bound's, not the note's. Held to
// it, the next note after a pause lay 6 dB below its level for 0.1 s.
TEST(GainCompensationLaw, AGainTheFirstSoundsBoundHeldIsNoGainBefore) {
    OnsetRig rig;
    rig.state.lowestGain = 0.25;
    // A boost still answering when the note ends: its ratio falls 2 dB
    // every 5 ms throughout.
    rig.Play(0.06, 100.0, [](double t) { return 0.25 * std::pow(16.0, t / 0.06); });
    rig.Ring(1.0, 0.0, 1.0);
    EXPECT_EQ(rig.state.soundGain, 0.0);
    rig.Play(0.2, 100.0, [](double) { return 2.0; });
    rig.ExpectWithinOneDb(-6.02, 10.0);
}

// Where no copy of the path hears the sound, a band edited in the pause is
// told only by the sound's steady later half: the note after it asks for
// 12 dB less than the one before, and gets it, where held to the gain
// before it played 12 dB above its level for 0.1 s.
TEST(GainCompensationLaw, WithoutACopyAnEditInThePauseIsHeardByTheLaterHalf) {
    OnsetRig rig;
    rig.Play(2.5, 100.0, [](double) { return 2.0; });
    ASSERT_NEAR(ToDB(rig.state.soundGain), -6.02, 0.1);
    rig.Ring(1.0, 0.0, 1.0);
    rig.Play(0.3, 100.0, [](double) { return 8.0; });
    rig.ExpectWithinOneDb(-18.06, 25.0);
}

// The gain before is taken where the sound's own input sounds, not where
// the weighting still rings the input's end while a resonance rings the
// output's louder: a low tone's gain taken there lay 4 dB below its own,
// and the same tone after a pause played that far below its level.
TEST(GainCompensationLaw, TheGainBeforeIsTheSoundsNotItsEnds) {
    OnsetRig rig;
    rig.Play(3.0, 50.0, [](double) { return 4.0; });
    const double before = ToDB(rig.state.soundGain);
    ASSERT_NEAR(before, -12.04, 0.1);
    rig.Ring(0.5, 1.6, 0.9998);
    EXPECT_NEAR(ToDB(rig.state.soundGain), before, 0.1);
    rig.Play(0.3, 50.0, [](double) { return 4.0; });
    rig.ExpectWithinOneDb(-12.04, 10.0);
}

// Through a path that rings ahead of its input (a linear-phase one), a
// sound's end rings into the windows before its input ends: the gain
// before, and what the windows measured, are the sound's from before
// that. Taken at its last step, a tone's gain lay 21 dB below its own, and
// the same tone after a pause came back held that far down.
TEST(GainCompensationLaw, TheEndOfASoundRungInAheadIsNotItsGain) {
    constexpr int32_t kLatency = 13230; // 0.3 s
    NuAudioPluginGainCompensationState state;
    state.latency = kLatency;
    state.AGCInitialize(kRate, 1);
    // The path's copy: a resonance whose slowest pole falls by 1/e in
    // about 64 ms, as the ring below does.
    NuBiquadSection peak;
    peak.Design(kNuBiquadPeak, 12.0, 100.0, kRate, 10.0);
    NuPathEnergyModel model;
    model.SetPath(&peak, 1, 1.0, 1.0, kRate);
    model.CompleteGramian();
    const double tau = model.GetRingLength() / kRate;
    ASSERT_NEAR(tau, 0.064, 0.005);
    state.pathModel = &model;
    state.lowestGain = 1.0 / model.GetLargest();

    const double pi = 3.141592653589793;
    const auto tone = [&](double t) { return t < 0.0 ? 0.0 : 0.1 * std::sin(2.0 * pi * 100.0 * t); };
    // The input: 3 s of tone, 1 s of silence, the tone again. The output:
    // the delayed input through a stage of +12 dB, and around the end of
    // the first the ring of that end, 30 dB above the tone, ahead of it
    // and after it.
    const double end = 3.0 + kLatency / kRate;
    const auto input = [&](double t) { return t < 3.0 ? tone(t) : t < 4.0 ? 0.0 : tone(t - 4.0); };
    const auto output = [&](double t) {
        const double d = t - kLatency / kRate;
        const double ring = 12.6 * std::exp(-std::fabs(t - end) / tau) * std::sin(2.0 * pi * 1000.0 * t);
        return 4.0 * input(d) + (std::fabs(t - end) < 5.0 * tau ? ring : 0.0);
    };
    constexpr int32_t kCall = 64;
    std::vector<float> in(kCall), out(kCall);
    std::vector<double> played, staged;
    double before = 0.0;
    for (int64_t p = 0; p < static_cast<int64_t>((4.3 + kLatency / kRate) * kRate); p += kCall) {
        for (int32_t i = 0; i < kCall; ++i) {
            const double t = static_cast<double>(p + i) / kRate;
            in[i] = static_cast<float>(input(t));
            out[i] = static_cast<float>(output(t));
        }
        if (p < static_cast<int64_t>((end - 6.0 * tau) * kRate))
            before = state.soundGain;
        float* inputs[1] = {in.data()};
        float* outputs[1] = {out.data()};
        state.AGCAnalyseInput(inputs, kCall, 1);
        const std::vector<float> staging(out);
        state.AGCApplyOutput(outputs, kCall, 1);
        const double t = static_cast<double>(p) / kRate;
        if (t >= 4.0 + kLatency / kRate)
            for (int32_t i = 0; i < kCall; ++i) {
                staged.push_back(static_cast<double>(staging[i]) * staging[i]);
                played.push_back(static_cast<double>(out[i]) * out[i]);
            }
        if (t > end + 6.0 * tau && t < 4.0) {
            ASSERT_NEAR(ToDB(state.soundGain), ToDB(before), 0.3) << "after the end, at " << t << " s";
        }
    }
    ASSERT_NEAR(ToDB(before), -12.04, 0.1);
    EXPECT_NEAR(ToDB(state.measuredGain), -12.04, 0.3);
    // The tone after the pause, held at that gain: its 5 ms windows from
    // 10 ms on against the stage's.
    const size_t window = static_cast<size_t>(0.005 * kRate);
    double high = -400.0, low = 400.0;
    for (size_t s = 2 * window; s + window <= staged.size() && s < static_cast<size_t>(0.2 * kRate); s += window) {
        double a = 0.0, b = 0.0;
        for (size_t i = s; i < s + window; ++i) {
            a += played[i];
            b += staged[i];
        }
        high = std::max(high, 10.0 * std::log10(a / b) + 12.04);
        low = std::min(low, 10.0 * std::log10(a / b) + 12.04);
    }
    EXPECT_LE(high, 1.0);
    EXPECT_GE(low, -1.0);
}

// Once the windows are full they still hold the sound's onset: a note whose
// band rings 20 dB above it at its onset, held at the gain of the sound
// before, stays there until the onset has left them. The plain law over
// them let it fall 3.3 dB at 0.4 s, and so did its later half where the
// ring lasts into that (a copy of the path knows how long it rings). Past
// 0.44 s the windows hold only that later half, and what it still holds of
// the ring lowers their gain until it leaves them (2.6 dB at 0.44 - 0.5 s).
TEST(GainCompensationLaw, FullWindowsThatHoldTheOnsetDoNotSetTheGain) {
    struct Case {
        double ring;  // the onset ring's time constant, seconds
        double q;     // of the copy's 100 Hz peak, ringing as long (0: no copy)
        double toMs;  // judged before
    };
    for (const Case c : {Case{0.01, 0.0, 1e9}, Case{0.04, 6.25, 440.0}}) {
        OnsetRig rig;
        NuBiquadSection peak;
        NuPathEnergyModel model;
        if (c.q > 0.0) {
            peak.Design(kNuBiquadPeak, 12.0, 100.0, kRate, c.q);
            model.SetPath(&peak, 1, 1.0, 1.0, kRate);
            model.CompleteGramian();
            ASSERT_NEAR(model.GetRingLength() / kRate, c.ring, 0.005);
            rig.state.pathModel = &model;
            rig.state.lowestGain = 1.0 / model.GetLargest();
        }
        const auto ringing = [&c](double t) { return 4.0 * (1.0 + 10.0 * std::exp(-t / c.ring)); };
        rig.Play(3.0, 100.0, [](double) { return 4.0; });
        ASSERT_NEAR(ToDB(rig.state.soundGain), -12.04, 0.1);
        rig.Ring(1.0, 0.0, 1.0);
        rig.Play(0.6, 100.0, ringing);
        SCOPED_TRACE(c.ring);
        rig.ExpectWithinOneDb(-12.04, 10.0, c.toMs);
    }
}

// Through a narrow band the windows' ratio of noise strays by several dB
// from one step to the next. The gain before is the sound's over its last
// second, not one step's: a note whose last 0.2 s swelled 6 dB through the
// stage, as such noise does, came back after a pause held at the swell's
// gain, 4 dB below its level for 0.1 s. A gain 9 dB from the one a window
// before is another sound's, and that mean starts again there: a note that
// ended 12 dB louder through the stage than it began, followed by one like
// its start, was held between the two, 4.6 dB below its level for 0.1 s.
TEST(GainCompensationLaw, TheGainBeforeIsTheSoundsOverItsLastSecond) {
    struct Case {
        double first, last; // the stage before and over the note's last `lasting` s
        double lasting;
        double next; // the stage after the pause
    };
    for (const Case c : {Case{4.0, 8.0, 0.2, 4.0}, Case{2.0, 8.0, 0.5, 2.0}}) {
        SCOPED_TRACE(c.lasting);
        OnsetRig rig;
        rig.Play(2.8, 100.0, [&c](double t) { return t < 2.8 - c.lasting ? c.first : c.last; });
        rig.Ring(1.0, 0.0, 1.0);
        rig.Play(0.3, 100.0, [&c](double) { return c.next; });
        rig.ExpectWithinOneDb(-20.0 * std::log10(c.next), 10.0);
    }
}
