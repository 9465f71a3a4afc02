/*
 * Checks the oversampling path at two levels: on the bare processing state, and through a whole
 * plug-in fed with host blocks. The first half runs input through Upsample, a plain copy and
 * Downsample, then compares the result with an expected delay, a slow reference convolution or an
 * allocation count. The second half configures a plug-in and checks that the latency it reports is
 * the delay a signal really gets, with and without bypass. Set-up has to precede processing at
 * both levels: ResetFilters for the state, Configure or InitProcessing for the plug-in.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "audio/oversampling_filters.h"
#include "tests/support/allocation_counter.h"

namespace {

// The latency counts samples at the host rate, so 768 at factor 2 means 1536 oversampled samples.
// The highQuality field is an expected outcome, not a setting: MakeState doesn't pass it on, and
// the state settles it from rate and factor.
struct ResamplerCase {
    const char* name;
    double rate;
    int32_t factor;
    bool linearPhase;
    bool highQuality;
    int32_t latency;
};

std::unique_ptr<NuAudioPluginProcessingState> MakeState(const ResamplerCase& c) {
    auto state = std::make_unique<NuAudioPluginProcessingState>();
    state->rate = c.rate;
    state->factor = c.factor;
    state->linearPhaseResampling = c.linearPhase;
    // Rate, factor and phase mode go in first, because the choice of filter depends on them.
    state->ResetFilters();
    return state;
}

// Direct-form model of one filter pass: zero-stuffed (or processed) samples
// convolved with the taps, one convolver block later.
std::vector<double> ModelFIR(const std::vector<double>& x, const float* taps, int32_t tapCount, int32_t block) {
    std::vector<double> y(x.size(), 0.0);
    for (size_t m = 0; m < x.size(); ++m) {
        double sum = 0.0;
        for (int32_t j = 0; j < tapCount; ++j) {
            // With block 512, x[0] first reaches y[512], through taps[0]. The index is signed
            // because early outputs reach back before the start, which counts as silence; as a
            // size_t it would wrap to a huge index.
            const int64_t k = static_cast<int64_t>(m) - block - j;
            if (k >= 0)
                sum += static_cast<double>(taps[j]) * x[static_cast<size_t>(k)];
        }
        y[m] = sum;
    }
    return y;
}

// Runs `input` through Upsample, an identity stage and Downsample in blocks.
std::vector<float> RunIdentity(NuAudioPluginProcessingState& state, const std::vector<float>& input,
                               const std::vector<int32_t>& blocks) {
    std::vector<float> out(input.size(), 0.0f);
    size_t done = 0;
    size_t b = 0;
    while (done < input.size()) {
        // The block list repeats, and the last block is cut to what is left: 8192 samples in
        // blocks of 256, 1000 and 37 end with 256 and 178.
        const int32_t n = static_cast<int32_t>(std::min<size_t>(blocks[b++ % blocks.size()], input.size() - done));
        state.Upsample(input.data() + done, n);
        // Downsample reads output, which Upsample leaves zeroed, so without this copy the result
        // would be silence.
        std::copy(state.upsampledInput.GetData(), state.upsampledInput.GetData() + n * state.factor,
                  state.output.GetData());
        state.Downsample(out.data() + done, n, false);
        done += static_cast<size_t>(n);
    }
    return out;
}

}  // namespace

TEST(ProcessingStateResampling, ImpulseComesOutAfterTheResamplerLatency) {
    // Each FIR pass delays by its convolver block plus half the filter length, and there are two
    // passes. Standard: 2 * (512 + 256) = 1536 oversampled samples, which is 768 at factor 2 and
    // 384 at factor 4. High quality: 2 * (2048 + 1024) = 6144, which is 1536 at factor 4. The long
    // filter needs an oversampled rate above 200 kHz; exactly 200 kHz still gets the standard one.
    const ResamplerCase cases[] = {
        {"factor 2 at 44.1 kHz, standard FIR", 44100.0, 2, true, false, 768},
        {"factor 4 at 96 kHz, high quality", 96000.0, 4, true, true, 1536},
        {"factor 2 at 100 kHz, exactly 200 kHz: standard", 100000.0, 2, true, false, 768},
        {"factor 4 at 44.1 kHz, standard", 44100.0, 4, true, false, 384},
        {"factor 2 at 48 kHz, IIR", 48000.0, 2, false, false, 0},
    };
    for (const ResamplerCase& c : cases) {
        auto state = MakeState(c);
        EXPECT_EQ(state->highQuality, c.highQuality) << c.name;
        EXPECT_EQ(state->GetResamplerLatency(), c.latency) << c.name;
        std::vector<float> input(8192, 0.0f);
        input[100] = 1.0f;
        const std::vector<float> out = RunIdentity(*state, input, {256, 1000, 37});
        const auto peak = std::max_element(out.begin(), out.end(),
                                           [](float a, float b) { return std::fabs(a) < std::fabs(b); });
        if (c.linearPhase) {
            EXPECT_EQ(peak - out.begin(), 100 + c.latency) << c.name;
            // A level check too: if upsampling didn't make up for the stuffed zeros, the peak
            // would be near 1 / factor.
            EXPECT_NEAR(*peak, 1.0f, 0.05f) << c.name;
        } else {
            // The IIR pair is minimum phase: its peak follows within a few samples.
            EXPECT_LT(peak - out.begin(), 100 + 40) << c.name;
            EXPECT_GE(peak - out.begin(), 100) << c.name;
        }
    }
}

TEST(ProcessingStateResampling, FIRPathMatchesADirectFormModel) {
    const ResamplerCase cases[] = {
        {"standard", 44100.0, 2, true, false, 768},
        {"high quality", 96000.0, 4, true, true, 1536},
    };
    for (const ResamplerCase& c : cases) {
        auto state = MakeState(c);
        const NuFIRLowPassStandard& standard = state->standardFilter;
        const NuFIRLowPassHighQuality& high = state->highQualityFilter;
        // The taps come from the state itself, so the test covers the convolution and its delay,
        // not the filter design.
        const float* taps = c.highQuality ? high.taps : standard.taps;
        const int32_t tapCount = c.highQuality ? high.tapCount : standard.tapCount;
        const int32_t block = c.highQuality ? 2048 : 512;

        const int32_t n = 3000;
        std::vector<float> input(n);
        for (int32_t i = 0; i < n; ++i)
            input[i] = static_cast<float>(0.5 * std::sin(0.01 * i) + 0.25 * std::sin(0.3 * i + 1.0));
        // At factor 2 these blocks are 1024 and 600 oversampled samples. As 600 is no multiple of
        // 512, host blocks end in the middle of a convolver block.
        const std::vector<float> out = RunIdentity(*state, input, {512, 300});

        const int32_t f = c.factor;
        std::vector<double> stuffed(static_cast<size_t>(n) * f, 1e-15);
        // Stuffing leaves one real sample in f, which cuts the level after the low-pass to 1 / f;
        // the factor restores it. The 1e-15 offset is far below the tolerance of the comparison.
        for (int32_t i = 0; i < n; ++i)
            stuffed[static_cast<size_t>(i) * f] = (static_cast<double>(input[i]) + 1e-15) * f;
        const std::vector<double> once = ModelFIR(stuffed, taps, tapCount, block);
        const std::vector<double> twice = ModelFIR(once, taps, tapCount, block);
        // Decimation keeps every f-th sample, so at factor 4 out[10] is held against twice[40].
        for (int32_t i = 0; i < n; ++i)
            ASSERT_NEAR(out[i], twice[static_cast<size_t>(i) * f], 2e-4) << c.name << " sample " << i;
    }
}

TEST(ProcessingStateResampling, DecimationSkipsTheIIRWhileFilteringIsDisabled) {
    const ResamplerCase c{"IIR", 44100.0, 2, false, false, 0};
    auto state = MakeState(c);
    state->iirFilteringEnabled = false;
    std::vector<float> input(64, 0.0f);
    input[0] = 1.0f;
    state->Upsample(input.data(), 64);
    // Interpolation still filters: the stuffed zeros no longer stay near zero.
    double odd = 0.0;
    for (int32_t k = 1; k < 128; k += 2)
        odd += std::fabs(state->upsampledInput[k]);
    EXPECT_GT(odd, 0.1);
    // The ramp makes each value name its own index: out[3] must be 5 + output[6] = 11, an
    // unfiltered pick of every second sample. The 5 that survives shows that a last argument of
    // true adds to the buffer instead of replacing it.
    for (int32_t k = 0; k < 128; ++k)
        state->output[k] = static_cast<float>(k);
    std::vector<float> out(64, 5.0f);
    state->Downsample(out.data(), 64, true);
    for (int32_t k = 0; k < 64; ++k)
        ASSERT_EQ(out[k], 5.0f + static_cast<float>(2 * k));
}

// The sizes follow each block; the room stays the largest block's, so that
// a shorter block reallocates nothing on the audio thread.
TEST(ProcessingStateResampling, ArraysFollowTheBlockLengthAndKeepTheirRoom) {
    const ResamplerCase c{"standard", 44100.0, 2, true, false, 768};
    auto state = MakeState(c);
    std::vector<float> input(1000, 0.0f);
    state->Upsample(input.data(), 1000);
    EXPECT_EQ(state->upsampledInput.GetSize(), 2000);
    EXPECT_EQ(state->upsampledInput.GetCapacity(), 2048);
    // Upsample sizes output along with upsampledInput and clears it, so a stage that adds into it
    // starts from silence.
    for (int32_t k = 0; k < 2000; ++k)
        ASSERT_EQ(state->output[k], 0.0f);
    state->Upsample(input.data(), 100);
    EXPECT_EQ(state->output.GetSize(), 200);
    EXPECT_EQ(state->output.GetCapacity(), 2048);
    EXPECT_EQ(state->upsampledInput.GetSize(), 200);
    EXPECT_EQ(state->upsampledInput.GetCapacity(), 2048);
}

// Room made for the longest block outlasts every later reset, whichever
// filter the reset chooses (the wrapper switches between FIR and IIR
// resampling without a new set-up): no block up to it allocates.
TEST(ProcessingStateResampling, AReservedStateKeepsItsRoomThroughEveryReset) {
    // Counted in oversampled samples: the longest host block is 4096 at factor 2 and 2048 at
    // factor 4.
    constexpr int32_t kHighSamples = 8192;
    auto state = MakeState({"standard", 44100.0, 2, true, false, 768});
    state->Reserve(kHighSamples);
    const struct {
        double rate;
        int32_t factor;
        bool linearPhase;
    } steps[] = {{44100.0, 2, true}, {44100.0, 2, false}, {96000.0, 4, true}, {48000.0, 4, false}, {48000.0, 2, true}};
    const std::vector<float> input(kHighSamples, 0.25f);
    std::vector<float> out(kHighSamples, 0.0f);
    for (const auto& step : steps) {
        state->rate = step.rate;
        state->factor = step.factor;
        state->linearPhaseResampling = step.linearPhase;
        state->ResetFilters();
        const int32_t longest = kHighSamples / step.factor;
        // Counting starts after ResetFilters, so only the block processing is held to zero
        // allocations, not the reset.
        NuAllocationCounter counter;
        for (int32_t n : {longest, 1, longest / 3, longest}) {
            state->Upsample(input.data(), n);
            state->Downsample(out.data(), n, false);
        }
        EXPECT_EQ(counter.GetCount(), 0) << step.rate << " x" << step.factor << " linear " << step.linearPhase;
    }
}

// ---- The plug-in's set-up and latency.

#include "tests/plugin/host_path_fixture.h"

namespace {

// Runs an impulse at sample 100 through the plug-in and returns where the
// largest output sample lies.
int32_t ImpulsePeak(NuHostPathTestPlugin& plugin, int32_t total) {
    NuHostBuffers host(2, total);
    host.in[0][100] = 1.0f;
    host.in[1][100] = 1.0f;
    const int32_t blocks[] = {512, 333, 1024};
    int32_t done = 0;
    for (int32_t b = 0; done < total; ++b) {
        const int32_t n = std::min(blocks[b % 3], total - done);
        // ProcessHostBuffers takes no offset, so the host pointers have to be moved to the current
        // position before each call.
        host.Point(done, false);
        plugin.ProcessHostBuffers(host.inPointers, host.outPointers, n, true);
        done += n;
    }
    const auto& y = host.out[0];
    return static_cast<int32_t>(std::max_element(y.begin(), y.end(),
                                                 [](float a, float b) { return std::fabs(a) < std::fabs(b); }) -
                                y.begin());
}

}  // namespace

TEST(OversamplingLatency, ImpulseComesOutAfterGetLatency) {
    // The productLatency field counts oversampled samples and is divided by the factor before the
    // resampler's share is added: 1000 at factor 4 gives 250 + 1536 = 1786.
    struct Case {
        const char* name;
        double rate;
        int32_t factor;
        bool linearPhase;
        int32_t productLatency;
        int32_t latency;
    };
    const Case cases[] = {
        {"factor 1", 44100.0, 1, true, 1000, 1000},
        {"factor 2 at 44.1 kHz", 44100.0, 2, true, 1000, 500 + 768},
        {"factor 4 at 96 kHz, high quality", 96000.0, 4, true, 1000, 250 + 1536},
        {"factor 2 at 100 kHz, standard", 100000.0, 2, true, 1000, 500 + 768},
        {"factor 2 IIR adds nothing", 44100.0, 2, false, 1000, 500},
    };
    for (const Case& c : cases) {
        NuHostPathTestPlugin plugin;
        plugin.gains[0] = plugin.gains[1] = 1.0f;
        plugin.Configure(c.rate, c.factor, c.linearPhase, 0, c.productLatency);
        EXPECT_EQ(plugin.GetLatency(), c.latency) << c.name;
        EXPECT_EQ(plugin.GetBypassLatency(), c.latency) << c.name;
        const int32_t peak = ImpulsePeak(plugin, 6000);
        if (c.linearPhase) {
            EXPECT_EQ(peak, 100 + c.latency) << c.name;
        } else {
            // The IIR pair reports no latency although it smears the impulse a little, so the peak
            // may lie some samples away from 600.
            EXPECT_NEAR(peak, 100 + c.latency, 30) << c.name;
        }
    }
}

TEST(OversamplingLatency, BypassLatencyChangeDropsTheOldestSamples) {
    NuHostPathTestPlugin plugin;
    plugin.Configure(44100.0, 1, true, 0, 1000);
    plugin.SetBypass(true);
    const int32_t total = 6000;
    NuHostBuffers host(2, total);
    // Each value tells its own position, and the negated second channel would reveal swapped
    // channels. Whole numbers up to 6000 are exact in a float, so the comparisons can be exact.
    for (int32_t i = 0; i < total; ++i) {
        host.in[0][i] = static_cast<float>(i + 1);
        host.in[1][i] = static_cast<float>(-(i + 1));
    }
    int32_t done = 0;
    for (; done < 3000; done += 500) {
        host.Point(done, false);
        plugin.ProcessHostBuffers(host.inPointers, host.outPointers, 500, true);
    }
    for (int32_t i = 1000; i < 3000; ++i)
        ASSERT_EQ(host.out[0][i], static_cast<float>(i - 1000 + 1));
    // At this point the delay line holds inputs 2000 to 2999. Going down to 600 has to keep the
    // newest 600, so the next output is input 2400 with the value 2401, right after the 2000 that
    // ended the previous block. A cleared line would give 600 zeros here instead.
    plugin.latency = 600;
    plugin.InitProcessing();
    EXPECT_EQ(plugin.GetBypassLatency(), 600);
    EXPECT_EQ(plugin.bypassDelayLines_[0].GetCount(), 600);
    for (; done < total; done += 500) {
        host.Point(done, false);
        plugin.ProcessHostBuffers(host.inPointers, host.outPointers, 500, true);
    }
    // Continuous: no restart from zeros at the change.
    for (int32_t i = 3000; i < total; ++i) {
        ASSERT_EQ(host.out[0][i], static_cast<float>(i - 600 + 1)) << i;
        ASSERT_EQ(host.out[1][i], static_cast<float>(-(i - 600 + 1))) << i;
    }
}

TEST(OversamplingLatency, SetUpPrimesTheChannelModeDelays) {
    struct Case {
        int32_t mode;
        int32_t channelModeDelay;
    };
    // Modes 1 to 4 need the delay filled with the product's latency before the first block; the
    // others leave it empty.
    const Case cases[] = {{0, 0}, {1, 400}, {2, 400}, {3, 400}, {4, 400}, {5, 0}, {6, 0}};
    for (const Case& c : cases) {
        NuHostPathTestPlugin plugin;
        plugin.Configure(44100.0, 1, true, c.mode, 400);
        EXPECT_EQ(plugin.channelModeDelay_.GetCount(), c.channelModeDelay) << c.mode;
    }
    // Gain compensation measures the input delayed by the whole latency.
    NuHostPathTestPlugin plugin;
    // The request comes before Configure, so that the set-up already sizes the input delays: 1000
    // / 2 + 768 = 1268.
    plugin.SetGainCompensationRequested(true);
    plugin.Configure(44100.0, 2, true, 0, 1000);
    EXPECT_EQ(plugin.GetGainCompensationState().latency, 500 + 768);
    EXPECT_EQ(plugin.GetGainCompensationState().inputDelays[0].GetLength(), 500 + 768);
}
