// The header's "Set" button: the output gain from a measurement of the
// automatic gain compensation (AGC), once for the current settings or, with
// Ctrl, Alt and Shift held, for every preset of the collection.

#include <cmath>

#include "core/exception.h"
#include "core/scoped_lock.h"
#include "effect/audio_effect_plugin_to_audio_plugin_adapter.h"
#include "effect/effect_dialogs.h"
#include "effect/korvell_audio_effect_plugin.h"
#include "presets/preset_batch.h"
#include "ui/window/window.h"
#include "ui/window/windows.h"

namespace {

constexpr int32_t kMeasuringSteps = 40;
constexpr uint32_t kStepMilliseconds = 100;

using Adapter = NuAudioEffectPluginToAudioPluginAdapter;

NuString NoSignalMessage() {
    return NuTranslate(NuString("The output gain could not be computed: no audio has been played through the plugin."));
}

// The audio thread writes the factor while it holds the state lock.
double ReadGainFactor(Adapter& adapter) {
    NuScopedLock state(adapter.GetStateLock(), kNuWaitForever);
    return adapter.GetGainCompensationState().previousGain;
}

// Read by the processing set-up, which may run on the audio thread.
void SetSwitch(Adapter& adapter, bool on) {
    NuScopedLock state(adapter.GetStateLock(), kNuWaitForever);
    adapter.SetGainCompensationRequested(on);
}

// Until a block has been measured the factor is 0 (or left from before a
// set-up): a correction then would say nothing about the settings.
bool IsMeasured(double factor) noexcept { return std::isfinite(factor) && factor > 0.0; }

bool HasOutputGain(Adapter& adapter) {
    const double unchanged = 1.0;
    return adapter.ApplyOutputGainCorrection(&unchanged);
}

// The adapter as the preset batch run sees it.
class NuAdapterBatchPlugin final : public NuPresetBatchPlugin {
public:
    explicit NuAdapterBatchPlugin(Adapter& adapter) : adapter_(adapter) {}

    void SetAGCEnabled(bool enabled) override { SetSwitch(adapter_, enabled); }
    void SetAGCWindowLength(double seconds) override {
        NuScopedLock state(adapter_.GetStateLock(), kNuWaitForever);
        adapter_.GetGainCompensationState().windowLength = seconds;
    }
    void InitProcessing() override { adapter_.InitProcessing(); }
    double GetAGCGain() override { return ReadGainFactor(adapter_); }
    bool ApplyAGCGain(double gain) override { return adapter_.ApplyOutputGainCorrection(&gain); }
    NuString GetNoSignalMessage() override { return NoSignalMessage(); }

private:
    Adapter& adapter_;
};

// Progress window, modal mark and switch of one measurement; Finish undoes
// them in that order and also runs when the measurement is left by an
// exception.
class NuMeasurement {
public:
    NuMeasurement(Adapter& adapter, NuEffectDialogs& dialogs) : adapter_(adapter), dialogs_(dialogs) {}
    ~NuMeasurement() { Finish(); }
    NuMeasurement(const NuMeasurement&) = delete;
    NuMeasurement& operator=(const NuMeasurement&) = delete;

    void Start(NuControl* owner) {
        SetSwitch(adapter_, true);
        switchedOn_ = true;
        adapter_.InitProcessing();
        if (NuWindows* windows = NuGetWindows()) {
            windows->SetModalWindow(0);
            marked_ = true;
        }
        dialogs_.OpenProgress(NuTranslate(NuString("Computing optimal output gain using AGC")),
                              static_cast<double>(kMeasuringSteps), owner);
        progressOpen_ = true;
    }

    void Finish() noexcept {
        if (progressOpen_) {
            progressOpen_ = false;
            try {
                dialogs_.CloseProgress();
            } catch (...) {
            }
        }
        if (marked_) {
            marked_ = false;
            if (NuWindows* windows = NuGetWindows())
                windows->ClearModalWindow();
        }
        if (switchedOn_) {
            switchedOn_ = false;
            try {
                SetSwitch(adapter_, false);
            } catch (...) {
                adapter_.SetGainCompensationRequested(false);
            }
            adapter_.InitProcessing();
        }
    }

private:
    Adapter& adapter_;
    NuEffectDialogs& dialogs_;
    bool switchedOn_ = false;
    bool marked_ = false;
    bool progressOpen_ = false;
};

}  // namespace

bool NuAudioEffectPluginToAudioPluginAdapter::ComputeOptimalOutputGain(NuControl* owner) {
    NuEffectDialogs& dialogs = NuGetEffectDialogs();
    try {
        double factor = 0.0;
        bool applied = false;
        if (GetGainCompensationRequested()) {
            factor = ReadGainFactor(*this);
            if (IsMeasured(factor))
                applied = ApplyOutputGainCorrection(&factor);
        } else {
            NuMeasurement measurement(*this, dialogs);
            measurement.Start(owner);
            for (int32_t step = 0; step < kMeasuringSteps; ++step) {
                dialogs.AdvanceProgress(1.0);
                dialogs.Sleep(kStepMilliseconds);
            }
            factor = ReadGainFactor(*this);
            if (IsMeasured(factor))
                applied = ApplyOutputGainCorrection(&factor);
            measurement.Finish();
        }
        // Shown after the progress window has gone.
        if (!IsMeasured(factor) && HasOutputGain(*this))
            dialogs.ShowError(NoSignalMessage(), owner);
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
        if ((keyState & kBatchKeys) != kBatchKeys) {
            ComputeOptimalOutputGain(editor);
            return;
        }
        try {
            NuAdapterBatchPlugin plugin(*this);
            NuPresetBatchTiming timing;
            timing.sleep = [](uint32_t milliseconds) { NuGetEffectDialogs().Sleep(milliseconds); };
            NuRunPresetBatch(GetPresetManager(), plugin, editor, timing);
        } catch (const NuException& e) {
            NuGetEffectDialogs().ShowError(e.GetMessageText(), editor);
        }
    });
}
