#pragma once
// A whole instance behind the VST 3 adapter that a test listens to: a tone
// or silence in every channel (or any signal a test hands over, with host
// parameter changes), the host's and the editor's actions between, and the
// loudest output sample of what was played. The host changes its bus as
// hosts do (stopped and deactivated around it), in one channel, two or
// eight.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "effect/korvell_audio_effect_plugin.h"
#include "equalizer/product/product_interface.h"
#include "equalizer/product/tonalign_audio_effect_plugin.h"
#include "plugin/vst3/audio_plugin_vst3_adapter.h"
#include "plugin/vst3/vst3_interface.h"
#include "tests/equalizer/product/analysis_test_support.h"
#include "tests/equalizer/product/host_instance.h"
#include "tests/equalizer/product/mode2_host_support.h"
#include "tools/vst3host/host_objects.h"

namespace nu_listening {

using namespace Vst3;
using nu_analysis_test::EditionCase;

constexpr double kTone = 0.5;
// Below -120 dBFS: nothing of the tone.
constexpr double kSilent = 1e-6;

inline SpeakerArrangement ArrangementOf(int32_t channels) {
    if (channels == 0) return 0;
    if (channels == 1) return kMono;
    if (channels == 2) return kStereo;
    return k80Music;
}

class ListeningHost {
public:
    ListeningHost(const EditionCase& c, double rate, int mode, int32_t channels = 2, int32_t block = 512)
        : rate_(rate), block_(block) {
        auto* plugin = nu_host_test::HostInstance::MakePlugin(c);
        adapter_ = new NuAudioPluginVST3Adapter(plugin);
        component_ = static_cast<IComponent*>(adapter_);
        EXPECT_EQ(component_->initialize(&context_), kResultOk);
        if (c.edition.linearPhase) {
            Product().Definition(kProductParameterMode).valueIndex = mode;
            Product().Reset();
        }
        Arrange(channels);
        ProcessSetup setup{0, kSample32, kMaxBlock, rate};
        EXPECT_EQ(adapter_->setupProcessing(setup), kResultOk);
        EXPECT_EQ(component_->setActive(1), kResultOk);
        adapter_->setProcessing(1);
    }
    ~ListeningHost() {
        adapter_->setProcessing(0);
        component_->setActive(0);
        component_->terminate();
        adapter_->release();
    }
    ListeningHost(const ListeningHost&) = delete;
    ListeningHost& operator=(const ListeningHost&) = delete;

    static constexpr int32_t kMaxBlock = 4096;

    // The host's new bus, as hosts make it: stopped and deactivated around it.
    void SetChannels(int32_t channels) {
        adapter_->setProcessing(0);
        EXPECT_EQ(component_->setActive(0), kResultOk);
        Arrange(channels);
        EXPECT_EQ(component_->setActive(1), kResultOk);
        adapter_->setProcessing(1);
    }
    // A new set-up as hosts make it: the bus proposed (eight channels are
    // refused on a stereo bus) and the rate, deactivated around them.
    void SetUp(int32_t channels, double rate) {
        adapter_->setProcessing(0);
        EXPECT_EQ(component_->setActive(0), kResultOk);
        ProposeChannels(channels);
        ProcessSetup setup{0, kSample32, kMaxBlock, rate};
        EXPECT_EQ(adapter_->setupProcessing(setup), kResultOk);
        rate_ = rate;
        EXPECT_EQ(component_->setActive(1), kResultOk);
        adapter_->setProcessing(1);
    }
    // Only the bus proposal (a host that makes it while active).
    tresult ProposeChannels(int32_t channels) {
        SpeakerArrangement in = ArrangementOf(channels), out = in;
        const tresult result = adapter_->setBusArrangements(&in, 1, &out, 1);
        SpeakerArrangement now = 0;
        adapter_->getBusArrangement(kOutput, 0, now);
        channels_ = std::max<int32_t>(GetChannelCount(now), 1);
        return result;
    }
    int32_t Channels() const { return channels_; }

    void SetProcessing(bool on) { adapter_->setProcessing(on ? 1 : 0); }
    void SetActive(bool on) { EXPECT_EQ(component_->setActive(on ? 1 : 0), kResultOk); }
    // The editor's Bypass button.
    void SetBypass(bool on) { Plugin().SetBypass(on); }
    // The editor's Mode control.
    void EditMode(int mode) { nu_mode2_support::EditMode(Product(), mode); }
    // The channel-mode menu's choice.
    void ChooseChannelMode(int32_t mode) { Plugin().ChooseChannelMode(mode); }
    void SetBlock(int32_t block) { block_ = std::min(block, kMaxBlock); }
    // The calls from here on render offline (as a host's export does), or
    // in real time.
    void SetOffline(bool on) { offline_ = on; }
    // What the first channel plays from here on is appended to `to` (none
    // with nullptr).
    void Record(std::vector<float>* to) { recording_ = to; }
    double ToNormalized(ParamID id, const char* text) { return nu_host_test::NormalizedValueOf(*adapter_, id, text); }

    // Runs `hook` once inside the next call, when the plug-in asks for the
    // call's parameter changes (as a host whose queue code stops it).
    void RunInsideNextCall(std::function<void()> hook) { insideCall_ = std::move(hook); }

    // One process call of n samples (at most kMaxBlock) of the test's own
    // signal, one buffer per channel of the bus, with the host's parameter
    // changes at its start.
    void Process(float* const* in, float* const* out, int32_t n, const nu_host_test::Setting& changes = {}) {
        ProcessCall(in, out, n, changes);
        position_ += n;
    }
    // The editor's AGC button: the gain compensation asked for, and the
    // processing set-up that takes it in.
    void SetGainCompensation(bool on) {
        Plugin().SetGainCompensationRequested(on);
        Plugin().InitProcessing();
    }
    // The tone from here on: its frequency and its phase at stream position 0.
    void SetTone(double frequency, double phase) {
        frequency_ = frequency;
        phase_ = phase;
    }
    double Rate() const { return rate_; }

    // One processing call as it was played: where in the stream it began,
    // its length, its input (the same in every channel) and the output of
    // each channel of the bus.
    struct Call {
        int64_t start;
        int32_t n;
        const float* input;
        const float* const* outputs;
        int32_t channels;
    };
    // Handed every call from here on, right after it (on the thread that
    // plays).
    void Observe(std::function<void(const Call&)> observer) { observer_ = std::move(observer); }

    // n samples of the tone (or of silence) in every channel; the loudest
    // output sample, infinite where one is not finite.
    double Tone(int64_t n) { return Play(n, kTone); }
    double Silence(int64_t n) { return Play(n, 0.0); }
    // The same, the loudest of the samples from stream position `from` on.
    double Silence(int64_t n, int64_t from) { return Play(n, 0.0, from); }
    // Samples played since the instance was made, and the output samples
    // among them that were not finite.
    int64_t Position() const { return position_; }
    int64_t NonFinite() const { return nonFinite_; }
    double Seconds(double s) const { return s * rate_; }
    int64_t Latency() { return adapter_->getLatencySamples(); }

    NuKorvellAudioEffectPlugin& Plugin() { return *dynamic_cast<NuKorvellAudioEffectPlugin*>(adapter_->GetPlugin()); }
    TonalignAudioEffectPlugin& Product() { return *dynamic_cast<TonalignAudioEffectPlugin*>(Plugin().GetProduct()); }
    NuProductEqualizer& Equalizer() { return Product().GetEqualizer(); }

private:
    void Arrange(int32_t channels) {
        SpeakerArrangement in = ArrangementOf(channels), out = in;
        EXPECT_EQ(adapter_->setBusArrangements(&in, 1, &out, 1), kResultOk);
        channels_ = channels;
    }

    double Play(int64_t n, double amplitude, int64_t from = 0) {
        constexpr int32_t kMaxChannels = 8;
        std::vector<std::vector<float>> in(kMaxChannels, std::vector<float>(kMaxBlock)), out = in;
        double peak = 0.0;
        for (int64_t done = 0; done < n;) {
            const int32_t m = static_cast<int32_t>(std::min<int64_t>(block_, n - done));
            float* inPointers[kMaxChannels];
            float* outPointers[kMaxChannels];
            for (int32_t i = 0; i < m; ++i)
                in[0][i] = static_cast<float>(
                    amplitude *
                    std::sin(phase_ + 6.283185307179586 * frequency_ * static_cast<double>(position_ + i) / rate_));
            for (int32_t c = 0; c < kMaxChannels; ++c) {
                if (c > 0) std::copy(in[0].begin(), in[0].begin() + m, in[c].begin());
                std::fill(out[c].begin(), out[c].end(), 0.0f);
                inPointers[c] = in[c].data();
                outPointers[c] = out[c].data();
            }
            ProcessCall(inPointers, outPointers, m, {});
            if (observer_) observer_(Call{position_, m, in[0].data(), outPointers, channels_});
            for (int32_t c = 0; c < channels_; ++c)
                for (int32_t i = 0; i < m; ++i) {
                    const float y = out[c][i];
                    if (!std::isfinite(y)) ++nonFinite_;
                    if (position_ + i < from) continue;
                    peak = std::isfinite(y) ? std::max(peak, static_cast<double>(std::fabs(y)))
                                            : std::numeric_limits<double>::infinity();
                }
            position_ += m;
            done += m;
        }
        return peak;
    }

    void ProcessCall(float* const* in, float* const* out, int32_t n, const nu_host_test::Setting& setting) {
        AudioBusBuffers inBus{}, outBus{};
        inBus.numChannels = outBus.numChannels = channels_;
        inBus.channelBuffers32 = const_cast<float**>(in);
        outBus.channelBuffers32 = const_cast<float**>(out);
        HookedChanges changes(std::exchange(insideCall_, nullptr));
        for (const nu_host_test::Change& c : setting) {
            int32 index = 0;
            changes.addParameterData(c.id, index)->addPoint(0, c.value, index);
        }
        Vst3Host::EventList events, outEvents;
        ProcessData data;
        std::memset(&data, 0, sizeof(data));
        data.processMode = offline_ ? kOffline : kRealtime;
        data.symbolicSampleSize = kSample32;
        data.numSamples = n;
        data.numInputs = 1;
        data.numOutputs = 1;
        data.inputs = &inBus;
        data.outputs = &outBus;
        data.inputParameterChanges = &changes;
        data.inputEvents = &events;
        data.outputEvents = &outEvents;
        EXPECT_EQ(adapter_->process(data), kResultOk);
        if (recording_ != nullptr && channels_ > 0) recording_->insert(recording_->end(), out[0], out[0] + n);
    }

    // A call's changes whose first count question runs a hook.
    class HookedChanges : public Vst3Host::ParameterChanges {
    public:
        explicit HookedChanges(std::function<void()> hook) : hook_(std::move(hook)) {}
        int32 getParameterCount() override {
            if (std::function<void()> hook = std::exchange(hook_, nullptr)) hook();
            return ParameterChanges::getParameterCount();
        }

    private:
        std::function<void()> hook_;
    };

    Vst3Host::HostApplication context_;
    NuAudioPluginVST3Adapter* adapter_ = nullptr;
    IComponent* component_ = nullptr;
    std::function<void()> insideCall_;
    double rate_;
    int32_t block_;
    double frequency_ = 1000.0;
    double phase_ = 0.0;
    std::function<void(const Call&)> observer_;
    int32_t channels_ = 2;
    int64_t position_ = 0;
    int64_t nonFinite_ = 0;
    bool offline_ = false;
    std::vector<float>* recording_ = nullptr;
};

}  // namespace nu_listening
