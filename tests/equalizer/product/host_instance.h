#pragma once
// A whole instance of the product behind the VST 3 adapter, driven as a
// host drives it: stereo, parameter changes handed over in the process
// call of a block, in real time unless it renders offline (each call's
// process mode says which). The mode of a linear-phase edition comes with
// a loaded state (it has no host parameter).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "effect/korvell_audio_effect_plugin.h"
#include "equalizer/product/product_interface.h"
#include "equalizer/product/tonalign_audio_effect_plugin.h"
#include "plugin/vst3/audio_plugin_vst3_adapter.h"
#include "plugin/vst3/vst3_interface.h"
#include "tests/equalizer/product/analysis_test_support.h"
#include "tools/vst3host/host_objects.h"

namespace nu_host_test {

using namespace Vst3;
using nu_analysis_test::EditionCase;

constexpr int32_t kMaxBlock = 4096;
// How much longer than a kernel's evaluation mode 2's worker takes in the
// offline renders: slower than the render, so that frames wait for it.
constexpr int32_t kRenderLagMs = 2;

// The sanitizer and Wine trees set NU_SHORT_AUTOMATION and run shorter.
inline bool Short() { return std::getenv("NU_SHORT_AUTOMATION") != nullptr; }

// A linear-phase edition's mode-2 kernel made now, as a worker that keeps
// up with the host would have it (nothing in the minimum-phase editions).
inline void WaitForKernel(NuProductEqualizer& equalizer) {
    if (auto* full = dynamic_cast<NuEqualizerProcessorPlugin<TonalignAudioEffectPlugin, 10, 1, 0>*>(&equalizer))
        full->WaitForKernel();
    else if (auto* mini = dynamic_cast<NuEqualizerProcessorPlugin<TonalignAudioEffectPlugin, 6, 1, 0>*>(&equalizer))
        mini->WaitForKernel();
}
// Mode 2's worker sleeps this long before each kernel: one slower than a
// render.
inline void SetKernelWorkerLag(NuProductEqualizer& equalizer, int32_t milliseconds) {
    if (auto* full = dynamic_cast<NuEqualizerProcessorPlugin<TonalignAudioEffectPlugin, 10, 1, 0>*>(&equalizer))
        full->SetKernelWorkerLag(milliseconds);
    else if (auto* mini = dynamic_cast<NuEqualizerProcessorPlugin<TonalignAudioEffectPlugin, 6, 1, 0>*>(&equalizer))
        mini->SetKernelWorkerLag(milliseconds);
}

// The normalised value of a parameter's text, as the adapter parses it.
inline double NormalizedValueOf(NuAudioPluginVST3Adapter& adapter, ParamID id, const char* text) {
    char16 string[128] = {};
    for (size_t i = 0; text[i] != 0 && i < 127; ++i) string[i] = static_cast<char16>(text[i]);
    ParamValue value = -1.0;
    EXPECT_EQ(adapter.getParamValueByString(id, string, value), kResultOk) << text;
    return value;
}

// One set-up of the host tests: an edition, a rate and a mode.
struct Config {
    int edition; // index into kNamedEditions
    double rate;
    int mode;
};

inline std::string ConfigName(const Config& c) {
    const EditionCase& e = nu_analysis_test::kNamedEditions[c.edition];
    return std::string(e.productName) + " mode " + std::to_string(c.mode) + " at " +
           std::to_string(static_cast<int>(c.rate));
}

// The name of a set-up in a test's name.
inline std::string ConfigTestName(const ::testing::TestParamInfo<Config>& info) {
    const EditionCase& e = nu_analysis_test::kNamedEditions[info.param.edition];
    return std::string(e.productName) + "Mode" + std::to_string(info.param.mode) + "At" +
           std::to_string(static_cast<int>(info.param.rate));
}

// One parameter change: the host parameter and its normalized value.
struct Change {
    ParamID id;
    double value;
};
inline bool operator==(const Change& a, const Change& b) { return a.id == b.id && a.value == b.value; }
using Setting = std::vector<Change>;

// A whole instance behind the VST 3 adapter, set up for stereo.
class HostInstance {
public:
    HostInstance(const EditionCase& c, double rate, int mode) {
        adapter_ = new NuAudioPluginVST3Adapter(MakePlugin(c));
        component_ = static_cast<IComponent*>(adapter_);
        EXPECT_EQ(component_->initialize(&context_), kResultOk);
        if (c.edition.linearPhase) LoadMode(c, mode);
        SpeakerArrangement stereo = kStereo;
        const int32 inputs = component_->getBusCount(kAudio, kInput);
        std::vector<SpeakerArrangement> ins(static_cast<size_t>(std::max(inputs, 1)), stereo);
        EXPECT_EQ(adapter_->setBusArrangements(ins.data(), inputs, &stereo, 1), kResultOk);
        ProcessSetup setup{0, kSample32, kMaxBlock, rate};
        EXPECT_EQ(adapter_->setupProcessing(setup), kResultOk);
        EXPECT_EQ(component_->setActive(1), kResultOk);
        adapter_->setProcessing(1);
        inBlock_.assign(static_cast<size_t>(2 * std::max(inputs, 1)), std::vector<float>(kMaxBlock, 0.0f));
        inBuses_.resize(static_cast<size_t>(std::max(inputs, 1)));
        inPointers_.resize(inBlock_.size());
        numInputs_ = inputs;
    }
    ~HostInstance() {
        adapter_->setProcessing(0);
        component_->setActive(0);
        component_->terminate();
        adapter_->release();
    }
    HostInstance(const HostInstance&) = delete;
    HostInstance& operator=(const HostInstance&) = delete;

    static NuKorvellAudioEffectPlugin* MakePlugin(const EditionCase& c) {
        auto* plugin = new NuKorvellAudioEffectPlugin(c.edition);
        plugin->InitializeEdition(NuString(c.productName), &TonalignAudioEffectPluginInterface);
        return plugin;
    }

    // n samples of the noise (both channels) through process, with the
    // changes handed over in the same call, at offset.
    void Process(const float* input, float* output, int32_t n, const Setting& changes, int32_t offset = 0) {
        Vst3Host::ParameterChanges queue;
        for (const Change& c : changes) {
            int32 index = 0;
            queue.addParameterData(c.id, index)->addPoint(offset, c.value, index);
        }
        for (size_t ch = 0; ch < inBlock_.size(); ++ch) {
            if (ch < 2 && input != nullptr && !(ch == 1 && secondChannelSilent_))
                std::copy(input, input + n, inBlock_[ch].begin());
            else
                std::fill(inBlock_[ch].begin(), inBlock_[ch].begin() + n, 0.0f);
            inPointers_[ch] = inBlock_[ch].data();
        }
        for (size_t b = 0; b < inBuses_.size(); ++b) {
            inBuses_[b] = AudioBusBuffers{};
            inBuses_[b].numChannels = 2;
            inBuses_[b].channelBuffers32 = &inPointers_[2 * b];
        }
        float* outPointers[2] = {outBlock_[0], outBlock_[1]};
        AudioBusBuffers outBus{};
        outBus.numChannels = 2;
        outBus.channelBuffers32 = outPointers;
        Vst3Host::EventList events, outEvents;
        ProcessData data;
        std::memset(&data, 0, sizeof(data));
        data.symbolicSampleSize = kSample32;
        data.numSamples = n;
        data.numInputs = numInputs_;
        data.numOutputs = 1;
        data.inputs = numInputs_ > 0 ? inBuses_.data() : nullptr;
        data.outputs = &outBus;
        data.inputParameterChanges = &queue;
        data.inputEvents = &events;
        data.outputEvents = &outEvents;
        data.processMode = offline_ ? kOffline : kRealtime;
        ASSERT_EQ(adapter_->process(data), kResultOk);
        // A worker that keeps up has mode 2's kernel of the first block's
        // changes long before the stream's first frame, a whole frame later.
        if (!started_ && !offline_ && firstCallWaits_) WaitForKernel();
        started_ = true;
        // The larger magnitude of the two channels; infinite where one is not finite.
        for (int32_t i = 0; i < n; ++i) {
            const float a = outBlock_[0][i];
            const float b = outBlock_[1][i];
            output[i] = std::isfinite(a) && std::isfinite(b) ? std::max(std::fabs(a), std::fabs(b))
                                                             : std::numeric_limits<float>::infinity();
        }
    }

    // The last call's output of one channel (0 or 1).
    const float* Channel(int c) const { return outBlock_[c]; }

    double ToNormalized(ParamID id, const char* text) { return NormalizedValueOf(*adapter_, id, text); }
    uint32_t GetLatency() { return adapter_->getLatencySamples(); }
    // The host's stop and start of the processing, and its deactivation
    // and activation.
    void SetProcessing(bool on) { adapter_->setProcessing(on ? 1 : 0); }
    void SetActive(bool on) { EXPECT_EQ(component_->setActive(on ? 1 : 0), kResultOk); }
    // The host's processing set-up at another rate, as a host makes it.
    tresult SetUpProcessing(double rate, int32_t maxBlock = kMaxBlock) {
        ProcessSetup setup{0, kSample32, maxBlock, rate};
        return adapter_->setupProcessing(setup);
    }
    // The host's save and load of the component's state.
    tresult GetState(Vst3Host::MemoryStream& stream) { return component_->getState(&stream); }
    tresult SetState(Vst3Host::MemoryStream& stream) { return component_->setState(&stream); }
    NuKorvellAudioEffectPlugin& Plugin() { return *dynamic_cast<NuKorvellAudioEffectPlugin*>(adapter_->GetPlugin()); }
    double GetNormalized(ParamID id) { return adapter_->getParamNormalized(id); }
    TonalignAudioEffectPlugin& Product() { return *dynamic_cast<TonalignAudioEffectPlugin*>(Plugin().GetProduct()); }
    NuProductEqualizer& Equalizer() { return Product().GetEqualizer(); }
    void WaitForKernel() { nu_host_test::WaitForKernel(Equalizer()); }
    // The blocks from here on render offline (as a host's export does, per
    // call), or in real time.
    void SetOffline(bool on) { offline_ = on; }
    // The input in the first channel only, the second silent.
    void SetSecondChannelSilent(bool on) { secondChannelSilent_ = on; }
    // The first real-time call waits for mode 2's worker (as one that keeps
    // up), or not (a host paced by its clock).
    void SetFirstCallWaits(bool on) { firstCallWaits_ = on; }
    void SetKernelWorkerLag(int32_t milliseconds) { nu_host_test::SetKernelWorkerLag(Equalizer(), milliseconds); }

    // The band section states of a channel (those of mode 0, of the
    // minimum-phase editions and of mode 1's forward list).
    const NuBandSectionStates& BandStates(int channel) {
        NuProductEqualizer* equalizer = &Equalizer();
        if (auto* a = dynamic_cast<NuEqualizerProcessorPlugin<TonalignAudioEffectPlugin, 10, 1, 0>*>(equalizer))
            return a->GetChannelState(channel).states;
        if (auto* b = dynamic_cast<NuEqualizerProcessorPlugin<TonalignAudioEffectPlugin, 6, 1, 0>*>(equalizer))
            return b->GetChannelState(channel).states;
        if (auto* c = dynamic_cast<NuEqualizerProcessorPlugin<TonalignAudioEffectPlugin, 10, 0, 0>*>(equalizer))
            return c->GetChannelState(channel).states;
        return dynamic_cast<NuEqualizerProcessorPlugin<TonalignAudioEffectPlugin, 6, 0, 0>&>(*equalizer)
            .GetChannelState(channel)
            .states;
    }

private:
    void LoadMode(const EditionCase& c, int mode) {
        // Mode has no host parameter: it comes with a loaded state.
        NuKorvellAudioEffectPlugin* plugin = MakePlugin(c);
        auto* source = new NuAudioPluginVST3Adapter(plugin);
        IComponent* sourceComponent = static_cast<IComponent*>(source);
        ASSERT_EQ(sourceComponent->initialize(&context_), kResultOk);
        auto* product = dynamic_cast<TonalignAudioEffectPlugin*>(plugin->GetProduct());
        ASSERT_NE(product, nullptr);
        product->Definition(kProductParameterMode).valueIndex = mode;
        Vst3Host::MemoryStream saved;
        ASSERT_EQ(sourceComponent->getState(&saved), kResultOk);
        sourceComponent->terminate();
        source->release();
        Vst3Host::MemoryStream reading(saved.data);
        ASSERT_EQ(component_->setState(&reading), kResultOk);
    }

    Vst3Host::HostApplication context_;
    NuAudioPluginVST3Adapter* adapter_ = nullptr;
    IComponent* component_ = nullptr;
    int32 numInputs_ = 0;
    std::vector<std::vector<float>> inBlock_;
    std::vector<AudioBusBuffers> inBuses_;
    std::vector<float*> inPointers_;
    float outBlock_[2][kMaxBlock] = {};
    bool started_ = false;
    bool offline_ = false;
    bool secondChannelSilent_ = false;
    bool firstCallWaits_ = true;
};

}  // namespace nu_host_test
