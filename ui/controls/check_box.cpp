/*
 * Holds a check box's state in a bindable byte and runs user input through one path. A mouse press
 * or Enter reaches Toggle, which works out the next state and passes it to BindState; that
 * repaints and, for a grouped box, rewrites the state of every box in the group. LoadFromXml also
 * goes through BindState, while LoadState writes the byte directly. The caption is measured and
 * painted beside a strip whose width comes from the style.
 */
#include "ui/controls/check_box.h"

#include "core/erw_lock.h"
#include "core/exception.h"
#include "core/string_format.h"
#include "io/xml_item.h"
#include "ui/input/system_event.h"
#include "ui/values/enum_names.h"
#include "ui/window/std_metric.h"
#include "ui/window/style.h"
#include "ui/window/window.h"

namespace {

constexpr int32_t kEnter = 13;
constexpr int32_t kLinkCursor = 4;

}  // namespace

NuCheckBox::NuCheckBox(NuControl* parent, const NuString& identifier, const NuContentDataRef& content,
                       const NuBindable<int8_t>& state)
    : NuControlContent(parent, identifier, content) {
    state_.Apply(state);
    // A bound byte can hold any number, so it is brought into range before it also becomes the
    // default: 5 turns into 2 and -1 into 0.
    state_.Set(Clamp(state_.Get(), kCheckBoxGrayed));
    defaultState_ = state_.Get();
    GetFlags().hotTracking = true;
    SetControlType(kControlTypeCheckBox);
    if (NuStyle* style = GetStyle()) {
        int32_t width = 0, height = 0;
        style->GetDefaultControlSize(this, width, height);
        SetSize(width, height);
    }
    SetMinClientSize(0, 0);
    Relayout();
}

NuCheckBox::~NuCheckBox() {
    // Takes this pointer out of the group's list and selection; otherwise a later change to a
    // sibling would write to a destroyed box.
    if (group_ != nullptr)
        group_->Remove(this);
}

// Compares in 32 bits and narrows afterwards, so 256 gives the highest state instead of wrapping
// round to 0.
int8_t NuCheckBox::Clamp(int32_t state, int32_t highest) noexcept {
    return static_cast<int8_t>(state < 0 ? 0 : (state > highest ? highest : state));
}

int8_t NuCheckBox::GetState() {
    NuSyncLocker lock(GetGUILockOrNull(), NuERWLock::kRead, kNuWaitForever);
    return state_.Get();
}

void NuCheckBox::SetThreeState(bool on) {
    NuSyncLocker lock(GetGUILockOrNull(), NuERWLock::kWrite, kNuWaitForever);
    threeState_ = on;
    Relayout();
}

void NuCheckBox::Toggle() {
    NuSyncLocker lock(GetGUILockOrNull(), NuERWLock::kWrite, kNuWaitForever);
    const int8_t state = state_.Get();
    // Three states run 0, 1, 2, 0. With two, anything but 0 goes to 0, so a 2 left from an earlier
    // three-state setting switches off.
    const int8_t next = threeState_ ? static_cast<int8_t>((state + 1) % 3) : static_cast<int8_t>(state == 0 ? 1 : 0);
    BindState(NuBindable<int8_t>::Value(next));
    NotifyChange();
}

void NuCheckBox::BindState(const NuBindable<int8_t>& state) {
    NuSyncLocker lock(GetGUILockOrNull(), NuERWLock::kWrite, kNuWaitForever);
    // Apply tells whether anything changed; if not, there is no repaint and the group keeps its
    // selection.
    if (!state_.Apply(state))
        return;
    Invalidate();
    if (group_ == nullptr)
        return;
    // The group overrides the state just applied. Clicking the selected box takes it from 1 to 0
    // above, and this loop puts it back to 1, so a click cannot switch a grouped box off.
    for (NuCheckBox* box : group_->boxes_) {
        const int8_t wanted = box == this ? 1 : 0;
        if (box->state_.Set(wanted))
            box->Invalidate();
    }
    group_->selected_ = this;
}

NuBitmap* NuCheckBox::GetStateImage(int32_t state, uint8_t& alpha) {
    // The state indexes arrays of three entries, so it is checked before either array is read.
    if (state < 0 || state > 2)
        throw NuException(NuTranslate(NuString("Invalid checkbox state to get image to.")), kNuErrorGeneral);
    alpha = alphas_[state];
    return images_[state];
}

void NuCheckBox::SetStateImage(int32_t state, NuBitmap* image, uint8_t alpha) {
    if (state < 0 || state > 2)
        throw NuException(NuTranslate(NuString("Invalid checkbox state to get image to.")), kNuErrorGeneral);
    NuSyncLocker lock(GetGUILockOrNull(), NuERWLock::kWrite, kNuWaitForever);
    images_[state] = image;
    alphas_[state] = alpha;
    Invalidate();
}

int32_t NuCheckBox::GetIconSize() {
    NuStyle* style = GetStyle();
    return style != nullptr ? style->GetMetric(NuStdMetric::CheckBoxIconSize) : 0;
}

void NuCheckBox::GetMinimalSize(int32_t& width, int32_t& height) {
    NuControlContent::GetMinimalSize(width, height);
    // Adds the same strip that GetCaptionRect cuts off, so the caption keeps the full width the
    // base class measured. The height stays as measured, even if the mark is taller.
    width += GetIconSize();
}

NuRect NuCheckBox::GetCaptionRect() {
    NuRect rect = GetContentRect();
    rect.left += GetIconSize();
    return rect;
}

void NuCheckBox::PaintContent(NuDrawer& drawer) {
    // The window's lock comes before the control's own; code that needs both has to keep this
    // order or two threads can block each other.
    NuSyncLocker gui(GetGUILockOrNull(), NuERWLock::kRead, kNuWaitForever);
    NuLocker own(&ownLock_, kNuWaitForever);
    // The mark is the style's: it paints it with the control's look.
    PaintContentInto(drawer, GetCaptionRect());
}

bool NuCheckBox::ProcessEvent(const NuSystemEvent& event) {
    switch (event.kind) {
    case NuSystemEvent::LeftDown: {
        NuSyncLocker lock(GetGUILockOrNull(), NuERWLock::kWrite, kNuWaitForever);
        const NuPoint origin = GetPositionInRoot();
        NuStyle* style = GetStyle();
        const NuRect own = GetOwnRect();
        const int32_t x = event.x - origin.x;
        const int32_t y = event.y - origin.y;
        // The event is in root coordinates, so the origin was subtracted first. The style decides
        // what counts as a hit; without one, the rectangle's right and bottom edges still belong
        // to the box.
        const bool inside = style != nullptr ? style->HitTestControl(this, x, y)
                                             : x >= own.left && x <= own.right && y >= own.top && y <= own.bottom;
        if (inside)
            Toggle();
        // A press outside the hit area changes nothing but still counts as handled, so the base
        // class does not see it.
        return true;
    }
    case NuSystemEvent::KeyDown:
        if (event.key == kEnter) {
            Toggle();
            return true;
        }
        break;
    case NuSystemEvent::KeyUp:
        // The release belongs to a press already handled above, so it is kept from the base class
        // too.
        if (event.key == kEnter)
            return true;
        break;
    default:
        break;
    }
    return NuControlContent::ProcessEvent(event);
}

int32_t NuCheckBox::GetCursor(int32_t x, int32_t y) {
    (void)x;
    (void)y;
    return kLinkCursor;
}

void NuCheckBox::LoadFromXml(const NuXMLItem& item) {
    NuControlContent::LoadFromXml(item);
    NuSyncLocker lock(GetGUILockOrNull(), NuERWLock::kWrite, kNuWaitForever);
    const NuString none;
    // An absent or empty attribute leaves the setting as it was, and the same holds for the two
    // read below.
    const NuString threeState = item.GetAttribute(NuString("threestate"), none);
    if (!threeState.IsEmpty())
        SetThreeState(ParseLenientInteger(threeState) != 0);
    const NuString defaultState = item.GetAttribute(NuString("default"), none);
    if (!defaultState.IsEmpty())
        defaultState_ = ParseLenientInteger(defaultState);
    const NuString check = item.GetAttribute(NuString("check"), none);
    // A description is outside data too: a state the box cannot show is
    // clamped here rather than refused by every later paint.
    if (!check.IsEmpty())
        BindState(NuBindable<int8_t>::Value(Clamp(ParseLenientInteger(check), kCheckBoxGrayed)));
}

bool NuCheckBox::SaveState(NuXMLItem& element) {
    NuControlContent::SaveState(element);
    NuSyncLocker lock(GetGUILockOrNull(), NuERWLock::kRead, kNuWaitForever);
    element.SetAttribute(NuString("check"), NuString::FromInteger(state_.Get()));
    return true;
}

void NuCheckBox::LoadState(const NuXMLItem& element) {
    NuControlContent::LoadState(element);
    NuSyncLocker lock(GetGUILockOrNull(), NuERWLock::kWrite, kNuWaitForever);
    // Without the attribute the current state is the fallback. A stored 7 becomes grayed on a
    // three-state box and on for any other.
    const int32_t read =
        ParseLenientInteger(element.GetAttribute(NuString("check"), NuString::FromInteger(state_.Get())));
    // A state file is outside data: a state the box cannot show is clamped,
    // never kept for the paint to refuse.
    state_.Set(Clamp(read, threeState_ ? kCheckBoxGrayed : kCheckBoxOn));
}

// --- With information.

NuCheckBoxWithInfo::NuCheckBoxWithInfo(NuControl* parent, const NuString& identifier, const NuString& title,
                                       const NuString& info, const NuBindable<int8_t>& state)
    : NuCheckBox(parent, identifier, NuContentDataRef::Create(), state) {
    NuContentDataRef content = NuContentDataRef::Create();
    content.MakeUnique().SetSTMLText(
        NuStringFormat(NuString("<b>{0}</b><p>{1}")).AddString(title).AddString(info).ToString());
    SetContent(content);
}

// --- Groups.

NuCheckBoxGroup::~NuCheckBoxGroup() {
    // The links are cleared directly, since calling Remove here would shrink the list while it is
    // being walked.
    for (NuCheckBox* box : boxes_)
        box->group_ = nullptr;
    boxes_.Free();
}

void NuCheckBoxGroup::Add(NuCheckBox* box) {
    if (box == nullptr || box->group_ == this)
        return;
    // Leaving the old group first keeps a box in one list at a time.
    if (box->group_ != nullptr)
        box->group_->Remove(box);
    NuSyncLocker lock(box->GetGUILockOrNull(), NuERWLock::kWrite, kNuWaitForever);
    boxes_.Append(box);
    box->group_ = this;
    // An existing selection wins: if A is selected and B arrives switched on, B goes to 0 and A
    // stays. A group of boxes that are all off has no selection.
    if (selected_ != nullptr) {
        box->state_.Set(0);
        box->Invalidate();
    } else if (box->state_.Get() != 0) {
        selected_ = box;
    }
}

void NuCheckBoxGroup::Remove(NuCheckBox* box) noexcept {
    // Walks backwards so that removing an entry does not shift one still to be looked at.
    for (int32_t i = boxes_.GetCount() - 1; i >= 0; --i)
        if (boxes_[i] == box)
            boxes_.RemoveAt(i);
    if (selected_ == box)
        selected_ = nullptr;
    if (box->group_ == this)
        box->group_ = nullptr;
}
