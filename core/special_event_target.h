#pragma once

#include "core/event_target.h"

// The plug-in object's handlers for its editor's header bar. Each handler is
// a boundary: a NuException is swallowed, any other exception is reported
// and discarded. What a handler does to the plug-in is the plug-in object's
// own operation, which the effect layer supplies by overriding the hooks.
class NuSpecialEventTarget : public NuEventTarget {
public:
    // Click of the "AGC" switch: the processing set-up runs again, so that
    // processing picks up the switch state.
    void OnAGCChange();
    // Change of the upsampling switcher: the factor is applied, then an
    // open editor is refreshed.
    void OnUpsamplingChange();

protected:
    NuSpecialEventTarget() noexcept = default;
    ~NuSpecialEventTarget() override;

    // The plug-in's processing set-up (its InitProcessing).
    virtual void RunProcessingSetUp() = 0;
    // Applies the upsampling setting (UpdateUpsamplingFactor).
    virtual void ApplyUpsamplingFactor() = 0;
    // Repaints the editor when one is open; nothing otherwise.
    virtual void RefreshOpenEditor() = 0;
};
