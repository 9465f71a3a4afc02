/*
 * Turns an open framework dialog into one line of text in a Seen list, so that tests can queue
 * LookAtDialog in a modal script and compare afterwards.
 */
#include "tests/ui/presets/preset_window_fixture.h"

#include "ui/controls/edit.h"
#include "ui/controls/static.h"
#include "ui/files/edit_text_dialog.h"
#include "ui/files/message_dialog.h"

namespace presets_test {

void LookAtDialog(NuWindow& window, void* context) {
    auto* seen = static_cast<Seen*>(context);
    NuContentDataRef info;
    if (auto* box = dynamic_cast<NuMessageDialogWindow*>(&window))
        box->GetInfo()->GetContent(info);
    NuString edited;
    bool isEdit = false;
    if (auto* dialog = dynamic_cast<NuEditTextDialog*>(&window)) {
        dialog->GetInfo()->GetContent(info);
        edited = dialog->GetEditor()->GetText();
        isEdit = true;
    }
    std::string text = info.IsNull() ? std::string("<none>") : Std(info->GetText());
    // The bar is added even for an empty edit, giving "Name|".
    if (isEdit)
        text += "|" + Std(edited);
    seen->texts.push_back(text);
}

}  // namespace presets_test
