#include "ui/window/window.h"

#include <vector>

#include "core/exception.h"
#include "ui/window/control.h"
#include "ui/window/native_window.h"
#include "ui/window/window_system.h"
#include "ui/window/windows.h"

NuWindow& NuWindow::Create(NuControl& control, NuWindow* parent, const NuString& caption, uint32_t flags,
                           int32_t x, int32_t y, int32_t width, int32_t height) {
    (void)parent;
    (void)flags;
    if (control.parent_ != nullptr || control.window_ != nullptr)
        throw NuException(NuTranslate(NuString("Only a top-level control can become a window.")), kNuErrorGeneral);
    control.window_.reset(new NuWindow(control, caption, x, y));
    control.SetSize(width, height);
    return *control.window_;
}

NuWindow::NuWindow(NuControl& control, const NuString& caption, int32_t x, int32_t y) noexcept
    : control_(control), caption_(caption), x_(x), y_(y) {}

NuWindow::~NuWindow() {
    DestroyNative();
    timers_.Free();
    wholeRepaints_.Free();
}

int32_t NuWindow::GetWidth() const noexcept { return control_.GetWidth(); }
int32_t NuWindow::GetHeight() const noexcept { return control_.GetHeight(); }
int32_t NuWindow::GetMinimalWidth() const noexcept { return control_.GetMinimalWidth(); }
int32_t NuWindow::GetMinimalHeight() const noexcept { return control_.GetMinimalHeight(); }

void NuWindow::DestroyNative() noexcept {
    void* handle = nativeHandle_;
    if (handle == nullptr)
        return;
    nativeHandle_ = nullptr;
    if (NuWindows* windows = NuGetWindows())
        windows->RemoveWindow(this);
    for (const Timer& timer : timers_)
        NuNativeWindow::StopTimer(handle, timer.id);
    NuNativeWindow::Destroy(handle);
}

void NuWindow::NativeWindowDestroyed() noexcept {
    nativeHandle_ = nullptr;
    if (NuWindows* windows = NuGetWindows())
        windows->RemoveWindow(this);
}

void NuWindow::Open() {
    if (nativeHandle_ != nullptr)
        return;
    const int32_t width = control_.GetWidth() > 0 ? control_.GetWidth() : 1;
    const int32_t height = control_.GetHeight() > 0 ? control_.GetHeight() : 1;
    nativeHandle_ = NuNativeWindow::Create(*this, parentHandle_, caption_, parentHandle_ != nullptr ? 0 : x_,
                                           parentHandle_ != nullptr ? 0 : y_, width, height);
    try {
        if (NuWindows* windows = NuGetWindows())
            windows->AddWindow(this);
        control_.SetVisible(true);
        LayoutWindow();
        for (const Timer& timer : timers_)
            NuNativeWindow::StartTimer(nativeHandle_, timer.id, timer.milliseconds);
        NuNativeWindow::Show(nativeHandle_, true);
        if (focus_ == nullptr) {
            control_.BuildTabOrder();
            focus_ = FirstTabStop(control_);
        }
    } catch (...) {
        DestroyNative();
        control_.SetVisible(false);
        throw;
    }
}

NuControl* NuWindow::FirstTabStop(NuControl& control) noexcept {
    if (control.IsTabStop())
        return &control;
    for (int32_t i = 0; i < control.GetChildCount(); ++i)
        if (NuControl* found = FirstTabStop(*control.GetChild(i)))
            return found;
    return nullptr;
}

void NuWindow::Hide() {
    DestroyNative();
    control_.SetVisible(false);
}

void NuWindow::ComputeMinimalSizesOf(NuControl& control) {
    for (int32_t i = 0; i < control.GetChildCount(); ++i)
        ComputeMinimalSizesOf(*control.GetChild(i));
    control.ComputeMinimalSize();
}

void NuWindow::ComputeMinimalSizes() { ComputeMinimalSizesOf(control_); }

void NuWindow::LayoutWindow() {
    ComputeMinimalSizes();
    int32_t width = control_.width_;
    int32_t height = control_.height_;
    if (!control_.windowSizeSet_) {
        width = control_.minimalWidth_;
        height = control_.minimalHeight_;
    } else {
        if (width < control_.minimalWidth_)
            width = control_.minimalWidth_;
        if (height < control_.minimalHeight_)
            height = control_.minimalHeight_;
    }
    control_.SetSize(width, height);
    control_.Layout();
    if (nativeHandle_ != nullptr)
        NuNativeWindow::Resize(nativeHandle_, control_.GetWidth(), control_.GetHeight());
}

bool NuWindow::DeliverDroppedFiles(const NuArray<NuString>& names) {
    NuPoint mouse = control_.GetMousePosition();
    for (NuControl* control = control_.FindChildAt(mouse.x, mouse.y); control != nullptr;
         control = control->GetParent())
        if (control->AcceptsFiles())
            return control->OnDropFiles(names);
    return false;
}

bool NuWindow::ProcessEvent(const NuSystemEvent& event) {
    if (event.kind != NuSystemEvent::kKeyDown && event.kind != NuSystemEvent::kKeyUp &&
        event.kind != NuSystemEvent::kCharacter)
        return control_.ProcessEvent(event);
    for (NuControl* control = focus_ != nullptr ? focus_ : &control_; control != nullptr;
         control = control->GetParent())
        if (control->OnKeyEvent(event))
            return true;
    return false;
}

void NuWindow::SetParentHandle(void* parent, int32_t flags) {
    (void)flags;
    parentHandle_ = parent;
    if (nativeHandle_ != nullptr)
        NuNativeWindow::SetParent(nativeHandle_, parent);
}

void NuWindow::StartTimer(NuControl& control, uint32_t milliseconds) {
    if (milliseconds == 0)
        milliseconds = 1;
    for (Timer& timer : timers_) {
        if (timer.control == &control) {
            timer.milliseconds = milliseconds;
            if (nativeHandle_ != nullptr)
                NuNativeWindow::StartTimer(nativeHandle_, timer.id, milliseconds);
            return;
        }
    }
    Timer timer;
    timer.control = &control;
    timer.milliseconds = milliseconds;
    timer.id = nextTimerId_++;
    timers_.Append(timer);
    if (nativeHandle_ != nullptr)
        NuNativeWindow::StartTimer(nativeHandle_, timer.id, milliseconds);
}

void NuWindow::StopTimer(NuControl& control) {
    for (int32_t i = 0; i < timers_.GetCount(); ++i) {
        if (timers_[i].control == &control) {
            if (nativeHandle_ != nullptr)
                NuNativeWindow::StopTimer(nativeHandle_, timers_[i].id);
            timers_.RemoveAt(i);
            return;
        }
    }
}

uint32_t NuWindow::GetTimerInterval(const NuControl& control) const noexcept {
    for (const Timer& timer : timers_)
        if (timer.control == &control)
            return timer.milliseconds;
    return 0;
}

uintptr_t NuWindow::GetTimerId(const NuControl& control) const noexcept {
    for (const Timer& timer : timers_)
        if (timer.control == &control)
            return timer.id;
    return 0;
}

void NuWindow::DeliverTimer(uintptr_t timerId) {
    for (const Timer& timer : timers_) {
        if (timer.id == timerId) {
            NuControl* control = timer.control;
            control->OnTimer();
            return;
        }
    }
}

void NuWindow::TickTimers() {
    if (nativeHandle_ == nullptr)
        return;
    // By identifier, since a tick may start or stop timers.
    NuArray<uintptr_t> ids;
    for (const Timer& timer : timers_)
        ids.Append(timer.id);
    for (uintptr_t id : ids)
        DeliverTimer(id);
}

void NuWindow::ForgetControl(const NuControl* control) noexcept {
    if (control == nullptr)
        return;
    if (focus_ != nullptr) {
        for (const NuControl* c = focus_; c != nullptr; c = c->GetParent()) {
            if (c == control) {
                focus_ = nullptr;
                break;
            }
        }
    }
    for (int32_t i = wholeRepaints_.GetCount() - 1; i >= 0; --i)
        if (wholeRepaints_[i] == control)
            wholeRepaints_.RemoveAt(i);
    for (int32_t i = timers_.GetCount() - 1; i >= 0; --i) {
        if (timers_[i].control == control) {
            if (nativeHandle_ != nullptr)
                NuNativeWindow::StopTimer(nativeHandle_, timers_[i].id);
            timers_.RemoveAt(i);
        }
    }
}

void NuWindow::InvalidateRect(const NuRect& rect) {
    if (nativeHandle_ == nullptr)
        return;
    if (NuWindowSystem* system = NuWindowSystem::GetInstalled())
        system->Invalidate(control_, rect, true);
    else
        NuNativeWindow::Invalidate(nativeHandle_, rect);
}

void NuWindow::RequestWholeRepaint(NuControl& control) {
    for (NuControl* waiting : wholeRepaints_)
        if (waiting == &control)
            return;
    wholeRepaints_.Append(&control);
}

bool NuWindow::ContainsControl(const NuControl* control) const noexcept {
    for (const NuControl* c = control; c != nullptr; c = c->GetParent())
        if (c == &control_)
            return true;
    return false;
}

int32_t NuWindow::RunWholeRepaints() {
    std::vector<NuControl*> waiting(wholeRepaints_.begin(), wholeRepaints_.end());
    wholeRepaints_.Free();
    int32_t count = 0;
    for (NuControl* control : waiting) {
        // A control destroyed meanwhile has left the list (ForgetControl).
        if (!ContainsControl(control))
            continue;
        control->Invalidate();
        ++count;
    }
    return count;
}
