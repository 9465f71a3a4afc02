/*
 * Pauses the batch run in slices that each sleep, then run window messages, then queued events.
 */
#include "presets/preset_batch.h"

NuPresetBatchPlugin::~NuPresetBatchPlugin() = default;

void NuPresetBatchDetail::Wait(const NuPresetBatchTiming& timing) {
    // A slice of 0 would never advance the loop, so it becomes 1.
    const uint32_t slice = timing.sliceMilliseconds > 0 ? timing.sliceMilliseconds : 1;
    NuPresetUserInterface& ui = NuGetPresetUserInterface();
    for (uint32_t waited = 0; waited < timing.waitMilliseconds;) {
        const uint32_t left = timing.waitMilliseconds - waited;
        // The last slice is cut to the rest: 120 ms in slices of 50 sleeps 50, 50 and 20.
        const uint32_t now = left < slice ? left : slice;
        if (timing.sleep)
            timing.sleep(now);
        waited += now;
        ui.ProcessMessages();
        NuGetEventProcessor().ExecuteEvents();
    }
}
