#include "ui/window/control.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "core/erw_lock.h"
#include "core/event_processor.h"
#include "core/exception.h"
#include "core/lock.h"
#include "io/xml_item.h"
#include "ui/draw/drawer.h"
#include "ui/graphics/color_op.h"
#include "ui/input/system_event.h"
#include "ui/window/caption_button.h"
#include "ui/window/help_page.h"
#include "ui/window/layout.h"
#include "ui/window/native_window.h"
#include "ui/window/renderer.h"
#include "ui/window/style.h"
#include "ui/window/window.h"
#include "ui/window/window_descriptor.h"
#include "ui/window/window_system.h"
#include "ui/window/windows.h"

namespace {

// Controls made without an id are numbered across the process.
int32_t gNextControlNumber = 0;

// The style that answers when neither the window nor the window system has
// one: no frames, scale 1.
NuStyle& NeutralStyle() {
    static NuStyle style;
    return style;
}

NuStyle& StyleOf(NuControl& control) {
    NuStyle* style = control.GetStyle();
    return style != nullptr ? *style : NeutralStyle();
}

NuWindowSystem* InstalledSystem() noexcept { return NuWindowSystem::GetInstalled(); }

bool IsMouseKind(int32_t kind) noexcept { return kind < NuSystemEvent::KeyDown; }

}  // namespace

NuControl::NuControl(NuControl* parent, const NuString& identifier) : parent_(parent) {
    if (!identifier.IsEmpty())
        identifier_ = identifier;
    else
        identifier_ = NuString::FromInteger(gNextControlNumber++);
    helpMarks_ = 15;
    window_ = parent_ != nullptr ? parent_->window_ : this;
    if (parent_ != nullptr)
        parent_->children_.Append(this);
}

NuControl::~NuControl() {
    NuWindow* window = GetWindow();
    NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
    ReleaseLayoutData();
    if (flags_.timerRunning) {
        flags_.timerRunning = false;
        if (window != nullptr)
            window->StopTimer(*this);
    }
    for (NuObject* object : stateObjects_)
        delete object;
    stateObjects_.Free();
    while (children_.GetCount() > 0)
        delete children_[0];
    children_.Free();
    if (parent_ != nullptr) {
        if (window != nullptr)
            window->ForgetControl(this);
        if (parent_->clientControl_ == this)
            parent_->clientControl_ = nullptr;
        // No link of the parent may outlive the control.
        if (parent_->captureChild_ == this)
            parent_->captureChild_ = nullptr;
        if (parent_->mouseOverChild_ == this)
            parent_->mouseOverChild_ = nullptr;
        if (parent_->focusLink_ == this)
            parent_->focusLink_ = nullptr;
        UnlinkFromTabOrder();
        NuArray<NuControl*>& siblings = parent_->children_;
        for (int32_t i = 0; i < siblings.GetCount(); ++i) {
            if (siblings[i] == this) {
                siblings.RemoveAt(i);
                break;
            }
        }
        parent_ = nullptr;
    }
    windowListeners_.Free();
    timers_.Free();
    wholeRepaints_.Free();
    attachedData_.Clear();
}

// --- Tree and window.

NuControl& NuControl::GetRoot() noexcept {
    NuControl* control = this;
    while (control->parent_ != nullptr)
        control = control->parent_;
    return *control;
}

NuWindow* NuControl::GetWindow() noexcept {
    NuControl* root = window_;
    // Only NuWindow objects ever get a GUI lock (NuWindow::Create).
    return root != nullptr && root->guiLock_ != nullptr ? static_cast<NuWindow*>(root) : nullptr;
}

NuWindow* NuControl::GetOwnWindow() noexcept { return window_ == this ? GetWindow() : nullptr; }

NuERWLock* NuControl::GetLock() noexcept { return window_ != nullptr ? window_->guiLock_ : nullptr; }

NuControl::NativeRecord* NuControl::GetNativeRecord() const noexcept {
    return static_cast<NativeRecord*>(attachedData_.GetObject(kNativeWindowTag));
}

NuControl::NativeRecord& NuControl::EnsureNativeRecord() {
    if (NativeRecord* record = GetNativeRecord())
        return *record;
    auto* record = new NativeRecord();
    if (!attachedData_.SetOwnedObject(kNativeWindowTag, record))
        throw NuException(NuTranslate(NuString("Index out of range.")), kNuErrorGeneral);
    return *record;
}

NuStyle* NuControl::GetStyle() noexcept {
    if (window_ != nullptr && window_->style_ != nullptr)
        return window_->style_;
    NuWindows* windows = NuGetWindows();
    return windows != nullptr ? windows->GetDefaultStyle() : nullptr;
}

NuControl* NuControl::GetFocus() noexcept { return window_ != nullptr ? window_->focusedControl_ : nullptr; }

uint32_t NuControl::GetWindowFlags() const noexcept {
    return (flags_.moveToScreenCenter ? kMoveToScreenCenter : 0u) | (flags_.autoSaveState ? kAutoSaveState : 0u) |
           (flags_.closeOnEscape ? kCloseOnEscape : 0u);
}

void NuControl::SetWindowFlag(uint32_t flag, bool on) noexcept {
    if ((flag & kMoveToScreenCenter) != 0)
        flags_.moveToScreenCenter = on;
    if ((flag & kAutoSaveState) != 0)
        flags_.autoSaveState = on;
    if ((flag & kCloseOnEscape) != 0)
        flags_.closeOnEscape = on;
}

// --- Geometry.

NuPoint NuControl::GetPositionInRoot() const noexcept {
    NuPoint point;
    for (const NuControl* control = this; control->parent_ != nullptr; control = control->parent_) {
        point.x += control->x_;
        point.y += control->y_;
    }
    return point;
}

NuRect NuControl::GetRectInParent() const noexcept {
    return NuRect{x_, y_, x_ + GetEffectiveWidth() - 1, y_ + GetEffectiveHeight() - 1};
}

void NuControl::UpdateWindowOffset() noexcept {
    if (parent_ == nullptr) {
        windowOffset_ = NuPoint{};
        return;
    }
    windowOffset_ = NuPoint{parent_->windowOffset_.x + x_, parent_->windowOffset_.y + y_};
}

void NuControl::ReleaseLayoutData() noexcept {
    if (placingLayout_ != nullptr) {
        NuLayout* layout = placingLayout_;
        try {
            layout->RemoveControl(this);
        } catch (const NuException&) {
            // Not in the layout's list after all: just forget it.
        }
        placingLayout_ = nullptr;
        flags_.layoutPlaced = false;
    }
    ClearLayouts();
    layoutItems_.Free();
}

void NuControl::ClearLayouts() noexcept {
    // Each layout's destructor takes its children out of its list; a layout
    // never deletes another one of the list.
    while (layoutItems_.GetCount() > 0) {
        NuLayout* layout = layoutItems_[layoutItems_.GetCount() - 1];
        layoutItems_.RemoveAt(layoutItems_.GetCount() - 1);
        delete layout;
    }
}

void NuControl::SetShowHelp(int32_t value) {
    if (helpMarks_ == value)
        return;
    helpMarks_ = value;
    Relayout();
}

void NuControl::SetControlType(int32_t type) {
    NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
    controlType_ = type;
    Invalidate();
}

namespace {

// True when the window's focused control is the control or lies inside it.
bool HoldsFocus(NuControl& control) noexcept {
    for (const NuControl* c = control.GetFocus(); c != nullptr; c = c->GetParent())
        if (c == &control)
            return true;
    return false;
}

}  // namespace

void NuControl::SetEnabled(bool on) {
    NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
    if (flags_.enabled == on)
        return;
    flags_.enabled = on;
    Invalidate();
    if (linkedControl_ != nullptr)
        linkedControl_->SetEnabled(on);
    if (!on && HoldsFocus(*this))
        NuWindow::FocusNext(*GetFocus());
}

void NuSetControlsEnabled(const NuArray<NuControl*>& controls, bool enabled) {
    for (NuControl* control : controls) {
        NuSyncLocker lock(control->GetWindow() != nullptr ? &control->GetWindow()->GetGUILock() : nullptr,
                          NuERWLock::kWrite, kNuWaitForever);
        if (control->IsEnabledFlag() == enabled)
            continue;
        control->GetFlags().enabled = enabled;
        control->Invalidate();
        if (control->GetLinkedControl() != nullptr)
            control->GetLinkedControl()->SetEnabled(enabled);
        if (enabled || !HoldsFocus(*control))
            continue;
        for (NuControl* c = control->GetNextInTabOrder(); c != nullptr && c != control; c = c->GetNextInTabOrder()) {
            if (c->CanTakeFocus()) {
                NuWindow::SetFocus(*c);
                break;
            }
        }
    }
}

void NuActualiseControls(const NuArray<NuControl*>& controls) {
    for (NuControl* control : controls)
        control->Actualise();
}

int32_t NuControl::ScaleX(int32_t length) { return StyleOf(*this).ScaleX(length); }

int32_t NuControl::ScaleY(int32_t length) { return StyleOf(*this).ScaleY(length); }

void NuControl::SetFont(int32_t fontIndex) {
    NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
    fontIndex_ = fontIndex;
    Invalidate();
}

NuString NuControl::GetCaption() {
    NuSyncLocker lock(GetLock(), NuERWLock::kRead, kNuWaitForever);
    return caption_;
}

void NuControl::SetCaption(const NuString& caption) { SetCaption(caption, captionType_); }

void NuControl::SetCaption(const NuString& caption, int32_t captionType) {
    NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
    if (captionType == captionType_ && caption == caption_)
        return;
    caption_ = caption;
    captionType_ = captionType;
    NuWindow* window = GetOwnWindow();
    NuWindowSystem* system = InstalledSystem();
    if (window != nullptr && system != nullptr && window->HasNativeWindow())
        system->SetTitle(*window);
    Relayout();
}

void NuControl::SetCaptionType(int32_t type) {
    NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
    captionType_ = type;
    Relayout();
}

void NuControl::SetHelp(const NuString& help) {
    NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
    help_ = help;
}

NuString NuControl::GetIDPath(int32_t maximumLength) const {
    NuString path;
    for (const NuControl* control = this; control != nullptr; control = control->parent_) {
        NuString id = control->identifier_;
        if (id.IsEmpty())
            continue;
        if (maximumLength >= 0 && id.GetLength() > maximumLength)
            id = id.SubString(0, maximumLength);
        path = path.IsEmpty() ? id : NuString::Concat(NuString::Concat(id, NuString("_")), path);
    }
    return path;
}

bool NuControl::IsFocused() {
    NuSyncLocker lock(GetLock(), NuERWLock::kRead, kNuWaitForever);
    return GetFocus() == this;
}

NuControl* NuControl::FindPreviousFocusable() {
    NuSyncLocker lock(GetLock(), NuERWLock::kRead, kNuWaitForever);
    NuControl* control = previousInTabOrder_;
    while (control != nullptr && control != this && !control->CanTakeFocus())
        control = control->previousInTabOrder_;
    return control;
}

void NuControl::SetClientControl(NuControl* child) noexcept {
    if (child == clientControl_)
        return;
    if (clientControl_ != nullptr)
        clientControl_->flags_.layoutPlaced = true;
    clientControl_ = child;
    if (child != nullptr)
        child->flags_.layoutPlaced = true;
}

bool NuControl::IsShown() const noexcept {
    for (const NuControl* control = this; control != nullptr; control = control->parent_)
        if (!control->flags_.visible)
            return false;
    return GetEffectiveWidth() > 0 && GetEffectiveHeight() > 0;
}

bool NuControl::IsEnabled() const noexcept {
    if (!flags_.enabled)
        return false;
    const NuControl* child = this;
    for (const NuControl* parent = parent_; parent != nullptr; child = parent, parent = parent->parent_) {
        if (!child->flags_.independentEnable && !parent->flags_.childrenEnabled)
            return false;
        if (!parent->flags_.enabled)
            return false;
    }
    return true;
}

bool NuControl::CanTakeFocus() {
    NuSyncLocker lock(GetLock(), NuERWLock::kRead, kNuWaitForever);
    if (!flags_.tabStop || !IsEnabled() || !flags_.focusable)
        return false;
    if (IsShown())
        return true;
    // Focus may be placed before the window is on screen.
    NuWindow* window = GetWindow();
    NuWindowSystem* system = InstalledSystem();
    if (window == nullptr)
        return true;
    if (system != nullptr)
        return !system->IsWindowVisible(*window);
    return !window->HasNativeWindow();
}

bool NuControl::IsCaptureHolder() const noexcept {
    return parent_ != nullptr && parent_->captureChild_ == this && captureChild_ == nullptr;
}

void NuControl::BuildTabOrder() {
    NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
    nextInTabOrder_ = this;
    previousInTabOrder_ = this;
    NuControl* previous = this;
    for (int32_t i = 0; i < children_.GetCount(); ++i)
        previous = LinkTabOrderFrom(children_[i], previous);
    previous->nextInTabOrder_ = this;
    previousInTabOrder_ = previous;
}

NuControl* NuControl::LinkTabOrderFrom(NuControl* control, NuControl* previous) noexcept {
    previous->nextInTabOrder_ = control;
    control->previousInTabOrder_ = previous;
    previous = control;
    for (int32_t i = 0; i < control->children_.GetCount(); ++i)
        previous = LinkTabOrderFrom(control->children_[i], previous);
    return previous;
}

void NuControl::UnlinkFromTabOrder() noexcept {
    // The ring is unlinked through the back link: walking forward can
    // meet a broken ring (a parent's links dropped) before reaching the
    // predecessor, and would leave it pointing here.
    if (previousInTabOrder_ != nullptr && previousInTabOrder_->nextInTabOrder_ == this) {
        previousInTabOrder_->nextInTabOrder_ = nextInTabOrder_;
    } else {
        for (NuControl* c = nextInTabOrder_; c != nullptr && c != this; c = c->nextInTabOrder_) {
            if (c->nextInTabOrder_ == this) {
                c->nextInTabOrder_ = nextInTabOrder_;
                break;
            }
        }
    }
    if (nextInTabOrder_ != nullptr && nextInTabOrder_->previousInTabOrder_ == this)
        nextInTabOrder_->previousInTabOrder_ = previousInTabOrder_;
}

bool NuControl::DestroyChildren(int32_t first) {
    NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
    if (first < 0)
        first = 0;
    if (clientControl_ != nullptr) {
        clientControl_->flags_.layoutPlaced = true;
        clientControl_ = nullptr;
    }
    ClearLayouts();
    // Out of the ring first: neighbours left pointing here would outlive it.
    UnlinkFromTabOrder();
    nextInTabOrder_ = nullptr;
    previousInTabOrder_ = nullptr;
    NuControl* focus = GetFocus();
    bool focusDestroyed = false;
    int32_t index = first;
    while (index < children_.GetCount()) {
        NuControl* child = children_[index];
        if (first != 0 && child->flags_.keptByDestroyChildren) {
            ++index;
            continue;
        }
        // Once the focus is destroyed its pointer is dangling: stop asking.
        for (const NuControl* c = focus; c != nullptr; c = c->parent_)
            if (c == child) {
                focusDestroyed = true;
                focus = nullptr;
                break;
            }
        if (captureChild_ == child)
            ReleaseMouseGrab();
        delete child;
    }
    if (focusDestroyed && window_ != nullptr)
        window_->focusedControl_ = nullptr;
    mouseOverChild_ = nullptr;
    captureChild_ = nullptr;
    focusLink_ = nullptr;
    return focusDestroyed;
}

// --- Size, repaint and layout.

void NuControl::Resize(int32_t width, int32_t height) {
    NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
    NuWindow* window = GetOwnWindow();
    const NuSize old{GetWidth(), GetHeight()};
    if (old.width == width && old.height == height)
        return;
    width_ = width;
    height_ = height;
    if (window != nullptr) {
        flags_.windowSizeSet = true;
        window->LayoutWindow();
        if (window->GetParentHandle() != nullptr)
            OnEmbeddedResize(old, NuSize{GetWidth(), GetHeight()});
        return;
    }
    // A placed control moves its siblings: the parent lays them out again.
    if (flags_.layoutPlaced && parent_ != nullptr && window_ != nullptr && window_->flags_.windowShown) {
        parent_->RelayoutChildren();
        parent_->Invalidate();
        return;
    }
    Relayout();
}

void NuControl::Invalidate() {
    NuSyncLocker lock(GetLock(), NuERWLock::kRead, kNuWaitForever);
    NuWindow* window = GetWindow();
    if (window == nullptr || !window->flags_.windowShown || window->flags_.paintingSuspended || !IsShown())
        return;
    if (!IsRectPaintable(visibleRect_))
        return;
    const NuRect& v = visibleRect_;
    ++invalidateCount_;
    window->InvalidateWindowRect(NuRect{v.left + windowOffset_.x, v.top + windowOffset_.y,
                                        v.right + windowOffset_.x + 1, v.bottom + windowOffset_.y + 1});
}

void NuControl::InvalidateRect(const NuRect& rect) {
    // The callers hold the GUI lock.
    NuWindow* window = GetWindow();
    if (window == nullptr || !window->flags_.windowShown || window->flags_.paintingSuspended || !IsShown())
        return;
    const NuRect clipped{std::max(rect.left, visibleRect_.left), std::max(rect.top, visibleRect_.top),
                         std::min(rect.right, visibleRect_.right), std::min(rect.bottom, visibleRect_.bottom)};
    if (!IsRectPaintable(clipped))
        return;
    ++invalidateCount_;
    window->InvalidateWindowRect(NuRect{clipped.left + windowOffset_.x, clipped.top + windowOffset_.y,
                                        clipped.right + windowOffset_.x + 1, clipped.bottom + windowOffset_.y + 1});
}

bool NuControl::IsRectPaintable(const NuRect& rect) {
    if (rect.right < rect.left || rect.bottom < rect.top)
        return false;
    NuWindow* window = GetWindow();
    if (window != nullptr && window->flags_.paintingSuspended)
        return false;
    // The invalidator thread's requests merge on the user-interface thread
    // too: the global lock keeps the two from merging at once.
    NuGlobalLocker global;
    NuRenderer* renderer = StyleOf(*this).GetRenderer(this);
    return renderer != nullptr ? renderer->InvalidateRect(*this, rect) : AddDirtyRect(rect);
}

void NuControl::InvalidateNative() {
    NuSyncLocker lock(GetLock(), NuERWLock::kRead, kNuWaitForever);
    NuWindow* window = GetWindow();
    if (window == nullptr || !window->flags_.windowShown)
        return;
    if (NuWindowSystem* system = InstalledSystem())
        system->Update(*window);
}

void NuControl::Repaint() {
    NuSyncLocker lock(GetLock(), NuERWLock::kRead, kNuWaitForever);
    NuWindow* window = GetWindow();
    if (window == nullptr || !window->flags_.windowShown)
        return;
    Invalidate();
    InvalidateNative();
}

NuFont* NuControl::GetStyleFont() { return StyleOf(*this).GetStdFont(fontIndex_, this, GetVisualState()); }

void NuControl::Relayout() {
    NuWindow* window = GetWindow();
    if (window == nullptr || !window->HasNativeWindow())
        return;
    if (window_ == this) {
        window->LayoutWindow();
        return;
    }
    if (!flags_.visible)
        return;
    Invalidate();
    RelayoutChildren();
}

void NuControl::ArrangeTree() {
    for (int32_t i = 0; i < children_.GetCount(); ++i)
        children_[i]->ArrangeTree();
    if (flags_.adaptSize)
        AdaptSize();
}

void NuControl::RelayoutChildren() {
    flags_.layoutDone = true;
    Layout();
    for (int32_t i = 0; i < children_.GetCount(); ++i) {
        NuControl* child = children_[i];
        if (child->flags_.visible)
            child->RelayoutChildren();
    }
}

NuRect NuControl::GetLayoutArea() {
    NuStyle& style = StyleOf(*this);
    const int32_t width = style.RemoveFrameSize(this, false, GetEffectiveWidth());
    const int32_t height = style.RemoveFrameSize(this, true, GetEffectiveHeight());
    NuRect area{0, 0, width - 1, height - 1};
    if (captionType_ == 0)
        return area;
    // Below the caption band, and as high as the size passes reserved: what
    // the style adds around an empty client is the band and the frames.
    int32_t decorationWidth = 0;
    int32_t decorationHeight = 0;
    style.ClientToWindowSize(this, 0, 0, decorationWidth, decorationHeight, false);
    style.ExcludeCaption(this, area);
    area.bottom = area.top + GetEffectiveHeight() - decorationHeight - 1;
    return area;
}

void NuControl::ArrangeLayouts() {
    // A collapsed child keeps the style's collapsed size (its caption band),
    // not the height it had when it was open.
    for (NuControl* child : children_)
        if (child->flags_.collapsed) {
            int32_t width = 0;
            int32_t height = 0;
            StyleOf(*child).GetCollapsedSize(child, width, height);
            child->SetCollapsedSize(width, height);
        }
    const NuRect whole = GetLayoutArea();
    NuRect area = whole;
    for (int32_t i = 0; i < layoutItems_.GetCount(); ++i)
        area = layoutItems_[i]->Arrange(this, area);
    layoutInsets_ = area.right < area.left || area.bottom < area.top
                        ? NuRect{0, 0, 0, 0}
                        : NuRect{area.left - whole.left, area.top - whole.top, whole.right - area.right,
                                 whole.bottom - area.bottom};
    // Placed visible or not, so showing it needs no new layout of its own.
    if (clientControl_ == nullptr)
        return;
    NuLayout::PlaceInCell(*clientControl_, area);
    clientControl_->UpdateWindowOffset();
}

void NuControl::UpdateHelpMark() {
    if (!help_.IsEmpty() || HasTypeHelp())
        return;
    if (!flags_.selfContainedHelp) {
        for (NuObject* object : stateObjects_)
            if (auto* button = dynamic_cast<NuCaptionButton*>(object); button != nullptr && !button->GetID().IsEmpty())
                return;
        for (const NuControl* child : children_)
            if (child->flags_.visible && (child->flags_.selfContainedHelp || !child->help_.IsEmpty()))
                return;
    }
    helpMarks_ &= ~kShowHelp;
}

void NuControl::Layout() {
    // Painting and invalidation read the offset, also of controls that no
    // layout places.
    UpdateWindowOffset();
    if (captionType_ != 0 && (helpMarks_ & kShowHelp) != 0 && !flags_.useParentHelp)
        UpdateHelpMark();
    NuStyle& style = StyleOf(*this);
    style.UpdateInvertedContent(this);
    if (NuRenderer* renderer = style.GetRenderer(this))
        renderer->PrepareControl(*this);
    flags_.styleDataAttached = true;
    flags_.laidOut = true;
    ArrangeLayouts();
    if (parent_ == nullptr) {
        visibleRect_ = NuRect{0, 0, GetEffectiveWidth() - 1, GetEffectiveHeight() - 1};
        return;
    }
    NuRect rect = GetRectInParent();
    auto intersect = [&rect](const NuRect& other) {
        rect.left = std::max(rect.left, other.left);
        rect.top = std::max(rect.top, other.top);
        rect.right = std::min(rect.right, other.right);
        rect.bottom = std::min(rect.bottom, other.bottom);
    };
    if (!flags_.overlayControl)
        intersect(NuRect{0, 0, parent_->GetEffectiveWidth() - 1, parent_->GetEffectiveHeight() - 1});
    const NuRect& unplaced = parent_->unplacedChildArea_;
    if (!flags_.overlayControl && !flags_.layoutPlaced && unplaced.right >= unplaced.left &&
        unplaced.bottom >= unplaced.top)
        intersect(unplaced);
    intersect(parent_->visibleRect_);
    const NuRect inParent = GetRectInParent();
    visibleRect_ = NuRect{rect.left - inParent.left, rect.top - inParent.top, rect.right - inParent.left,
                          rect.bottom - inParent.top};
}

void NuControl::ComputeSizes(SizePolicy policy) {
    const bool minimal = policy == SizePolicy::Minimal;
    NuStyle& style = StyleOf(*this);
    NuLayout::Accumulators sums;
    for (int32_t i = 0; i < layoutItems_.GetCount(); ++i) {
        if (minimal)
            layoutItems_[i]->MeasureMinimal(this, sums);
        else
            layoutItems_[i]->MeasureCurrent(this, sums);
    }
    int32_t cw = sums.consumedWidth;
    int32_t ch = sums.consumedHeight;
    int32_t rw = sums.remainingWidth;
    int32_t rh = sums.remainingHeight;
    if (minClientWidth_ != 0)
        rw = std::max(rw, style.ScaleX(minClientWidth_));
    if (minClientHeight_ != 0)
        rh = std::max(rh, style.ScaleY(minClientHeight_));
    bool counted = false;
    NuControl* client = clientControl_;
    if (client != nullptr && client->flags_.visible) {
        counted = true;
        int32_t w = 0;
        int32_t h = 0;
        if (client->flags_.plastic) {
            const int32_t hA = std::max(client->minimalHeight_, rh);
            const int32_t wA = std::max(NuLayout::GetPlasticExtent(*client, true, hA), rw);
            const int32_t wB = std::max(client->minimalWidth_, rw);
            const int32_t hB = std::max(NuLayout::GetPlasticExtent(*client, false, wB), rh);
            const int32_t growthA = std::max(wA - rw, 0) + std::max(hA - rh, 0);
            const int32_t growthB = std::max(wB - rw, 0) + std::max(hB - rh, 0);
            if (growthA < growthB) {
                w = wA;
                h = hA;
            } else {
                w = wB;
                h = hB;
            }
        } else if (minimal) {
            w = std::max(rw, client->minimalWidth_);
            h = std::max(rh, client->minimalHeight_);
        } else {
            w = std::max(rw, client->GetEffectiveWidth());
            h = std::max(rh, client->GetEffectiveHeight());
        }
        rw = w + 2 * client->layoutBorderX_;
        rh = h + 2 * client->layoutBorderY_;
    }
    if (flags_.freeChildren) {
        for (const NuControl* child : children_) {
            if (!child->flags_.visible || child->flags_.layoutPlaced || child->flags_.overlayControl)
                continue;
            counted = true;
            rw = std::max(rw, child->x_ + child->GetEffectiveWidth());
            rh = std::max(rh, child->y_ + child->GetEffectiveHeight());
        }
    }
    if (flags_.plasticAdaptSize) {
        int32_t w = rw;
        int32_t h = rh;
        ComputePlasticAdaptSize(w, h);
        // A search that ended at or below the width the control gets anyway
        // (a minimal client width) gives it the height of that width: the
        // narrower shape's height would leave it far taller than its content.
        if (w <= rw) {
            const bool plastic = flags_.plastic;
            flags_.plastic = true;
            h = std::max(rh, ComputePlasticSize(false, rw));
            flags_.plastic = plastic;
        }
        rw = std::max(rw, w);
        rh = std::max(rh, h);
    }
    int32_t mw = 0;
    int32_t mh = 0;
    if (!flags_.plasticAdaptSize) {
        if (minimal)
            GetMinimalSize(mw, mh);
        else
            GetPreferredSize(mw, mh);
    }
    // A control's own content is drawn in the area the bands leave, so it
    // needs the last band's gap as much as a client control would.
    if (!counted && mw <= 0 && mh <= 0) {
        cw -= sums.spareLeft + sums.spareRight;
        ch -= sums.spareTop + sums.spareBottom;
    }
    rw = std::max(rw, mw);
    rh = std::max(rh, mh);
    int32_t W = cw + rw;
    int32_t H = ch + rh;
    int32_t ew = 0;
    int32_t eh = 0;
    style.GetMinimalContentSize(this, ew, eh);
    W = std::max(W, ew);
    H = std::max(H, eh);
    int32_t OW = 0;
    int32_t OH = 0;
    style.ClientToWindowSize(this, W, H, OW, OH, false);
    if (!minimal) {
        ApplyTargetSize(std::max(OW, width_), std::max(OH, height_));
        minimalWidth_ = OW;
        minimalHeight_ = OH;
        return;
    }
    if (flags_.autoDetectMinimalSize) {
        minimalWidth_ = OW;
        minimalHeight_ = OH;
    }
    if (flags_.overlayControl)
        return;
    int32_t targetWidth = flags_.shrinkToMinimum ? OW : std::max(OW, width_);
    int32_t targetHeight = flags_.shrinkToMinimum ? OH : std::max(OH, height_);
    if (parent_ == nullptr && window_ == this) {
        const uint8_t directions = GetStretchDirections();
        if ((directions & kStretchHorizontal) == 0)
            targetWidth = OW;
        if ((directions & kStretchVertical) == 0)
            targetHeight = OH;
    }
    ApplyTargetSize(targetWidth, targetHeight);
}

void NuControl::ApplyTargetSize(int32_t width, int32_t height) {
    NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
    if (width == width_ && height == height_)
        return;
    const NuSize old{width_, height_};
    width_ = width;
    height_ = height;
    NuWindow* window = GetWindow();
    if (window == nullptr || !window->flags_.windowShown)
        return;
    if (parent_ == nullptr) {
        Relayout();
        if (window->GetParentHandle() != nullptr) {
            if (NuWindowSystem* system = InstalledSystem())
                system->SetSize(*window, NuSize{width_, height_});
            OnEmbeddedResize(old, NuSize{width_, height_});
        }
        return;
    }
    if (flags_.layoutPlaced) {
        parent_->RelayoutChildren();
        parent_->Invalidate();
    } else {
        Invalidate();
    }
}

void NuControl::AdaptSize() { ComputeSizes(SizePolicy::Current); }

void NuControl::ComputePlasticAdaptSize(int32_t& width, int32_t& height) {
    NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
    struct PlasticScope {
        bool& flag;
        bool before;
        explicit PlasticScope(bool& f) : flag(f), before(f) { flag = true; }
        ~PlasticScope() { flag = before; }
    } scope(flags_.plastic);
    int32_t w0 = width;
    int32_t h0 = 0;
    GetMinimalSize(w0, h0);
    h0 = ComputePlasticSize(false, w0);
    NuRect area = NuWindowSystem::GetWorkArea(GetWindow());
    const int32_t workWidth = area.right - area.left + 1;
    const int32_t workHeight = area.bottom - area.top + 1;
    const double r = workHeight > 0 ? static_cast<double>(workWidth) / workHeight * aspectFactor_ : 1.0;
    NuStyle& style = StyleOf(*this);
    const int32_t a = style.RemoveFrameSize(this, false, workWidth);
    int32_t hA = ComputePlasticSize(false, a);
    int32_t wA = ComputePlasticSize(true, hA);
    for (int32_t iteration = 0; iteration < 4; ++iteration) {
        int32_t k = static_cast<int32_t>(std::floor((h0 + hA) * r + 0.5)) / 2;
        int32_t hM = ComputePlasticSize(false, k);
        int32_t wM = ComputePlasticSize(true, hM);
        if (wM == w0 || wM == wA) {
            k = (wA + w0) / 2;
            hM = ComputePlasticSize(false, k);
            wM = ComputePlasticSize(true, hM);
        }
        double qB = h0 * r / std::max(w0, 1);
        double qA = hA * r / std::max(wA, 1);
        if (qB < 1.0 && qB > 0.0)
            qB = 1.0 / qB;
        if (qA < 1.0 && qA > 0.0)
            qA = 1.0 / qA;
        if (qB > qA) {
            w0 = wM;
            h0 = hM;
        } else {
            wA = wM;
            hA = hM;
        }
    }
    width = std::max(width, wA);
    height = std::max(height, hA);
}

void NuControl::SetVisible(bool visible) {
    NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
    if (flags_.visible == visible)
        return;
    const bool wasShown = IsShown();
    flags_.visible = visible;
    NuWindow* window = GetWindow();
    const bool windowOnScreen = window != nullptr && window->HasNativeWindow();
    if (wasShown && !visible && windowOnScreen)
        NotifyHidden();
    if (linkedControl_ != nullptr)
        linkedControl_->SetVisible(visible);
    if (!windowOnScreen)
        return;
    if (!visible) {
        for (const NuControl* c = GetFocus(); c != nullptr; c = c->parent_) {
            if (c == this) {
                NuWindow::FocusNext(*GetFocus());
                break;
            }
        }
    }
    if (parent_ == nullptr) {
        Invalidate();
        return;
    }
    for (const NuControl* c = parent_; c != nullptr; c = c->parent_)
        if (!c->flags_.visible)
            return;
    if (parent_->GetEffectiveWidth() <= 0 || parent_->GetEffectiveHeight() <= 0)
        return;
    if (flags_.layoutPlaced) {
        parent_->Relayout();
    } else {
        const NuRect rect = GetRectInParent();
        parent_->InvalidateRect(rect);
    }
}

void NuControl::SetCollapsed(bool collapsed) {
    NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
    if (flags_.collapsed == collapsed)
        return;
    flags_.collapsed = collapsed;
    OnCollapsedChange();
    NuWindow* window = GetWindow();
    if (window == nullptr || !window->HasNativeWindow())
        return;
    NuSystemEvent event;
    event.kind = NuSystemEvent::CollapseChanged;
    NuWindow::ProcessEvent(*this, event);
    if (parent_ != nullptr) {
        parent_->RelayoutChildren();
        parent_->Invalidate();
    } else {
        Relayout();
    }
}

void NuControl::AddStateObject(NuObject* object) {
    NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
    stateObjects_.Append(object);
}

void NuControl::ClearStateObjects() {
    NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
    for (NuObject* object : stateObjects_)
        delete object;
    stateObjects_.Free();
}

NuPoint NuControl::GetMousePosition() {
    NuWindow* window = GetWindow();
    if (window == nullptr || !window->HasNativeWindow())
        return NuPoint{};
    NuPoint point;
    if (NuWindowSystem* system = InstalledSystem())
        system->GetCursorPos(*window, point);
    else
        point = NuNativeWindow::GetMousePosition(window->GetNativeHandle());
    return point;
}

// --- Mouse tracking.

NuControl* NuControl::FindChildAt(int32_t x, int32_t y) noexcept {
    const NuPoint origin = GetPositionInRoot();
    const int32_t localX = x - origin.x;
    const int32_t localY = y - origin.y;
    if (!flags_.visible || localX < 0 || localY < 0 || localX >= GetEffectiveWidth() || localY >= GetEffectiveHeight())
        return nullptr;
    NuControl* found = this;
    while (NuControl* child = found->HitTestChildren(x, y))
        found = child;
    return found;
}

NuControl* NuControl::HitTestChildren(int32_t x, int32_t y) noexcept {
    // The origin is summed up here rather than read from the window
    // offsets, so controls placed by hand hit-test right before a layout.
    NuStyle& style = StyleOf(*this);
    const NuPoint origin = GetPositionInRoot();
    for (int32_t i = 0; i < children_.GetCount(); ++i) {
        NuControl* child = children_[i];
        if (child->flags_.visible && style.HitTestControl(child, x - origin.x - child->x_, y - origin.y - child->y_))
            return child;
    }
    return nullptr;
}

void NuControl::TrackMouse(int32_t x, int32_t y, NuControl* target) {
    // A held button keeps the chain on the capture path; a window being
    // dragged tracks nothing.
    if (captureChild_ != nullptr || flags_.windowDragging || IsCaptureHolder())
        return;
    NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
    if (target == nullptr)
        target = HitTestChildren(x, y);
    if (mouseOverChild_ != target) {
        NuControl* previous = mouseOverChild_;
        mouseOverChild_ = target;
        if (previous != nullptr)
            previous->ReleaseMouseCapture();
    }
    NuWindowSystem* system = InstalledSystem();
    const uint32_t capabilities = system != nullptr ? system->GetCapabilities() : 0;
    if ((capabilities & NuWindowSystem::kReportsMouseLeave) != 0) {
        if (!flags_.mouseOver)
            CaptureMouse();
        return;
    }
    const NuPoint origin = GetPositionInRoot();
    const int32_t localX = x - origin.x;
    const int32_t localY = y - origin.y;
    const bool inside = localX >= 0 && localY >= 0 && localX < GetEffectiveWidth() && localY < GetEffectiveHeight();
    if (inside && !flags_.mouseOver)
        CaptureMouse();
    else if (!inside && flags_.mouseOver)
        ReleaseMouseCapture();
}

void NuControl::UpdateCursor(int32_t x, int32_t y) {
    NuSyncLocker lock(GetLock(), NuERWLock::kRead, kNuWaitForever);
    NuWindow* window = GetWindow();
    NuWindowSystem* system = InstalledSystem();
    if (window == nullptr || system == nullptr)
        return;
    NuStyle& style = StyleOf(*this);
    NuWindows* windows = NuGetWindows();
    const int32_t forced = windows != nullptr ? windows->GetForcedCursor() : -1;
    int32_t kind = 0;
    if (forced != -1)
        kind = forced;
    else if (window_->flags_.windowActive)
        kind = GetCursor(x, y);
    system->SetCursor(window, style.GetStdCursor(kind, this, GetVisualState()), kind);
}

void NuControl::RefreshCursor() {
    NuWindow* window = GetWindow();
    if (window == nullptr || !window->HasNativeWindow())
        return;
    const NuPoint mouse = GetMousePosition();
    NuControl* under = FindChildAt(mouse.x, mouse.y);
    if (under == nullptr)
        return;
    const NuPoint origin = under->GetPositionInRoot();
    under->UpdateCursor(mouse.x - origin.x, mouse.y - origin.y);
}

void NuControl::TakeMouseGrab() {
    captureChild_ = nullptr;
    NuControl* child = this;
    for (NuControl* parent = parent_; parent != nullptr; child = parent, parent = parent->parent_) {
        parent->captureChild_ = child;
        if (parent->mouseOverChild_ != child) {
            if (parent->mouseOverChild_ != nullptr)
                parent->mouseOverChild_->ReleaseMouseCapture();
            parent->mouseOverChild_ = child;
        }
    }
    NuWindow* window = GetWindow();
    if (window != nullptr)
        if (NuWindowSystem* system = InstalledSystem())
            system->SetCapture(*window, true);
}

void NuControl::ReleaseMouseGrab() {
    for (NuControl* parent = parent_; parent != nullptr; parent = parent->parent_)
        parent->captureChild_ = nullptr;
    NuWindow* window = GetWindow();
    if (window != nullptr)
        if (NuWindowSystem* system = InstalledSystem())
            system->SetCapture(*window, false);
}

namespace {

// MouseEnter and MouseLeave carry the mouse position and the buttons and
// modifiers held now.
NuSystemEvent MouseNotification(NuControl& control, int32_t kind) {
    NuSystemEvent event;
    event.kind = kind;
    const NuPoint mouse = control.GetMousePosition();
    event.x = mouse.x;
    event.y = mouse.y;
    if (NuWindowSystem* system = InstalledSystem())
        system->GetMouseKeyState(event.modifiers);
    return event;
}

}  // namespace

void NuControl::CaptureMouse() {
    NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
    flags_.mouseOver = true;
    if (parent_ != nullptr)
        parent_->mouseOverChild_ = this;
    NuWindow::ProcessEvent(*this, MouseNotification(*this, NuSystemEvent::MouseEnter));
    if (parent_ == nullptr)
        if (NuWindowSystem* system = InstalledSystem())
            if (NuWindow* window = GetOwnWindow())
                system->TrackMouseLeave(*window, true);
}

void NuControl::ReleaseMouseCapture() {
    NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
    if (parent_ == nullptr)
        if (NuWindowSystem* system = InstalledSystem())
            if (NuWindow* window = GetOwnWindow())
                system->TrackMouseLeave(*window, false);
    if (NuControl* child = mouseOverChild_) {
        child->ReleaseMouseCapture();
        mouseOverChild_ = nullptr;
    }
    flags_.mouseOver = false;
    captureChild_ = nullptr;
    if (parent_ != nullptr && parent_->mouseOverChild_ == this)
        parent_->mouseOverChild_ = nullptr;
    NuWindow::ProcessEvent(*this, MouseNotification(*this, NuSystemEvent::MouseLeave));
}

void NuControl::ClearMouseOverChain() noexcept {
    for (NuControl* control = this; control != nullptr;) {
        NuControl* next = control->mouseOverChild_;
        control->mouseOverChild_ = nullptr;
        control->flags_.mouseOver = false;
        control = next;
    }
}

void NuControl::LoseMouseCapture() {
    NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
    if (NuControl* child = captureChild_)
        child->LoseMouseCapture();
    captureChild_ = nullptr;
    ClearMouseOverChain();
    const NuSystemEvent leave = MouseNotification(*this, NuSystemEvent::MouseLeave);
    NuWindow::ProcessEvent(*this, leave);
    TrackMouse(leave.x, leave.y, nullptr);
}

// --- Focus queries, listeners, forwarded events.

namespace {
// Set from the configuration on any thread.
std::atomic<bool> gTabletMode{false};
}  // namespace

void NuControl::SetTabletMode(bool on) noexcept { gTabletMode.store(on, std::memory_order_release); }

bool NuControl::IsTabletMode() noexcept { return gTabletMode.load(std::memory_order_acquire); }

bool NuControl::HasFocus() {
    NuSyncLocker lock(GetLock(), NuERWLock::kRead, kNuWaitForever);
    if (window_ == nullptr || window_->focusedControl_ == nullptr)
        return false;
    const NuControl* control = this;
    for (; control->parent_ != nullptr; control = control->parent_)
        if (control->parent_->focusLink_ != control)
            return false;
    return control == window_;
}

NuControl* NuControl::FindFirstFocusable() {
    NuControl* control = nextInTabOrder_;
    while (control != nullptr && control != this && !control->CanTakeFocus())
        control = control->nextInTabOrder_;
    return control;
}

bool NuControl::SetMousePosition(const NuPoint& point) {
    if (IsTabletMode())
        return false;
    NuWindow* window = GetWindow();
    NuWindowSystem* system = InstalledSystem();
    if (window == nullptr || system == nullptr)
        return false;
    const NuPoint origin = GetPositionInRoot();
    return system->SetCursorPos(*window, NuPoint{point.x + origin.x, point.y + origin.y});
}

void NuControl::AddWindowListener() {
    NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
    // Before the tree has a window the root keeps the list; a second call
    // (a button made default twice) must not click it twice.
    NuControl* root = window_ != nullptr ? window_ : &GetRoot();
    for (NuControl* listener : root->windowListeners_)
        if (listener == this)
            return;
    root->windowListeners_.Append(this);
}

int32_t NuControl::GetWindowListenerCount() noexcept {
    return window_ != nullptr ? window_->windowListeners_.GetCount() : 0;
}

NuControl* NuControl::GetWindowListener(int32_t index) noexcept {
    if (window_ == nullptr || index < 0 || index >= window_->windowListeners_.GetCount())
        return nullptr;
    return window_->windowListeners_[index];
}

bool NuControl::DispatchDropFiles(const NuArray<NuString>& names) {
    NuSyncLocker lock(GetLock(), NuERWLock::kRead, kNuWaitForever);
    if (GetTopmostChildWindow() != nullptr)
        return false;
    const NuPoint mouse = GetMousePosition();
    NuControl* under = FindChildAt(mouse.x, mouse.y);
    for (NuControl* control = under != nullptr ? under : this; control != nullptr; control = control->parent_)
        if (control->flags_.acceptsDrops)
            return control->OnDropFiles(names);
    return false;
}

uint32_t NuControl::TranslateEventToScreen(NuControl& target, const NuSystemEvent& event) {
    NuSystemEvent moved = event;
    if (IsMouseKind(event.kind)) {
        NuRect from{0, 0, -1, -1};
        NuRect to{0, 0, -1, -1};
        NuWindowSystem* system = InstalledSystem();
        NuWindow* fromWindow = GetWindow();
        NuWindow* toWindow = target.GetWindow();
        if (system != nullptr && fromWindow != nullptr && fromWindow->HasNativeWindow())
            system->GetWindowRect(from, *fromWindow);
        if (system != nullptr && toWindow != nullptr && toWindow->HasNativeWindow())
            system->GetWindowRect(to, *toWindow);
        const NuPoint origin = GetPositionInRoot();
        const NuPoint targetOrigin = target.GetPositionInRoot();
        moved.x = origin.x + event.x + from.left - targetOrigin.x - to.left;
        moved.y = origin.y + event.y + from.top - targetOrigin.y - to.top;
    }
    return NuWindow::ProcessEvent(target, moved);
}

void NuControlList::ShowOnly(NuControl* control, bool relayout) {
    if (GetCount() == 0)
        return;
    NuControl* anchor = control != nullptr ? control : (*this)[0];
    NuControl* window = anchor->GetWindow();
    const bool shown = window != nullptr && window->GetFlags().windowShown;
    if (window != nullptr)
        window->GetFlags().windowShown = false;
    for (NuControl* page : *this)
        if (page != control)
            page->SetVisible(false);
    if (control != nullptr)
        control->SetVisible(true);
    if (window != nullptr)
        window->GetFlags().windowShown = shown;
    if (relayout && anchor->GetParent() != nullptr)
        anchor->GetParent()->Relayout();
}

void NuControl::NotifyHidden() {
    NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
    if (NuRenderer* renderer = StyleOf(*this).GetRenderer(this))
        renderer->ReleaseBackBuffer(*this);
    NuSystemEvent event;
    event.kind = NuSystemEvent::Hidden;
    NuWindow::ProcessEvent(*this, event);
    for (int32_t i = 0; i < children_.GetCount(); ++i)
        if (children_[i]->flags_.visible)
            children_[i]->NotifyHidden();
}

void NuControl::ActivateWindow() {
    NuControl* over = GetTopmostChildWindow();
    NuControl* target = over != nullptr ? over : window_;
    if (target == nullptr || target->guiLock_ == nullptr)
        return;
    if (NuWindowSystem* system = InstalledSystem())
        system->Activate(*static_cast<NuWindow*>(target));
}

// --- Event steps around the own handling.

void NuControl::QueueClick(NuEvent<NuOnClickParams>& event, const NuSystemEvent& ev) {
    NuOnClickParams params;
    params.sender = this;
    params.x = ev.x;
    params.y = ev.y;
    event.Queue(NuGetEventProcessor(), params);
}

void NuControl::PreProcessEvent(const NuSystemEvent& ev) {
    const bool repaint = flags_.hotTracking && !flags_.noRepaintOnPress;
    const NuPoint offset = GetPositionInRoot();
    const int32_t px = ev.x - offset.x;
    const int32_t py = ev.y - offset.y;
    const NuRect own = GetOwnRect();
    const bool inside = px >= own.left && px <= own.right && py >= own.top && py <= own.bottom;
    switch (ev.kind) {
    case NuSystemEvent::LeftDown: {
        NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
        NuWindow::SetFocus(*this);
        if (flags_.firesPressEvent && inside)
            QueueClick(leftPress, ev);
        if (!flags_.noCaptureOnPress)
            TakeMouseGrab();
        flags_.leftButtonDown = true;
        if (repaint)
            Invalidate();
        break;
    }
    case NuSystemEvent::RightDown:
    case NuSystemEvent::MiddleDown: {
        NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
        NuWindow::SetFocus(*this);
        TakeMouseGrab();
        if (ev.kind == NuSystemEvent::RightDown)
            flags_.rightButtonDown = true;
        else
            flags_.middleButtonDown = true;
        if (repaint)
            Invalidate();
        break;
    }
    case NuSystemEvent::LeftDoubleClick:
    case NuSystemEvent::RightDoubleClick:
    case NuSystemEvent::MiddleDoubleClick:
        TakeMouseGrab();
        if (ev.kind == NuSystemEvent::LeftDoubleClick)
            flags_.leftButtonDown = true;
        else if (ev.kind == NuSystemEvent::RightDoubleClick)
            flags_.rightButtonDown = true;
        else
            flags_.middleButtonDown = true;
        if (repaint)
            Invalidate();
        break;
    case NuSystemEvent::MouseEnter: {
        NuSyncLocker lock(GetLock(), NuERWLock::kRead, kNuWaitForever);
        if (repaint)
            Invalidate();
        break;
    }
    case NuSystemEvent::FocusGained:
    case NuSystemEvent::FocusLost: {
        NuSyncLocker lock(GetLock(), ev.kind == NuSystemEvent::FocusLost ? NuERWLock::kWrite : NuERWLock::kRead,
                          kNuWaitForever);
        if (!flags_.noRepaintOnPress)
            Invalidate();
        break;
    }
    case NuSystemEvent::Focus:
        if (ev.focusGained == 0) {
            flags_.windowActive = false;
        } else {
            flags_.windowActive = true;
            RefreshCursor();
        }
        break;
    default:
        break;
    }
}

uint32_t NuControl::PostProcessEvent(const NuSystemEvent& ev, uint32_t result) {
    const bool repaint = flags_.hotTracking && !flags_.noRepaintOnPress;
    const NuPoint offset = GetPositionInRoot();
    const int32_t px = ev.x - offset.x;
    const int32_t py = ev.y - offset.y;
    const NuRect own = GetOwnRect();
    const bool inside = px >= own.left && px <= own.right && py >= own.top && py <= own.bottom;
    switch (ev.kind) {
    case NuSystemEvent::LeftUp:
    case NuSystemEvent::RightUp:
    case NuSystemEvent::MiddleUp: {
        NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
        if (ev.kind == NuSystemEvent::LeftUp)
            flags_.leftButtonDown = false;
        else if (ev.kind == NuSystemEvent::RightUp)
            flags_.rightButtonDown = false;
        else
            flags_.middleButtonDown = false;
        ReleaseMouseGrab();
        if (repaint)
            Invalidate();
        if (inside)
            QueueClick(ev.kind == NuSystemEvent::LeftUp    ? leftClick
                       : ev.kind == NuSystemEvent::RightUp ? rightClick
                                                           : middleClick,
                       ev);
        break;
    }
    case NuSystemEvent::LeftDoubleClick:
    case NuSystemEvent::RightDoubleClick:
    case NuSystemEvent::MiddleDoubleClick: {
        NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
        if (inside)
            QueueClick(ev.kind == NuSystemEvent::LeftDoubleClick    ? leftDoubleClick
                       : ev.kind == NuSystemEvent::RightDoubleClick ? rightDoubleClick
                                                                    : middleDoubleClick,
                       ev);
        break;
    }
    case NuSystemEvent::MouseLeave: {
        NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
        flags_.leftButtonDown = false;
        flags_.middleButtonDown = false;
        flags_.rightButtonDown = false;
        if (repaint)
            Invalidate();
        break;
    }
    default:
        break;
    }
    return result;
}

// --- Window state.

bool NuControl::SaveState(NuXMLItem& element) {
    NuSyncLocker lock(GetLock(), NuERWLock::kRead, kNuWaitForever);
    bool result = false;
    if (flags_.collapsable) {
        element.SetAttribute(NuString("collapsed"), NuString(flags_.collapsed ? "1" : "0"));
        result = true;
    }
    for (NuObject* object : stateObjects_) {
        auto* button = dynamic_cast<NuCaptionButton*>(object);
        if (button != nullptr && button->GetSaveFlag())
            element.SetAttribute(button->GetID(), NuString(button->GetValue() != 0 ? "1" : "0"));
    }
    if (NuWindow* window = GetOwnWindow()) {
        if (flags_.saveWindowPos) {
            element.SetAttribute(NuString("windowposx"), NuString::FromInteger(x_));
            element.SetAttribute(NuString("windowposy"), NuString::FromInteger(y_));
            result = true;
        }
        if (flags_.saveWindowSize) {
            NuSyncLocker again(GetLock(), NuERWLock::kRead, kNuWaitForever);
            NuWindowSystem* system = InstalledSystem();
            const bool maximized = system != nullptr && system->IsMaximized(*window);
            if (!maximized) {
                element.RemoveAttribute(NuString("maximized"));
                element.SetAttribute(NuString("windowsizex"), NuString::FromInteger(GetWidth()));
                element.SetAttribute(NuString("windowsizey"), NuString::FromInteger(GetHeight()));
            } else {
                element.SetAttribute(NuString("maximized"), NuString("1"));
            }
        }
    }
    if (flags_.saveSubControlState) {
        for (int32_t i = 0; i < children_.GetCount(); ++i) {
            NuControl* child = children_[i];
            if (!child->flags_.enableSaveState)
                continue;
            NuXMLItem* sub = element.GetChild(child->identifier_);
            if (!child->SaveState(*sub))
                sub->Delete();
            else
                result = true;
        }
    }
    return result;
}

namespace {

// The attribute as a number: an optional "-" and decimal digits up to the
// first other character; missing: the fallback.
int32_t ReadStateNumber(const NuXMLItem& element, const char* name, int32_t fallback) {
    return NuControl::ParseLenientInteger(element.GetAttribute(NuString(name), NuString::FromInteger(fallback)));
}

}  // namespace

void NuControl::LoadState(const NuXMLItem& element) {
    NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
    // An element without "collapsed" expands the control.
    if (flags_.collapsable)
        SetCollapsed(ReadStateNumber(element, "collapsed", 0) != 0);
    for (NuObject* object : stateObjects_)
        if (auto* button = dynamic_cast<NuCaptionButton*>(object))
            button->LoadState(element);
    if (GetOwnWindow() != nullptr && (flags_.saveWindowPos || flags_.saveWindowSize))
        LoadWindowState(element);
    if (flags_.saveSubControlState) {
        for (int32_t i = 0; i < children_.GetCount(); ++i) {
            NuControl* child = children_[i];
            if (!child->flags_.enableSaveState)
                continue;
            if (NuXMLItem* sub = element.FindSubItem(child->identifier_))
                child->LoadState(*sub);
        }
    }
}

void NuControl::LoadWindowState(const NuXMLItem& element) {
    NuWindow* window = GetOwnWindow();
    NuWindowSystem* system = InstalledSystem();
    if (ReadStateNumber(element, "maximized", 0) != 0) {
        if (system != nullptr && window->HasNativeWindow())
            system->Maximize(*window);
        flags_.positionRestored = true;
        return;
    }
    int32_t x = ReadStateNumber(element, "windowposx", kUnlimited);
    if (x == kUnlimited)
        return;
    int32_t y = ReadStateNumber(element, "windowposy", y_);
    if (!flags_.minimalSizesComputed)
        NuWindow::ComputeMinimalSizes(*this);
    // Sizes are never trusted below the minimal size or 1.
    int32_t w = std::max({ReadStateNumber(element, "windowsizex", width_), minimalWidth_, 1});
    int32_t h = std::max({ReadStateNumber(element, "windowsizey", height_), minimalHeight_, 1});
    const NuRect area = NuWindowSystem::GetWorkArea(window);
    const int64_t areaW = int64_t(area.right) - area.left + 1;
    const int64_t areaH = int64_t(area.bottom) - area.top + 1;
    // 64 bits: the sums of outside numbers must not wrap.
    int64_t left = x;
    int64_t top = y;
    if (left < -areaW || top < -areaH || left + w - 1 >= 2 * areaW || top + h - 1 >= 2 * areaH)
        return;
    if (left + w - 1 > area.right)
        left -= left + w - 1 - area.right;
    if (left < area.left)
        left = area.left;
    if (top + h - 1 > area.bottom)
        top -= top + h - 1 - area.bottom;
    if (top < area.top)
        top = area.top;
    if (left < 0)
        left = 0;
    if (top < 0)
        top = 0;
    x = static_cast<int32_t>(left);
    y = static_cast<int32_t>(top);
    w = static_cast<int32_t>(std::min<int64_t>(w, areaW));
    h = static_cast<int32_t>(std::min<int64_t>(h, areaH));
    x_ = x;
    y_ = y;
    width_ = w;
    height_ = h;
    flags_.windowSizeSet = true;
    if (system != nullptr && window->HasNativeWindow())
        system->SetRect(*window, NuRect{x, y, x + GetEffectiveWidth() - 1, y + GetEffectiveHeight() - 1});
    flags_.positionRestored = true;
}

// --- Base virtual operations.


void NuControl::GetMinimalSize(int32_t& width, int32_t& height) {
    width = 0;
    height = 0;
}

void NuControl::GetPreferredSize(int32_t& width, int32_t& height) {
    width = 0;
    height = 0;
    GetMinimalSize(width, height);
}

uint8_t NuControl::GetStretchDirections() {
    const bool client = clientControl_ != nullptr && clientControl_->flags_.visible;
    // A window with nothing inside that decides may take any size.
    if (parent_ == nullptr && guiLock_ != nullptr && !client && layoutItems_.GetCount() == 0)
        return kStretchHorizontal | kStretchVertical;
    uint8_t directions = 0;
    if (client) {
        directions = clientControl_->GetStretchDirections();
        if (directions == (kStretchHorizontal | kStretchVertical))
            return directions;
    }
    for (NuLayout* layout : layoutItems_)
        directions |= layout->GetStretchDirections();
    return directions;
}

int32_t NuControl::ComputePlasticSize(bool vertical, int32_t clientExtent) {
    (void)vertical;
    (void)clientExtent;
    throw NuException(NuTranslate(NuString("Service \"compute plastic control size\" is not implemented.")),
                      kNuErrorNotImplemented);
}

void NuControl::AdjustClientRects() {}

void NuControl::OnEmbeddedResize(const NuSize& oldSize, const NuSize& newSize) {
    (void)oldSize;
    (void)newSize;
}

void NuControl::GetStdColor(NuColor& color, int32_t index) {
    StyleOf(*this).GetColor(color, index, this, GetVisualState());
}

uint8_t NuControl::GetVisualState() {
    uint8_t state = 0;
    if (IsEnabled())
        state |= 0x1;
    if (IsFocused())
        state |= 0x2;
    if (flags_.mouseOver && flags_.hotTracking)
        state |= 0x4;
    if (flags_.leftButtonDown && flags_.showsPressedLook)
        state |= 0x8;
    return state;
}

// --- Repaint bookkeeping and the paint walk.

namespace {

NuRect BoundingRect(const NuRect& a, const NuRect& b) noexcept {
    return NuRect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                  std::max(a.bottom, b.bottom)};
}

}  // namespace

NuMSWindowsWindowDescriptor* NuControl::GetWindowDescriptor() const noexcept { return GetNativeRecord(); }

bool NuControl::AddDirtyRect(const NuRect& rect) noexcept {
    NuRect& dirty = pendingRepaintRect_;
    if (dirty.left <= rect.left && dirty.top <= rect.top && rect.right <= dirty.right && rect.bottom <= dirty.bottom)
        return false;
    if (NuIsEmptyRect(dirty))
        dirty = rect;
    else if (!NuIsEmptyRect(rect))
        dirty = BoundingRect(dirty, rect);
    hasPendingRepaint_ = true;
    return true;
}

void NuControl::MarkWholeForRepaint() {
    NuSyncLocker lock(GetLock(), NuERWLock::kRead, kNuWaitForever);
    const int32_t width = GetEffectiveWidth();
    const int32_t height = GetEffectiveHeight();
    if (width <= 0 || height <= 0)
        return;
    NuWindow* window = GetWindow();
    if (window != nullptr && window->flags_.paintingSuspended)
        return;
    NuGlobalLocker global;
    if (NuRenderer* renderer = StyleOf(*this).GetRenderer(this))
        renderer->InvalidateRect(*this, NuRect{0, 0, width - 1, height - 1});
}

void NuControl::CollectRepaint(const NuRect* rect) {
    NuSyncLocker lock(GetLock(), NuERWLock::kRead, kNuWaitForever);
    NuWindow* window = GetWindow();
    if (window != nullptr && window->flags_.paintingSuspended)
        return;
    NuGlobalLocker global;
    repaintNow_ = hasPendingRepaint_;
    repaintRect_ = pendingRepaintRect_;
    if (rect != nullptr) {
        repaintNow_ = true;
        if (NuIsEmptyRect(repaintRect_))
            repaintRect_ = *rect;
        else if (!NuIsEmptyRect(*rect))
            repaintRect_ = BoundingRect(repaintRect_, *rect);
    }
    for (NuControl* child : children_) {
        if (!child->flags_.visible || child->GetEffectiveWidth() <= 0 || child->GetEffectiveHeight() <= 0) {
            child->ClearRepaintTree();
            continue;
        }
        // The child's origin as its window offset places it, so position
        // shifts and client origins count as they do for painting.
        const NuPoint origin{child->windowOffset_.x - windowOffset_.x, child->windowOffset_.y - windowOffset_.y};
        const NuRect inParent{origin.x, origin.y, origin.x + child->GetEffectiveWidth() - 1,
                              origin.y + child->GetEffectiveHeight() - 1};
        const NuRect meet = NuIntersectRect(inParent, repaintRect_);
        if (NuIsEmptyRect(meet)) {
            child->CollectRepaint(nullptr);
            continue;
        }
        const NuRect own{meet.left - origin.x, meet.top - origin.y, meet.right - origin.x, meet.bottom - origin.y};
        child->CollectRepaint(&own);
    }
    hasPendingRepaint_ = false;
    pendingRepaintRect_ = NuRect{0, 0, -1, -1};
}

void NuControl::ClearRepaintTree() noexcept {
    // A control off the screen: nothing of its subtree paints this time.
    repaintNow_ = false;
    hasPendingRepaint_ = false;
    pendingRepaintRect_ = NuRect{0, 0, -1, -1};
    for (NuControl* child : children_)
        child->ClearRepaintTree();
}

void NuControl::PaintTree() {
    for (const NuControl* control = this; control != nullptr; control = control->parent_)
        if (!control->flags_.visible)
            return;
    if (GetEffectiveWidth() < 1 || GetEffectiveHeight() < 1)
        return;
    NuWindow* window = GetWindow();
    if (window != nullptr && window->flags_.fullRepaint) {
        if (!NuIsEmptyRect(visibleRect_))
            if (NuRenderer* renderer = StyleOf(*this).GetRenderer(this))
                renderer->PaintControl(*this, visibleRect_);
    } else if (repaintNow_) {
        const NuRect area = NuIntersectRect(visibleRect_, repaintRect_);
        if (!NuIsEmptyRect(area))
            if (NuRenderer* renderer = StyleOf(*this).GetRenderer(this))
                renderer->PaintControl(*this, area);
    }
    for (int32_t i = 0; i < children_.GetCount(); ++i)
        children_[i]->PaintTree();
    afterPaint.Call(this);
}

void NuControl::Paint(NuDrawer& drawer) {
    if (window_ == this && backgroundBitmap_ != nullptr) {
        drawer.BitBlt(NuRect{0, 0, GetEffectiveWidth() - 1, GetEffectiveHeight() - 1}, backgroundBitmap_,
                      NuPoint{0, 0}, 255, kNuColorOpCopy);
        return;
    }
    if (colorSource_ != nullptr) {
        NuColor color;
        GetStdColor(color, static_cast<int32_t>(*colorSource_));
        drawer.FillRectangle(GetOwnRect(), color, kNuColorOpCopy);
        return;
    }
    StyleOf(*this).PaintControl(this, drawer);
}

void NuControl::PaintContent(NuDrawer& drawer) { (void)drawer; }

void NuControl::Actualise() { Invalidate(); }

void NuControl::GetHelpText(NuXMLItem& item) {
    if (!help_.IsEmpty())
        item.SetAttribute(NuString("info"), help_);
}

bool NuControl::HasTypeHelp() { return false; }

void NuControl::ShowHelp(bool tellWhenNone, NuControl* from) {
    if (window_ != this) {
        if (window_ != nullptr)
            window_->ShowHelp(tellWhenNone, from);
        return;
    }
    if (const NuHelpHooks hooks = NuGetHelpHooks(); hooks.showControlHelp != nullptr)
        hooks.showControlHelp(NuGetWindows(), tellWhenNone ? 1u : 0u, from);
}

void NuControl::NotifyChange() {
    NuOnNotifyParams params;
    params.sender = this;
    notify.Queue(NuGetEventProcessor(), params);
}

void NuControl::NotifyChangeNow() { notify.Call(this); }

uint32_t NuControl::PreviewEvent(NuControl* target, const NuSystemEvent& event) {
    (void)target;
    // The window drag steps.
    if (window_ == this && guiLock_ != nullptr) {
        if (event.kind == NuSystemEvent::LeftUp && EndWindowDrag(event.x, event.y))
            return 1;
        if (event.kind == NuSystemEvent::MouseMove && TrackWindowDrag(event.x, event.y))
            return 1;
    }
    if (event.kind != NuSystemEvent::KeyDown && event.kind != NuSystemEvent::KeyUp)
        return 0;
    // Modifier keys may change the cursor.
    RefreshCursor();
    NuOnKeyboardShortcutParams params;
    params.sender = this;
    params.keyCode = static_cast<uint32_t>(event.key);
    params.modifiers = event.modifiers;
    params.value1 = event.x;
    params.value2 = event.y;
    params.kind = kPreviewShortcut;
    if (event.kind == NuSystemEvent::KeyDown)
        return keyboardShortcuts.Fire(NuGetEventProcessor(), params) ? 1u : 0u;
    if (keyboardShortcuts.HasShortcut(params.keyCode, params.modifiers, kPreviewShortcut))
        return 1;
    return 0;
}

bool NuControl::ProcessEvent(const NuSystemEvent& event) {
    constexpr int32_t kTab = 9;
    constexpr int32_t kEscape = 27;
    constexpr int32_t kLeft = 37;
    constexpr int32_t kUp = 38;
    constexpr int32_t kRight = 39;
    constexpr int32_t kDown = 40;
    NuSyncLocker lock(GetLock(), NuERWLock::kRead, kNuWaitForever);
    NuControl* window = window_;
    if (event.kind == NuSystemEvent::KeyDown) {
        switch (event.key) {
        case kTab:
            if ((event.modifiers & NuSystemEvent::kShift) != 0)
                NuWindow::FocusPrevious(*this);
            else
                NuWindow::FocusNext(*this);
            return true;
        case kEscape:
            if (window == nullptr || !window->flags_.closeOnEscape)
                return false;
            if (window->QueryClose())
                static_cast<NuWindow*>(window)->Cancel();
            return true;
        case kLeft:
        case kUp:
            NuWindow::FocusPrevious(*this);
            return true;
        case kRight:
        case kDown:
            NuWindow::FocusNext(*this);
            return true;
        default:
            return false;
        }
    }
    if (event.kind == NuSystemEvent::KeyUp) {
        switch (event.key) {
        case kTab:
        case kLeft:
        case kUp:
        case kRight:
        case kDown:
            return true;
        case kEscape:
            return window != nullptr && window->flags_.closeOnEscape;
        default:
            return false;
        }
    }
    // An owned pop-up ends itself when the focus goes elsewhere, unless a
    // window of its own took it.
    if (event.kind == NuSystemEvent::Focus && event.focusGained == 0 && window == this && parent_ == nullptr &&
        flags_.closeOnFocusLoss && flags_.shownAsOwned && GetTopmostChildWindow() == nullptr) {
        NuSyncLocker writing(GetLock(), NuERWLock::kWrite, kNuWaitForever);
        static_cast<NuWindow*>(this)->Cancel();
    }
    return false;
}

void NuControl::OnCollapsedChange() {}

int32_t NuControl::GetCursor(int32_t x, int32_t y) {
    constexpr int32_t kArrow = 0;
    constexpr int32_t kLink = 4;
    constexpr int32_t kSize = 10;
    constexpr int32_t kArrowUpDown = 11;
    constexpr int32_t kArrowLeftRight = 12;
    NuSyncLocker lock(GetLock(), NuERWLock::kRead, kNuWaitForever);
    if (parent_ == nullptr && guiLock_ != nullptr) {
        const int32_t border = HitTest(x, y);
        const bool horizontal = (border & 3) != 0;
        const bool vertical = (border & 12) != 0;
        if (horizontal && vertical)
            return kSize;
        if (horizontal)
            return kArrowLeftRight;
        return vertical ? kArrowUpDown : kArrow;
    }
    if (flags_.firesPressEvent)
        return kLink;
    if (flags_.noRepaintOnPress && parent_ != nullptr)
        return parent_->GetCursor(x + x_, y + y_);
    return kArrow;
}

bool NuControl::OnDropFiles(const NuArray<NuString>& names) {
    return parent_ != nullptr && parent_->OnDropFiles(names);
}

void NuControl::OnTimer() {
    if (window_ == nullptr || !window_->flags_.windowShown)
        return;
    Invalidate();
    if (NuWindowSystem* system = InstalledSystem())
        system->Update(*this);
}

void NuControl::RemoveWindowListener(NuControl* control) noexcept {
    NuControl* root = window_ != nullptr ? window_ : &GetRoot();
    for (int32_t i = root->windowListeners_.GetCount() - 1; i >= 0; --i)
        if (root->windowListeners_[i] == control)
            root->windowListeners_.RemoveAt(i);
}
