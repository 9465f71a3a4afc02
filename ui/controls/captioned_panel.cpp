/*
 * Creates the panel and sets type, caption and help in one call; a null help is tested first, so
 * no string is built from a null pointer.
 */
#include "ui/controls/captioned_panel.h"

#include "core/exception.h"
#include "core/string.h"
#include "ui/controls/panel.h"

NuPanel* NuMakeCaptionedPanel(NuControl* parent, const char* id, const NuString& caption, const char* help,
                              int32_t captionType) {
    auto* panel = new NuPanel(parent, NuString(id), true);
    panel->SetControlType(NuPanel::kControlTypePanel);
    panel->SetCaption(caption, captionType);
    if (help != nullptr)
        panel->SetHelp(NuTranslate(NuString(help)));
    return panel;
}
