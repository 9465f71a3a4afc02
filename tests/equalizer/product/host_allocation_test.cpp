#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "effect/korvell_audio_effect_plugin.h"
#include "equalizer/product/product_interface.h"
#include "equalizer/product/tonalign_audio_effect_plugin.h"
#include "plugin/vst2/audio_plugin_vst_adapter.h"
#include "plugin/vst2/vst2_interface.h"
#include "plugin/vst3/audio_plugin_vst3_adapter.h"
#include "tests/equalizer/product/analysis_test_support.h"
#include "tests/equalizer/product/mode2_host_support.h"
#include "tests/plugin/test_edition.h"
#include "tests/support/allocation_counter.h"
#include "tools/vst3host/host_objects.h"

// Whole instances behind both adapters, set up as a host sets them up (a
// rate and the longest block it will send): from there on no processing
// call allocates, not the stream's first, not the first longer one, not one
// that brings a parameter change, not one longer than the host declared.

namespace {

using nu_analysis_test::EditionCase;
using nu_analysis_test::kNamedEditions;

constexpr int32_t kMaxBlock = 4096;
constexpr int32_t kFirstBlock = 512;
// Room for a host that sends more than it declared.
constexpr int32_t kBufferLength = 3 * kMaxBlock;

enum class Format { kVst2, kVst3 };

// What the wrapper's settings make of the block path, chosen before the
// host's set-up.
struct PathSettings {
    int32_t factor = 1;
    bool iirResampling = false;
    bool gainCompensation = false;
    int32_t channelMode = 0;
    bool bypass = false;
};

// The same noise whatever the blocks: a function of channel and position.
float Noise(int32_t channel, int64_t position) {
    uint32_t x = static_cast<uint32_t>(position) * 2654435761u ^ static_cast<uint32_t>(channel + 1) * 40503u;
    x ^= x >> 15;
    x *= 2246822519u;
    x ^= x >> 13;
    return static_cast<float>(static_cast<int32_t>(x >> 8) - (1 << 23)) * (0.25f / static_cast<float>(1 << 23));
}

// One instance behind one adapter, stereo in and out, with the buffers a
// host gives it.
class Instance {
public:
    Instance(Format format, const EditionCase& edition, double rate, int32_t declaredBlock,
             const PathSettings& settings = {})
        : format_(format) {
        plugin_ = new NuKorvellAudioEffectPlugin(edition.edition);
        plugin_->InitializeEdition(NuString(edition.productName), &TonalignAudioEffectPluginInterface);
        plugin_->SetUpsamplingFactor(settings.factor);
        plugin_->SetLinearPhaseResampling(!settings.iirResampling);
        plugin_->SetGainCompensationRequested(settings.gainCompensation);
        plugin_->SetRequestedChannelMode(settings.channelMode);
        plugin_->SetBypass(settings.bypass);
        for (int32_t c = 0; c < 2; ++c) {
            in_[c].assign(kBufferLength, 0.0f);
            out_[c].assign(kBufferLength, 0.0f);
            inputs_[c] = in_[c].data();
            outputs_[c] = out_[c].data();
        }
        if (format == Format::kVst2) {
            vst2_ = new Vst2::NuAudioPluginVSTAdapter(nullptr, plugin_, Vst2::FourCharacters('N', 'u', 'A', 'l'));
            effect_ = vst2_->getAeffect();
            effect_->dispatcher(effect_, Vst2::effSetSampleRate, 0, 0, nullptr, static_cast<float>(rate));
            effect_->dispatcher(effect_, Vst2::effSetBlockSize, 0, declaredBlock, nullptr, 0.0f);
            effect_->dispatcher(effect_, Vst2::effMainsChanged, 0, 1, nullptr, 0.0f);
        } else {
            vst3_ = new NuAudioPluginVST3Adapter(plugin_);
            EXPECT_EQ(vst3_->initialize(&context_), Vst3::kResultOk);
            Vst3::ProcessSetup setup{Vst3::kRealtime, Vst3::kSample32, declaredBlock, rate};
            EXPECT_EQ(vst3_->setupProcessing(setup), Vst3::kResultOk);
            EXPECT_EQ(vst3_->setActive(true), Vst3::kResultOk);
            vst3_->setProcessing(true);
        }
        EXPECT_EQ(plugin_->GetOversamplingFactor(), settings.factor);
        EXPECT_EQ(plugin_->GetEffectiveChannelMode(), settings.channelMode);
    }
    ~Instance() {
        if (vst2_ != nullptr) {
            effect_->dispatcher(effect_, Vst2::effMainsChanged, 0, 0, nullptr, 0.0f);
            effect_->dispatcher(effect_, Vst2::effClose, 0, 0, nullptr, 0.0f);
        } else {
            vst3_->setProcessing(false);
            vst3_->setActive(false);
            vst3_->terminate();
            vst3_->release();
        }
    }
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    // The next frames samples of the noise through the format's processing
    // call; a VST 3 call may bring parameter changes (made before, as a
    // host makes them).
    void Run(int32_t frames, Vst3Host::ParameterChanges* changes = nullptr) {
        for (int32_t c = 0; c < 2; ++c)
            for (int32_t i = 0; i < frames; ++i)
                in_[c][static_cast<size_t>(i)] = Noise(c, position_ + i);
        position_ += frames;
        if (format_ == Format::kVst2) {
            effect_->processReplacing(effect_, inputs_, outputs_, frames);
            return;
        }
        Vst3::AudioBusBuffers inBus{};
        inBus.numChannels = 2;
        inBus.channelBuffers32 = inputs_;
        Vst3::AudioBusBuffers outBus{};
        outBus.numChannels = 2;
        outBus.channelBuffers32 = outputs_;
        Vst3::ProcessData data;
        std::memset(&data, 0, sizeof(data));
        data.processMode = Vst3::kRealtime;
        data.symbolicSampleSize = Vst3::kSample32;
        data.numSamples = frames;
        data.numInputs = 1;
        data.numOutputs = 1;
        data.inputs = &inBus;
        data.outputs = &outBus;
        data.inputParameterChanges = changes;
        EXPECT_EQ(vst3_->process(data), Vst3::kResultOk);
    }
    // What a VST 2 host does on its audio thread between two blocks.
    void SetVst2Parameter(int32_t index, float value) { effect_->setParameter(effect_, index, value); }
    // The host's stop and start of the processing (it may make them on its
    // audio thread).
    void StopAndStart() {
        if (format_ == Format::kVst2) {
            effect_->dispatcher(effect_, Vst2::effStopProcess, 0, 0, nullptr, 0.0f);
            effect_->dispatcher(effect_, Vst2::effStartProcess, 0, 0, nullptr, 0.0f);
        } else {
            vst3_->setProcessing(false);
            vst3_->setProcessing(true);
        }
    }

    // Host parameter indices: a band's gain and the output gain.
    int32_t BandGainIndex() {
        auto* product = dynamic_cast<TonalignAudioEffectPlugin*>(plugin_->GetProduct());
        return static_cast<int32_t>(product->GetEqualizer().GetAutomationAdapter().firstIndex) + 2 * 7 + 2;
    }
    int32_t OutputGainIndex() {
        for (int32_t i = 0; i < plugin_->GetVisibleParameterCount(); ++i)
            if (NuToStdString(plugin_->GetParameterID(i)) == "Gain")
                return i;
        return -1;
    }
    NuKorvellAudioEffectPlugin& Plugin() { return *plugin_; }
    TonalignAudioEffectPlugin& Product() { return *dynamic_cast<TonalignAudioEffectPlugin*>(plugin_->GetProduct()); }
    // The last call's output of one channel.
    const std::vector<float>& Output(int32_t channel) const { return out_[channel]; }
    bool OutputIsFinite(int32_t frames) const {
        for (const std::vector<float>& channel : out_)
            for (int32_t i = 0; i < frames; ++i) {
                const float v = channel[static_cast<size_t>(i)];
                if (!(v == v) || v > 1e6f || v < -1e6f)
                    return false;
            }
        return true;
    }

private:
    Format format_;
    NuKorvellAudioEffectPlugin* plugin_ = nullptr;
    Vst2::NuAudioPluginVSTAdapter* vst2_ = nullptr;
    Vst2::AEffect* effect_ = nullptr;
    NuAudioPluginVST3Adapter* vst3_ = nullptr;
    Vst3Host::HostApplication context_;
    std::vector<float> in_[2], out_[2];
    float* inputs_[2] = {};
    float* outputs_[2] = {};
    int64_t position_ = 0;
};

// A case's name in the test's name.
template <class Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    return info.param.name;
}

class EditionScope {
public:
    explicit EditionScope(const EditionCase& e) {
        NuTestEdition() = e.edition;
        NuTestEdition().productName = e.productName;
    }
    ~EditionScope() { NuTestEdition() = NuEdition{6, false, false, false}; }
    EditionScope(const EditionScope&) = delete;
    EditionScope& operator=(const EditionScope&) = delete;
};

// The moments that used to allocate.
enum class Moment {
    kFirstCall,        // the stream's first processing call
    kLongerCall,       // the first block longer than any before it
    kParameterChange,  // VST 2: setParameter between blocks; VST 3: changes in the call
    kBeyondDeclared,   // a block longer than the host declared
    kEditorDryWet,     // the call that takes the editor's Dry/wet edit, made between blocks
    kEditorMode,       // the calls that take the editor's Mode edit, and its switch back at once
    kBypass,           // the calls that take bypass on and off, their crossfades and what follows
    kStopAndStart,     // the host's stop and start, and the call after them
};

struct AllocationCase {
    const char* name;
    int edition; // into kNamedEditions
    Format format;
    Moment moment;
    PathSettings settings;
};

class HostAllocationTest : public ::testing::TestWithParam<AllocationCase> {};

TEST_P(HostAllocationTest, NothingIsAllocatedInTheProcessingCall) {
    const AllocationCase& c = GetParam();
    const EditionScope edition(kNamedEditions[c.edition]);
    Instance instance(c.format, kNamedEditions[c.edition], 48000.0, kMaxBlock, c.settings);
    const int32_t band = instance.BandGainIndex();
    const int32_t output = instance.OutputGainIndex();
    ASSERT_GE(output, 0);
    if (c.moment != Moment::kFirstCall)
        instance.Run(kFirstBlock);
    Vst3Host::ParameterChanges changes;
    changes.Add(static_cast<Vst3::ParamID>(band), {0.7});
    changes.Add(static_cast<Vst3::ParamID>(output), {0.6});

    // The editor's edits are made before the count: the editor's thread
    // may allocate, the blocks that take them may not.
    if (c.moment == Moment::kEditorDryWet) nu_mode2_support::EditDryWet(instance.Product(), 0.5);
    if (c.moment == Moment::kEditorMode) nu_mode2_support::EditMode(instance.Product(), 2);
    NuAllocationCounter counter;
    int32_t frames = kFirstBlock;
    switch (c.moment) {
    case Moment::kFirstCall: instance.Run(frames); break;
    case Moment::kLongerCall:
        frames = kMaxBlock;
        instance.Run(frames);
        break;
    case Moment::kParameterChange:
        if (c.format == Format::kVst2) {
            instance.SetVst2Parameter(band, 0.7f);
            instance.SetVst2Parameter(output, 0.6f);
            instance.Run(frames);
        } else {
            instance.Run(frames, &changes);
        }
        break;
    case Moment::kBeyondDeclared:
        frames = kBufferLength - 5;
        instance.Run(frames);
        break;
    case Moment::kEditorDryWet: instance.Run(frames); break;
    case Moment::kBypass:
        for (const bool on : {true, false, true, false}) {
            instance.Plugin().SetBypass(on);
            for (int k = 0; k < 4; ++k) instance.Run(k == 0 ? 7 : frames);
        }
        break;
    case Moment::kStopAndStart:
        instance.StopAndStart();
        instance.Run(frames);
        instance.Run(frames);
        break;
    case Moment::kEditorMode:
        instance.Run(frames);
        EXPECT_EQ(instance.Product().GetEqualizer().GetMode(), 2);
        EXPECT_EQ(counter.GetCount(), 0) << "the switch to mode 2";
        // Back at once: the blocks make mode 1's queues ready, then switch.
        nu_mode2_support::EditMode(instance.Product(), 1);
        counter.Reset();
        for (int k = 0; k < 64 && instance.Product().GetEqualizer().GetMode() != 1; ++k) instance.Run(frames);
        EXPECT_EQ(instance.Product().GetEqualizer().GetMode(), 1);
        break;
    }
    EXPECT_EQ(counter.GetCount(), 0);
    EXPECT_TRUE(instance.OutputIsFinite(frames));
    if (c.moment == Moment::kParameterChange) {
        // Both changed adapters wait for the editor in the list itself.
        EXPECT_FALSE(instance.Plugin().IsWholeUpdatePending());
        EXPECT_EQ(instance.Plugin().GetUpdateListCount(), 2);
    }
}

// Linear phase: the full linear-phase edition in its default mode; minimum
// phase: the full minimum-phase edition.
constexpr int kLinear = 0;
constexpr int kMinimum = 2;
constexpr PathSettings kPlain{};
constexpr PathSettings kTwice{2, false, false, 0, false};
constexpr PathSettings kFourTimes{4, false, false, 0, false};
constexpr PathSettings kTwiceIIR{2, true, false, 0, false};
constexpr PathSettings kGainCompensation{1, false, true, 0, false};
constexpr PathSettings kLeftOnly{1, false, false, 1, false};
constexpr PathSettings kBypassed{1, false, false, 0, true};
const AllocationCase kCases[] = {
    {"Vst2LinearFirstCall", kLinear, Format::kVst2, Moment::kFirstCall, kPlain},
    {"Vst2LinearLongerCall", kLinear, Format::kVst2, Moment::kLongerCall, kPlain},
    {"Vst2LinearSetParameter", kLinear, Format::kVst2, Moment::kParameterChange, kPlain},
    {"Vst2MinimumFirstCall", kMinimum, Format::kVst2, Moment::kFirstCall, kPlain},
    {"Vst2MinimumLongerCall", kMinimum, Format::kVst2, Moment::kLongerCall, kPlain},
    {"Vst2MinimumSetParameter", kMinimum, Format::kVst2, Moment::kParameterChange, kPlain},
    {"Vst3LinearFirstCall", kLinear, Format::kVst3, Moment::kFirstCall, kPlain},
    {"Vst3LinearLongerCall", kLinear, Format::kVst3, Moment::kLongerCall, kPlain},
    {"Vst3LinearParameterChange", kLinear, Format::kVst3, Moment::kParameterChange, kPlain},
    {"Vst3MinimumFirstCall", kMinimum, Format::kVst3, Moment::kFirstCall, kPlain},
    {"Vst3MinimumLongerCall", kMinimum, Format::kVst3, Moment::kLongerCall, kPlain},
    {"Vst3MinimumParameterChange", kMinimum, Format::kVst3, Moment::kParameterChange, kPlain},
    {"Vst2LinearBeyondDeclared", kLinear, Format::kVst2, Moment::kBeyondDeclared, kPlain},
    {"Vst3MinimumBeyondDeclared", kMinimum, Format::kVst3, Moment::kBeyondDeclared, kPlain},
    // The oversampled path: linear-phase (standard and high-quality FIR)
    // and IIR resampling.
    {"Vst2LinearTwiceFirstCall", kLinear, Format::kVst2, Moment::kFirstCall, kTwice},
    {"Vst2MinimumFourTimesLongerCall", kMinimum, Format::kVst2, Moment::kLongerCall, kFourTimes},
    {"Vst3LinearFourTimesLongerCall", kLinear, Format::kVst3, Moment::kLongerCall, kFourTimes},
    {"Vst3MinimumTwiceFirstCall", kMinimum, Format::kVst3, Moment::kFirstCall, kTwice},
    {"Vst3MinimumTwiceBeyondDeclared", kMinimum, Format::kVst3, Moment::kBeyondDeclared, kTwice},
    {"Vst2MinimumTwiceIirFirstCall", kMinimum, Format::kVst2, Moment::kFirstCall, kTwiceIIR},
    {"Vst3LinearTwiceIirLongerCall", kLinear, Format::kVst3, Moment::kLongerCall, kTwiceIIR},
    // Gain compensation, a channel passed by the latency's delay, bypass
    // through the latency's delay lines.
    {"Vst2MinimumGainCompensationFirstCall", kMinimum, Format::kVst2, Moment::kFirstCall, kGainCompensation},
    {"Vst3LinearGainCompensationLongerCall", kLinear, Format::kVst3, Moment::kLongerCall, kGainCompensation},
    {"Vst2LinearLeftOnlyLongerCall", kLinear, Format::kVst2, Moment::kLongerCall, kLeftOnly},
    {"Vst3LinearBypassedLongerCall", kLinear, Format::kVst3, Moment::kLongerCall, kBypassed},
    // The editor's resets, made by the next block at its start.
    {"Vst2LinearEditorDryWet", kLinear, Format::kVst2, Moment::kEditorDryWet, kPlain},
    {"Vst3MinimumEditorDryWet", kMinimum, Format::kVst3, Moment::kEditorDryWet, kPlain},
    {"Vst2LinearEditorMode", kLinear, Format::kVst2, Moment::kEditorMode, kPlain},
    {"Vst3LinearEditorMode", kLinear, Format::kVst3, Moment::kEditorMode, kPlain},
    // Bypassed, the switch restarts the processed side alone.
    {"Vst2LinearBypassedEditorMode", kLinear, Format::kVst2, Moment::kEditorMode, kBypassed},
    // Bypass on and off, the host's stop and start: the oversampled path
    // (its resamplers silenced) and a channel passed by the delay too.
    {"Vst3LinearBypass", kLinear, Format::kVst3, Moment::kBypass, kPlain},
    {"Vst2MinimumBypass", kMinimum, Format::kVst2, Moment::kBypass, kPlain},
    {"Vst2LinearTwiceBypass", kLinear, Format::kVst2, Moment::kBypass, kTwice},
    {"Vst3LinearStopAndStart", kLinear, Format::kVst3, Moment::kStopAndStart, kPlain},
    {"Vst2LinearStopAndStart", kLinear, Format::kVst2, Moment::kStopAndStart, kPlain},
    {"Vst3LinearTwiceIirStopAndStart", kLinear, Format::kVst3, Moment::kStopAndStart, kTwiceIIR},
    {"Vst2LinearLeftOnlyStopAndStart", kLinear, Format::kVst2, Moment::kStopAndStart, kLeftOnly},
    {"Vst3MinimumStopAndStart", kMinimum, Format::kVst3, Moment::kStopAndStart, kPlain},
    // The restart of the gain compensation with the path: the host's stop
    // and start, a mode switch, the accumulating call.
    {"Vst3LinearGainCompensationStopAndStart", kLinear, Format::kVst3, Moment::kStopAndStart, kGainCompensation},
    {"Vst2MinimumGainCompensationStopAndStart", kMinimum, Format::kVst2, Moment::kStopAndStart, kGainCompensation},
    {"Vst2LinearGainCompensationEditorMode", kLinear, Format::kVst2, Moment::kEditorMode, kGainCompensation},
    {"Vst3LinearGainCompensationBypass", kLinear, Format::kVst3, Moment::kBypass, kGainCompensation},
};

INSTANTIATE_TEST_SUITE_P(Moments, HostAllocationTest, ::testing::ValuesIn(kCases), CaseName<AllocationCase>);

// A format and an edition.
struct HostCase {
    const char* name;
    int edition;
    Format format;
};

class HostBlockSizeTest : public ::testing::TestWithParam<HostCase> {};

// Every rate a host may run at and calls from 1 to the declared 4096
// samples, in an order that keeps finding longer ones, with a band's gain
// and the output gain moved on the way.
TEST_P(HostBlockSizeTest, CallsOfAnyLengthAtAnyRateAllocateNothingAfterSetUp) {
    const HostCase& c = GetParam();
    const EditionScope edition(kNamedEditions[c.edition]);
    const double rates[] = {8000.0, 11025.0, 22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0};
    const int32_t lengths[] = {1, 2, 3, 7, 64, 255, 256, 257, 1000, 1024, 1025, 2047, 2048, 3001, 4095, 4096, 1, 333, 4096};
    for (double rate : rates) {
        SCOPED_TRACE(rate);
        Instance instance(c.format, kNamedEditions[c.edition], rate, kMaxBlock);
        const int32_t band = instance.BandGainIndex();
        const int32_t output = instance.OutputGainIndex();
        Vst3Host::ParameterChanges changes;
        changes.Add(static_cast<Vst3::ParamID>(band), {0.65});
        changes.Add(static_cast<Vst3::ParamID>(output), {0.55});
        NuAllocationCounter counter;
        int32_t call = 0;
        for (int32_t n : lengths) {
            const bool change = ++call == 9;
            if (change && c.format == Format::kVst2) {
                instance.SetVst2Parameter(band, 0.65f);
                instance.SetVst2Parameter(output, 0.55f);
            }
            instance.Run(n, change && c.format == Format::kVst3 ? &changes : nullptr);
            ASSERT_EQ(counter.GetCount(), 0) << n << " samples";
            ASSERT_TRUE(instance.OutputIsFinite(n)) << n << " samples";
        }
    }
}

// A host that declared 1024 samples and sends 4096 at once hears what it
// would have heard from four calls of 1024 (plain and oversampled).
TEST_P(HostBlockSizeTest, ABlockLongerThanDeclaredSoundsAsTheSameSamplesInDeclaredBlocks) {
    const HostCase& c = GetParam();
    const EditionScope edition(kNamedEditions[c.edition]);
    for (const PathSettings& settings : {kPlain, kTwice}) {
        SCOPED_TRACE(settings.factor);
        Instance whole(c.format, kNamedEditions[c.edition], 44100.0, 1024, settings);
        Instance pieces(c.format, kNamedEditions[c.edition], 44100.0, 4096, settings);
        constexpr int32_t kRounds = 12;
        for (int32_t round = 0; round < kRounds; ++round) {
            whole.Run(4096);
            std::vector<float> expected[2];
            for (int32_t k = 0; k < 4; ++k) {
                pieces.Run(1024);
                for (int32_t ch = 0; ch < 2; ++ch)
                    expected[ch].insert(expected[ch].end(), pieces.Output(ch).begin(),
                                        pieces.Output(ch).begin() + 1024);
            }
            for (int32_t ch = 0; ch < 2; ++ch)
                for (int32_t i = 0; i < 4096; ++i)
                    ASSERT_EQ(whole.Output(ch)[static_cast<size_t>(i)], expected[ch][static_cast<size_t>(i)])
                        << "round " << round << " channel " << ch << " sample " << i;
        }
    }
}

const HostCase kHostCases[] = {
    {"Vst2Linear", kLinear, Format::kVst2},
    {"Vst2Minimum", kMinimum, Format::kVst2},
    {"Vst3Linear", kLinear, Format::kVst3},
    {"Vst3Minimum", kMinimum, Format::kVst3},
};

INSTANTIATE_TEST_SUITE_P(Hosts, HostBlockSizeTest, ::testing::ValuesIn(kHostCases), CaseName<HostCase>);

}  // namespace
