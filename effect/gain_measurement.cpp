/*
 * Measures the gain that the automatic compensation finds and puts it into the output gain. Read
 * takes a snapshot under the state lock and yields either a factor or the reason why there is
 * none. Apply notes the snapshot's counters as spent, and the next Read counts only the sound
 * after them. Start and Finish enclose a measurement that needs the compensation switched on for a
 * while; a flag for each step tells Finish what there is to undo.
 */
#include "effect/gain_measurement.h"

#include <cmath>

#include "core/exception.h"
#include "core/scoped_lock.h"
#include "effect/audio_effect_plugin_to_audio_plugin_adapter.h"
#include "effect/effect_dialogs.h"
#include "ui/window/windows.h"

NuMeasurement::Reading NuMeasurement::Read(NuAudioEffectPluginToAudioPluginAdapter& adapter) {
    // The audio thread writes the state while it holds the state lock. The
    // windows' gain of the sound: not the law's 1.0 over a pause that ends
    // the measurement, nor the start-up hold's cap on what it applies.
    NuScopedLock lock(adapter.GetStateLock(), kNuWaitForever);
    const NuAudioPluginGainCompensationState& state = adapter.GetGainCompensationState();
    Reading reading;
    reading.starts = adapter.GetGainCompensationStarts();
    reading.heardSoundSamples = state.heardSoundSamples;
    // Counted from the last correction where it read this measurement.
    const auto& spent = adapter.GetSpentMeasurement();
    // A spent mark holds only within the same start. After a restart it refers to another
    // measurement, and its samples must not be subtracted from this one.
    const bool spentHere = spent.starts == reading.starts;
    // Example: 5.0 seconds heard and 144000 samples spent at 48000 Hz leave 2.0 seconds, which is
    // not enough for a window of 3.0, so the cause becomes kNothingNew. Without a sample rate
    // nothing is subtracted, which avoids a division by zero.
    double seconds = state.HeardSoundSeconds();
    if (spentHere && state.sampleRate > 0.0)
        seconds -= static_cast<double>(spent.heardSoundSamples) / state.sampleRate;
    const bool enough = seconds >= state.windowLength;
    // Enough sound alone does not do: with a gain that is zero, negative or not finite, the factor
    // stays 0.
    if (enough && IsMeasured(state.measuredGain)) {
        reading.factor = state.measuredGain;
        reading.missing = Missing::kNothing;
    } else if (!enough && spentHere) {
        // Tested before the settling case, so after a correction within this start the message
        // speaks of that correction.
        reading.missing = Missing::kNothingNew;
    } else if (!enough && adapter.GetSettlingStarts() == reading.starts) {
        reading.missing = Missing::kSettling;
    } else {
        reading.missing = state.heardSoundSamples > 0 ? Missing::kTooLittle : Missing::kNoSound;
    }
    return reading;
}

bool NuMeasurement::Apply(NuAudioEffectPluginToAudioPluginAdapter& adapter, const Reading& reading) {
    // The counters are those of the reading, not the current ones, so sound heard between Read and
    // Apply still counts towards the next factor.
    adapter.GetSpentMeasurement() = {reading.starts, reading.heardSoundSamples};
    return adapter.ApplyOutputGainCorrection(&reading.factor);
}

bool NuMeasurement::IsMeasured(double factor) noexcept { return std::isfinite(factor) && factor > 0.0; }

NuString NuMeasurement::NoMeasurementMessage(const Reading& reading) {
    switch (reading.missing) {
    case Missing::kTooLittle:
        return NuTranslate(
            NuString("The output gain could not be computed: too little audio has been played through the plugin."));
    case Missing::kNothingNew:
        return NuTranslate(
            NuString("The output gain could not be computed: nothing new has been heard since the last correction."));
    case Missing::kSettling:
        return NuTranslate(NuString("The output gain could not be computed: the gain compensation is still settling."));
    // These two leave the switch for the text below it, so each cause yields a message.
    case Missing::kNothing:
    case Missing::kNoSound: break;
    }
    return NuTranslate(NuString("The output gain could not be computed: no audio has been played through the plugin."));
}

void NuMeasurement::SetSwitch(NuAudioEffectPluginToAudioPluginAdapter& adapter, bool on) {
    NuScopedLock state(adapter.GetStateLock(), kNuWaitForever);
    adapter.SetGainCompensationRequested(on);
}

void NuMeasurement::Start(NuControl* owner, int32_t steps) {
    // Each flag is set right after its step has succeeded. If OpenProgress throws, progressOpen_
    // is still false and Finish undoes just the modal mark and the switch.
    before_ = adapter_.GetGainCompensationRequested();
    SetSwitch(adapter_, true);
    switched_ = true;
    // Has to follow SetSwitch, because the set-up reads the switch.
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
    // Each flag is cleared before its step is undone, so the destructor's call after an explicit
    // Finish does nothing more.
    if (progressOpen_) {
        progressOpen_ = false;
        try {
            // An exception must not get past this point: it would skip the steps below and, since
            // the function is noexcept, end the program.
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
