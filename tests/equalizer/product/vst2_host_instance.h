#pragma once
// A whole instance of the product behind the VST 2.4 adapter, driven as a
// host drives it: stereo, parameter changes set before the block's call,
// in real time unless the host says it renders offline (its process level).
// The mode of a linear-phase edition is set before the adapter exists, as a
// loaded program would bring it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "core/relaxed_access.h"
#include "effect/korvell_audio_effect_plugin.h"
#include "equalizer/product/product_interface.h"
#include "equalizer/product/tonalign_audio_effect_plugin.h"
#include "plugin/vst2/audio_plugin_vst_adapter.h"
#include "plugin/vst2/vst2_interface.h"
#include "tests/equalizer/product/host_instance.h"

namespace nu_host_test {

class Vst2HostInstance {
public:
    Vst2HostInstance(const EditionCase& c, double rate, int mode, int32_t maxBlock = kMaxBlock) {
        plugin_ = HostInstance::MakePlugin(c);
        if (c.edition.linearPhase) NuStoreRelaxed(Product().Definition(kProductParameterMode).valueIndex, mode);
        adapter_ = new Vst2::NuAudioPluginVSTAdapter(&Callback, plugin_, Vst2::FourCharacters('N', 'u', 'H', '2'));
        effect_ = adapter_->getAeffect();
        Dispatch(Vst2::effSetSampleRate, 0, nullptr, static_cast<float>(rate));
        Dispatch(Vst2::effSetBlockSize, maxBlock, nullptr, 0.0f);
        Dispatch(Vst2::effMainsChanged, 1, nullptr, 0.0f);
        Dispatch(Vst2::effStartProcess, 0, nullptr, 0.0f);
        for (int ch = 0; ch < 2; ++ch) {
            in_[ch].assign(static_cast<size_t>(maxBlock), 0.0f);
            out_[ch].assign(static_cast<size_t>(maxBlock), 0.0f);
        }
    }
    ~Vst2HostInstance() { Dispatch(Vst2::effClose, 0, nullptr, 0.0f); }
    Vst2HostInstance(const Vst2HostInstance&) = delete;
    Vst2HostInstance& operator=(const Vst2HostInstance&) = delete;

    // n samples of the input (both channels) through processReplacing,
    // the changes set just before it as a host sets them.
    void Process(const float* input, int32_t n, const Setting& changes = {}) {
        for (const Change& c : changes)
            effect_->setParameter(effect_, static_cast<int32_t>(c.id), static_cast<float>(c.value));
        float* inputs[2] = {in_[0].data(), in_[1].data()};
        float* outputs[2] = {out_[0].data(), out_[1].data()};
        std::copy(input, input + n, in_[0].begin());
        if (secondChannelSilent_)
            std::fill(in_[1].begin(), in_[1].begin() + n, 0.0f);
        else
            std::copy(input, input + n, in_[1].begin());
        Level() = offline_ ? Vst2::kVstProcessLevelOffline : Vst2::kVstProcessLevelRealtime;
        effect_->processReplacing(effect_, inputs, outputs, n);
        // As the VST 3 instance: a worker that keeps up has the first
        // block's kernel long before the stream's first frame.
        if (!started_ && !offline_) WaitForKernel(Equalizer());
        started_ = true;
    }
    // The same with the larger magnitude of the two channels in output, as
    // the VST 3 instance gives it.
    void Process(const float* input, float* output, int32_t n, const Setting& changes) {
        Process(input, n, changes);
        for (int32_t i = 0; i < n; ++i) output[i] = std::max(std::fabs(out_[0][static_cast<size_t>(i)]), std::fabs(out_[1][static_cast<size_t>(i)]));
    }
    // The same through the accumulating process: the host's buffers hold
    // `prior` (both channels) before the call, which adds its output to it.
    void ProcessAccumulating(const float* input, const float* prior, int32_t n) {
        float* inputs[2] = {in_[0].data(), in_[1].data()};
        float* outputs[2] = {out_[0].data(), out_[1].data()};
        for (int ch = 0; ch < 2; ++ch) {
            std::copy(input, input + n, in_[ch].begin());
            std::copy(prior, prior + n, out_[ch].begin());
        }
        Level() = offline_ ? Vst2::kVstProcessLevelOffline : Vst2::kVstProcessLevelRealtime;
        effect_->process(effect_, inputs, outputs, n);
        started_ = true;
    }
    // The last call's output of one channel (0 or 1).
    const float* Channel(int c) const { return out_[c].data(); }
    // Runs `hook` once inside the next call, when the plug-in asks the host
    // for its process level (as a host that stops from its callbacks).
    void RunInsideNextCall(std::function<void()> hook) { InsideCall() = std::move(hook); }

    intptr_t Dispatch(int32_t opcode, intptr_t value, void* pointer, float option) {
        return effect_->dispatcher(effect_, opcode, 0, value, pointer, option);
    }
    void SetOffline(bool on) { offline_ = on; }
    // The input in the first channel only, the second silent.
    void SetSecondChannelSilent(bool on) { secondChannelSilent_ = on; }
    NuKorvellAudioEffectPlugin& Plugin() { return *plugin_; }
    TonalignAudioEffectPlugin& Product() { return *dynamic_cast<TonalignAudioEffectPlugin*>(plugin_->GetProduct()); }
    NuProductEqualizer& Equalizer() { return Product().GetEqualizer(); }
    void SetKernelWorkerLag(int32_t milliseconds) { nu_host_test::SetKernelWorkerLag(Equalizer(), milliseconds); }

private:
    // The level the host answers with (one host per test program at a time).
    static intptr_t& Level() {
        static intptr_t level = Vst2::kVstProcessLevelRealtime;
        return level;
    }
    static std::function<void()>& InsideCall() {
        static std::function<void()> hook;
        return hook;
    }
    static intptr_t Callback(Vst2::AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
        if (opcode == Vst2::audioMasterVersion) return 2400;
        if (opcode == Vst2::audioMasterGetCurrentProcessLevel) {
            if (std::function<void()> hook = std::exchange(InsideCall(), nullptr)) hook();
            return Level();
        }
        return 0;
    }

    NuKorvellAudioEffectPlugin* plugin_ = nullptr;
    Vst2::NuAudioPluginVSTAdapter* adapter_ = nullptr;
    Vst2::AEffect* effect_ = nullptr;
    std::vector<float> in_[2], out_[2];
    bool offline_ = false;
    bool secondChannelSilent_ = false;
    bool started_ = false;
};

}  // namespace nu_host_test
