// The header's "Set" button: the output gain from a measurement of the
// automatic gain compensation (AGC), once for the current settings or, with
// Ctrl, Alt and Shift held, for every preset of the collection.

#include "core/exception.h"
#include "core/scoped_lock.h"
#include "effect/audio_effect_plugin_to_audio_plugin_adapter.h"
#include "effect/effect_dialogs.h"
#include "effect/gain_measurement.h"
#include "effect/korvell_audio_effect_plugin.h"
#include "presets/preset_batch.h"
#include "ui/window/window.h"
#include "ui/window/windows.h"

namespace {

// 40 steps of 100 ms make a measurement of about 4 seconds, during which the calling thread waits.
constexpr int32_t kMeasuringSteps = 40;
constexpr uint32_t kStepMilliseconds = 100;

using Adapter = NuAudioEffectPluginToAudioPluginAdapter;

// Finds out by applying a factor of 1.0, which leaves the gain as it is; the call returns false
// when there is no output gain.
bool HasOutputGain(Adapter& adapter) {
    const double unchanged = 1.0;
    return adapter.ApplyOutputGainCorrection(&unchanged);
}

// The adapter as the preset batch run sees it.
class NuAdapterBatchPlugin final : public NuPresetBatchPlugin {
public:
    explicit NuAdapterBatchPlugin(Adapter& adapter) : adapter_(adapter) {}

    void SetAGCEnabled(bool enabled) override { NuMeasurement::SetSwitch(adapter_, enabled); }
    void SetAGCWindowLength(double seconds) override {
        // The window length belongs to the state that the audio thread works on, hence the lock.
        NuScopedLock state(adapter_.GetStateLock(), kNuWaitForever);
        adapter_.GetGainCompensationState().windowLength = seconds;
    }
    void InitProcessing() override { adapter_.InitProcessing(); }
    double GetAGCGain() override {
        // The whole reading is kept, not just its factor: ApplyAGCGain needs its counters and
        // GetNoSignalMessage its cause. Both therefore refer to the latest call of this method.
        last_ = NuMeasurement::Read(adapter_);
        return last_.factor;
    }
    // The gain GetAGCGain read.
    bool ApplyAGCGain(double gain) override {
        // Only the factor is replaced. The counters stay those of the reading, so Apply marks the
        // right stretch of sound as used.
        last_.factor = gain;
        return NuMeasurement::Apply(adapter_, last_);
    }
    // Of the reading GetAGCGain took.
    NuString GetNoSignalMessage() override { return NuMeasurement::NoMeasurementMessage(last_); }

private:
    Adapter& adapter_;
    NuMeasurement::Reading last_;
};

}  // namespace

// If the compensation is already on, its running measurement is read at once; otherwise it is
// switched on for the length of the measurement and then set back. The result is true only when a
// factor was applied, so a missing factor and a NuException both give false.
bool NuAudioEffectPluginToAudioPluginAdapter::ComputeOptimalOutputGain(NuControl* owner) {
    NuEffectDialogs& dialogs = NuGetEffectDialogs();
    try {
        NuMeasurement::Reading reading;
        bool applied = false;
        if (GetGainCompensationRequested()) {
            reading = NuMeasurement::Read(*this);
            if (NuMeasurement::IsMeasured(reading.factor))
                applied = NuMeasurement::Apply(*this, reading);
        } else {
            // Lives inside the try block, so its destructor has already closed the progress window
            // when the handler below shows the error.
            NuMeasurement measurement(*this, dialogs);
            measurement.Start(owner, kMeasuringSteps);
            for (int32_t step = 0; step < kMeasuringSteps; ++step) {
                dialogs.AdvanceProgress(1.0);
                dialogs.Sleep(kStepMilliseconds);
            }
            // Must come before Finish, which restores the switch and sets the processing up again.
            reading = NuMeasurement::Read(*this);
            if (NuMeasurement::IsMeasured(reading.factor))
                applied = NuMeasurement::Apply(*this, reading);
            measurement.Finish();
        }
        // Shown after the progress window has gone.
        if (!NuMeasurement::IsMeasured(reading.factor) && HasOutputGain(*this))
            dialogs.ShowError(NuMeasurement::NoMeasurementMessage(reading), owner);
        return applied;
    } catch (const NuException& e) {
        dialogs.ShowError(e.GetMessageText(), owner);
        return false;
    }
}

void NuKorvellAudioEffectPlugin::OnSetAGC(uint8_t keyState) {
    NuGuardBoundary("NuKorvellAudioEffectPlugin::OnSetAGC", [&]() {
        constexpr uint8_t kBatchKeys = NuSystemEvent::kControl | NuSystemEvent::kAlt | NuSystemEvent::kShift;
        NuControl* editor = GetEditor();
        // All three keys have to be down: with only Ctrl and Alt the masked value differs from
        // kBatchKeys and the single measurement runs. Other keys in keyState are masked out and do
        // not matter.
        if ((keyState & kBatchKeys) != kBatchKeys) {
            ComputeOptimalOutputGain(editor);
            return;
        }
        try {
            NuAdapterBatchPlugin plugin(*this);
            NuPresetBatchTiming timing;
            // Looks the dialogs up at each wait, so the ones installed at that moment do the
            // waiting.
            timing.sleep = [](uint32_t milliseconds) { NuGetEffectDialogs().Sleep(milliseconds); };
            NuRunPresetBatch(GetPresetManager(), plugin, editor, timing);
        } catch (const NuException& e) {
            NuGetEffectDialogs().ShowError(e.GetMessageText(), editor);
        }
    });
}
