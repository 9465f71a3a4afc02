#include "ui/controls/panel.h"

#include "ui/window/style.h"

NuPanel::NuPanel(NuControl* parent, const NuString& identifier, bool framed) : NuControl(parent, identifier) {
    SetTabStop(false);
    GetFlags().noRepaintOnPress = true;
    SetControlType(framed ? kControlTypePanel : kControlTypeEmpty);
    if (NuStyle* style = GetStyle()) {
        int32_t width = GetWidth(), height = GetHeight();
        style->GetDefaultControlSize(this, width, height);
        SetSize(width, height);
    }
    SetMinClientSize(0, 0);
}

void NuPanel::OnCollapsedChange() {
    NuControl::OnCollapsedChange();
    if (collapseLink_ != nullptr && collapseLink_->IsCollapsed() != IsCollapsed())
        collapseLink_->SetCollapsed(IsCollapsed());
}
