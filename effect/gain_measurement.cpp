#include "effect/gain_measurement.h"

#include <cmath>

#include "core/exception.h"
#include "core/scoped_lock.h"
#include "effect/audio_effect_plugin_to_audio_plugin_adapter.h"
#include "effect/effect_dialogs.h"
#include "ui/window/windows.h"

double NuMeasurement::ReadGainFactor(NuAudioEffectPluginToAudioPluginAdapter& adapter) {
    // The audio thread writes the factor while it holds the state lock. The
    // gain of the sound, not the law's 1.0 over a pause that ends the
    // measurement; 0 where no sound came.
    NuScopedLock state(adapter.GetStateLock(), kNuWaitForever);
    return adapter.GetGainCompensationState().soundGain;
}

bool NuMeasurement::IsMeasured(double factor) noexcept { return std::isfinite(factor) && factor > 0.0; }

void NuMeasurement::SetSwitch(NuAudioEffectPluginToAudioPluginAdapter& adapter, bool on) {
    NuScopedLock state(adapter.GetStateLock(), kNuWaitForever);
    adapter.SetGainCompensationRequested(on);
}

void NuMeasurement::Start(NuControl* owner, int32_t steps) {
    before_ = adapter_.GetGainCompensationRequested();
    SetSwitch(adapter_, true);
    switched_ = true;
    adapter_.InitProcessing();
    if (NuWindows* windows = NuGetWindows()) {
        windows->SetModalWindow(0);
        marked_ = true;
    }
    dialogs_.OpenProgress(NuTranslate(NuString("Computing optimal output gain using AGC")),
                          static_cast<double>(steps), owner);
    progressOpen_ = true;
}

void NuMeasurement::Finish() noexcept {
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
    if (switched_) {
        switched_ = false;
        try {
            SetSwitch(adapter_, before_);
        } catch (...) {
            adapter_.SetGainCompensationRequested(before_);
        }
        adapter_.InitProcessing();
    }
}
