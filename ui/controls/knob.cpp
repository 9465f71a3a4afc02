#include "ui/controls/knob.h"

#include <algorithm>

#include "core/erw_lock.h"
#include "io/xml_item.h"
#include "ui/input/system_event.h"
#include "ui/values/enum_names.h"
#include "ui/values/value.h"
#include "ui/window/style.h"
#include "ui/window/window_system.h"

namespace {

bool ShiftHeld() { return (NuGetCurrentKeyState() & NuSystemEvent::kShift) != 0; }

}  // namespace

NuRotator::NuRotator(NuControl* parent, const NuString& identifier, NuValue* value, bool ownsValue)
    : NuControlValue(parent, identifier, value, ownsValue) {
    InitKind(kControlTypeRotator);
    SetLayoutRatio(0, 0);
}

void NuRotator::FillRotaryHelp(NuControlValue& control, NuXMLItem& item) {
    NuSyncLocker gui(control.GetGUILockOrNull(), NuERWLock::kRead, kNuWaitForever);
    control.NuControl::GetHelpText(item);
    item.SetAttribute(NuString("control"), NuString("Knob is an alternative to trackers, which simulates physical knobs."));
    item.SetAttribute(NuString("controlname"), NuString("Knob"));
    NuValueDrag::AddHelpLines(item);
    AddHelpLine(item, "<control>Esc or Backspace keys</control> restore the original value when hit during dragging.");
    if (control.IsTextEntryAllowed())
        AddHelpLine(item, "<control>Shift + left mouse button</control> lets you edit the value as text.");
}

void NuRotator::GetHelpText(NuXMLItem& item) { FillRotaryHelp(*this, item); }

bool NuRotator::HasTypeHelp() { return true; }

namespace {

// Where the style puts a rotary control's texts (its inner content
// rectangle); false without a style.
bool StyleTextRect(NuControl& control, NuRect& inner) {
    NuStyle* style = control.GetStyle();
    if (style == nullptr)
        return false;
    NuRect outer;
    style->GetContentRects(&control, outer, inner);
    return true;
}

}  // namespace

void NuRotator::PaintContent(NuDrawer& drawer) {
    NuSyncLocker gui(GetGUILockOrNull(), NuERWLock::kRead, kNuWaitForever);
    PaintValueBar(drawer);
    NuLocker own(&GetOwnLock(), kNuWaitForever);
    NuRect r = GetContentRect();
    // The value text where the style puts it: a look may keep it off the disc.
    if (NuRect inner; StyleTextRect(*this, inner))
        r.top = std::max(r.top, inner.top);
    PaintContentInto(drawer, r);
}

int32_t NuRotator::GetCursor(int32_t x, int32_t y) {
    (void)x;
    (void)y;
    if (IsTextEntryAllowed() && ShiftHeld())
        return kStdCursorLink;
    return HasValueFlag(kRelativeDrag) ? kStdCursorHollow : kStdCursorArrowUD;
}

NuKnob::NuKnob(NuControl* parent, const NuString& identifier, NuValue* value, bool ownsValue)
    : NuControlValue(parent, identifier, value, ownsValue), title_(NuContentDataRef::Create()) {
    title_.MakeUnique().SetAlignment(5);  // "left,top"
    InitKind(kControlTypeKnob);
    SetLayoutRatio(100, 0);
}

NuKnob::~NuKnob() {
    NuLocker own(&GetOwnLock(), kNuWaitForever);
    title_.Release();
}

uint8_t NuKnob::GetStretchDirections() { return kStretchHorizontal; }

bool NuKnob::HasTypeHelp() { return true; }

void NuKnob::GetHelpText(NuXMLItem& item) { NuRotator::FillRotaryHelp(*this, item); }

void NuKnob::SetTitle(const NuContentDataRef& content) {
    NuSyncLocker gui(GetGUILockOrNull(), NuERWLock::kWrite, kNuWaitForever);
    {
        NuLocker own(&GetOwnLock(), kNuWaitForever);
        title_ = content;
        OnContentChanged(&title_);
        title_.MakeUnique().SetTextLayoutFlags(kValueTextFlags);
    }
    Invalidate();
}

NuContentDataRef NuKnob::GetTitle() {
    NuSyncLocker gui(GetGUILockOrNull(), NuERWLock::kRead, kNuWaitForever);
    NuLocker own(&GetOwnLock(), kNuWaitForever);
    return title_;
}

NuContentDataRef NuKnob::ShownTitle() {
    NuContentDataRef shown = title_;
    // A title without a font of its own uses the control's.
    if (!shown.IsNull() && shown->GetFont() == NuContentData::kAllOnes && GetFont() == kStdFontNormal)
        shown.MakeUnique().SetFont(kStdFontBold);
    return shown;
}

void NuKnob::GetMinimalSize(int32_t& width, int32_t& height) {
    // The caption must hold the current value's text before it is measured;
    // the GUI lock goes before the content lock.
    NuSyncLocker gui(GetGUILockOrNull(), NuERWLock::kWrite, kNuWaitForever);
    Actualise();
    NuLocker own(&GetOwnLock(), kNuWaitForever);
    NuControlContent::GetMinimalSize(width, height);
    // The title is measured as the caption is, through the content field,
    // which gets the caption back however the measuring ends.
    struct Restore {
        NuContentDataRef& field;
        NuContentDataRef kept;
        ~Restore() { field = kept; }
    } restore{content_, content_};
    content_ = ShownTitle();
    int32_t titleWidth = 0, titleHeight = 0;
    NuControlContent::GetMinimalSize(titleWidth, titleHeight);
    if (titleWidth > width)
        width = titleWidth;
    if (titleHeight > height)
        height = titleHeight;
    // The texts go where the style puts them, beside the knob graphic: the
    // room it keeps for the graphic comes on top.
    if (NuRect inner; StyleTextRect(*this, inner))
        width += std::max(0, inner.left - GetClientRect().left);
}

void NuKnob::PaintContent(NuDrawer& drawer) {
    NuSyncLocker gui(GetGUILockOrNull(), NuERWLock::kRead, kNuWaitForever);
    NuLocker own(&GetOwnLock(), kNuWaitForever);
    NuRect r = GetContentRect();
    // Narrowed to the style's area beside the knob graphic: never on it.
    if (NuRect inner; StyleTextRect(*this, inner))
        r.left = std::max(r.left, inner.left);
    const int32_t middle = (r.top + r.bottom) / 2;
    // Each text takes its half; a half lower than its text's line grows away
    // from the middle (into the control's border), so that no letter is cut
    // where the half ends.
    const NuContentDataRef title = ShownTitle();
    if (!title.IsNull()) {
        const int32_t top = std::min(r.top, middle + 1 - title->GetNaturalHeight(title, drawer));
        title->Paint(title, drawer, NuRect{r.left, top, r.right, middle});
    }
    NuContentDataRef caption = *GetContentField();
    const int32_t bottom =
        caption.IsNull() ? r.bottom : std::max(r.bottom, middle - 1 + caption->GetNaturalHeight(caption, drawer));
    PaintContentInto(drawer, NuRect{r.left, middle, r.right, bottom});
}

bool NuKnob::IsBesideKnob(int32_t x, int32_t y) {
    const NuRect active = GetClientRect();
    return x > GetEffectiveHeight() && active.left <= x && x <= active.right && active.top <= y &&
           y <= active.bottom;
}

int32_t NuKnob::GetCursor(int32_t x, int32_t y) {
    if (IsTextEntryAllowed() && (ShiftHeld() || IsBesideKnob(x, y)))
        return kStdCursorLink;
    return HasValueFlag(kRelativeDrag) ? kStdCursorHollow : kStdCursorArrowUD;
}
