/*
 * Passes a parameter's changes on in two ways: at once to onChangeNow, and through the owner's
 * editor-update list and the event queue to onChange.
 */
#include "effect/parameter_base_custom.h"

#include "core/event_processor.h"
#include "ui/window/windows.h"

void ParameterBaseCustom::NotifyChanged(bool silent) {
    if (!silent && owner != nullptr && onChange.GetHandlerCount() > 0)
        owner->NeedUpdateEditor(this);
    onChangeNow.Call(this);
}

void ParameterBaseCustom::UpdateEditor() {
    // Without windows or display listeners nothing is queued.
    if (NuGetWindows() != nullptr && onChange.GetHandlerCount() > 0) {
        NuOnNotifyParams record;
        record.sender = this;
        onChange.Queue(NuGetEventProcessor(), record);
    }
}

bool ParameterBaseCustom::IsRandomizable() {
    return definition != nullptr && (definition->flags & NuPluginParameterDefinition::kFlagRandomizable) != 0;
}
