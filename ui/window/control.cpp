#include "ui/window/control.h"

#include "core/exception.h"
#include "core/string_format.h"
#include "ui/window/layout.h"
#include "ui/window/native_window.h"
#include "ui/window/window.h"
#include "ui/window/window_system.h"

NuControl::NuControl(NuControl* parent, const NuString& identifier) : parent_(parent), identifier_(identifier) {
    if (parent_ != nullptr)
        parent_->children_.Append(this);
}

NuControl::~NuControl() {
    ReleaseLayoutData();
    DestroyChildren(0);
    children_.Free();
    window_.reset();
    if (parent_ != nullptr) {
        if (NuWindow* window = parent_->GetWindow())
            window->ForgetControl(this);
        NuArray<NuControl*>& siblings = parent_->children_;
        for (int32_t i = 0; i < siblings.GetCount(); ++i) {
            if (siblings[i] == this) {
                siblings.RemoveAt(i);
                break;
            }
        }
        parent_ = nullptr;
    }
}

NuControl& NuControl::GetRoot() noexcept {
    NuControl* control = this;
    while (control->parent_ != nullptr)
        control = control->parent_;
    return *control;
}

NuWindow* NuControl::GetWindow() noexcept { return GetRoot().window_.get(); }

NuPoint NuControl::GetPositionInRoot() const noexcept {
    NuPoint point;
    for (const NuControl* control = this; control->parent_ != nullptr; control = control->parent_) {
        point.x += control->x_;
        point.y += control->y_;
    }
    return point;
}

void NuControl::SetShowHelp(int32_t value) {
    if (showHelp_ == value)
        return;
    showHelp_ = value;
    Relayout();
}

void NuControl::Resize(int32_t width, int32_t height) {
    SetSize(width, height);
    if (NuWindow* window = window_.get()) {
        windowSizeSet_ = true;
        window->LayoutWindow();
        if (window->GetParentHandle() != nullptr)
            RequestResize(GetWidth(), GetHeight());
        return;
    }
    Relayout();
}

void NuControl::Invalidate() {
    for (const NuControl* control = this; control != nullptr; control = control->parent_)
        if (!control->visible_)
            return;
    NuWindow* window = GetWindow();
    if (window == nullptr || !window->IsShown())
        return;
    const NuPoint origin = GetPositionInRoot();
    ++invalidateCount_;
    window->InvalidateRect(NuRect{origin.x, origin.y, origin.x + GetWidth(), origin.y + GetHeight()});
}

void NuControl::InvalidateRect(const NuRect& rect) {
    if (rect.right < rect.left || rect.bottom < rect.top)
        return;
    for (const NuControl* control = this; control != nullptr; control = control->parent_)
        if (!control->visible_)
            return;
    NuWindow* window = GetWindow();
    if (window == nullptr || !window->IsShown() || GetWidth() <= 0 || GetHeight() <= 0)
        return;
    const NuPoint origin = GetPositionInRoot();
    ++invalidateCount_;
    window->InvalidateRect(
        NuRect{origin.x + rect.left, origin.y + rect.top, origin.x + rect.right + 1, origin.y + rect.bottom + 1});
}

void NuControl::Relayout() {
    NuWindow* window = GetWindow();
    if (window == nullptr || !window->IsShown())
        return;
    if (window_ != nullptr) {
        window->LayoutWindow();
        return;
    }
    if (!visible_)
        return;
    Invalidate();
    Layout();
}

void NuControl::CollectTabStops(NuArray<NuControl*>& ring) {
    tabNext_ = nullptr;
    if (tabStop_)
        ring.Append(this);
    for (NuControl* child : children_)
        child->CollectTabStops(ring);
}

void NuControl::BuildTabOrder() {
    NuArray<NuControl*> ring;
    CollectTabStops(ring);
    const int32_t count = ring.GetCount();
    for (int32_t i = 0; i < count; ++i)
        ring[i]->tabNext_ = ring[(i + 1) % count];
}

void NuControl::DestroyChildren(int32_t first) {
    if (first < 0)
        first = 0;
    ClearLayouts();
    // Each child leaves the list in its destructor.
    while (children_.GetCount() > first)
        delete children_[children_.GetCount() - 1];
}

NuPoint NuControl::GetMousePosition() {
    NuWindow* window = GetWindow();
    if (window == nullptr || !window->IsShown())
        return NuPoint{};
    NuPoint point;
    if (NuWindowSystem* system = NuWindowSystem::GetInstalled())
        system->GetCursorPos(*window, point);
    else
        point = NuNativeWindow::GetMousePosition(window->GetNativeHandle());
    const NuPoint origin = GetPositionInRoot();
    point.x -= origin.x;
    point.y -= origin.y;
    return point;
}

void NuControl::Layout() {
    for (NuControl* child : children_) {
        if (child->width_ < child->minimalWidth_)
            child->width_ = child->minimalWidth_;
        if (child->height_ < child->minimalHeight_)
            child->height_ = child->minimalHeight_;
        child->Layout();
    }
}

void NuControl::RequestResize(int32_t width, int32_t height) {
    (void)width;
    (void)height;
}

void NuControl::OnTimer() {}

bool NuControl::OnKeyEvent(const NuSystemEvent& event) {
    (void)event;
    return false;
}

void NuControl::ComputeMinimalSize() {
    int32_t width = minClientWidth_ > 0 ? minClientWidth_ : 0;
    int32_t height = minClientHeight_ > 0 ? minClientHeight_ : 0;
    for (const NuControl* child : children_) {
        if (!child->visible_)
            continue;
        if (child->x_ + child->minimalWidth_ > width)
            width = child->x_ + child->minimalWidth_;
        if (child->y_ + child->minimalHeight_ > height)
            height = child->y_ + child->minimalHeight_;
    }
    minimalWidth_ = width;
    minimalHeight_ = height;
}

void NuControl::DestroyOwnedObjects() {}

bool NuControl::ProcessEvent(const NuSystemEvent& event) {
    (void)event;
    return false;
}

void NuControl::OnCaptureLost() {}

void NuControl::OnMouseLeave() {}

bool NuControl::OnDropFiles(const NuArray<NuString>& names) {
    (void)names;
    return false;
}

NuControl* NuControl::FindChildAt(int32_t x, int32_t y) noexcept {
    if (!visible_ || x < 0 || y < 0 || x >= GetWidth() || y >= GetHeight())
        return nullptr;
    // Later children lie over earlier ones.
    for (int32_t i = children_.GetCount() - 1; i >= 0; --i) {
        NuControl* child = children_[i];
        if (NuControl* found = child->FindChildAt(x - child->x_, y - child->y_))
            return found;
    }
    return this;
}

// --- Layout data.

void NuControl::ReleaseLayoutData() noexcept {
    if (placingLayout_ != nullptr) {
        NuLayout* layout = placingLayout_;
        try {
            layout->RemoveControl(this);
        } catch (const NuException&) {
            // Not in the layout's list after all: just forget it.
        }
        placingLayout_ = nullptr;
        layoutPlaced_ = false;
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

void NuControl::UpdateWindowOffset() noexcept {
    if (parent_ == nullptr) {
        windowOffset_ = NuPoint{};
        return;
    }
    windowOffset_ = NuPoint{parent_->windowOffset_.x + x_, parent_->windowOffset_.y + y_};
}

uint8_t NuControl::GetStretchDirections() {
    uint8_t directions = 0;
    for (NuLayout* layout : layoutItems_)
        directions |= layout->GetStretchDirections();
    return directions;
}

int32_t NuControl::ComputePlasticSize(bool vertical, int32_t extent) {
    (void)vertical;
    (void)extent;
    NuStringFormat format(NuTranslate("Service \"{0}\" is not implemented."));
    format.AddText("compute plastic control size");
    throw NuException(format.ToString(), kNuErrorNotImplemented);
}
