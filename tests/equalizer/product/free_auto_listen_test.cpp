// The free auto-listen band-pass at host rates whose half lies below the
// top of the auto-listen graph: the pointer swept over the graph and held
// at 20 kHz, in every mode of a linear-phase edition and in a
// minimum-phase one. The audio goes through the VST 3 process call as a
// host sends it; the pointer moves on a thread of its own, as the editor's
// graph moves it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "audio/state_variable_section.h"
#include "effect/korvell_audio_effect_plugin.h"
#include "equalizer/band_filter_design.h"
#include "equalizer/product/product_interface.h"
#include "equalizer/product/tonalign_audio_effect_plugin.h"
#include "plugin/vst3/audio_plugin_vst3_adapter.h"
#include "plugin/vst3/vst3_interface.h"
#include "tests/equalizer/product/analysis_test_support.h"
#include "tests/plugin/host_thread.h"
#include "tests/plugin/test_edition.h"
#include "tools/vst3host/host_objects.h"

namespace {

using namespace Vst3;
using nu_analysis_test::EditionCase;
using nu_analysis_test::EditionName;
using nu_analysis_test::kNamedEditions;

constexpr int32_t kMaxBlock = 4096;

struct ListenCase {
    int edition;  // index into kNamedEditions
    int32_t mode; // -1 in the minimum-phase editions
    double rate;
};

std::vector<ListenCase> ListenCases() {
    std::vector<ListenCase> cases;
    for (double rate : {22050.0, 32000.0}) {
        for (int32_t mode : {0, 1, 2})
            cases.push_back({0, mode, rate});
        cases.push_back({2, -1, rate});
    }
    return cases;
}

std::string CaseName(const ListenCase& c) {
    return EditionName(kNamedEditions[c.edition].edition) + (c.mode >= 0 ? "Mode" + std::to_string(c.mode) : "") +
           "At" + std::to_string(static_cast<int>(c.rate));
}
std::string ListenName(const ::testing::TestParamInfo<ListenCase>& info) { return CaseName(info.param); }
void PrintTo(const ListenCase& c, std::ostream* os) { *os << CaseName(c); }

NuKorvellAudioEffectPlugin* MakePlugin(const EditionCase& c) {
    auto* plugin = new NuKorvellAudioEffectPlugin(c.edition);
    plugin->InitializeEdition(NuString(c.productName), &TonalignAudioEffectPluginInterface);
    return plugin;
}

// A whole instance behind the VST 3 adapter, stereo, no parameter changes.
class ListeningHost {
public:
    ListeningHost(const EditionCase& c, double rate, int32_t mode) {
        adapter_ = new NuAudioPluginVST3Adapter(MakePlugin(c));
        component_ = static_cast<IComponent*>(adapter_);
        EXPECT_EQ(component_->initialize(&context_), kResultOk);
        if (mode >= 0)
            LoadMode(c, mode);
        SpeakerArrangement stereo = kStereo;
        numInputs_ = component_->getBusCount(kAudio, kInput);
        const size_t buses = static_cast<size_t>(std::max(numInputs_, 1));
        std::vector<SpeakerArrangement> ins(buses, stereo);
        EXPECT_EQ(adapter_->setBusArrangements(ins.data(), numInputs_, &stereo, 1), kResultOk);
        ProcessSetup setup{0, kSample32, kMaxBlock, rate};
        EXPECT_EQ(adapter_->setupProcessing(setup), kResultOk);
        EXPECT_EQ(component_->setActive(1), kResultOk);
        adapter_->setProcessing(1);
        inBlock_.assign(2 * buses, std::vector<float>(kMaxBlock, 0.0f));
        inBuses_.resize(buses);
        inPointers_.resize(inBlock_.size());
    }
    ~ListeningHost() {
        adapter_->setProcessing(0);
        component_->setActive(0);
        component_->terminate();
        adapter_->release();
    }
    ListeningHost(const ListeningHost&) = delete;
    ListeningHost& operator=(const ListeningHost&) = delete;

    // n samples of noise peaking at -12 dBFS (the right channel the left
    // one inverted) through process; false at a sample out that is not
    // finite. peak takes the largest magnitude out.
    bool Play(int32_t n, double& peak) {
        for (int32_t i = 0; i < n; ++i) {
            seed_ = seed_ * 1664525u + 1013904223u;
            const float v = 0.25f * static_cast<float>(static_cast<double>(seed_ >> 8) / 8388608.0 - 1.0);
            inBlock_[0][static_cast<size_t>(i)] = v;
            inBlock_[1][static_cast<size_t>(i)] = -v;
        }
        for (size_t ch = 0; ch < inBlock_.size(); ++ch)
            inPointers_[ch] = inBlock_[ch].data();
        for (size_t b = 0; b < inBuses_.size(); ++b) {
            inBuses_[b] = AudioBusBuffers{};
            inBuses_[b].numChannels = 2;
            inBuses_[b].channelBuffers32 = &inPointers_[2 * b];
        }
        float* outPointers[2] = {out_[0], out_[1]};
        AudioBusBuffers outBus{};
        outBus.numChannels = 2;
        outBus.channelBuffers32 = outPointers;
        Vst3Host::ParameterChanges queue;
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
        EXPECT_EQ(adapter_->process(data), kResultOk);
        for (int32_t i = 0; i < n; ++i) {
            const float a = out_[0][i];
            const float b = out_[1][i];
            if (!std::isfinite(a) || !std::isfinite(b))
                return false;
            peak = std::max(peak, static_cast<double>(std::max(std::fabs(a), std::fabs(b))));
        }
        return true;
    }

    TonalignAudioEffectPlugin& Product() {
        auto* plugin = dynamic_cast<NuKorvellAudioEffectPlugin*>(adapter_->GetPlugin());
        return *dynamic_cast<TonalignAudioEffectPlugin*>(plugin->GetProduct());
    }
    NuProductEqualizer& Equalizer() { return Product().GetEqualizer(); }
    uint32_t GetLatency() { return adapter_->getLatencySamples(); }
    // A mode-2 kernel made now, as a worker that keeps up would have it.
    void WaitForKernel() {
        NuProductEqualizer* equalizer = &Equalizer();
        if (auto* full = dynamic_cast<NuEqualizerProcessorPlugin<TonalignAudioEffectPlugin, 10, 1, 0>*>(equalizer))
            full->WaitForKernel();
    }

private:
    void LoadMode(const EditionCase& c, int32_t mode) {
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
    float out_[2][kMaxBlock] = {};
    uint32_t seed_ = 7;
};

class FreeAutoListenTest : public ::testing::TestWithParam<ListenCase> {
protected:
    void SetUp() override {
        const ListenCase& c = GetParam();
        const EditionCase& e = kNamedEditions[c.edition];
        NuTestEdition() = e.edition;
        NuTestEdition().productName = e.productName;
        host_ = std::make_unique<ListeningHost>(e, c.rate, c.mode);
    }
    void TearDown() override {
        host_.reset();
        NuTestEdition() = NuEdition{6, false, false, false};
    }

    // What the auto-listen graph does, on the editor's thread, when the
    // pointer is pressed or moved at a frequency (on) or let go (off).
    void Pointer(bool on, double frequency, double rawQ) {
        NuProductEqualizer& eq = host_->Equalizer();
        editor_.Run([&eq, on, frequency, rawQ] {
            eq.SetFreeAutoListen(on, frequency, rawQ);
            eq.OnBandsChanged();
        });
    }

    NuHostThread editor_;
    std::unique_ptr<ListeningHost> host_;
};

TEST_P(FreeAutoListenTest, SweptOverTheGraphAndHeldAtTheTopItStaysFinite) {
    const ListenCase& c = GetParam();
    const uint64_t refused = NuStateVariableCoefficients::RefusedCount();
    // Every frequency of the graph, 20 Hz to 20 kHz, one block each, the
    // band's width changing as the pointer wanders up and down.
    constexpr double kLog20 = 1.3010299956639813;
    constexpr int32_t kSteps = 400;
    const double widths[] = {0.0, 0.5, 1.0};
    double peak = 0.0;
    for (int32_t i = 0; i <= kSteps; ++i) {
        Pointer(true, std::pow(10.0, 3.0 * i / kSteps + kLog20), widths[i % 3]);
        ASSERT_TRUE(host_->Play(128, peak)) << "step " << i;
    }
    // Held at 20 kHz past the latency and a second more.
    Pointer(true, 20000.0, 0.5);
    host_->WaitForKernel();
    const int32_t hold = static_cast<int32_t>(host_->GetLatency()) + static_cast<int32_t>(c.rate);
    for (int32_t at = 0; at < hold; at += 512)
        ASSERT_TRUE(host_->Play(512, peak)) << "sample " << at << " of the hold";
    double held = 0.0;
    ASSERT_TRUE(host_->Play(4096, held));
    // The band-pass passes the top of the range at its full gain: silence
    // would hide a section the form refused or a blocked output; a burst
    // held back by the output's ceiling would pass the finiteness above.
    EXPECT_GT(held, 1e-3);
    EXPECT_LT(peak, 1.0);

    // The band-pass the equalizer runs and draws lies below half the rate,
    // centred where it passes at 0 dB.
    NuProductEqualizer& eq = host_->Equalizer();
    std::vector<NuBiquadSection> sections(static_cast<size_t>(eq.GetSectionCapacity()));
    int32_t count = 0;
    double rate = 0.0, depth = 0.0;
    eq.CopyResponse(sections.data(), count, rate, depth);
    ASSERT_EQ(count, 1);
    EXPECT_LT(sections[0].frequency, c.rate / 2.0);
    EXPECT_GT(sections[0].frequency, c.rate * 0.45);
    EXPECT_NEAR(NuBandResponse::SectionMagnitude(sections[0], sections[0].frequency), 1.0, 1e-6);
    // No section reached the form unstable.
    EXPECT_EQ(NuStateVariableCoefficients::RefusedCount(), refused);

    // Let go: the bands come back, still finite.
    Pointer(false, 20000.0, 0.5);
    double after = 0.0;
    for (int32_t at = 0; at < static_cast<int32_t>(c.rate); at += 512)
        ASSERT_TRUE(host_->Play(512, after));
    EXPECT_LT(after, 1.0);
}

INSTANTIATE_TEST_SUITE_P(EditionsModesAndRates, FreeAutoListenTest, ::testing::ValuesIn(ListenCases()), ListenName);

} // namespace
