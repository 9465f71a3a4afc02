#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/lock.h"
#include "effect/korvell_audio_effect_plugin.h"
#include "equalizer/product/product_interface.h"
#include "equalizer/product/tonalign_audio_effect_plugin.h"
#include "plugin/plugin_lock.h"
#include "plugin/vst2/audio_plugin_vst_adapter.h"
#include "plugin/vst2/vst2_interface.h"
#include "plugin/vst3/audio_plugin_vst3_adapter.h"
#include "tests/core/mutex_held_elsewhere.h"
#include "tests/equalizer/product/analysis_test_support.h"
#include "tests/equalizer/product/vst2_instance.h"
#include "tests/plugin/test_edition.h"
#include "tests/support/allocation_counter.h"
#include "tools/vst3host/host_objects.h"

// What a host sets of the parameters is in the state it saves, through each
// adapter's own entry points: before any block has run (a script or an
// offline host), while the audio thread runs blocks, and after the plug-in
// changed a value itself.

namespace {

using nu_analysis_test::EditionCase;
using nu_vst2_test::ProductOf;
using nu_vst2_test::StereoBlock;
using nu_vst2_test::Vst2Instance;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr int32_t kMaxBlock = 4096;

// The parameters the tests set: a band's gain and its neighbour's switch,
// the output gain, and a band the audio thread automates.
struct Indices {
    int32_t gain6 = -1;    // band 6 gain
    int32_t enable1 = -1;  // band 1 on/off
    int32_t output = -1;   // output gain
    int32_t gain3 = -1;    // band 3 gain

    explicit Indices(NuKorvellAudioEffectPlugin& plugin) {
        const int32_t first = static_cast<int32_t>(ProductOf(plugin).GetEqualizer().GetAutomationAdapter().firstIndex);
        gain6 = first + 5 * 7 + 2;
        enable1 = first + 0;
        gain3 = first + 2 * 7 + 2;
        for (int32_t i = 0; i < plugin.GetVisibleParameterCount(); ++i)
            if (NuToStdString(plugin.GetParameterID(i)) == "Gain")
                output = i;
    }
};

// One VST 3 instance as a host holds it: initialised, set up for stereo
// blocks of up to 4096 samples at 48 kHz and active.
class Vst3Instance {
public:
    explicit Vst3Instance(const EditionCase& c) {
        plugin = new NuKorvellAudioEffectPlugin(c.edition);
        plugin->InitializeEdition(NuString(c.productName), &TonalignAudioEffectPluginInterface);
        adapter = new NuAudioPluginVST3Adapter(plugin);
        EXPECT_EQ(adapter->initialize(&context), Vst3::kResultOk);
        Vst3::ProcessSetup setup{0, Vst3::kSample32, kMaxBlock, 48000.0};
        EXPECT_EQ(adapter->setupProcessing(setup), Vst3::kResultOk);
        EXPECT_EQ(adapter->setActive(true), Vst3::kResultOk);
    }
    ~Vst3Instance() {
        adapter->setActive(false);
        adapter->terminate();
        EXPECT_EQ(adapter->release(), 0u);
    }
    Vst3Instance(const Vst3Instance&) = delete;
    Vst3Instance& operator=(const Vst3Instance&) = delete;

    std::vector<uint8_t> Save() {
        Vst3Host::MemoryStream stream;
        EXPECT_EQ(adapter->getState(&stream), Vst3::kResultOk);
        return stream.data;
    }
    void Load(const std::vector<uint8_t>& bytes) {
        Vst3Host::MemoryStream stream(bytes);
        EXPECT_EQ(adapter->setState(&stream), Vst3::kResultOk);
    }
    // A host's flush: parameter changes, no audio buffers, no samples.
    void Flush(Vst3Host::ParameterChanges* changes) {
        Vst3::ProcessData data;
        std::memset(&data, 0, sizeof(data));
        data.symbolicSampleSize = Vst3::kSample32;
        data.inputParameterChanges = changes;
        EXPECT_EQ(adapter->process(data), Vst3::kResultOk);
    }

    Vst3Host::HostApplication context;
    NuKorvellAudioEffectPlugin* plugin = nullptr;
    NuAudioPluginVST3Adapter* adapter = nullptr;
};

// The same buffers as the VST 3 processor's buses.
struct Vst3Block : StereoBlock {
    Vst3Block() {
        inBus.numChannels = 2;
        inBus.channelBuffers32 = inputs;
        outBus.numChannels = 2;
        outBus.channelBuffers32 = outputs;
    }
    // Processes frames samples with the changes (may be null); true when
    // the plug-in ran the block (silence is the sign that it did not).
    bool Run(NuAudioPluginVST3Adapter& adapter, int32_t frames, Vst3Host::ParameterChanges* changes) {
        Vst3::ProcessData data;
        std::memset(&data, 0, sizeof(data));
        data.symbolicSampleSize = Vst3::kSample32;
        data.numSamples = frames;
        data.numInputs = 1;
        data.numOutputs = 1;
        data.inputs = &inBus;
        data.outputs = &outBus;
        data.inputParameterChanges = changes;
        for (int32_t c = 0; c < 2; ++c)
            std::fill(out[c].begin(), out[c].begin() + frames, 0.0f);
        EXPECT_EQ(adapter.process(data), Vst3::kResultOk);
        for (int32_t c = 0; c < 2; ++c)
            for (int32_t i = 0; i < frames; ++i)
                if (out[c][static_cast<size_t>(i)] != 0.0f)
                    return true;
        return false;
    }

    Vst3::AudioBusBuffers inBus{};
    Vst3::AudioBusBuffers outBus{};
};

class HostValueStateTest : public ::testing::TestWithParam<EditionCase> {
protected:
    void SetUp() override {
        NuTestEdition() = GetParam().edition;
        NuTestEdition().productName = GetParam().productName;
        // The hand-overs take the plug-in's locks in their order.
        NuPluginLock::SetOrderChecked(true);
        violations_ = NuPluginLock::GetOrderViolations();
    }
    void TearDown() override {
        EXPECT_EQ(NuPluginLock::GetOrderViolations(), violations_);
        NuTestEdition() = NuEdition{6, false, false, false};
    }

    static double BandGain(NuKorvellAudioEffectPlugin& plugin, int32_t band) {
        NuProductEqualizer& equalizer = ProductOf(plugin).GetEqualizer();
        NuLocker fields(equalizer.GetBandHost().GetBandFieldLock(), kNuWaitForever);
        return equalizer.GetBandHost().GetBand(band).gain;
    }
    static bool BandEnabled(NuKorvellAudioEffectPlugin& plugin, int32_t band) {
        NuProductEqualizer& equalizer = ProductOf(plugin).GetEqualizer();
        NuLocker fields(equalizer.GetBandHost().GetBandFieldLock(), kNuWaitForever);
        return equalizer.GetBandHost().GetBand(band).enabled != 0;
    }

private:
    int32_t violations_ = 0;
};

// 0.75 is +12 dB, 0.5 is 0 dB; output gain 0.9 is +19.2 dB.
constexpr double kPlus12 = 0.75;
constexpr double kOutput = 0.9;

TEST_P(HostValueStateTest, AVst3StateSavedBeforeAnyBlockHoldsWhatTheControllerWasGiven) {
    Vst3Instance first(GetParam());
    const Indices at(*first.plugin);
    ASSERT_GE(at.output, 0);
    ASSERT_EQ(BandGain(*first.plugin, 5), 0.0);
    ASSERT_FALSE(BandEnabled(*first.plugin, 0));
    ASSERT_NE(first.plugin->GetParameter(at.output), kOutput);

    Vst3::IEditController* controller = first.adapter;
    EXPECT_EQ(controller->setParamNormalized(at.gain6, kPlus12), Vst3::kResultOk);
    EXPECT_EQ(controller->setParamNormalized(at.enable1, 1.0), Vst3::kResultOk);
    EXPECT_EQ(controller->setParamNormalized(at.output, kOutput), Vst3::kResultOk);
    EXPECT_EQ(controller->setParamNormalized(NuAudioPluginVST3Adapter::kBypassId, 1.0), Vst3::kResultOk);
    const std::vector<uint8_t> saved = first.Save();
    ASSERT_FALSE(saved.empty());
    // The instance that saved holds them as well.
    EXPECT_EQ(BandGain(*first.plugin, 5), 12.0);
    EXPECT_TRUE(first.plugin->GetBypass());

    Vst3Instance second(GetParam());
    second.Load(saved);
    EXPECT_EQ(BandGain(*second.plugin, 5), 12.0);
    EXPECT_TRUE(BandEnabled(*second.plugin, 0));
    EXPECT_NEAR(second.plugin->GetParameter(at.output), kOutput, 1e-9);
    EXPECT_TRUE(second.plugin->GetBypass());
    EXPECT_EQ(NuToStdString(second.plugin->GetParameterValueName(at.gain6)), "+12.00 dB");
    EXPECT_EQ(NuToStdString(second.plugin->GetParameterValueName(at.enable1)), "On");
    // The new controller shows what it loaded.
    EXPECT_EQ(second.adapter->getParamNormalized(at.gain6), kPlus12);
    EXPECT_EQ(second.adapter->getParamNormalized(at.enable1), 1.0);
    // Saved again, nothing is lost.
    EXPECT_EQ(second.Save(), saved);
}

TEST_P(HostValueStateTest, AVst2ChunkSavedBeforeAnyBlockHoldsWhatTheHostSet) {
    Vst2Instance first(GetParam());
    const Indices at(*first.plugin);
    ASSERT_GE(at.output, 0);
    first.Set(at.gain6, static_cast<float>(kPlus12));
    first.Set(at.enable1, 1.0f);
    first.Set(at.output, static_cast<float>(kOutput));
    const std::vector<uint8_t> saved = first.Save();

    Vst2Instance second(GetParam());
    second.Load(saved);
    EXPECT_EQ(BandGain(*second.plugin, 5), 12.0);
    EXPECT_TRUE(BandEnabled(*second.plugin, 0));
    EXPECT_NEAR(second.plugin->GetParameter(at.output), kOutput, 1e-7);
    EXPECT_EQ(second.Save(), saved);
}

// A host that hands the controller a value and then its processor the same
// value in a flush (no buffers, no samples) before it saves.
TEST_P(HostValueStateTest, AFlushAppliesTheChangesAndTheStateHoldsThem) {
    Vst3Instance first(GetParam());
    const Indices at(*first.plugin);
    first.adapter->setParamNormalized(at.gain6, kPlus12);
    Vst3Host::ParameterChanges changes;
    changes.Add(at.gain6, {kPlus12});
    changes.Add(at.enable1, {1.0});
    changes.Add(at.output, {0.2, kOutput});
    first.Flush(&changes);
    EXPECT_EQ(BandGain(*first.plugin, 5), 12.0);
    EXPECT_TRUE(BandEnabled(*first.plugin, 0));
    EXPECT_NEAR(first.plugin->GetParameter(at.output), kOutput, 1e-9);

    Vst3Instance second(GetParam());
    second.Load(first.Save());
    EXPECT_EQ(BandGain(*second.plugin, 5), 12.0);
    EXPECT_TRUE(BandEnabled(*second.plugin, 0));
    EXPECT_NEAR(second.plugin->GetParameter(at.output), kOutput, 1e-9);
}

// The host gives the controller +12 dB; then the plug-in changes the band
// itself before the state is saved, as the automatic equalization does
// (the band written, nothing sent) or as the editor does (each step sent to
// the host; the last one back to the very value the band had before).
TEST_P(HostValueStateTest, APlugInChangeAfterTheHostsWins) {
    struct Case {
        const char* name;
        bool sent;
        std::vector<double> gains;
    };
    for (const Case& c : {Case{"equalization", false, {-6.0}}, Case{"editor", true, {-6.0, 0.0}}}) {
        SCOPED_TRACE(c.name);
        Vst3Instance first(GetParam());
        const Indices at(*first.plugin);
        Vst3Host::ComponentHandler handler;
        first.adapter->setComponentHandler(&handler);
        first.adapter->setParamNormalized(at.gain6, kPlus12);
        first.adapter->setParamNormalized(at.enable1, 1.0);
        NuProductEqualizer& equalizer = ProductOf(*first.plugin).GetEqualizer();
        for (double gain : c.gains) {
            {
                NuLocker fields(equalizer.GetBandHost().GetBandFieldLock(), kNuWaitForever);
                equalizer.GetBandHost().GetBand(5).gain = gain;
            }
            if (c.sent) {
                const int32_t band = 5;
                const int32_t parameter = 2;
                equalizer.GetAutomationAdapter().SendChangedBandParameter(&band, &parameter);
                ASSERT_FALSE(handler.edits.empty());
                EXPECT_EQ(handler.edits.back().id, static_cast<Vst3::ParamID>(at.gain6));
                EXPECT_EQ(handler.edits.back().value, (gain + 24.0) / 48.0);
            } else {
                equalizer.GetBandHost().RecomputeFilters();
            }
        }
        Vst3Instance second(GetParam());
        second.Load(first.Save());
        EXPECT_EQ(BandGain(*second.plugin, 5), c.gains.back());
        // The host's other value stands.
        EXPECT_TRUE(BandEnabled(*second.plugin, 0));

        // A host value after the plug-in's change wins in its turn.
        first.adapter->setParamNormalized(at.gain6, kPlus12);
        second.Load(first.Save());
        EXPECT_EQ(BandGain(*second.plugin, 5), 12.0);
    }
}

// A state loaded after the host set a value replaces it; a damaged one is
// refused and leaves the host's value.
TEST_P(HostValueStateTest, ALoadedStateReplacesTheHostsValuesAndADamagedOneKeepsThem) {
    Vst3Instance source(GetParam());
    const std::vector<uint8_t> plain = source.Save();
    Vst3Instance target(GetParam());
    const Indices at(*target.plugin);
    target.adapter->setParamNormalized(at.gain6, kPlus12);
    target.Load(plain);
    EXPECT_EQ(BandGain(*target.plugin, 5), 0.0);
    EXPECT_EQ(target.adapter->getParamNormalized(at.gain6), 0.5);
    EXPECT_EQ(target.Save(), plain);

    target.adapter->setParamNormalized(at.gain6, kPlus12);
    Vst3Host::MemoryStream damaged(std::vector<uint8_t>{0x78, 0x9C, 1, 2, 3, 4, 5, 6, 7, 8});
    EXPECT_EQ(target.adapter->setState(&damaged), Vst3::kResultFalse);
    EXPECT_EQ(BandGain(*target.plugin, 5), 12.0);
    Vst3Instance copy(GetParam());
    copy.Load(target.Save());
    EXPECT_EQ(BandGain(*copy.plugin, 5), 12.0);
}

// Bad host input through every entry point, from one thread: a failure
// code where the interface has one, nothing changed, the state the same.
TEST_P(HostValueStateTest, BadInputChangesNothing) {
    Vst3Instance vst3(GetParam());
    const Indices at(*vst3.plugin);
    vst3.adapter->setParamNormalized(at.gain6, kPlus12);
    const std::vector<uint8_t> before = vst3.Save();
    const int32_t count = vst3.plugin->GetVisibleParameterCount();
    const Vst3::ParamID badIds[] = {static_cast<Vst3::ParamID>(count), 9999, 10130, 32766, 32768, 0xFFFFFFFFu};
    for (Vst3::ParamID id : badIds) {
        SCOPED_TRACE(id);
        EXPECT_EQ(vst3.adapter->setParamNormalized(id, 0.3), Vst3::kResultFalse);
        EXPECT_EQ(vst3.adapter->getParamNormalized(id), 0.0);
    }
    for (double value : {kNaN, kInfinity, -kInfinity}) {
        SCOPED_TRACE(value);
        EXPECT_EQ(vst3.adapter->setParamNormalized(at.gain6, value), Vst3::kResultFalse);
        EXPECT_EQ(vst3.adapter->setParamNormalized(at.enable1, value), Vst3::kResultFalse);
        EXPECT_EQ(vst3.adapter->setParamNormalized(NuAudioPluginVST3Adapter::kBypassId, value), Vst3::kResultFalse);
    }
    EXPECT_EQ(vst3.adapter->getParamNormalized(at.gain6), kPlus12);
    EXPECT_EQ(vst3.adapter->getState(nullptr), Vst3::kInvalidArgument);
    EXPECT_EQ(vst3.adapter->setState(nullptr), Vst3::kInvalidArgument);
    // The same through the processor, and a queue that has no points.
    Vst3Host::ParameterChanges changes;
    for (Vst3::ParamID id : badIds)
        changes.Add(id, {0.3});
    changes.Add(at.gain6, {0.3, kNaN});
    changes.Add(at.enable1, {kInfinity});
    changes.Add(at.output, {-kInfinity});
    changes.Add(NuAudioPluginVST3Adapter::kBypassId, {kNaN});
    changes.Add(at.gain3, {});
    vst3.Flush(&changes);
    Vst3Block block;
    block.Run(*vst3.adapter, 64, &changes);
    EXPECT_EQ(vst3.Save(), before);

    Vst2Instance vst2(GetParam());
    vst2.Set(at.gain6, static_cast<float>(kPlus12));
    const std::vector<uint8_t> chunk = vst2.Save();
    for (int32_t index : {-1, count, 1 << 30})
        vst2.Set(index, 0.3f);
    for (float value : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                        -std::numeric_limits<float>::infinity()})
        for (int32_t index : {at.gain6, at.enable1, at.output})
            vst2.Set(index, value);
    EXPECT_EQ(vst2.effect->getParameter(vst2.effect, at.gain6), static_cast<float>(kPlus12));
    EXPECT_EQ(vst2.effect->dispatcher(vst2.effect, Vst2::effGetChunk, 0, 0, nullptr, 0.0f), 0);
    EXPECT_EQ(vst2.effect->dispatcher(vst2.effect, Vst2::effSetChunk, 0, 16, nullptr, 0.0f), 0);
    uint8_t noise[10] = {0x78, 0x9C, 1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(vst2.effect->dispatcher(vst2.effect, Vst2::effSetChunk, 0, -10, noise, 0.0f), 0);
    EXPECT_EQ(vst2.effect->dispatcher(vst2.effect, Vst2::effSetChunk, 0, 0, noise, 0.0f), 0);
    EXPECT_EQ(vst2.effect->dispatcher(vst2.effect, Vst2::effSetChunk, 0, 10, noise, 0.0f), 0);
    EXPECT_EQ(vst2.Save(), chunk);
}

// The host's audio thread runs blocks of 64 to 4096 samples and automates
// band 3's gain (every third block, at a sample offset inside the block)
// while its user-interface thread sets band 6, band 1's switch and the
// output gain through the controller, saves the state and sends bad input.
// Every saved state holds the controller's values; every block the plug-in
// ran has the change it carried; at the end the plug-in holds the last one.
TEST_P(HostValueStateTest, TheStateHoldsTheHostsValuesWhileTheAudioThreadRunsBlocks) {
    Vst3Instance first(GetParam());
    const Indices at(*first.plugin);
    Vst3Block block;
    // The linear-phase editions give silence for their latency first.
    const int32_t latency = first.plugin->GetLatency();
    for (int32_t done = 0; done <= latency + kMaxBlock; done += kMaxBlock)
        block.Run(*first.adapter, kMaxBlock, nullptr);
    ASSERT_TRUE(block.Run(*first.adapter, 64, nullptr));

    constexpr int32_t kRounds = 5;
    std::atomic<int32_t> roundsDone{0};
    std::atomic<int32_t> ran{0};
    std::atomic<int32_t> missed{0};
    double lastSent = -1.0;
    std::thread audio([&]() {
        const int32_t sizes[] = {64, 4096, 256, 1000, 4096, 128, 2048, 512};
        int32_t after = 0;
        for (int32_t n = 0; roundsDone.load() < kRounds || ++after <= 6; ++n) {
            const int32_t frames = sizes[n % 8];
            Vst3Host::ParameterChanges changes;
            double sent = -1.0;
            if (n % 3 == 0) {
                sent = 0.3 + 0.1 * ((n / 3) % 5);
                int32_t index = 0;
                changes.addParameterData(at.gain3, index)->addPoint(frames / 2, sent, index);
                // Bad points the same call carries.
                changes.Add(0xFFFFFFFFu, {0.5});
                changes.Add(at.gain6, {kNaN});
                lastSent = sent;
            }
            if (block.Run(*first.adapter, frames, &changes)) {
                ++ran;
                if (std::fabs(first.plugin->GetParameter(at.gain3) - lastSent) > 1e-9)
                    ++missed;
            }
        }
    });
    std::vector<std::vector<uint8_t>> states;
    for (int32_t round = 0; round < kRounds; ++round) {
        const double gain = 0.6 + 0.05 * round;
        EXPECT_EQ(first.adapter->setParamNormalized(at.gain6, gain), Vst3::kResultOk);
        EXPECT_EQ(first.adapter->setParamNormalized(at.enable1, round % 2 == 0 ? 1.0 : 0.0), Vst3::kResultOk);
        EXPECT_EQ(first.adapter->setParamNormalized(at.output, kOutput - 0.1 * round), Vst3::kResultOk);
        EXPECT_EQ(first.adapter->setParamNormalized(10130, 0.5), Vst3::kResultFalse);
        EXPECT_EQ(first.adapter->setParamNormalized(at.gain6, kNaN), Vst3::kResultFalse);
        EXPECT_EQ(first.adapter->getState(nullptr), Vst3::kInvalidArgument);
        EXPECT_EQ(first.adapter->setState(nullptr), Vst3::kInvalidArgument);
        states.push_back(first.Save());
        // Blocks run between the saves as well.
        for (const int32_t before = ran.load(); ran.load() < before + 3;)
            std::this_thread::yield();
        roundsDone.store(round + 1);
    }
    audio.join();
    EXPECT_GT(ran.load(), 0);
    EXPECT_EQ(missed.load(), 0);
    // Six more blocks ran after the last save: nothing of the audio
    // thread's is left waiting.
    EXPECT_NEAR(first.plugin->GetParameter(at.gain3), lastSent, 1e-9);

    Vst3Instance second(GetParam());
    for (int32_t round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        second.Load(states[static_cast<size_t>(round)]);
        EXPECT_NEAR(BandGain(*second.plugin, 5), (0.6 + 0.05 * round) * 48.0 - 24.0, 1e-9);
        EXPECT_EQ(BandEnabled(*second.plugin, 0), round % 2 == 0);
        EXPECT_NEAR(second.plugin->GetParameter(at.output), kOutput - 0.1 * round, 1e-9);
    }
}

// The audio thread's side of the hand-over allocates nothing: a block with
// changes, one while a save holds the processing lock (its changes kept),
// and the next one that delivers them; the same through the VST 2 adapter.
TEST_P(HostValueStateTest, TheAudioThreadsHandOverAllocatesNothing) {
    Vst3Instance vst3(GetParam());
    const Indices at(*vst3.plugin);
    Vst3Block block;
    Vst3Host::ParameterChanges changes[3];
    for (int32_t k = 0; k < 3; ++k) {
        changes[k].Add(at.gain3, {0.3 + 0.1 * k});
        changes[k].Add(at.output, {0.4 + 0.1 * k});
        changes[k].Add(NuAudioPluginVST3Adapter::kBypassId, {0.0});
    }
    block.Run(*vst3.adapter, 256, nullptr);

    Vst2Instance vst2(GetParam());
    StereoBlock buffers;
    // A first change from outside a block grows the editor's update list.
    vst2.Set(at.gain3, 0.25f);
    buffers.RunVst2(vst2.effect, 256);

    NuAllocationCounter counter;
    auto expectNone = [&](const char* what) {
        EXPECT_EQ(counter.GetCount(), 0) << what;
        counter.Reset();
    };
    block.Run(*vst3.adapter, 256, &changes[0]);
    expectNone("vst3 block");
    {
        MutexHeldElsewhere saving(&vst3.plugin->GetProcessingLock());
        counter.Reset();
        EXPECT_FALSE(block.Run(*vst3.adapter, 256, &changes[1]));
        expectNone("vst3 block kept");
    }
    counter.Reset();
    EXPECT_TRUE(block.Run(*vst3.adapter, 256, &changes[2]) || GetParam().edition.linearPhase);
    expectNone("vst3 block delivered");
    EXPECT_NEAR(vst3.plugin->GetParameter(at.output), 0.6, 1e-9);

    vst2.Set(at.gain3, 0.3f);
    buffers.RunVst2(vst2.effect, 256);
    expectNone("vst2 block");
    {
        MutexHeldElsewhere saving(&vst2.plugin->GetProcessingLock());
        counter.Reset();
        vst2.Set(at.gain3, 0.4f);
        buffers.RunVst2(vst2.effect, 256);
        expectNone("vst2 block kept");
    }
    counter.Reset();
    buffers.RunVst2(vst2.effect, 256);
    expectNone("vst2 block delivered");
    EXPECT_NEAR(vst2.plugin->GetParameter(at.gain3), 0.4, 1e-7);
}

// The VST 2 host automates from its audio thread, between blocks, while
// its user-interface thread saves the chunk: every chunk loads, the last
// change reaches the plug-in, and a change made before a save is in it.
TEST_P(HostValueStateTest, TheVst2ChunkHoldsTheHostsValuesWhileTheAudioThreadRunsBlocks) {
    Vst2Instance first(GetParam());
    const Indices at(*first.plugin);
    StereoBlock buffers;

    constexpr int32_t kRounds = 5;
    std::atomic<int32_t> roundsDone{0};
    std::atomic<int32_t> blocks{0};
    std::atomic<int32_t> requested{-1};
    std::atomic<int32_t> applied{-1};
    float lastSent = -1.0f;
    std::thread audio([&]() {
        const int32_t sizes[] = {64, 4096, 256, 1000, 4096, 128, 2048, 512};
        int32_t after = 0;
        for (int32_t n = 0; roundsDone.load() < kRounds || ++after <= 6; ++n) {
            if (n % 3 == 0) {
                lastSent = 0.3f + 0.1f * static_cast<float>((n / 3) % 5);
                first.Set(at.gain3, lastSent);
                first.Set(-1, 0.5f);
                first.Set(at.gain6, std::numeric_limits<float>::quiet_NaN());
            }
            // The round's value, set from the audio thread as hosts do.
            const int32_t round = requested.load();
            if (round > applied.load()) {
                first.Set(at.gain6, static_cast<float>(0.6 + 0.05 * round));
                applied.store(round);
            }
            buffers.RunVst2(first.effect, sizes[n % 8]);
            ++blocks;
        }
    });
    std::vector<std::vector<uint8_t>> states;
    for (int32_t round = 0; round < kRounds; ++round) {
        requested.store(round);
        while (applied.load() < round)
            std::this_thread::yield();
        states.push_back(first.Save());
        for (const int32_t before = blocks.load(); blocks.load() < before + 3;)
            std::this_thread::yield();
        roundsDone.store(round + 1);
    }
    audio.join();
    EXPECT_NEAR(first.plugin->GetParameter(at.gain3), lastSent, 1e-7);

    Vst2Instance second(GetParam());
    for (int32_t round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        second.Load(states[static_cast<size_t>(round)]);
        EXPECT_NEAR(BandGain(*second.plugin, 5), static_cast<float>(0.6 + 0.05 * round) * 48.0 - 24.0, 1e-5);
    }
}

// The host's audio thread runs blocks of 64 to 4096 samples through both
// adapters, with changes of band 3's gain and the output gain in every
// block, while its user-interface thread calls every parameter entry point
// with bad arguments, over and over: each call answers its failure code,
// every sample is finite, and afterwards the plug-in holds the audio
// thread's values and nothing else changed.
TEST_P(HostValueStateTest, BadInputWhileTheAudioThreadRunsBlocksChangesNothing) {
    Vst3Instance vst3(GetParam());
    Vst2Instance vst2(GetParam());
    const Indices at(*vst3.plugin);
    ASSERT_GE(at.output, 0);
    const int32_t count = vst3.plugin->GetVisibleParameterCount();
    const int32_t hostCount = vst3.adapter->getParameterCount();
    ASSERT_EQ(vst2.effect->numParams, count);
    std::vector<double> before3, before2, controller;
    for (int32_t i = 0; i < count; ++i) {
        before3.push_back(vst3.plugin->GetParameter(i));
        before2.push_back(vst2.plugin->GetParameter(i));
        controller.push_back(vst3.adapter->getParamNormalized(static_cast<Vst3::ParamID>(i)));
    }

    std::atomic<bool> stop{false};
    std::atomic<int32_t> blocks{0};
    int32_t notFinite = 0;
    double lastGain3 = -1.0, lastOutput = -1.0;
    std::thread audio([&]() {
        const int32_t sizes[] = {64, 4096, 256, 1000, 4096, 128, 2048, 512};
        Vst3Block block;
        auto countNotFinite = [&](float* const* channels, int32_t frames) {
            for (int32_t c = 0; c < 2; ++c)
                for (int32_t i = 0; i < frames; ++i)
                    if (!std::isfinite(channels[c][i]))
                        ++notFinite;
        };
        // Three blocks more once the bad calls have stopped.
        int32_t after = 0;
        for (int32_t n = 0; !stop.load() || ++after <= 3; ++n) {
            const int32_t frames = sizes[n % 8];
            lastGain3 = 0.3 + 0.05 * (n % 7);
            lastOutput = 0.4 + 0.05 * (n % 5);
            Vst3Host::ParameterChanges changes;
            int32_t index = 0;
            changes.addParameterData(at.gain3, index)->addPoint(frames / 2, lastGain3, index);
            changes.addParameterData(at.output, index)->addPoint(0, lastOutput, index);
            block.Run(*vst3.adapter, frames, &changes);
            countNotFinite(block.outputs, frames);
            vst2.Set(at.gain3, static_cast<float>(lastGain3));
            vst2.Set(at.output, static_cast<float>(lastOutput));
            block.RunVst2(vst2.effect, frames);
            countNotFinite(block.outputs, frames);
            ++blocks;
        }
    });

    // Every answer that is not the failure one, by the call that gave it.
    std::vector<std::string> wrong;
    auto expect = [&](bool right, const char* call, int64_t argument) {
        if (!right && wrong.size() < 20)
            wrong.push_back(std::string(call) + " " + std::to_string(argument));
    };
    const Vst3::ParamID badIds[] = {static_cast<Vst3::ParamID>(count), 9999, 10130, 32766, 0x7FFFFFFFu, 0xFFFFFFFFu};
    const double badValues[] = {kNaN, kInfinity, -kInfinity};
    const int32_t badIndexes[] = {-1, count, 1 << 30, std::numeric_limits<int32_t>::min()};
    const int32_t someIndexes[] = {0, at.gain6, at.enable1, at.gain3, at.output, count - 1};
    // Texts that are no value: empty, no number, past every range, a huge
    // terminated one and one that no terminator ends within its buffer.
    std::vector<std::u16string> badTexts = {u"", u"abc", u"1e999", u"-1e999", u"nan", u"12 abc",
                                            std::u16string(10000, u'7')};
    std::vector<char16_t> unterminated(1100, u'5');
    char ascii[256];
    std::string badAscii[] = {"", "abc", "1e999", "\xFF\xFE\x80\xC3", std::string(10000, '5')};
    for (int32_t round = 0; round < 30 || blocks.load() < 16; ++round) {
        Vst3::String128 text;
        Vst3::ParamValue read = -7.0;
        for (Vst3::ParamID id : badIds) {
            expect(vst3.adapter->setParamNormalized(id, 0.3) == Vst3::kResultFalse, "setParamNormalized", id);
            expect(vst3.adapter->getParamNormalized(id) == 0.0, "getParamNormalized", id);
            expect(vst3.adapter->getParamStringByValue(id, 0.3, text) == Vst3::kResultFalse, "getParamStringByValue",
                   id);
            expect(vst3.adapter->getParamValueByString(id, const_cast<char16_t*>(u"0.5"), read) == Vst3::kResultFalse,
                   "getParamValueByString", id);
        }
        for (int32_t index : someIndexes) {
            const auto id = static_cast<Vst3::ParamID>(index);
            for (double value : badValues) {
                expect(vst3.adapter->setParamNormalized(id, value) == Vst3::kResultFalse, "setParamNormalized NaN", id);
                expect(vst3.adapter->getParamStringByValue(id, value, text) == Vst3::kResultFalse,
                       "getParamStringByValue NaN", id);
            }
            expect(vst3.adapter->getParamStringByValue(id, 0.3, nullptr) == Vst3::kResultFalse,
                   "getParamStringByValue null", id);
            expect(vst3.adapter->getParamValueByString(id, nullptr, read) == Vst3::kResultFalse,
                   "getParamValueByString null", id);
            for (std::u16string& bad : badTexts)
                expect(vst3.adapter->getParamValueByString(id, &bad[0], read) == Vst3::kResultFalse,
                       "getParamValueByString", id);
            expect(vst3.adapter->getParamValueByString(id, unterminated.data(), read) == Vst3::kResultFalse,
                   "getParamValueByString unterminated", id);
        }
        char16_t on[] = u"On";
        expect(vst3.adapter->getParamValueByString(static_cast<Vst3::ParamID>(at.gain6), on, read) ==
                   Vst3::kResultFalse,
               "getParamValueByString On", at.gain6);
        expect(read == -7.0, "getParamValueByString out value", 0);
        // The parameter the audio thread automates, past 0..1: kept within
        // it, as the interface's parameter objects do.
        expect(vst3.adapter->setParamNormalized(static_cast<Vst3::ParamID>(at.gain3), round % 2 ? 1.5 : -0.5) ==
                   Vst3::kResultOk,
               "setParamNormalized clamped", at.gain3);
        for (int32_t index : {-1, hostCount, 1 << 30, std::numeric_limits<int32_t>::min()}) {
            Vst3::ParameterInfo info{};
            info.id = 0xDEADBEEFu;
            expect(vst3.adapter->getParameterInfo(index, info) == Vst3::kResultFalse && info.id == 0xDEADBEEFu,
                   "getParameterInfo", index);
        }

        Vst2::AEffect* effect = vst2.effect;
        for (int32_t opcode : {Vst2::effGetParamName, Vst2::effGetParamDisplay, Vst2::effGetParamLabel}) {
            for (int32_t index : badIndexes) {
                std::memset(ascii, 'x', sizeof ascii);
                expect(effect->dispatcher(effect, opcode, index, 0, ascii, 0.0f) == 0 && ascii[0] == 0, "text",
                       opcode * 1000 + index);
                expect(effect->dispatcher(effect, opcode, index, 0, nullptr, 0.0f) == 0, "text null", opcode);
            }
            for (int32_t index : someIndexes)
                expect(effect->dispatcher(effect, opcode, index, 0, nullptr, 0.0f) == 0, "text null", opcode);
        }
        for (int32_t index : badIndexes) {
            std::memset(ascii, 'x', sizeof ascii);
            expect(effect->dispatcher(effect, Vst2::effGetParameterProperties, index, 0, ascii, 0.0f) == 0 &&
                       ascii[0] == 'x',
                   "effGetParameterProperties", index);
            expect(effect->dispatcher(effect, Vst2::effGetParameterProperties, index, 0, nullptr, 0.0f) == 0,
                   "effGetParameterProperties null", index);
            char half[] = "0.5";
            expect(effect->dispatcher(effect, Vst2::effString2Parameter, index, 0, half, 0.0f) == 0,
                   "effString2Parameter", index);
            vst2.Set(index, 0.3f);
            expect(effect->getParameter(effect, index) == 0.0f, "getParameter", index);
        }
        for (int32_t index : someIndexes) {
            for (std::string& bad : badAscii)
                expect(effect->dispatcher(effect, Vst2::effString2Parameter, index, 0, &bad[0], 0.0f) == 0,
                       "effString2Parameter", index);
            expect(effect->dispatcher(effect, Vst2::effString2Parameter, index, 0, nullptr, 0.0f) == 0,
                   "effString2Parameter null", index);
            for (double value : badValues)
                vst2.Set(index, static_cast<float>(value));
        }
        expect(effect->getParameter(effect, at.gain6) == static_cast<float>(before2[static_cast<size_t>(at.gain6)]),
               "getParameter", at.gain6);
    }
    stop.store(true);
    audio.join();
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " wrong answers, the first: " << wrong.front();
    EXPECT_EQ(notFinite, 0);
    EXPECT_GE(blocks.load(), 16);

    auto expected = [&](int32_t i, const std::vector<double>& fresh) {
        return i == at.gain3 ? lastGain3 : (i == at.output ? lastOutput : fresh[static_cast<size_t>(i)]);
    };
    for (int32_t i = 0; i < count; ++i) {
        SCOPED_TRACE(NuToStdString(vst3.plugin->GetParameterID(i)));
        EXPECT_NEAR(vst3.plugin->GetParameter(i), expected(i, before3), 1e-9);
        EXPECT_NEAR(vst2.plugin->GetParameter(i), expected(i, before2), 1e-7);
        EXPECT_NEAR(vst2.effect->getParameter(vst2.effect, i), expected(i, before2), 1e-7);
        // The host sets band 3 and the output through its controller too.
        if (i != at.gain3 && i != at.output) {
            EXPECT_EQ(vst3.adapter->getParamNormalized(static_cast<Vst3::ParamID>(i)),
                      controller[static_cast<size_t>(i)]);
        }
    }
    EXPECT_FALSE(vst3.plugin->GetBypass());
    // Nothing of the bad calls waits to be saved either (the state keeps
    // a Q to about 1e-7).
    Vst3Instance copy3(GetParam());
    copy3.Load(vst3.Save());
    Vst2Instance copy2(GetParam());
    copy2.Load(vst2.Save());
    for (int32_t i = 0; i < count; ++i) {
        SCOPED_TRACE(NuToStdString(vst3.plugin->GetParameterID(i)));
        EXPECT_NEAR(copy3.plugin->GetParameter(i), expected(i, before3), 1e-6);
        EXPECT_NEAR(copy2.plugin->GetParameter(i), expected(i, before2), 1e-6);
    }
}

INSTANTIATE_TEST_SUITE_P(Editions, HostValueStateTest, ::testing::ValuesIn(nu_analysis_test::kNamedEditions),
                         [](const ::testing::TestParamInfo<EditionCase>& info) {
                             return std::string(info.param.productName);
                         });

}  // namespace
