#include "ui/window/control.h"

#include <algorithm>
#include <cmath>

#include "core/erw_lock.h"
#include "core/event_processor.h"
#include "core/exception.h"
#include "core/lock.h"
#include "io/xml_item.h"
#include "ui/window/caption_button.h"
#include "ui/window/layout.h"
#include "ui/window/native_window.h"
#include "ui/window/renderer.h"
#include "ui/window/style.h"
#include "ui/window/system_event.h"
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

bool NuControl::DestroyChildren(int32_t first) {
    NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
    if (first < 0)
        first = 0;
    if (clientControl_ != nullptr) {
        clientControl_->flags_.layoutPlaced = true;
        clientControl_ = nullptr;
    }
    ClearLayouts();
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
    for (const NuControl* control = this; control != nullptr; control = control->parent_)
        if (!control->flags_.visible)
            return;
    NuWindow* window = GetWindow();
    if (window == nullptr || !window->HasNativeWindow() || window->flags_.paintingSuspended)
        return;
    const NuPoint origin = GetPositionInRoot();
    ++invalidateCount_;
    window->InvalidateWindowRect(NuRect{origin.x, origin.y, origin.x + GetEffectiveWidth(), origin.y + GetEffectiveHeight()});
}

void NuControl::InvalidateRect(const NuRect& rect) {
    if (rect.right < rect.left || rect.bottom < rect.top)
        return;
    for (const NuControl* control = this; control != nullptr; control = control->parent_)
        if (!control->flags_.visible)
            return;
    NuWindow* window = GetWindow();
    if (window == nullptr || !window->HasNativeWindow() || GetEffectiveWidth() <= 0 || GetEffectiveHeight() <= 0)
        return;
    const NuPoint origin = GetPositionInRoot();
    ++invalidateCount_;
    window->InvalidateWindowRect(
        NuRect{origin.x + rect.left, origin.y + rect.top, origin.x + rect.right + 1, origin.y + rect.bottom + 1});
}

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

void NuControl::ArrangeLayouts() {
    NuStyle& style = StyleOf(*this);
    const int32_t width = style.RemoveFrameSize(this, false, GetEffectiveWidth());
    const int32_t height = style.RemoveFrameSize(this, true, GetEffectiveHeight());
    NuRect area{0, 0, width - 1, height - 1};
    for (int32_t i = 0; i < layoutItems_.GetCount(); ++i)
        area = layoutItems_[i]->Arrange(this, area);
    // Placed visible or not, so showing it needs no new layout of its own.
    if (clientControl_ == nullptr)
        return;
    NuLayout::PlaceInCell(*clientControl_, area);
    clientControl_->UpdateWindowOffset();
}

void NuControl::UpdateHelpButton() {
    if ((helpMarks_ & kShowHelp) == 0 || !help_.IsEmpty() || HasTypeHelp())
        return;
    for (NuObject* object : stateObjects_)
        if (dynamic_cast<NuCaptionButton*>(object) != nullptr)
            return;
    for (const NuControl* child : children_)
        if (child->flags_.visible && (!child->help_.IsEmpty() || (child->helpMarks_ & kShowHelp) != 0))
            return;
    helpMarks_ &= ~kShowHelp;
}

void NuControl::Layout() {
    if (captionType_ != 0 && (helpMarks_ & kShowHelp) != 0 && !flags_.useParentHelp)
        UpdateHelpButton();
    NuStyle& style = StyleOf(*this);
    style.UpdateInvertedContent(this);
    if (NuRenderer* renderer = style.GetRenderer(this))
        renderer->PrepareControl(*this);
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
        rw = std::max(rw, w);
        rh = std::max(rh, h);
    }
    if (!counted) {
        cw -= sums.spareLeft + sums.spareRight;
        ch -= sums.spareTop + sums.spareBottom;
    }
    if (!flags_.plasticAdaptSize) {
        int32_t mw = 0;
        int32_t mh = 0;
        if (minimal)
            GetMinimalSize(mw, mh);
        else
            GetPreferredSize(mw, mh);
        rw = std::max(rw, mw);
        rh = std::max(rh, mh);
    }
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
    const NuPoint origin = GetPositionInRoot();
    point.x -= origin.x;
    point.y -= origin.y;
    return point;
}

// --- Mouse tracking.

NuControl* NuControl::FindChildAt(int32_t x, int32_t y) noexcept {
    if (!flags_.visible || x < 0 || y < 0 || x >= GetEffectiveWidth() || y >= GetEffectiveHeight())
        return nullptr;
    // Later children lie over earlier ones.
    for (int32_t i = children_.GetCount() - 1; i >= 0; --i) {
        NuControl* child = children_[i];
        if (NuControl* found = child->FindChildAt(x - child->x_, y - child->y_))
            return found;
    }
    return this;
}

NuControl* NuControl::HitTestChildren(int32_t x, int32_t y) noexcept {
    const NuPoint origin = GetPositionInRoot();
    const int32_t localX = x - origin.x;
    const int32_t localY = y - origin.y;
    for (int32_t i = children_.GetCount() - 1; i >= 0; --i) {
        NuControl* child = children_[i];
        if (!child->flags_.visible)
            continue;
        const int32_t cx = localX - child->x_;
        const int32_t cy = localY - child->y_;
        if (cx >= 0 && cy >= 0 && cx < child->GetEffectiveWidth() && cy < child->GetEffectiveHeight())
            return child;
    }
    return nullptr;
}

void NuControl::TrackMouse(int32_t x, int32_t y, NuControl* target) {
    // While a button is held on a child, the chain stays on the grab path.
    if ((window_ != nullptr && window_->flags_.windowDragging) || captureChild_ != nullptr)
        return;
    if (parent_ == nullptr && !flags_.mouseOver) {
        const NuPoint origin = GetPositionInRoot();
        if (x - origin.x >= 0 && y - origin.y >= 0 && x - origin.x < GetEffectiveWidth() && y - origin.y < GetEffectiveHeight())
            OnMouseEnter();
    }
    if (mouseOverChild_ == target)
        return;
    if (mouseOverChild_ != nullptr)
        mouseOverChild_->OnMouseLeave();
    if (target != nullptr && target->parent_ == this)
        target->OnMouseEnter();
}

void NuControl::UpdateCursor(int32_t x, int32_t y) {
    NuWindow* window = GetWindow();
    NuWindowSystem* system = InstalledSystem();
    if (window == nullptr || system == nullptr)
        return;
    int32_t kind = GetCursor(x, y);
    if (NuWindows* windows = NuGetWindows())
        if (windows->GetForcedCursor() != -1)
            kind = windows->GetForcedCursor();
    NuCursor* cursor = StyleOf(*this).GetStdCursor(kind, this, GetVisualState());
    system->SetCursor(window, cursor, kind);
}

void NuControl::RefreshCursor() {
    NuWindow* window = GetWindow();
    if (window == nullptr || !window->HasNativeWindow())
        return;
    const NuPoint mouse = window->GetMousePosition();
    NuControl* under = window->FindChildAt(mouse.x, mouse.y);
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
                parent->mouseOverChild_->OnMouseLeave();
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

void NuControl::OnMouseEnter() {
    NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
    flags_.mouseOver = true;
    if (parent_ != nullptr)
        parent_->mouseOverChild_ = this;
    NuSystemEvent event;
    event.kind = NuSystemEvent::MouseEnter;
    const NuPoint mouse = GetMousePosition();
    event.x = mouse.x;
    event.y = mouse.y;
    NuWindowSystem* system = InstalledSystem();
    if (system != nullptr)
        system->GetMouseKeyState(event.modifiers);
    NuWindow::ProcessEvent(*this, event);
    if (parent_ == nullptr && system != nullptr)
        if (NuWindow* window = GetOwnWindow())
            system->TrackMouseLeave(*window, true);
}

void NuControl::OnMouseLeave() {
    NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
    NuWindowSystem* system = InstalledSystem();
    if (parent_ == nullptr && system != nullptr)
        if (NuWindow* window = GetOwnWindow())
            system->TrackMouseLeave(*window, false);
    if (NuControl* child = mouseOverChild_) {
        child->OnMouseLeave();
        mouseOverChild_ = nullptr;
    }
    flags_.mouseOver = false;
    captureChild_ = nullptr;
    if (parent_ != nullptr && parent_->mouseOverChild_ == this)
        parent_->mouseOverChild_ = nullptr;
    NuSystemEvent event;
    event.kind = NuSystemEvent::MouseLeave;
    const NuPoint mouse = GetMousePosition();
    event.x = mouse.x;
    event.y = mouse.y;
    if (system != nullptr)
        system->GetMouseKeyState(event.modifiers);
    NuWindow::ProcessEvent(*this, event);
}

void NuControl::ClearMouseOverChain() noexcept {
    for (NuControl* control = this; control != nullptr;) {
        NuControl* next = control->mouseOverChild_;
        control->mouseOverChild_ = nullptr;
        control->flags_.mouseOver = false;
        control = next;
    }
}

void NuControl::OnCaptureLost() {
    NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
    if (NuControl* child = captureChild_)
        child->OnCaptureLost();
    flags_.mouseOver = false;
    captureChild_ = nullptr;
    ClearMouseOverChain();
    NuSystemEvent event;
    event.kind = NuSystemEvent::MouseLeave;
    const NuPoint mouse = GetMousePosition();
    event.x = mouse.x;
    event.y = mouse.y;
    if (NuWindowSystem* system = InstalledSystem())
        system->GetMouseKeyState(event.modifiers);
    NuWindow::ProcessEvent(*this, event);
    TrackMouse(mouse.x, mouse.y, nullptr);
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
    (void)color;
    (void)index;
}

uint8_t NuControl::GetVisualState() {
    uint8_t state = 0;
    if (IsEnabled())
        state |= 0x1;
    if (GetFocus() == this)
        state |= 0x2;
    if (flags_.mouseOver)
        state |= 0x4;
    if (flags_.leftButtonDown && flags_.showsPressedLook)
        state |= 0x8;
    return state;
}

// --- Repaint bookkeeping and the paint walk.

namespace {

bool IsEmptyRect(const NuRect& rect) noexcept { return rect.right < rect.left || rect.bottom < rect.top; }

NuRect IntersectRect(const NuRect& a, const NuRect& b) noexcept {
    return NuRect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                  std::min(a.bottom, b.bottom)};
}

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
    if (IsEmptyRect(dirty))
        dirty = rect;
    else if (!IsEmptyRect(rect))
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
    NuWindow* window = GetWindow();
    if (window != nullptr && window->flags_.paintingSuspended)
        return;
    repaintNow_ = hasPendingRepaint_;
    repaintRect_ = pendingRepaintRect_;
    if (rect != nullptr) {
        repaintNow_ = true;
        if (IsEmptyRect(repaintRect_))
            repaintRect_ = *rect;
        else if (!IsEmptyRect(*rect))
            repaintRect_ = BoundingRect(repaintRect_, *rect);
    }
    for (NuControl* child : children_) {
        if (!child->flags_.visible || child->GetEffectiveWidth() <= 0 || child->GetEffectiveHeight() <= 0) {
            child->ClearRepaintTree();
            continue;
        }
        const NuRect meet = IntersectRect(child->GetRectInParent(), repaintRect_);
        if (IsEmptyRect(meet)) {
            child->CollectRepaint(nullptr);
            continue;
        }
        const NuPoint origin = child->GetOffsetInParent();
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
    if (repaintNow_) {
        const NuRect area = IntersectRect(visibleRect_, repaintRect_);
        if (!IsEmptyRect(area))
            if (NuRenderer* renderer = StyleOf(*this).GetRenderer(this))
                renderer->PaintControl(*this, area);
    }
    for (int32_t i = 0; i < children_.GetCount(); ++i)
        children_[i]->PaintTree();
}

void NuControl::Paint(NuDrawer& drawer) { (void)drawer; }

void NuControl::PaintContent(NuDrawer& drawer) { (void)drawer; }

void NuControl::Actualise() { Invalidate(); }

void NuControl::GetHelpText(NuXMLItem& item) {
    if (!help_.IsEmpty())
        item.SetAttribute(NuString("info"), help_);
}

bool NuControl::HasTypeHelp() { return false; }

void NuControl::ShowHelp(bool typeHelp, NuControl* from) {
    (void)typeHelp;
    (void)from;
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
    return 0;
}

bool NuControl::ProcessEvent(const NuSystemEvent& event) {
    (void)event;
    return false;
}

void NuControl::OnCollapsedChange() {}

int32_t NuControl::GetCursor(int32_t x, int32_t y) {
    (void)x;
    (void)y;
    return 0;
}

bool NuControl::OnDropFiles(const NuArray<NuString>& names) {
    (void)names;
    return false;
}

void NuControl::OnTimer() {}
