// The product's audio path: equalizer, output gain, soft saturation, the
// display delay and the analysers' feeds, in every edition and mode, and
// the audio thread's promise not to allocate.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "equalizer/product/tonalign_audio_effect_plugin.h"
#include "tests/equalizer/product/analysis_test_support.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/depth_lock.h"

namespace {

using nu_analysis_test::EditionName;
using nu_analysis_test::HeadlessEditor;
using nu_analysis_test::kEditions;

struct PathCase {
    NuEdition edition;
    int32_t mode;
};

std::vector<PathCase> PathCases() {
    std::vector<PathCase> cases;
    for (const NuEdition& e : kEditions) {
        if (e.linearPhase)
            for (int32_t mode : {0, 1, 2})
                cases.push_back({e, mode});
        else
            cases.push_back({e, -1});
    }
    return cases;
}

std::string PathName(const ::testing::TestParamInfo<PathCase>& info) {
    return EditionName(info.param.edition) + (info.param.mode >= 0 ? "Mode" + std::to_string(info.param.mode) : "");
}

std::vector<float> Noise(int32_t n, uint32_t seed, float amplitude = 0.5f) {
    std::vector<float> x(static_cast<size_t>(n));
    uint32_t s = seed * 2654435761u + 12345u;
    for (float& v : x) {
        s = s * 1664525u + 1013904223u;
        v = amplitude * static_cast<float>(static_cast<double>(s >> 8) / 8388608.0 - 1.0);
    }
    return x;
}

// A stereo product in one mode, fed from whole signals in chosen blocks.
class Rig {
public:
    Rig(const PathCase& c, bool attachEditor = false) : product(std::make_unique<TonalignAudioEffectPlugin>(c.edition)) {
        if (c.mode >= 0)
            product->Definition(kProductParameterMode).valueIndex = c.mode;
        // One band that really filters, so the equalizer is not a delay only.
        NuPullPointList<BandPoint>& bands = product->GetEqualizer().GetBands();
        bands[0].enabled = 1;
        bands[0].gain = -6.0;
        product->InitProcessing(2, 48000.0);
        product->Reset();
        if (attachEditor)
            product->AttachEditor(&editor);
    }
    ~Rig() { product->AttachEditor(nullptr); }

    // Processes [at, at + n) of the signals; the outputs and the inputs as
    // Process left them are kept.
    void Play(const std::vector<float>& left, const std::vector<float>& right, int32_t at, int32_t n) {
        inL.assign(left.begin() + at, left.begin() + at + n);
        inR.assign(right.begin() + at, right.begin() + at + n);
        outL.assign(static_cast<size_t>(n), 7.0f);
        outR.assign(static_cast<size_t>(n), 7.0f);
        float* inputs[8] = {inL.data(), inR.data()};
        float* outputs[8] = {outL.data(), outR.data()};
        product->Process(&record, inputs, outputs, n);
    }

    std::unique_ptr<TonalignAudioEffectPlugin> product;
    HeadlessEditor editor;
    NuPluginBlockRecord record;
    std::vector<float> inL, inR, outL, outR;
};

class ProductPathTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(ProductPathTest, OutputIsTheEqualizerThenGainThenSaturation) {
    const int32_t block = 512;
    // Past the latency and mode 2's first frames, so the outputs carry signal.
    const int32_t warm = 69632;
    // The gain change's blocks, with the slack the linear-phase editions delay it by.
    const int32_t blocks = (kNuEqualizerSlack + 16384) / block + 3;
    const int32_t total = warm + blocks * block;
    const std::vector<float> left = Noise(total, 1), right = Noise(total, 2);
    Rig reference(GetParam()), gained(GetParam()), saturated(GetParam());
    for (int32_t at = 0; at < warm; at += 4096) {
        reference.Play(left, right, at, 4096);
        gained.Play(left, right, at, 4096);
        saturated.Play(left, right, at, 4096);
        ASSERT_EQ(gained.outL, reference.outL);
    }
    double energy = 0.0;
    for (float v : reference.outL)
        energy += static_cast<double>(v) * v;
    ASSERT_GT(energy, 1.0);

    saturated.product->Definition(kProductParameterSoftSaturation).value = 1.0;
    const NuWaveShaper& shaper = saturated.product->GetEqualizer().shaper;
    // Gain 0 -> +6 dB between two blocks: ramped over the block it was set
    // for, which in the linear-phase editions reaches the output with the
    // band changes of that block, the slack after the bands later (in mode
    // 1 also as far into a block as its forward pass takes the block's
    // bands, in the middle of the frames' crossing over its last 8192).
    gained.product->Definition(kProductParameterGain).value = 6.0;
    const double target = std::pow(10.0, 6.0 / 20.0);
    const int32_t crossing =
        GetParam().mode == 1 ? 16384 - 8192 / 2 - NuBandSectionStates::FadeLengthAt(48000.0) / 2 : 0;
    const int32_t delay = GetParam().edition.linearPhase ? kNuEqualizerSlack + crossing : 0;
    const float step = static_cast<float>((target - 1.0) / block);
    float gain = 1.0f;
    for (int32_t k = 0; k < blocks; ++k) {
        const int32_t at = warm + k * block;
        reference.Play(left, right, at, block);
        gained.Play(left, right, at, block);
        saturated.Play(left, right, at, block);
        for (int32_t i = 0; i < block; ++i) {
            const size_t s = static_cast<size_t>(i);
            const int32_t since = k * block + i - delay;
            const float factor = since < 0 ? 1.0f : since < block ? gain : static_cast<float>(target);
            const float expected = reference.outL[s] * factor;
            ASSERT_NEAR(gained.outL[s], expected, 2e-6f * (1.0f + std::fabs(expected))) << k << " " << i;
            ASSERT_NEAR(gained.outR[s], reference.outR[s] * factor, 2e-6f * (1.0f + std::fabs(expected)));
            if (since >= 0 && since < block)
                gain += step;
            // The shaper runs on the finished equalizer output.
            ASSERT_EQ(saturated.outL[s], shaper.Apply(reference.outL[s])) << i;
            ASSERT_EQ(saturated.outR[s], shaper.Apply(reference.outR[s]));
        }
    }
    EXPECT_EQ(shaper.wet, 1.0);
    EXPECT_EQ(shaper.dry, 0.0);
    EXPECT_EQ(shaper.evenAmount, 0.8);
}

TEST_P(ProductPathTest, InputIsDelayedIntoStepWithTheOutput) {
    const bool linear = GetParam().edition.linearPhase;
    const int32_t latency = linear ? kNuEqualizerLatency : 0;
    std::vector<float> ramp(120000);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = static_cast<float>(i + 1);
    Rig rig(GetParam());
    // Blocks of every kind, longer ones than a piece among them; two resets
    // in a row on the way keep the history.
    const int32_t blocks[] = {256, 1, 1000, 20000, 8192, 8193, 3, 30000, 4096};
    int32_t at = 0;
    for (int32_t n : blocks) {
        if (n == 3) {
            rig.product->Reset();
            rig.product->Reset();
        }
        rig.Play(ramp, ramp, at, n);
        for (int32_t i = 0; i < n; ++i) {
            const int32_t source = at + i - latency;
            const float expected = source >= 0 ? ramp[static_cast<size_t>(source)] : 0.0f;
            ASSERT_EQ(rig.inL[static_cast<size_t>(i)], expected) << at + i;
            ASSERT_EQ(rig.inR[static_cast<size_t>(i)], expected);
        }
        at += n;
    }
    EXPECT_EQ(rig.product->storedLatency, latency);
}

TEST_P(ProductPathTest, DuringALongTermAnalysisTheOutputIsTheDelayedInput) {
    const bool linear = GetParam().edition.linearPhase;
    const int32_t latency = linear ? kNuEqualizerLatency : 0;
    // Mode 2's frames reach full level one latency later.
    const int32_t settled = 2 * latency;
    const int32_t total = settled + 8192;
    const std::vector<float> left = Noise(total, 5), right = Noise(total, 6);
    Rig rig(GetParam(), true);
    rig.product->ToggleTargetAnalysis();
    ASSERT_EQ(rig.product->longTermRunning, 1);
    EXPECT_FALSE(rig.product->GetEqualizer().GetBandsActive());
    std::vector<float> out;
    for (int32_t at = 0; at < total; at += 4096) {
        rig.Play(left, right, at, 4096);
        // The analyses take the input undelayed.
        for (int32_t i = 0; i < 4096; ++i)
            ASSERT_EQ(rig.inL[static_cast<size_t>(i)], left[static_cast<size_t>(at + i)]);
        out.insert(out.end(), rig.outL.begin(), rig.outL.end());
    }
    for (int32_t i = settled; i < total; ++i)
        ASSERT_NEAR(out[static_cast<size_t>(i)], left[static_cast<size_t>(i - latency)], 2e-6f) << i;
    rig.product->ToggleTargetAnalysis();
    EXPECT_EQ(rig.product->targetAnalysisDefined, 1);
    EXPECT_TRUE(rig.product->GetEqualizer().GetBandsActive());
}

TEST_P(ProductPathTest, OneLongCallEqualsManyShortOnes) {
    const int32_t total = 60000;
    const std::vector<float> left = Noise(total, 8), right = Noise(total, 9);
    Rig whole(GetParam(), true), pieces(GetParam(), true);
    whole.Play(left, right, 0, total);
    std::vector<float> out, delayed;
    for (int32_t at = 0; at < total; at += 250) {
        pieces.Play(left, right, at, 250);
        out.insert(out.end(), pieces.outL.begin(), pieces.outL.end());
        delayed.insert(delayed.end(), pieces.inR.begin(), pieces.inR.end());
    }
    // The equalizer's own pieces round alike up to the last bits.
    ASSERT_EQ(whole.outL.size(), out.size());
    for (size_t i = 0; i < out.size(); ++i)
        ASSERT_NEAR(whole.outL[i], out[i], 1e-6f) << i;
    EXPECT_EQ(whole.inR, delayed);
}

TEST_P(ProductPathTest, ProcessAllocatesNothingAfterInitProcessing) {
    const int32_t sizes[] = {1, 2, 3, 17, 256, 1000, 4095, 4096, 8191, 8192, 8193, 12345, 16384, 20000, 1, 20000};
    for (bool longTerm : {false, true}) {
        SCOPED_TRACE(longTerm);
        Rig rig(GetParam(), true);
        if (longTerm)
            rig.product->ToggleSourceAnalysis();
        const std::vector<float> signal = Noise(20000, 11);
        std::vector<float> inL(20000), inR(20000), outL(20000), outR(20000);
        float* inputs[8] = {inL.data(), inR.data()};
        float* outputs[8] = {outL.data(), outR.data()};
        rig.product->Definition(kProductParameterSoftSaturation).value = 0.5;
        NuAllocationCounter counter;
        for (int32_t n : sizes) {
            std::memcpy(inL.data(), signal.data(), sizeof(float) * static_cast<size_t>(n));
            std::memcpy(inR.data(), signal.data(), sizeof(float) * static_cast<size_t>(n));
            // A gain change on the way ramps a block.
            rig.product->Definition(kProductParameterGain).value = n == 8192 ? 3.0 : 0.0;
            rig.product->Process(&rig.record, inputs, outputs, n);
            ASSERT_EQ(counter.GetCount(), 0) << n;
        }
    }
}

TEST_P(ProductPathTest, BandChangesWhilePlayingAllocateNothing) {
    // From the first callback on, with a band change every 20 callbacks
    // (mode 2's kernels then come from the worker or, late, the audio thread).
    Rig rig(GetParam(), true);
    const std::vector<float> signal = Noise(64, 12);
    std::vector<float> inL(64), inR(64), outL(64), outR(64);
    float* inputs[8] = {inL.data(), inR.data()};
    float* outputs[8] = {outL.data(), outR.data()};
    NuProductEqualizer& eq = rig.product->GetEqualizer();
    NuAllocationCounter counter;
    for (int32_t k = 0; k < 1500; ++k) {
        if (k % 20 == 19) {
            eq.GetBands()[0].gain = -6.0 + (k % 7);
            eq.OnBandsChanged();
        }
        inL = signal;
        inR = signal;
        rig.product->Process(&rig.record, inputs, outputs, 64);
        ASSERT_EQ(counter.GetCount(), 0) << k;
    }
    for (float v : outL)
        ASSERT_TRUE(std::isfinite(v));
}

TEST_P(ProductPathTest, ABlockAsSoonAsTheBandsAreRebuiltHoldsTheRiseSetWithThem) {
    // A host block can come whenever the rebuild's lock is free: one that
    // comes the moment a band change releases it must take the change as a
    // block after the whole change does, with the hold on the Gain raised
    // with it. Its output and all that follows (the gain's delay and more)
    // are those of the block that comes after.
    const int32_t block = 64, warm = 49152, after = kNuEqualizerLatency;
    const int32_t total = warm + block + after;
    const std::vector<float> left = Noise(total, 14), right = Noise(total, 15);
    // The locks outlive the rigs, whose products take them to the end.
    NuDepthLock locks[2];
    Rig probed(GetParam()), later(GetParam());
    Rig* rigs[2] = {&probed, &later};
    for (int32_t r = 0; r < 2; ++r) {
        rigs[r]->product->SetLockPointer(&locks[r]);
        // Mode 2's kernels from the audio thread, so both play alike.
        rigs[r]->product->GetEqualizer().EndKernelThread();
        rigs[r]->product->Reset();
        for (int32_t at = 0; at < warm; at += 4096)
            rigs[r]->Play(left, right, at, 4096);
        rigs[r]->product->Definition(kProductParameterGain).value = 6.0;
        rigs[r]->product->GetEqualizer().GetBands()[0].gain = -3.0;
    }
    bool played = false;
    locks[0].onRelease = [&] {
        probed.Play(left, right, warm, block);
        played = true;
    };
    probed.product->GetEqualizer().OnBandsChanged();
    ASSERT_TRUE(played);
    later.product->GetEqualizer().OnBandsChanged();
    later.Play(left, right, warm, block);
    for (int32_t at = warm;; at += block) {
        for (size_t i = 0; i < static_cast<size_t>(block); ++i) {
            ASSERT_EQ(probed.outL[i], later.outL[i]) << at + static_cast<int32_t>(i);
            ASSERT_EQ(probed.outR[i], later.outR[i]) << at + static_cast<int32_t>(i);
        }
        if (at + block >= total)
            break;
        probed.Play(left, right, at + block, block);
        later.Play(left, right, at + block, block);
    }
}

TEST_P(ProductPathTest, EmptyAndBrokenCallsLeaveTheBuffersAlone) {
    Rig rig(GetParam());
    std::vector<float> in(64, 0.5f), out(64, 3.0f);
    float* inputs[8] = {in.data(), in.data()};
    float* outputs[8] = {out.data(), out.data()};
    for (int32_t n : {0, -1, -100000}) {
        rig.product->Process(&rig.record, inputs, outputs, n);
        NuPluginCallArguments arguments;
        arguments.slots[0].SetPointer(&rig.record);
        arguments.slots[1].SetPointer(inputs);
        arguments.slots[2].SetPointer(outputs);
        arguments.slots[3].SetValue(n);
        EXPECT_EQ(rig.product->Dispatch(101, &arguments), 0);
    }
    for (float v : out)
        ASSERT_EQ(v, 3.0f);
    for (float v : in)
        ASSERT_EQ(v, 0.5f);
    // Without inputs the outputs are silent rather than read from nowhere.
    rig.product->Process(&rig.record, nullptr, outputs, 64);
    for (float v : out)
        ASSERT_EQ(v, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(EditionsAndModes, ProductPathTest, ::testing::ValuesIn(PathCases()), PathName);

TEST(ProductEditorHandlesTest, DestroyingTheEditorDropsItsHandles) {
    TonalignAudioEffectPlugin product(kEditions[0]);
    product.InitProcessing(2, 48000.0);
    HeadlessEditor editor;
    product.AttachEditor(&editor);
    EXPECT_EQ(product.analyser.graphEditor, &editor.graphEditor);
    product.ProcessUpdate();
    EXPECT_EQ(editor.graphInvalidations, 1);
    product.OnEditorDestroyed(&editor);
    EXPECT_EQ(product.GetEditor(), nullptr);
    EXPECT_EQ(product.analyser.graphEditor, nullptr);
    product.ProcessUpdate();
    EXPECT_EQ(editor.graphInvalidations, 1);
}

}  // namespace
