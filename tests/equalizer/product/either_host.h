#pragma once
// One whole instance behind either adapter (VST 3 or VST 2), driven as a
// host drives it, with the host's stop and start, deactivation and
// activation and set-up in the form of its format.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "tests/equalizer/product/host_instance.h"
#include "tests/equalizer/product/vst2_host_instance.h"

namespace nu_host_test {

class EitherHost {
public:
    EitherHost(bool vst2, const EditionCase& e, double rate, int mode, int32_t maxBlock = kMaxBlock)
        : edition_(e), rate_(rate) {
        if (vst2)
            vst2_ = std::make_unique<Vst2HostInstance>(e, rate, mode, maxBlock);
        else
            vst3_ = std::make_unique<HostInstance>(e, rate, mode);
        scratch_.assign(kMaxBlock, 0.0f);
    }
    void Process(const float* x, int32_t n, const Setting& changes = {}) {
        if (vst3_)
            vst3_->Process(x, scratch_.data(), n, changes);
        else
            vst2_->Process(x, n, changes);
    }
    const float* Channel(int c) const { return vst3_ ? vst3_->Channel(c) : vst2_->Channel(c); }
    NuKorvellAudioEffectPlugin& Plugin() { return vst3_ ? vst3_->Plugin() : vst2_->Plugin(); }
    TonalignAudioEffectPlugin& Product() { return vst3_ ? vst3_->Product() : vst2_->Product(); }
    // The instance itself, for what only its format has.
    HostInstance& Vst3() { return *vst3_; }
    Vst2HostInstance& Vst2() { return *vst2_; }
    void SetOffline(bool on) {
        if (vst3_)
            vst3_->SetOffline(on);
        else
            vst2_->SetOffline(on);
    }
    // The input in the first channel only, the second silent.
    void SetSecondChannelSilent(bool on) {
        if (vst3_)
            vst3_->SetSecondChannelSilent(on);
        else
            vst2_->SetSecondChannelSilent(on);
    }
    // The host's stop, deactivation, and their undoing.
    void Stop() {
        if (vst3_)
            vst3_->SetProcessing(false);
        else
            vst2_->Dispatch(Vst2::effStopProcess, 0, nullptr, 0.0f);
    }
    void Start() {
        if (vst3_)
            vst3_->SetProcessing(true);
        else
            vst2_->Dispatch(Vst2::effStartProcess, 0, nullptr, 0.0f);
    }
    void Deactivate() {
        if (vst3_)
            vst3_->SetActive(false);
        else
            vst2_->Dispatch(Vst2::effMainsChanged, 0, nullptr, 0.0f);
    }
    void Activate() {
        if (vst3_)
            vst3_->SetActive(true);
        else
            vst2_->Dispatch(Vst2::effMainsChanged, 1, nullptr, 0.0f);
    }
    // The host's processing set-up at a rate and a longest block.
    void SetUp(double rate, int32_t block) {
        if (vst3_) {
            vst3_->SetProcessing(false);
            vst3_->SetActive(false);
            EXPECT_EQ(vst3_->SetUpProcessing(rate, block), Vst3::kResultOk);
            vst3_->SetActive(true);
            vst3_->SetProcessing(true);
        } else {
            vst2_->Dispatch(Vst2::effSetSampleRate, 0, nullptr, static_cast<float>(rate));
            vst2_->Dispatch(Vst2::effSetBlockSize, block, nullptr, 0.0f);
        }
    }
    double ToNormalized(Vst3::ParamID id, const char* text) {
        // VST 2 has no text parse: a VST 3 instance of the same edition reads it.
        if (!vst3_ && !probe_) probe_ = std::make_unique<HostInstance>(edition_, rate_, 0);
        return vst3_ ? vst3_->ToNormalized(id, text) : probe_->ToNormalized(id, text);
    }

private:
    EditionCase edition_;
    double rate_;
    std::unique_ptr<HostInstance> vst3_, probe_;
    std::unique_ptr<Vst2HostInstance> vst2_;
    std::vector<float> scratch_;
};

}  // namespace nu_host_test
