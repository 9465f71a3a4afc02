#pragma once
// A product whose output lies 12 dB below its input plus its output-gain
// parameter, a full-edition wrapper over it, and a test host that records
// the layer's boxes and progress calls and plays a steady 1 kHz tone
// through the plug-in during every wait.

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/exception.h"
#include "effect/effect_dialogs.h"
#include "effect/korvell_audio_effect_plugin.h"
#include "tests/effect/effect_fixture.h"
#include "tests/effect/plain_state_product.h"
#include "tests/presets/presets_test_support.h"
#include "ui/window/windows.h"

namespace agc_test {

using Definition = NuPluginParameterDefinition;
using presets_test::S;

constexpr double kRate = 48000.0;
constexpr double kProductLossDb = -12.0;

// "Drive" (not an output gain) and "Output gain" in dB, the main output
// gain; the block multiplies by -12 dB + output gain.
class NuAttenuatingProduct : public NuAudioEffectPlugin {
public:
    static inline double outputGainMaximum = 24.0;
    static inline bool markOutputGain = true;

    NuAttenuatingProduct() {
        Definition drive;
        drive.kind = Definition::kKindFloat;
        drive.name = NuString("Drive");
        drive.key = NuString("drive");
        drive.flags = 0x01;
        drive.maximum = 10.0;
        drive.value = 3.0;
        GetInformation().parameters.Append(drive);
        Definition gain;
        gain.kind = Definition::kKindFloat;
        gain.name = NuString("Output gain");
        gain.key = NuString("outputgain");
        gain.flags = 0x01;
        gain.flags3 = markOutputGain ? NuAudioEffectPluginToAudioPluginAdapter::kOutputGainFlag : 0;
        gain.minimum = -60.0;
        gain.maximum = outputGainMaximum;
        GetInformation().parameters.Append(gain);
    }

    static int64_t Interface(void* object, int64_t operation, NuPluginCallArguments* arguments) {
        return NuDispatchTestProduct<NuAttenuatingProduct>(object, operation, arguments);
    }

    int32_t InitProcessing(int32_t channelCount, double sampleRate) override {
        (void)sampleRate;
        GetInformation().outputChannelCount = channelCount;
        channels_ = channelCount;
        ++initCount;
        return 0;
    }
    void Process(NuPluginBlockRecord* record, float** inputs, float** outputs, int32_t sampleCount) override {
        (void)record;
        const float gain =
            static_cast<float>(std::pow(10.0, (kProductLossDb + GetInformation().parameters[1].value) / 20.0));
        for (int32_t c = 0; c < channels_ && c < 8; ++c)
            if (outputs[c] != nullptr)
                for (int32_t i = 0; i < sampleCount; ++i)
                    outputs[c][i] = inputs != nullptr && inputs[c] != nullptr ? inputs[c][i] * gain : 0.0f;
    }

    int32_t initCount = 0;

private:
    int32_t channels_ = 2;
};

class NuAgcTestPlugin : public NuKorvellAudioEffectPlugin {
public:
    NuAgcTestPlugin() : NuKorvellAudioEffectPlugin(FullEdition()) {
        Initialize(NuString("TonalignLinearPhase"), NuString("Korvell"), &NuAttenuatingProduct::Interface,
                   EditorSize{800, 560});
    }
    NuAttenuatingProduct& Product() const { return *static_cast<NuAttenuatingProduct*>(GetProduct()); }
    NuAtomicDouble& Drive() { return Product().GetInformation().parameters[0].value; }
    NuAtomicDouble& OutputGain() { return Product().GetInformation().parameters[1].value; }
};

// Installs itself as the layer's dialogs: records every box and progress
// call, and its sleep plays that many milliseconds of a 1 kHz tone through
// the plug-in while `playing` is set.
class NuTestHost : public NuEffectDialogs {
public:
    explicit NuTestHost(NuAudioPlugin& plugin) : plugin_(plugin) { previous_ = NuSetEffectDialogs(this); }
    ~NuTestHost() override { NuSetEffectDialogs(previous_); }

    void ShowError(const NuString& message, NuControl*) override { errors.push_back(S(message)); }
    bool AskQuestion(const NuString&, NuControl*, bool) override { return false; }
    int32_t ShowModal(NuControl&, NuControl*) override { return 0; }
    void OpenProgress(const NuString& text, double steps, NuControl*) override {
        progressTexts.push_back(S(text));
        progressSteps = steps;
        progressOpen = true;
    }
    void AdvanceProgress(double amount) override { advanced.push_back(amount); }
    void CloseProgress() override {
        progressOpen = false;
        ++closes;
    }
    void Sleep(uint32_t milliseconds) override {
        slept += milliseconds;
        ++sleeps;
        if (NuWindows* windows = NuGetWindows())
            modalMarkHeld = modalMarkHeld && windows->GetModalWindow() != -1;
        if (throwAtSleep == sleeps) {
            if (throwForeign)
                throw std::runtime_error("host");
            throw NuException(NuString("The host stopped."), kNuErrorGeneral);
        }
        if (silentAfterSleeps > 0 && sleeps > silentAfterSleeps)
            amplitude = 0.0f;
        if (playing)
            Play(milliseconds);
    }

    // Plays audio through the host entry in blocks of 10 ms.
    void Play(uint32_t milliseconds) {
        int64_t samples = static_cast<int64_t>(milliseconds) * static_cast<int64_t>(kRate) / 1000;
        while (samples > 0) {
            const int32_t n = samples < block_.n ? static_cast<int32_t>(samples) : block_.n;
            for (int32_t i = 0; i < n; ++i) {
                const bool sounds = soundSamples < 0 || i < soundSamples;
                const float x = sounds ? amplitude * static_cast<float>(std::sin(2.0 * 3.141592653589793 * 1000.0 *
                                                                                 static_cast<double>(phase_ + i) / kRate))
                                       : 0.0f;
                for (int32_t c = 0; c < 2; ++c)
                    block_.in[c][static_cast<size_t>(i)] = x;
            }
            if (soundSamples >= 0)
                soundSamples = soundSamples > n ? soundSamples - n : 0;
            phase_ += n;
            block_.Rebind();
            plugin_.ProcessHostBuffers(block_.inPointers, block_.outPointers, n, true);
            samples -= n;
        }
    }

    bool playing = true;
    // The tone's peak; 0 plays silence.
    float amplitude = 0.3f;
    // Samples of the tone still to come, then silence (-1: no end).
    int64_t soundSamples = -1;
    // The waits after this many play silence (0: none does).
    int32_t silentAfterSleeps = 0;
    int32_t throwAtSleep = 0;
    bool throwForeign = false;
    std::vector<std::string> errors;
    std::vector<std::string> progressTexts;
    double progressSteps = 0.0;
    bool progressOpen = false;
    int32_t closes = 0;
    std::vector<double> advanced;
    uint32_t slept = 0;
    int32_t sleeps = 0;
    bool modalMarkHeld = true;

private:
    NuAudioPlugin& plugin_;
    NuEffectDialogs* previous_ = nullptr;
    NuEffectHostBlock block_{480};
    int64_t phase_ = 0;
};

}  // namespace agc_test
