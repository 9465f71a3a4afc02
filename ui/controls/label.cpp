// The members of every control that need the standard controls: labels
// and shared content records.
#include "core/erw_lock.h"
#include "ui/controls/control_content.h"
#include "ui/controls/static.h"
#include "ui/window/layout.h"
#include "ui/window/window.h"

namespace {

NuERWLock* LockOf(NuControl& control) noexcept {
    NuWindow* window = control.GetWindow();
    return window != nullptr && window->IsWindowControl() ? &window->GetGUILock() : nullptr;
}

}  // namespace

NuStatic* NuControl::AddLabel(NuControl* control, const NuContentDataRef& content) {
    if (control == nullptr)
        return nullptr;
    NuSyncLocker lock(LockOf(*this), NuERWLock::kWrite, kNuWaitForever);
    NuLayout* layout = GetLayoutAt(GetLayoutCount() - 1);
    if (layout == nullptr)
        layout = new NuLayoutGrid(this, 2, 0);
    NuString id = control->GetID();
    id += "Label";
    auto* label = new NuStatic(this, id, content);
    label->SetLayoutRatio(0, 0);
    layout->AddControl(label);
    control->SetLayoutRatio(100, control->GetLayoutRatioY());
    control->SetLinkedControl(label);
    // A control placed already moves behind its label.
    if (NuLayout* placing = control->GetPlacingLayout())
        placing->RemoveChild(control);
    layout->AddControl(control);
    return label;
}

void NuControl::SetSharedContent(const NuContentDataRef& content) {
    NuSyncLocker lock(LockOf(*this), NuERWLock::kWrite, kNuWaitForever);
    if (auto* holder = dynamic_cast<NuControlContent*>(this)) {
        NuLocker own(&holder->GetOwnLock(), kNuWaitForever);
        *holder->GetContentField() = content.IsNull() ? NuContentDataRef::Create() : content;
    }
}
