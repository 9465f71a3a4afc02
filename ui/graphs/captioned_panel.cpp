/*
 * Creates a panel under the given parent with its caption and help texts passed through
 * NuTranslate, and returns it; the id goes in untranslated.
 */
#include "ui/graphs/captioned_panel.h"

#include "core/exception.h"
#include "core/string.h"
#include "ui/controls/panel.h"

NuPanel* NuMakeCaptionedPanel(NuControl* parent, const char* id, const char* caption, const char* help) {
    constexpr int32_t kCaptionBand = 2;
    auto* panel = new NuPanel(parent, NuString(id), true);
    panel->SetControlType(NuPanel::kControlTypePanel);
    panel->SetCaption(NuTranslate(NuString(caption)), kCaptionBand);
    panel->SetHelp(NuTranslate(NuString(help)));
    return panel;
}
