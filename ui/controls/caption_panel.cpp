/*
 * Builds and runs the row of buttons in a control's caption band for the textured style. The style
 * reaches it through a table of plain functions: an update finds or creates the instance attached
 * to the control and arranges it, a release takes it apart. Arranging reuses buttons made earlier
 * but rebuilds the layouts from nothing. Clicks come back through handlers whose receiver is the
 * control, and act on its window, its collapsed state or a caption button descriptor. A witness
 * object on the panel clears the pointers to it when the panel is destroyed first.
 */
#include <algorithm>
#include <climits>
#include <cstdint>

#include "core/content_data.h"
#include "core/erw_lock.h"
#include "core/event.h"
#include "ui/controls/button.h"
#include "ui/controls/caption_panel.h"
#include "ui/controls/check_box.h"
#include "ui/controls/panel.h"
#include "ui/controls/progress_bar.h"
#include "ui/style/textured_style.h"
#include "ui/values/enum_names.h"
#include "ui/window/caption_button.h"
#include "ui/window/layout.h"
#include "ui/window/window.h"

namespace {

using Instance = NuTexturedStyle::ControlCaptionInstance;

constexpr uint32_t kIconClose = 16;
constexpr uint32_t kIconMaximize = 17;
constexpr uint32_t kIconMinimize = 19;
constexpr uint32_t kIconHelp = 20;
constexpr uint32_t kIconCollapse = 21;
// What a button set apart from its neighbours leaves before it, in style
// units.
constexpr int32_t kCaptionButtonGap = 8;

// Null both for a tag without a slot and for a slot without an object, so callers need one test.
template <int N>
NuObject* GetAny(NuTaggedTable<N>& table, int32_t tag) noexcept {
    NuTaggedSlot* slot = table.Find(tag);
    return slot != nullptr ? slot->object : nullptr;
}

// The cast is unchecked: it relies on this tag holding nothing but what Update stored under it.
Instance* InstanceOf(NuControl& control) noexcept {
    return static_cast<Instance*>(control.GetAttachedData().GetObject(NuTexturedStyle::kCaptionInstanceTag));
}

using Action = void (*)(NuControl& control, NuOnClickParams& params);

// A handler record on the control (so it goes with the control) that
// calls a plain function.
template <Action action>
NuHandlerNoAdditionals Handler(NuControl& control) {
    NuHandlerNoAdditionals record;
    record.target = &control;
    record.receiver = &control;
    // The action is a template argument, so the lambda captures nothing, and the receiver it gets
    // back is the control stored above.
    record.invoker = [](void* receiver, const NuHandlerMethod&, void* params) {
        action(*static_cast<NuControl*>(receiver), *static_cast<NuOnClickParams*>(params));
    };
    return record;
}

void CloseAction(NuControl& control, NuOnClickParams&) {
    if (NuWindow* window = control.GetOwnWindow())
        window->RequestClose();
}
void MaximizeAction(NuControl& control, NuOnClickParams&) {
    if (NuWindow* window = control.GetOwnWindow())
        window->ToggleMaximize();
}
void MinimizeAction(NuControl& control, NuOnClickParams&) {
    if (NuWindow* window = control.GetOwnWindow())
        window->Minimize();
}
void CollapseAction(NuControl& control, NuOnClickParams&) { control.SetCollapsed(!control.IsCollapsed()); }
// Arrange does not limit the help button to window controls as it does close, maximize and
// minimize; the window comes from GetWindow here, not from GetOwnWindow.
void HelpAction(NuControl& control, NuOnClickParams&) {
    if (NuWindow* window = control.GetWindow())
        window->OnHelpCaptionButton();
}
// Help is the one button whose right click differs from its left; the others get the same action
// for both.
void HelpRightAction(NuControl& control, NuOnClickParams&) {
    if (NuWindow* window = control.GetWindow())
        window->OnHelpButtonRightClick();
}
void SpecialAction(NuControl& control, NuOnClickParams& params) {
    NuTexturedStyle::OnSpecialCaptionButton(&control, &params);
}
void DoubleClickAction(NuControl& control, NuOnClickParams& params) {
    NuTexturedStyle::OnCaptionPanelDoubleClick(&control, &params);
}


// The caption-button row: creates the button on first use, or shows it
// with the new content, and appends it to the panel's right layout.
void AddCaptionButton(Instance& instance, NuButton*& field, bool visible, NuTexturedStyle* style,
                      const NuString& identifier, const NuContentDataRef& content,
                      const NuHandlerNoAdditionals& click, const NuHandlerNoAdditionals& rightRelease, bool gap,
                      int64_t userValue) {
    (void)userValue;
    // A button that is not wanted is hidden, not deleted, so its handlers are still in place when
    // it is shown again. It gets no band and is not counted.
    if (!visible) {
        if (field != nullptr)
            field->SetVisible(false);
        return;
    }
    NuPanel* panel = instance.CaptionPanel;
    // Handlers are added only on creation. This function runs on every arrangement, and adding
    // them each time would make one click act several times.
    if (field == nullptr) {
        field = new NuButton(panel, identifier, content);
        field->SetControlType(kControlTypeCaptionButton);
        field->SetTabStop(false);
        field->click.AddHandler(click);
        field->rightClick.AddHandler(rightRelease);
    } else {
        field->SetContentData(content);
        field->SetVisible(true);
    }
    // At least the style's caption-button size, wider for a text.
    int32_t w = 0, h = 0, mw = 0, mh = 0;
    // The height is always the style's. With a style width of 24, content that needs 40 gives 40,
    // and content that needs 12 keeps 24.
    style->GetDefaultControlSize(field, w, h);
    field->GetMinimalSize(mw, mh);
    field->SetSize(mw > w ? mw : w, h);
    // The content is drawn inside the look's borders: room for them too,
    // else an icon with its text loses the text's last letters.
    NuRect outer, inner;
    style->GetContentRects(field, outer, inner);
    // The inner rectangle includes its right edge, hence the + 1. A button 24 wide with inner 4 to
    // 19 has 16 for content and 8 of borders; content needing 20 then widens it to 28, while
    // content needing 12 fits already.
    const int32_t borders = field->GetWidth() - (inner.right - inner.left + 1);
    if (borders > 0 && mw + borders > field->GetWidth())
        field->SetSize(mw + borders, h);
    // Each placed button cuts its own band off the right end of the row,
    // so the row runs leftwards in placement order; a gap widens the band
    // placed before it.
    const int32_t bands = panel->GetLayoutCount();
    if (gap && bands > 0)
        panel->GetLayoutAt(bands - 1)->SetSpace(style->ScaleX(kCaptionButtonGap));
    (new NuLayoutRight(panel))->AddControl(field);
    // Arrange reads this count to decide on gaps. It counts placed buttons, including a
    // descriptor's button that Arrange hides afterwards.
    ++instance.VisibleButtonCount;
}

// Lives on the panel: when the panel goes with its control's children (a
// control that deletes them all), the instance and the descriptors forget
// it, so nothing releases or arranges a panel that is gone.
constexpr int32_t kPanelWitnessTag = NuTaggedTable<16>::MakeTag('C', 'C', 'P', 'W');
class PanelWitness : public NuObject {
public:
    // Both references must outlive the witness; the instance sees to its side by removing the
    // witness in its own destructor.
    PanelWitness(Instance& instance, NuControl& control) noexcept : instance_(instance), control_(control) {}
    ~PanelWitness() override {
        // The null pointer is the signal: Update then builds a new instance, and
        // CaptionButtonsLeft reports no buttons.
        instance_.CaptionPanel = nullptr;
        for (int32_t i = 0; i < control_.GetStateObjectCount(); ++i)
            if (auto* descriptor = dynamic_cast<NuCaptionButton*>(control_.GetStateObject(i))) {
                // The tag holds the pointer to a button that was a child of the panel. Left in
                // place, the next Arrange would reuse a button that is gone.
                descriptor->GetAttachedData().Remove(NuTexturedStyle::kSpecialButtonTag);
                descriptor->SetShownBy(nullptr);
            }
    }

private:
    Instance& instance_;
    NuControl& control_;
};

// Without a look no instance is created, but an existing one is still arranged: Arrange finds no
// look and hides the panel, which keeps its buttons for a later look.
void Update(NuTexturedStyle& style, NuControl& control, bool hasLook) {
    Instance* instance = InstanceOf(control);
    if (instance != nullptr && instance->CaptionPanel == nullptr) {
        // The panel went with the children: a new one.
        control.GetAttachedData().Remove(NuTexturedStyle::kCaptionInstanceTag);
        instance = nullptr;
    }
    if (instance == nullptr) {
        if (!hasLook)
            return;
        instance = new Instance(&control, &style);
        if (!control.GetAttachedData().SetOwnedObject(NuTexturedStyle::kCaptionInstanceTag, instance))
            return;  // a full table: band and text without buttons
    }
    instance->Arrange(&style, &control);
}

// The descriptors let go of their buttons first, then the panel goes, then the instance. The
// instance's destructor does not delete the panel, so removing the instance first would leave the
// panel behind as a child of the control.
void Release(NuTexturedStyle& style, NuControl& control) {
    (void)style;
    Instance* instance = InstanceOf(control);
    if (instance == nullptr)
        return;
    for (int32_t i = control.GetStateObjectCount() - 1; i >= 0; --i)
        if (auto* descriptor = dynamic_cast<NuCaptionButton*>(control.GetStateObject(i))) {
            descriptor->GetAttachedData().Remove(NuTexturedStyle::kSpecialButtonTag);
            descriptor->SetShownBy(nullptr);
        }
    delete instance->CaptionPanel;
    instance->CaptionPanel = nullptr;
    control.GetAttachedData().Remove(NuTexturedStyle::kCaptionInstanceTag);
}

// False means the control is no check box and leaves the outputs untouched. A state outside 0 to 2
// gives a null image and alpha 255.
bool CheckBoxLook(NuControl& control, bool& radio, int32_t& state, NuBitmap*& image, uint8_t& alpha) {
    auto* box = dynamic_cast<NuCheckBox*>(&control);
    if (box == nullptr)
        return false;
    radio = box->GetGroup() != nullptr;
    state = box->GetState();
    alpha = 255;
    image = state >= 0 && state <= 2 ? box->GetStateImage(state, alpha) : nullptr;
    return true;
}

bool ProgressFraction(NuControl& control, double& fraction) {
    auto* bar = dynamic_cast<NuProgressBar*>(&control);
    if (bar == nullptr)
        return false;
    fraction = bar->GetCurrentPosition01();
    return true;
}

// The left edge of the leftmost visible button, in the control's coordinates. INT32_MAX means that
// no button limits the space, so a caller can take the minimum with its own right edge.
int32_t CaptionButtonsLeft(NuControl& control) {
    Instance* instance = InstanceOf(control);
    if (instance == nullptr || instance->CaptionPanel == nullptr || !instance->CaptionPanel->IsVisible())
        return INT32_MAX;
    NuPanel& panel = *instance->CaptionPanel;
    // Button offsets count from the panel, so its own offset is added: a panel at 6 with buttons
    // at 260 and 236 gives 242.
    const int32_t origin = panel.GetOffsetInParent().x;
    int32_t left = INT32_MAX;
    for (int32_t i = 0; i < panel.GetChildCount(); ++i) {
        NuControl* button = panel.GetChild(i);
        if (button->IsVisible())
            left = std::min(left, origin + button->GetOffsetInParent().x);
    }
    return left;
}

}  // namespace

// Must run before the style can show caption buttons. The table is filled completely before it is
// handed over.
void NuInstallCaptionPanels() noexcept {
    NuTexturedStyle::CaptionPanelServices services;
    services.update = Update;
    services.release = Release;
    services.checkBox = CheckBoxLook;
    services.progress = ProgressFraction;
    services.captionButtonsLeft = CaptionButtonsLeft;
    NuFillValueLookServices(services);
    NuTexturedStyle::SetCaptionPanelServices(services);
}

NuTexturedStyle::ControlCaptionInstance::ControlCaptionInstance(NuControl* control, NuStyle* style) {
    (void)style;
    CaptionPanel = new NuPanel(control, NuString("CaptionPanel"), false);
    CaptionPanel->SetControlType(kControlTypeEmpty);
    int32_t w = 0, h = 0;
    // The first size comes from the control's own style, not from the one passed in, and is 0 by 0
    // without a style. Arrange sets the real size.
    NuStyle* windowStyle = control->GetStyle();
    if (windowStyle != nullptr)
        windowStyle->GetDefaultControlSize(CaptionPanel, w, h);
    CaptionPanel->SetSize(w, h);
    CaptionPanel->SetCollapsedSize(0, 0);
    NuControl::Flags& flags = CaptionPanel->GetFlags();
    flags.tabStop = false;
    flags.overlayControl = true;
    flags.enableSaveState = false;
    flags.keptByDestroyChildren = true;
    flags.documented = false;
    CaptionPanel->leftDoubleClick.AddHandler(Handler<DoubleClickAction>(*control));
    // The panel owns the witness, so the witness is destroyed along with it.
    CaptionPanel->GetAttachedData().SetOwnedObject(kPanelWitnessTag, new PanelWitness(*this, *control));
}

NuTexturedStyle::ControlCaptionInstance::~ControlCaptionInstance() {
    // A panel that outlives the instance keeps no witness pointing here.
    if (CaptionPanel != nullptr)
        CaptionPanel->GetAttachedData().Remove(kPanelWitnessTag);
}

// Returns 0 with the panel hidden when the style has no look for this control and caption type,
// else 1. Placement runs from the right: close, maximize, minimize, collapse, help, then the
// descriptors.
int32_t NuTexturedStyle::ControlCaptionInstance::Arrange(NuTexturedStyle* style, NuControl* control) {
    NuCaptionLook* c = style->GetCaptionLook(control->GetControlType(), control->GetCaptionType());
    if (c == nullptr) {
        CaptionPanel->SetVisible(false);
        return 0;
    }
    // The panel fills the band inside the look's borders: a width of 300 with 6 on the left and 4
    // on the right gives a panel 290 wide at x 6.
    const int32_t width = control->GetEffectiveWidth();
    CaptionPanel->SetPosition(c->ContentLeftBorder, c->ContentTopBorder);
    CaptionPanel->SetSize(width - c->ContentRightBorder - c->ContentLeftBorder,
                          c->CaptionImageHeight - c->ContentBottomBorder - c->ContentTopBorder);
    // Count and layouts start over each time, since every button shown below adds a band again;
    // old bands would otherwise pile up.
    VisibleButtonCount = 0;
    CaptionPanel->ClearLayouts();

    // A bit mask, whatever the getter's name says: 1 close, 2 maximize, 4 minimize, 8 help. A
    // value of 9 asks for close and help.
    const int32_t buttons = control->GetShowHelp();
    const bool topLevel = control->IsWindowControl();
    NuWindow* window = control->GetOwnWindow();
    auto icon = [](uint32_t id) { return NuContentData::CreateFromIcon(id, 0); };
    AddCaptionButton(*this, CloseButton, (buttons & 1) != 0 && topLevel, style, NuString("Close"),
                     icon(kIconClose), Handler<CloseAction>(*control), Handler<CloseAction>(*control), false, 0);
    const bool maximize = (buttons & 2) != 0 && topLevel && !control->IsCollapsed() && control->IsResizableX() &&
                          control->IsResizableY();
    AddCaptionButton(*this, MaximizeButton, maximize, style, NuString("Maximize"), icon(kIconMaximize),
                     Handler<MaximizeAction>(*control), Handler<MaximizeAction>(*control), false, 0);
    // The window is the authority on the switched state. A double click on the panel also toggles
    // maximizing, without passing through this button.
    if (MaximizeButton != nullptr && window != nullptr) {
        MaximizeButton->SetSwitchable(true);
        MaximizeButton->SetSwitched(window->IsWindowMaximized());
    }
    AddCaptionButton(*this, MinimizeButton, (buttons & 4) != 0 && topLevel && window->CanMinimize(), style,
                     NuString("Minimize"), icon(kIconMinimize), Handler<MinimizeAction>(*control),
                     Handler<MinimizeAction>(*control), false, 0);
    AddCaptionButton(*this, CollapseButton, control->GetFlags().collapsable, style, NuString("Collapse"),
                     icon(kIconCollapse), Handler<CollapseAction>(*control), Handler<CollapseAction>(*control),
                     false, 0);
    AddCaptionButton(*this, HelpButton, (buttons & 8) != 0 && !control->GetFlags().useParentHelp, style,
                     NuString("Help"), icon(kIconHelp), Handler<HelpAction>(*control),
                     Handler<HelpRightAction>(*control), false, 0);

    // Collected first so that the index counts descriptors only, not other state objects; it also
    // becomes part of the button's identifier.
    NuArray<NuCaptionButton*> descriptors;
    for (int32_t i = 0; i < control->GetStateObjectCount(); ++i)
        if (auto* descriptor = dynamic_cast<NuCaptionButton*>(control->GetStateObject(i)))
            descriptors.Append(descriptor);
    // Backwards because the row grows leftwards: the first descriptor is placed last and ends up
    // leftmost.
    for (int32_t i = descriptors.GetCount() - 1; i >= 0; --i) {
        NuCaptionButton* d = descriptors[i];
        // The tag keeps the descriptor's button between arrangements, so the same button is found
        // and reused.
        auto* tag = static_cast<SpecialCaptionButtonTag*>(d->GetAttachedData().GetObject(kSpecialButtonTag));
        if (tag == nullptr) {
            tag = new SpecialCaptionButtonTag();
            if (!d->GetAttachedData().SetOwnedObject(kSpecialButtonTag, tag))
                continue;
        }
        const uint8_t f = d->GetButtonFlags();
        // The first button placed has no neighbour to its right, so its gap flag is ignored.
        const bool gap = VisibleButtonCount != 0 && (f & NuCaptionButton::kGapBefore) != 0;
        AddCaptionButton(*this, tag->Button, true, style, NuString("Button") + NuString::FromInteger(i),
                         d->GetContent(), Handler<SpecialAction>(*control), Handler<SpecialAction>(*control), gap,
                         d->GetUserValue());
        NuButton* button = tag->Button;
        // The link back to the descriptor, by which OnSpecialCaptionButton finds it from the
        // clicked button. It is borrowed: the button does not own the descriptor.
        button->GetAttachedData().SetBorrowed(kButtonDescriptorTag, d);
        d->SetShownBy(button);
        {
            NuSyncLocker lock(button->GetGUILockOrNull(), NuERWLock::kWrite, kNuWaitForever);
            button->SetHelp(d->GetText());
        }
        // Each dimension is taken separately, and 0 or less keeps the button's own minimum: 80 by
        // 0 changes only the width.
        if (d->GetMinClientWidth() > 0 || d->GetMinClientHeight() > 0)
            button->SetMinClientSize(d->GetMinClientWidth() > 0 ? d->GetMinClientWidth() : button->GetMinClientWidth(),
                                     d->GetMinClientHeight() > 0 ? d->GetMinClientHeight()
                                                                 : button->GetMinClientHeight());
        // Follows AddCaptionButton, which makes a reused button visible whatever the descriptor
        // says.
        button->SetVisible((f & NuCaptionButton::kVisible) != 0);
        const bool enabled = (f & NuCaptionButton::kEnabled) != 0;
        if (enabled != button->IsEnabledFlag())
            button->SetEnabled(enabled);
        button->SetSwitchable((f & NuCaptionButton::kSwitching) != 0);
        // The switch value is read only for switching descriptors, and the button follows it on
        // every arrangement.
        if ((f & NuCaptionButton::kSwitching) != 0) {
            if ((f & NuCaptionButton::kUseSecondContent) != 0)
                button->SetContentData(d->GetSecondContent());
            button->SetSwitched(*d->GetSwitchValue() != 0);
        }
    }
    CaptionPanel->SetVisible(true);
    // Comes last, when all bands, sizes and visibilities are set.
    CaptionPanel->Layout();
    return 1;
}

void NuTexturedStyle::OnSpecialCaptionButton(NuControl* control, NuOnClickParams* params) {
    auto* button = static_cast<NuButton*>(params->sender);
    if (button == nullptr)
        return;
    auto* d = static_cast<NuCaptionButton*>(GetAny(button->GetAttachedData(), kButtonDescriptorTag));
    if (d == nullptr)
        return;
    // The read lock covers only this query and is released before the descriptor's handlers run.
    bool switched;
    {
        NuSyncLocker lock(button->GetGUILockOrNull(), NuERWLock::kRead, kNuWaitForever);
        switched = button->IsSwitched();
    }
    d->activated = 1;
    // Carries the button's state back to the descriptor before the event, so handlers already see
    // the new value. A value that agrees is not written.
    if ((*d->GetSwitchValue() != 0) != switched)
        *d->GetSwitchValue() = switched ? 1 : 0;
    NuOnItemParams<NuCaptionButton*> record;
    // Handlers see the control as sender and the descriptor as item, not the button that was
    // clicked.
    record.sender = control;
    record.item = d;
    d->click.CallWith(record);
}

// Collapsing wins over maximizing: a collapsable control never maximizes from here, even when it
// is a window control with the maximize bit set.
void NuTexturedStyle::OnCaptionPanelDoubleClick(NuControl* control, NuOnClickParams* params) {
    (void)params;
    if (control->GetFlags().collapsable) {
        control->SetCollapsed(!control->IsCollapsed());
        return;
    }
    if (control->IsWindowControl() && (control->GetShowHelp() & 2) != 0)
        if (NuWindow* window = control->GetOwnWindow())
            window->ToggleMaximize();
}
