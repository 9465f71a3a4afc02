#pragma once

#include "core/event.h"
#include "ui/graphs/special_parameter_editor.h"
#include "ui/graphs/envelope_preset.h"

// What the envelope adapters need of an envelope graph: its envelope and the
// lock that guards it (the preset side), the change event its edits raise,
// and the callbacks every host write of a point runs.
class NuSpecialEnvelopeGraph : public NuEnvelopePresetBase {
public:
    using ChangeCallbacks = NuEvent<NuOnNotifyParams, NuHandlerNoAdditionals>;

    // Edits made in the graph; connecting a connected listener again does
    // nothing more.
    virtual void ConnectChanges(NuSpecialParameterEditor::ChangeListener* listener) = 0;
    virtual void DisconnectChanges(NuSpecialParameterEditor::ChangeListener* listener) = 0;

    // Called with empty notify parameters after each host write, inside the
    // writer's locks and on its thread.
    ChangeCallbacks& GetChangeCallbacks() noexcept { return changeCallbacks_; }

private:
    ChangeCallbacks changeCallbacks_;
};
