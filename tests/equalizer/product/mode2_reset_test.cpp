// Mode 2's first kernel after a reset is never evaluated on the audio
// thread: not after a VST 2.4 resume, nor after a mode change made as the
// editor makes it (the value written, then the product's edit operation,
// which resets, on the user-interface thread), nor after a host's change of
// a parameter that resets, which the audio thread takes at its next block.
// The kernel thread is held in some cases: a worker that has not finished
// must not leave the evaluation to the audio thread. Where it is not held, a
// reset off the audio thread finds the kernel made before it takes the
// product's mutex, and the first frame plays it. A reset off the audio
// thread waits for its own kernel only, not behind the ones a host's
// automation keeps asking for meanwhile.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "core/relaxed_access.h"
#include "core/scoped_lock.h"
#include "core/string.h"
#include "equalizer/equalizer_processor.h"
#include "equalizer/product/product_interface.h"
#include "equalizer/product/tonalign_audio_effect_plugin.h"
#include "plugin/vst2/vst2_interface.h"
#include "tests/equalizer/product/analysis_test_support.h"
#include "tests/equalizer/product/mode2_host_support.h"
#include "tests/equalizer/product/vst2_instance.h"
#include "tests/plugin/test_edition.h"

namespace {

using nu_mode2_support::EditMode;
using nu_vst2_test::kVst2MaxBlock;
using nu_vst2_test::ProductOf;
using nu_vst2_test::StereoBlock;
using nu_vst2_test::Vst2Instance;

const nu_analysis_test::EditionCase& LinearEdition() { return nu_analysis_test::kNamedEditions[0]; }

class Mode2ResetTest : public ::testing::Test {
protected:
    void SetUp() override {
        NuTestEdition() = LinearEdition().edition;
        NuTestEdition().productName = LinearEdition().productName;
    }
    void TearDown() override { NuTestEdition() = NuEdition{6, false, false, false}; }
};

// Mode 2 frames complete a hop apart once the first block is in; blocks of
// kVst2MaxBlock complete one or more each.
constexpr int32_t kFrame = 32768;

// The full linear-phase edition's processor behind the product's equalizer.
NuEqualizerFullLinear& ProcessorOf(NuProductEqualizer& equalizer) {
    return dynamic_cast<NuEqualizerFullLinear&>(equalizer);
}

// A band that filters, moved by `step` decibels.
void MoveBand(NuProductEqualizer& equalizer, double step) {
    {
        NuLocker fields(equalizer.GetBandHost().GetBandFieldLock(), kNuWaitForever);
        BandPoint& band = equalizer.GetBands()[2];
        band.enabled = 1;
        band.gain = 6.0 + step;
    }
    equalizer.OnBandsChanged();
}

// What the frames did from a mark on: kernels the audio thread evaluated,
// frames that kept an older kernel; and whether the newest is in play.
struct KernelMark {
    explicit KernelMark(NuProductEqualizer& e)
        : equalizer(e), audio(e.GetAudioKernelEvaluations()), deferrals(ProcessorOf(e).GetKernelDeferralCount()) {}
    int64_t Audio() const { return equalizer.GetAudioKernelEvaluations() - audio; }
    int64_t Deferrals() const { return ProcessorOf(equalizer).GetKernelDeferralCount() - deferrals; }
    bool Current() const { return !ProcessorOf(equalizer).IsKernelStale(); }
    NuProductEqualizer& equalizer;
    const int64_t audio, deferrals;
};

// A VST 2 instance resumed in mode 2 with a band that filters, played past
// its first frames.
struct Mode2Instance {
    Mode2Instance() : product(ProductOf(*instance.plugin)), equalizer(product.GetEqualizer()) {
        // Mode 2 as a loaded state brings it, taken at the next resume.
        NuStoreRelaxed(product.Definition(kProductParameterMode).valueIndex, 2);
        MoveBand(equalizer, 0.0);
        Suspend();
        Resume();
        EXPECT_EQ(equalizer.GetMode(), 2);
        Run(kFrame + 2 * kVst2MaxBlock);
    }
    ~Mode2Instance() { equalizer.HoldKernelThread(false); }
    void Suspend() { instance.effect->dispatcher(instance.effect, Vst2::effMainsChanged, 0, 0, nullptr, 0.0f); }
    void Resume() { instance.effect->dispatcher(instance.effect, Vst2::effMainsChanged, 0, 1, nullptr, 0.0f); }
    void Run(int32_t samples) {
        for (int32_t done = 0; done < samples; done += kVst2MaxBlock) blocks.RunVst2(instance.effect, kVst2MaxBlock);
    }

    Vst2Instance instance{LinearEdition()};
    TonalignAudioEffectPlugin& product;
    NuProductEqualizer& equalizer;
    StereoBlock blocks;
};

// Suspended and resumed by the host (effMainsChanged), with or without a
// band moved while suspended, then played past the stream's first frames.
TEST_F(Mode2ResetTest, AVst2ResumeEvaluatesNoKernelOnTheAudioThread) {
    struct Case {
        bool held, moved;
    };
    for (const Case c : {Case{true, true}, Case{true, false}, Case{false, true}, Case{false, false}}) {
        Mode2Instance host;
        host.Suspend();
        if (c.held) host.equalizer.HoldKernelThread(true);
        if (c.moved) MoveBand(host.equalizer, 3.0);
        const KernelMark mark(host.equalizer);
        host.Resume();
        // The set-up starts the frames afresh: the first completes a whole
        // frame later.
        host.Run(kFrame + kVst2MaxBlock);
        if (!c.held) {
            EXPECT_TRUE(mark.Current()) << c.moved;
            EXPECT_EQ(mark.Deferrals(), 0) << c.moved;
        }
        host.Run(kFrame);
        EXPECT_EQ(mark.Audio(), 0) << c.held << c.moved;
    }
}

// Into mode 2 from the other modes with the bands moved meanwhile; every
// block completes a frame.
TEST_F(Mode2ResetTest, AModeChangeMadeInTheEditorEvaluatesNoKernelOnTheAudioThread) {
    struct Case {
        int32_t from;
        bool held;
    };
    for (const Case c : {Case{1, true}, Case{0, true}, Case{1, false}, Case{0, false}}) {
        TonalignAudioEffectPlugin product(LinearEdition().edition);
        NuProductEqualizer& equalizer = product.GetEqualizer();
        product.Definition(kProductParameterMode).valueIndex = 2;
        MoveBand(equalizer, 0.0);
        product.InitProcessing(2, 48000.0);
        product.Reset();
        ASSERT_EQ(equalizer.GetMode(), 2);
        constexpr int32_t block = 4096;
        std::vector<float> in0(block, 0.25f), in1(block, -0.25f), out0(block), out1(block);
        float* inputs[8] = {in0.data(), in1.data()};
        float* outputs[8] = {out0.data(), out1.data()};
        NuPluginBlockRecord record;
        const auto play = [&](int32_t samples) {
            for (int32_t done = 0; done < samples; done += block) product.Process(&record, inputs, outputs, block);
        };
        play(kFrame + 2 * block);
        // The edit's reset lands with the next block.
        EditMode(product, c.from);
        play(2 * block);
        ASSERT_EQ(equalizer.GetMode(), c.from);
        MoveBand(equalizer, 4.0);
        play(block);
        if (c.held) equalizer.HoldKernelThread(true);
        const KernelMark mark(equalizer);
        EditMode(product, 2);
        play(block);
        ASSERT_EQ(equalizer.GetMode(), 2);
        if (!c.held) {
            EXPECT_TRUE(mark.Current()) << "from mode " << c.from;
            EXPECT_EQ(mark.Deferrals(), 0) << "from mode " << c.from;
        }
        play(4 * block);
        EXPECT_EQ(mark.Audio(), 0) << "from mode " << c.from << " held " << c.held;
        equalizer.HoldKernelThread(false);
    }
}

int32_t Vst2Index(NuKorvellAudioEffectPlugin& plugin, const char* id) {
    for (int32_t i = 0; i < plugin.GetVisibleParameterCount(); ++i)
        if (NuToStdString(plugin.GetParameterID(i)) == id) return i;
    return -1;
}

// A host's change of a parameter that resets, between two blocks in mode
// 2: the product resets inside the next block's call, where nothing may wait
// for the kernel thread. A new Dry/wet is a new kernel: the one in play
// sounds until the worker's is finished. A reset that changed nothing the
// kernel is made from keeps the kernel in play, held worker or not.
TEST_F(Mode2ResetTest, AResetInsideAProcessingCallLeavesTheKernelToTheWorker) {
    struct Case {
        const char* id;
        float value;
        bool held, newKernel;
    };
    for (const Case c : {Case{"Dry/wet", 0.5f, true, true}, Case{"Dry/wet", 0.5f, false, true},
                         Case{"Smoothness", 0.3f, true, false}}) {
        Mode2Instance host;
        const int32_t index = Vst2Index(*host.instance.plugin, c.id);
        ASSERT_GE(index, 0) << c.id;
        if (c.held) host.equalizer.HoldKernelThread(true);
        const KernelMark mark(host.equalizer);
        host.instance.effect->setParameter(host.instance.effect, index, c.value);
        host.Run(kVst2MaxBlock);
        if (!c.newKernel) {
            EXPECT_TRUE(mark.Current()) << c.id;
        }
        host.Run(kFrame);
        EXPECT_EQ(mark.Audio(), 0) << c.id << " held " << c.held;
        if (c.held) {
            EXPECT_EQ(mark.Deferrals() > 0, c.newKernel) << c.id;
        }
    }
}

using nu_mode2_support::EditDryWet;

// A host automates the bands in every 64-sample block at real-time pace, a
// band's Gain a block in turn, while the editor's Dry/wet edit resets: the
// worker, fifteen times slower than the blocks, always has a newer request
// by the time it finishes one.
// The edit's own request goes to the worker first and stops the one under
// way, so the edit waits for its own evaluation, and returns while the
// blocks still come (the worker may finish one more before the edit has
// sent its own). A wait for every request sent would last until the host
// stops: here after 20 kernels.
TEST_F(Mode2ResetTest, AnEditorResetWaitsForItsOwnKernelOnlyWhileAutomationGoesOn) {
    Mode2Instance host;
    NuEqualizerFullLinear& processor = ProcessorOf(host.equalizer);
    std::vector<int32_t> gains;
    for (int32_t b = 0; b < 10; ++b) {
        const std::string n = std::to_string(b + 1);
        gains.push_back(Vst2Index(*host.instance.plugin, ("Bands - Equalizer band " + n + " - Gain " + n).c_str()));
        ASSERT_GE(gains.back(), 0);
    }
    processor.SetKernelWorkerLag(20);
    constexpr int64_t kHostKernels = 20;
    std::atomic<bool> edited{false};
    const int64_t start = processor.GetWorkerKernelEvaluationCount();
    std::thread automation([&] {
        Vst2::AEffect* effect = host.instance.effect;
        // The host's period between blocks, however long a block takes in
        // a slow tree, so that the editor finds the product's mutex free
        // between them, as in a host.
        const auto period = std::chrono::microseconds(64 * 1000000 / 48000);
        for (int64_t block = 0; !edited.load() && processor.GetWorkerKernelEvaluationCount() - start < kHostKernels;
             ++block) {
            const int32_t band = static_cast<int32_t>(block % 10);
            effect->setParameter(effect, gains[static_cast<size_t>(band)], (block / 10) % 2 != 0 ? 0.55f : 0.45f);
            host.blocks.RunVst2(effect, 64);
            std::this_thread::sleep_for(period);
        }
    });
    // Once the worker is on the host's kernels.
    while (processor.GetWorkerKernelEvaluationCount() - start < 2) std::this_thread::yield();
    const int64_t before = processor.GetWorkerKernelEvaluationCount();
    EditDryWet(host.product, 0.5);
    const int64_t during = processor.GetWorkerKernelEvaluationCount() - before;
    const int64_t hostKernels = processor.GetWorkerKernelEvaluationCount() - start;
    edited.store(true);
    automation.join();
    processor.SetKernelWorkerLag(0);
    std::printf("[ figure ] kernels the worker finished during the edit: %lld\n", static_cast<long long>(during));
    EXPECT_LE(during, 2);
    EXPECT_LT(hostKernels, kHostKernels);
}

}  // namespace
