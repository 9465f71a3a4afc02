#pragma once

#include "core/callback.h"
#include "core/event.h"
#include "plugin/parameters/parameter_base.h"

// A host parameter over a value record of the layer itself (preset
// triggers, MIDI controller fields, multiparameters): changes go to its own
// listeners, never to the product.
class ParameterBaseCustom : public ParameterMainBase {
public:
    using ChangeEvent = NuEvent<NuOnNotifyParams, NuHandlerNoAdditionals>;
    using ChangeCallback = NuCallback<NuOnNotifyParams, NuHandlerNoAdditionals>;

    ParameterBaseCustom() = default;
    ~ParameterBaseCustom() override = default;

    NuPluginParameterDefinition& Definition() noexcept { return *definition; }

    // Non-silent changes with display listeners go on the editor-update
    // list; the immediate listeners always run, on the calling thread.
    void NotifyChanged(bool silent);

    void UpdateEditor() override;
    bool IsRandomizable() override;

    NuPluginParameterDefinition* definition = nullptr;
    // Handlers run on the user-interface thread.
    ChangeEvent onChange;
    // Handlers run at once.
    ChangeCallback onChangeNow;
};
