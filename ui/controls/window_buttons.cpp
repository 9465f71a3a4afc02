/*
 * Builds the standard bottom row of a dialog, either OK with an optional Cancel or a lone Close,
 * and hands the created layout and buttons back through a small holder struct.
 */
#include "ui/controls/button.h"
#include "ui/window/layout.h"
#include "ui/window/window.h"

void NuWindow::AddOKCancelButtons(NuOKCancelButtons& holder, bool withCancel) {
    holder.layout = new NuLayoutBottom(this);
    holder.ok = NuButton::NuButtonStandard(this, NuString("okbutton"), 0);
    holder.ok->SetMinClientSize(holder.ok->GetMinClientWidth(), 20);
    holder.ok->SetDefault();
    holder.layout->AddControl(holder.ok);
    // Cleared first, so a holder that is filled twice keeps no old Cancel pointer when withCancel
    // is false.
    holder.cancel = nullptr;
    if (withCancel) {
        holder.cancel = NuButton::NuButtonStandard(this, NuString("cancelbutton"), 1);
        holder.layout->AddControl(holder.cancel);
    }
}

NuCloseButton NuCreateCloseButton(NuWindow& window) {
    NuCloseButton made;
    made.layout = new NuLayoutBottom(&window);
    made.button = NuButton::NuButtonStandard(&window, NuString("closebutton"), 2);
    made.button->SetDefault();
    made.layout->AddControl(made.button);
    return made;
}
