// The modal choice of one plug-in parameter that the MIDI settings window
// and the multiparameter editor open.

#include "core/exception.h"
#include "core/string_list.h"
#include "effect/audio_effect_plugin_to_audio_plugin_adapter.h"
#include "effect/effect_dialogs.h"
#include "ui/lists/string_list_box_with_tree.h"

// Returns the index of the chosen parameter, or -1 when the dialog ends with any result but 1, so
// callers must test for -1 before using it as an index.
int32_t NuAudioEffectPluginToAudioPluginAdapter::SelectParameter(NuControl* parent, int32_t preselected) {
    NuStringListBoxWithTreeWindow window(NuString("ParameterSelector"), NuTranslate(NuString("Select parameter")),
                                         NuTranslate(NuString("Global")));
    const int32_t total = GetTotalParameterCount();
    for (int32_t i = 0; i < total; ++i) {
        NuStringList parts;
        // Each " - " starts a new level: "A - B - C" becomes three parts, and the item keeps i as
        // its value.
        GetParameterID(i).SplitNoCase(NuString(" - "), parts);
        window.AddItem(parts, i);
    }
    window.SetValue(preselected);
    if (NuGetEffectDialogs().ShowModal(window, parent) != 1)
        return -1;
    int64_t value = 0;
    if (!window.GetPicker().GetSelectedValue(value))
        return 0;
    return static_cast<int32_t>(value);
}
