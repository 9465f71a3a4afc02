/*
 * Turns mouse and Enter events into clicks and keeps the on/off state of a push button, a switch
 * or a member of a group. ProcessEvent and HandleWindowDrag record the pressed flags, then call
 * the OnMouse and OnKey hooks, which lead to OnClick; that switches the state, queues the click
 * event and may end a modal window. Grouped buttons share one outside integer and are linked in a
 * ring for repainting. The repeater replaces the hooks to click on press and again on a timer.
 * Nested calls take the GUI lock again, so the code relies on it being re-entrant.
 */
#include "ui/controls/button.h"

#include "core/erw_lock.h"
#include "core/event_processor.h"
#include "core/exception.h"
#include "core/string_format.h"
#include "io/xml_item.h"
#include "ui/controls/caption_panel.h"
#include "ui/draw/drawer.h"
#include "ui/graphics/color_op.h"
#include "ui/input/system_event.h"
#include "ui/values/enum_names.h"
#include "ui/window/style.h"
#include "ui/window/window.h"
#include "ui/window/window_system.h"

namespace {

// Programs with buttons get caption panels in the textured style.
const bool captionPanelsInstalled = (NuInstallCaptionPanels(), true);

constexpr int32_t kEnter = 13;
constexpr int32_t kPressedBit = 0x8;
constexpr int32_t kHotBit = 0x4;
constexpr int32_t kLinkCursor = 4;

struct StandardButton {
    const char* caption;
    int32_t icon;
    int32_t modalValue;
};

// Indexed by the kind given to NuButtonStandard, so the order matters. Close ends a modal window
// with the same result as Cancel; Process has kModalNone and leaves it open.
constexpr StandardButton kStandardButtons[] = {
    {"Ok", kStdIconOk, kModalOk},         {"Cancel", kStdIconCancel, kModalCancel},
    {"Close", kStdIconCancel, kModalCancel}, {"Yes", kStdIconOk, kModalYes},
    {"No", kStdIconCancel, kModalNo},     {"Process", kStdIconProcess, kModalNone},
};

}  // namespace

NuButton::NuButton(NuControl* parent, const NuString& identifier, const NuContentDataRef& content,
                   const NuHandlerNoAdditionals* clickHandler)
    : NuControlContent(parent, identifier, content), switchedContent_(NuContentDataRef::Create()) {
    InitDefaults();
    // The first content went straight to the base constructor, so it is centred by a call here.
    OnContentChanged(GetContentField());
    if (clickHandler != nullptr)
        click.AddHandler(*clickHandler);
}

NuButton::~NuButton() {
    // The ring holds plain pointers, so a button has to unlink itself before it goes.
    LeaveGroup();
    if (buttonFlags_.isDefault)
        RemoveWindowListener(this);
}

// Clears nextInGroup_ without unlinking, so it suits only a button that is in no ring, as in the
// constructor.
void NuButton::InitDefaults() {
    buttonFlags_ = ButtonFlags{};
    // Own storage first: in the other order the false would be written into a bound outside
    // variable.
    switched_.Apply(NuBindable<bool>::Own());
    switched_.Set(false);
    groupValue_ = nullptr;
    switchedValue_ = 0;
    unswitchedValue_ = -1;
    nextInGroup_ = nullptr;
    backgroundColor_ = 1;
    modalValue_ = kModalNone;
    GetFlags().hotTracking = true;
    SetControlType(kControlTypeButton);
}

NuButton* NuButton::NuButtonStandard(NuControl* parent, const NuString& identifier, int32_t kind) {
    auto* button = new NuButton(parent, identifier, NuContentDataRef::Create());
    if (kind < 0 || kind >= static_cast<int32_t>(sizeof(kStandardButtons) / sizeof(kStandardButtons[0])))
        return button;
    const StandardButton& standard = kStandardButtons[kind];
    button->modalValue_ = standard.modalValue;
    button->SetContent(NuContentData::CreateShared(NuTranslate(NuString(standard.caption)),
                                                   static_cast<uint32_t>(standard.icon), 1));
    return button;
}

// --- Groups.

void NuButton::JoinGroup(int32_t* groupValue, int32_t switchedValue, NuButton* member) {
    NuSyncLocker lock(GetGUILockOrNull(), NuERWLock::kWrite, kNuWaitForever);
    // The old ring is left first, then the button is inserted behind member. If B joins A they
    // point at each other; if C then joins A, the ring runs A, C, B and back to A. Without a
    // member the button shares the integer but enters no ring.
    LeaveGroup();
    groupValue_ = groupValue;
    switchedValue_ = switchedValue;
    if (member != nullptr && member != this) {
        nextInGroup_ = member->nextInGroup_ != nullptr ? member->nextInGroup_ : member;
        member->nextInGroup_ = this;
    }
    Invalidate();
}

// Cuts only the link; groupValue_ stays set. The ring is linked one way, so the loop walks round
// to find the predecessor: in A, C, B the leaving C starts at B and stops at A, which then points
// to B.
void NuButton::LeaveGroup() noexcept {
    if (nextInGroup_ == nullptr)
        return;
    NuButton* previous = nextInGroup_;
    while (previous->nextInGroup_ != this && previous->nextInGroup_ != nullptr)
        previous = previous->nextInGroup_;
    // A ring of two leaves the other alone.
    previous->nextInGroup_ = nextInGroup_ == previous ? nullptr : nextInGroup_;
    nextInGroup_ = nullptr;
}

// --- State.

bool NuButton::IsSwitched() {
    NuSyncLocker lock(GetGUILockOrNull(), NuERWLock::kRead, kNuWaitForever);
    // In a group the shared integer is the state, so one write switches one button off and another
    // on.
    if (groupValue_ != nullptr)
        return *groupValue_ == switchedValue_;
    return switched_.Get();
}

bool NuButton::IsDrawnPressed() {
    return IsSwitched() || buttonFlags_.pressedByMouse || buttonFlags_.pressedByKey;
}

void NuButton::SetSwitched(bool value) {
    NuSyncLocker lock(GetGUILockOrNull(), NuERWLock::kWrite, kNuWaitForever);
    if (groupValue_ == nullptr) {
        if (switched_.Set(value))
            Invalidate();
        return;
    }
    if (*groupValue_ == switchedValue_) {
        // A grouped button that is on goes off only if unswitchable is set; the group then holds
        // unswitchedValue_, -1 unless changed.
        if (buttonFlags_.unswitchable) {
            *groupValue_ = unswitchedValue_;
            Invalidate();
        }
        return;
    }
    // Runs before the integer changes, because the old value tells which button was on. With 2 in
    // the group and the button of value 5 clicked, the button of value 2 is repainted, then 5 is
    // stored.
    for (NuButton* other = nextInGroup_; other != nullptr && other != this; other = other->nextInGroup_)
        if (other->switchedValue_ == *groupValue_)
            other->Invalidate();
    *groupValue_ = switchedValue_;
    Invalidate();
}

void NuButton::BindSwitched(const NuBindable<bool>& state) {
    NuSyncLocker lock(GetGUILockOrNull(), NuERWLock::kWrite, kNuWaitForever);
    if (switched_.Apply(state))
        Invalidate();
}

void NuButton::SetUnswitchedValue(int32_t value) {
    NuSyncLocker lock(GetGUILockOrNull(), NuERWLock::kWrite, kNuWaitForever);
    unswitchedValue_ = value;
    Invalidate();
}

void NuButton::SetSwitchedValue(int32_t value) {
    NuSyncLocker lock(GetGUILockOrNull(), NuERWLock::kWrite, kNuWaitForever);
    // Can turn a grouped button on or off without the shared integer changing, hence the repaint.
    switchedValue_ = value;
    Invalidate();
}

void NuButton::SetDefault() {
    NuSyncLocker lock(GetGUILockOrNull(), NuERWLock::kWrite, kNuWaitForever);
    buttonFlags_.isDefault = true;
    SetFont(kStdFontBold);
    Invalidate();
    AddWindowListener();
}

void NuButton::SetSwitchedContent(const NuContentDataRef& content) {
    NuSyncLocker lock(GetGUILockOrNull(), NuERWLock::kWrite, kNuWaitForever);
    switchedContent_ = content;
    buttonFlags_.hasSwitchedContent = true;
    Invalidate();
}

// --- Content.

void NuButton::OnContentChanged(NuContentDataRef* field) {
    // MakeUnique copies a shared record first, so centring it touches
    // nobody else.
    field->MakeUnique().SetAlignment(0);
}

// Returns a reference and takes no lock, so callers hold the GUI lock and ownLock_ until they are
// done with it.
const NuContentDataRef& NuButton::ShownContent() const noexcept {
    return buttonFlags_.hasSwitchedContent && switched_.Get() ? switchedContent_ : content_;
}

void NuButton::GetContent(NuContentDataRef& content) {
    // GUI lock before ownLock_, as in PaintContent; taking them in opposite orders on two threads
    // could deadlock.
    NuSyncLocker gui(GetGUILockOrNull(), NuERWLock::kRead, kNuWaitForever);
    NuLocker own(&ownLock_, kNuWaitForever);
    content = ShownContent();
}

void NuButton::PaintContent(NuDrawer& drawer) {
    NuSyncLocker gui(GetGUILockOrNull(), NuERWLock::kRead, kNuWaitForever);
    NuLocker own(&ownLock_, kNuWaitForever);
    const NuContentDataRef& shown = ShownContent();
    if (!shown.IsNull())
        shown->Paint(shown, drawer, GetContentRect());
}

// --- Input.

bool NuButton::ContainsWindowPoint(int32_t x, int32_t y) {
    // Window coordinates become control coordinates by subtracting the origin. Without a style
    // both edges count as inside: with origin 40 and a right edge of 100, x = 140 still hits and
    // 141 misses.
    const NuPoint origin = GetPositionInRoot();
    NuStyle* style = GetStyle();
    if (style != nullptr)
        return style->HitTestControl(this, x - origin.x, y - origin.y);
    const NuRect own = GetOwnRect();
    return x - origin.x >= own.left && x - origin.x <= own.right && y - origin.y >= own.top &&
           y - origin.y <= own.bottom;
}

bool NuButton::ProcessEvent(const NuSystemEvent& event) {
    switch (event.kind) {
    case NuSystemEvent::LeftDown: {
        NuSyncLocker lock(GetGUILockOrNull(), NuERWLock::kWrite, kNuWaitForever);
        // The flag changes before the hook is called, here and in the cases below, because
        // StartRepeat and StopRepeat decide by the flags.
        buttonFlags_.pressedByMouse = true;
        Invalidate();
        OnMouseDown(event.x, event.y);
        return true;
    }
    case NuSystemEvent::LeftUp: {
        NuSyncLocker lock(GetGUILockOrNull(), NuERWLock::kWrite, kNuWaitForever);
        buttonFlags_.pressedByMouse = false;
        Invalidate();
        OnMouseUp(event.x, event.y);
        return true;
    }
    case NuSystemEvent::KeyDown:
        if (event.key == kEnter) {
            NuSyncLocker lock(GetGUILockOrNull(), NuERWLock::kWrite, kNuWaitForever);
            buttonFlags_.pressedByKey = true;
            Invalidate();
            OnKeyDown(event.x, event.y);
            return true;
        }
        break;
    case NuSystemEvent::KeyUp:
        if (event.key == kEnter) {
            NuSyncLocker lock(GetGUILockOrNull(), NuERWLock::kWrite, kNuWaitForever);
            if (buttonFlags_.pressedByKey) {
                buttonFlags_.pressedByKey = false;
                Invalidate();
            }
            OnKeyActivate(event.x, event.y);
            return true;
        }
        break;
    default:
        break;
    }
    return NuControlContent::ProcessEvent(event);
}

// Gives Enter the same treatment as ProcessEvent, flag first and hook second, and returns 1 for
// it; other events go to the base.
uint32_t NuButton::HandleWindowDrag(const NuSystemEvent& event) {
    if ((event.kind == NuSystemEvent::KeyDown || event.kind == NuSystemEvent::KeyUp) && event.key == kEnter) {
        NuSyncLocker lock(GetGUILockOrNull(), NuERWLock::kWrite, kNuWaitForever);
        const bool down = event.kind == NuSystemEvent::KeyDown;
        buttonFlags_.pressedByKey = down;
        Invalidate();
        if (down)
            OnKeyDown(event.x, event.y);
        else
            OnKeyActivate(event.x, event.y);
        return 1;
    }
    return NuControlContent::HandleWindowDrag(event);
}

void NuButton::OnClick(int32_t x, int32_t y) {
    // Membership in a group is not enough to change state on a click; switchable has to be set
    // too. The change comes before the queued click, so a handler finds the new state.
    if (buttonFlags_.switchable) {
        SetSwitched(!IsSwitched());
        NotifyChange();
    }
    NuOnClickParams params;
    params.sender = this;
    params.x = x;
    params.y = y;
    click.Queue(NuGetEventProcessor(), params);
    if (modalValue_ != kModalNone)
        if (NuWindow* window = GetWindow())
            if (NuWindowSystem* system = NuWindowSystem::GetInstalled())
                system->EndModal(*window, modalValue_);
}

void NuButton::OnMouseDown(int32_t x, int32_t y) {
    (void)x;
    (void)y;
}

void NuButton::OnMouseUp(int32_t x, int32_t y) {
    // Dragging off the button before the release cancels the click; a key activation has no such
    // test.
    if (ContainsWindowPoint(x, y))
        OnClick(x, y);
}

void NuButton::OnKeyDown(int32_t x, int32_t y) {
    (void)x;
    (void)y;
}

void NuButton::OnKeyActivate(int32_t x, int32_t y) { OnClick(x, y); }

int32_t NuButton::GetCursor(int32_t x, int32_t y) {
    if (!GetFlags().linkPointer)
        return NuControl::GetCursor(x, y);
    return kLinkCursor;
}

uint8_t NuButton::GetVisualState() {
    const uint8_t state = NuControlContent::GetVisualState();
    // The base's pressed bit is replaced either way, the other bits stay: 0x4 becomes 0xC while
    // pressed or switched, and 0xC becomes 0x4 otherwise.
    return IsDrawnPressed() ? static_cast<uint8_t>(state | kPressedBit) : static_cast<uint8_t>(state & ~kPressedBit);
}

// --- Painting.

void NuButton::Paint(NuDrawer& drawer) {
    // The overlay below is only for buttons without a background; the others, and those with
    // noOverlay, are painted by the base.
    if (GetControlType() != kControlTypeNoBackground || buttonFlags_.noOverlay) {
        NuControlContent::Paint(drawer);
        return;
    }
    const uint8_t state = GetVisualState();
    NuColor color = drawer.GetStyleColor(backgroundColor_);
    int32_t alpha;
    // Pressed is tested before hot and so wins. An opaque colour, alpha 255, gives 230 pressed, 30
    // hot and 10 faint.
    if ((state & kPressedBit) != 0) {
        color.red = static_cast<uint8_t>(255 - color.red);
        color.green = static_cast<uint8_t>(255 - color.green);
        color.blue = static_cast<uint8_t>(255 - color.blue);
        alpha = (color.alpha + 1) * 230 / 256;
    } else if ((state & kHotBit) != 0) {
        alpha = (color.alpha + 1) * 30 / 256;
    } else if (buttonFlags_.faintBackground) {
        alpha = (color.alpha * 5 + 5) / 128;
    } else {
        return;
    }
    // Scales by the state colour's alpha: 230 stays 230 at 255 and becomes 115 at 128. The result
    // stays below 256, so the cast loses nothing.
    alpha = (alpha + 1) * drawer.GetStateColor().alpha / 256;
    color.alpha = static_cast<uint8_t>(alpha);
    drawer.FillRectangle(GetOwnRect(), color, kNuColorOpAlphablend);
}

// --- Descriptions and state.

void NuButton::LoadFromXml(const NuXMLItem& item) {
    NuControlContent::LoadFromXml(item);
    NuSyncLocker lock(GetGUILockOrNull(), NuERWLock::kWrite, kNuWaitForever);
    // An absent or empty attribute leaves its setting alone. For switchable only the lowest bit
    // counts, so 2 means off, whereas the other flags here take any value but 0 as on.
    const NuString none;
    const NuString switchable = item.GetAttribute(NuString("switchable"), none);
    if (!switchable.IsEmpty())
        buttonFlags_.switchable = (ParseLenientInteger(switchable) & 1) != 0;
    const NuString unswitchable = item.GetAttribute(NuString("unswitchable"), none);
    if (!unswitchable.IsEmpty())
        buttonFlags_.unswitchable = ParseLenientInteger(unswitchable) != 0;
    const NuString switched = item.GetAttribute(NuString("switched"), none);
    if (!switched.IsEmpty())
        SetSwitched(ParseLenientInteger(switched) != 0);
    const NuString switchedValue = item.GetAttribute(NuString("switchedvalue"), none);
    if (!switchedValue.IsEmpty())
        SetSwitchedValue(ParseLenientInteger(switchedValue));
    const NuString unswitchedValue = item.GetAttribute(NuString("unswitchedvalue"), none);
    if (!unswitchedValue.IsEmpty())
        SetUnswitchedValue(ParseLenientInteger(unswitchedValue));
    const NuString modal = item.GetAttribute(NuString("modalvalue"), none);
    if (!modal.IsEmpty())
        modalValue_ = NuModalValueFromText(modal);
    const NuString background = item.GetAttribute(NuString("showbackground"), none);
    if (!background.IsEmpty())
        SetShowBackground(ParseLenientInteger(background) != 0);
}

void NuButton::SetShowBackground(bool on) { SetControlType(on ? kControlTypeButton : kControlTypeNoBackground); }

bool NuButton::SaveState(NuXMLItem& element) {
    const bool base = NuControlContent::SaveState(element);
    if (groupValue_ == nullptr && !buttonFlags_.switchable)
        return base;
    element.SetAttribute(NuString("switched"), NuString(IsSwitched() ? "1" : "0"));
    return true;
}

void NuButton::LoadState(const NuXMLItem& element) {
    NuControlContent::LoadState(element);
    NuSyncLocker lock(GetGUILockOrNull(), NuERWLock::kWrite, kNuWaitForever);
    // A stored 0 does nothing in a group, since the shared integer is left to the member stored as
    // on.
    if (groupValue_ != nullptr) {
        if (ParseLenientInteger(element.GetAttribute(NuString("switched"), NuString("0"))) != 0)
            SetSwitched(true);
    } else if (buttonFlags_.switchable) {
        // The current state is the default, so an element without the attribute changes nothing.
        const NuString current(IsSwitched() ? "1" : "0");
        SetSwitched(ParseLenientInteger(element.GetAttribute(NuString("switched"), current)) != 0);
    }
}

// --- The button with information.

NuButtonWithInfo::NuButtonWithInfo(NuControl* parent, const NuString& identifier, const NuString& title,
                                   const NuString& info, int32_t icon)
    : NuButton(parent, identifier, NuContentDataRef::Create()) {
    NuString cell;
    if (icon != -1)
        cell = NuStringFormat(NuString("<img icon={0} align=center valign=center>"))
                   .AddString(NuStdIconToText(icon))
                   .ToString();
    const NuString text =
        NuStringFormat(NuString("<tr padding=0 cellspaces=0 height=100%><td valign=center width=MaxStdIconSizeX "
                                "padding=3>{0}</td><td valign=center autosize=1><p><b>{1}</b><p>{2}</td></tr>"))
            .AddString(cell)
            .AddString(title)
            .AddString(info)
            .ToString();
    NuContentDataRef content = NuContentDataRef::Create();
    content.MakeUnique().SetSTMLText(text);
    SetContent(content);
    // Follows SetContent because OnContentChanged gives button content alignment 0, which 1
    // replaces here.
    NuSyncLocker gui(GetGUILockOrNull(), NuERWLock::kWrite, kNuWaitForever);
    NuLocker own(&ownLock_, kNuWaitForever);
    content_.MakeUnique().SetAlignment(1);
}

// --- The repeater.

NuRepeaterButton::NuRepeaterButton(NuControl* parent, const NuString& identifier, const NuContentDataRef& content)
    : NuButton(parent, identifier, content) {}

void NuRepeaterButton::StartRepeat(int32_t x, int32_t y) {
    NuSyncLocker lock(GetGUILockOrNull(), NuERWLock::kRead, kNuWaitForever);
    // A second input while the first still holds joins the running repeat.
    if (buttonFlags_.pressedByMouse && buttonFlags_.pressedByKey)
        return;
    // Clicks at once on the press; kInitialDelay then passes before the first repeat, also after
    // an earlier run that had sped up.
    OnClick(x, y);
    interval_ = kInitialDelay;
    SetTimerRunning(true);
    if (NuWindowSystem* system = NuWindowSystem::GetInstalled())
        system->SetTimer(*this, interval_);
}

void NuRepeaterButton::StopRepeat() {
    NuSyncLocker lock(GetGUILockOrNull(), NuERWLock::kRead, kNuWaitForever);
    // The input still held keeps the repeat going.
    if (buttonFlags_.pressedByMouse || buttonFlags_.pressedByKey || !IsTimerRunning())
        return;
    SetTimerRunning(false);
    if (NuWindowSystem* system = NuWindowSystem::GetInstalled())
        system->SetTimer(*this, 0);
}

void NuRepeaterButton::OnTimer() {
    NuSyncLocker lock(GetGUILockOrNull(), NuERWLock::kWrite, kNuWaitForever);
    NuPoint mouse{0, 0};
    if (NuWindow* window = GetWindow())
        mouse = window->GetMousePosition();
    OnClick(mouse.x, mouse.y);
    // Each repeat comes a tenth sooner, fractions dropped: 200, 180, 162, 145. Without the lower
    // bound the interval would shrink to 0, the value that StopRepeat passes to end the timer.
    interval_ = static_cast<int32_t>(interval_ * 0.9);
    if (interval_ < kMinimumInterval)
        interval_ = kMinimumInterval;
    SetTimerRunning(true);
    if (NuWindowSystem* system = NuWindowSystem::GetInstalled())
        system->SetTimer(*this, interval_);
}

// The press already clicks, so the release hooks below only stop the repeat and, unlike
// NuButton's, do not call OnClick.
void NuRepeaterButton::OnMouseDown(int32_t x, int32_t y) { StartRepeat(x, y); }
void NuRepeaterButton::OnKeyDown(int32_t x, int32_t y) { StartRepeat(x, y); }
void NuRepeaterButton::OnMouseUp(int32_t x, int32_t y) {
    (void)x;
    (void)y;
    StopRepeat();
}
void NuRepeaterButton::OnKeyActivate(int32_t x, int32_t y) {
    (void)x;
    (void)y;
    StopRepeat();
}
