#pragma once

#include <cmath>
#include <cstdint>
#include <functional>

#include "core/event_processor.h"
#include "core/exception.h"
#include "core/locale.h"
#include "core/thread.h"
#include "presets/preset_manager.h"
#include "presets/preset_user_interface.h"

class NuControl;

// What the batch run over the plug-in's presets needs of the plug-in: its
// automatic gain compensation (AGC) and the processing set-up.
class NuPresetBatchPlugin {
public:
    virtual ~NuPresetBatchPlugin();
    virtual void SetAGCEnabled(bool enabled) = 0;
    // The length of the AGC's measuring window in seconds.
    virtual void SetAGCWindowLength(double seconds) = 0;
    // Prepares processing again, so the AGC starts measuring afresh.
    virtual void InitProcessing() = 0;
    // The linear gain factor the AGC measured so far.
    virtual double GetAGCGain() = 0;
    // Adds the gain in decibels to the output gain (clamped to its range);
    // false when the plug-in has no output gain.
    virtual bool ApplyAGCGain(double gain) = 0;
    // The message shown when the measurement found no signal.
    virtual NuString GetNoSignalMessage() = 0;
};

// The batch run's timing: how long each preset is measured, the longest
// slice of that wait between two runs of the window messages, and the
// sleep itself (replaceable by tests).
struct NuPresetBatchTiming {
    uint32_t waitMilliseconds = 5000;
    uint32_t sliceMilliseconds = 50;
    std::function<void(uint32_t)> sleep = [](uint32_t milliseconds) { NuThread::Sleep(milliseconds); };
};

namespace NuPresetBatchDetail {
// Waits in slices, running the window messages and queued events between
// them so the progress window's Cancel stays reachable.
void Wait(const NuPresetBatchTiming& timing);
}  // namespace NuPresetBatchDetail

// "Processing presets": applies every preset of the collection in turn,
// lets the AGC measure it, adds the measured correction to the output gain
// and writes the preset back. A NuException ends the run and is shown in the
// "Error" box; the presets written before it keep their new gain.
template <typename T>
void NuRunPresetBatch(NuPresetManagerT<T>& manager, NuPresetBatchPlugin& plugin, NuControl* editorWindow,
                      const NuPresetBatchTiming& timing = NuPresetBatchTiming()) {
    plugin.SetAGCEnabled(true);
    plugin.SetAGCWindowLength(3.0);
    plugin.InitProcessing();
    const int32_t count = manager.CountPresets();
    NuPresetUserInterface& ui = NuGetPresetUserInterface();
    std::unique_ptr<NuPresetProgress> progress =
        ui.CreateProgress(NuTranslate(NuString("Processing presets")), editorWindow, 0.0, count - 1.0, true);
    progress->Show();
    try {
        for (int32_t i = 0; i < count && !progress->IsCancelled(); ++i) {
            // A collection changed on disk meanwhile may no longer hold the
            // position: then nothing is written over another preset.
            if (!manager.LoadPresetAt(editorWindow, i))
                break;
            NuPresetBatchDetail::Wait(timing);
            const double gain = plugin.GetAGCGain();
            // Without a signal the gain says nothing: writing it would turn
            // every preset down to its minimum output gain.
            if (!std::isfinite(gain) || !(gain > 0.0))
                throw NuException(plugin.GetNoSignalMessage(), kNuErrorGeneral);
            plugin.ApplyAGCGain(gain);
            manager.ReplaceCurrentPreset(editorWindow);
            progress->SetProgress(i, 0);
        }
    } catch (const NuException& e) {
        ui.ShowErrorMessage(e.GetMessageText(), editorWindow);
    }
}
