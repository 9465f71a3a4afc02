/*
 * Shows, loads and saves a colour that the button reaches through a pointer, either to its own
 * copy or to an outside one. Loading and SetColor end in NuColorHolder::Apply, whose result
 * decides whether to repaint. The file also builds the OK and Cancel bar for dialogs.
 */
#include "ui/controls/color_button.h"

#include "core/erw_lock.h"
#include "io/xml_item.h"
#include "ui/draw/drawer.h"
#include "ui/graphics/color_op.h"
#include "ui/values/enum_names.h"
#include "ui/window/layout.h"
#include "ui/window/window.h"

// A target switches the pointer, a plain value is written through it, and neither returns to the
// own colour. While bound, a value therefore changes the outside colour and the binding stays; the
// own colour keeps what it held before. Only the address is stored, so a bound colour must outlive
// its use here. Switching the pointer counts as a change even if both colours are equal.
bool NuColorHolder::Apply(const NuColorBinding& binding) noexcept {
    NuColor* const oldTarget = current_;
    const NuColor oldValue = *current_;
    if (binding.target != nullptr && binding.target != &binding.value)
        current_ = binding.target;
    else if (binding.set)
        *current_ = binding.value;
    else
        current_ = &own_;
    return current_ != oldTarget || !NuSameColor(*current_, oldValue);
}

NuColorButton::NuColorButton(NuControl* parent, const NuString& identifier, const NuColorBinding& colour)
    : NuButton(parent, identifier, NuContentDataRef()) {
    colour_.Apply(colour);
}

NuColorButton::~NuColorButton() = default;

void NuColorButton::SetColor(const NuColorBinding& colour) {
    NuSyncLocker lock(GetGUILockOrNull(), NuERWLock::kWrite, kNuWaitForever);
    if (colour_.Apply(colour))
        Invalidate();
}

NuColor NuColorButton::GetColor() {
    NuSyncLocker lock(GetGUILockOrNull(), NuERWLock::kRead, kNuWaitForever);
    return colour_.Get();
}

void NuColorButton::LoadFromXml(const NuXMLItem& item) {
    NuButton::LoadFromXml(item);
    // An empty "color" still counts: it reads as opaque black.
    if (const_cast<NuXMLItem&>(item).HasAttribute(NuString("color")))
        SetColor(NuColorBinding::Value(NuColor::FromHexText(item.GetAttribute(NuString("color"), NuString()))));
}

void NuColorButton::GetMinimalSize(int32_t& width, int32_t& height) {
    width = ScaleX(32);
    height = ScaleY(16);
}

void NuColorButton::PaintContent(NuDrawer& drawer) {
    NuSyncLocker lock(GetGUILockOrNull(), NuERWLock::kRead, kNuWaitForever);
    NuRect rect = GetContentRect();
    rect.left += 4;
    rect.top += 4;
    rect.right -= 4;
    rect.bottom -= 4;
    // The insets can use up a small button. Content from 0 to 7 becomes 4 to 3 and is skipped,
    // while 0 to 8 leaves 4 to 4 and is drawn.
    if (rect.right < rect.left || rect.bottom < rect.top)
        return;
    drawer.FillRectangle(rect, colour_.Get(), kNuColorOpAlphablend);
    drawer.Rectangle(rect, drawer.GetStdColor(1), kNuColorOpAlphablend);
}

bool NuColorButton::SaveState(NuXMLItem& element) {
    NuButton::SaveState(element);
    element.SetAttribute(NuString("color"), GetColor().ToHexString());
    return true;
}

void NuColorButton::LoadState(const NuXMLItem& element) {
    NuControl::LoadState(element);
    // If the attribute is missing, the text of the current colour stands in for it.
    const NuString text = element.GetAttribute(NuString("color"), GetColor().ToHexString());
    SetColor(NuColorBinding::Value(NuColor::FromHexText(text)));
}

void NuAddDialogButtons(NuControl& control, bool noDefault) {
    NuWindow* window = control.GetWindow();
    // A control outside any window has no lock to take, so null is passed.
    NuSyncLocker lock(window != nullptr ? &window->GetGUILock() : nullptr, NuERWLock::kWrite, kNuWaitForever);
    auto* bar = new NuLayoutBottom(&control);
    control.MoveLayoutToFront(bar);
    auto* ok = new NuButton(&control, NuString("buttonok"), NuContentData::CreateFromIcon(kStdIconOk, 0));
    ok->SetModalValue(kModalOk);
    auto* cancel = new NuButton(&control, NuString("buttoncancel"), NuContentData::CreateFromIcon(kStdIconCancel, 0));
    cancel->SetModalValue(kModalCancel);
    if (!noDefault) {
        ok->SetDefault();
        cancel->SetDefault();
    }
    bar->AddControl(ok);
    bar->AddControl(cancel);
}
