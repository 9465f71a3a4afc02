#include "ui/window/window_system_headless.h"

#include <algorithm>
#include <cstddef>

#include "core/exception.h"
#include "core/lock.h"
#include "ui/graphics/alpha_mask.h"
#include "ui/graphics/bitmap.h"
#include "ui/window/control.h"
#include "ui/window/native_window.h"
#include "ui/window/window.h"
#include "ui/window/window_descriptor.h"
#include "ui/window/windows.h"

namespace {

bool IsEmpty(const NuRect& rect) noexcept { return rect.right < rect.left || rect.bottom < rect.top; }

// A focus rectangle as the platform draws it: the top and bottom rows and
// the columns between them, each inverting the pixels of the checkerboard
// aligned to the screen origin.
void InvertFocusRect(NuBitmap& screen, int32_t left, int32_t top, int32_t right, int32_t bottom) noexcept {
    if (right < left || bottom < top)
        return;
    const auto invert = [&screen](int32_t x, int32_t y) {
        if (x >= 0 && y >= 0 && x < screen.GetWidth() && y < screen.GetHeight() && ((x + y) & 1) == 0)
            screen.GetRow(y)[x] ^= 0x00FFFFFFu;
    };
    for (int32_t x = left; x <= right; ++x) {
        invert(x, top);
        invert(x, bottom);
    }
    for (int32_t y = top + 1; y < bottom; ++y) {
        invert(left, y);
        invert(right, y);
    }
}

NuRect Union(const NuRect& a, const NuRect& b) noexcept {
    if (IsEmpty(a))
        return b;
    if (IsEmpty(b))
        return a;
    return NuRect{a.left < b.left ? a.left : b.left, a.top < b.top ? a.top : b.top,
                  a.right > b.right ? a.right : b.right, a.bottom > b.bottom ? a.bottom : b.bottom};
}

}  // namespace

NuWindowSystemHeadless::NuWindowSystemHeadless() = default;

NuWindowSystemHeadless::~NuWindowSystemHeadless() = default;

uint32_t NuWindowSystemHeadless::GetCapabilities() { return kReportsMouseLeave | kLiveResize; }

void NuWindowSystemHeadless::GetInfo(NuWindowSystemInfo& info) {
    info.number = 1;
    info.name = NuString("Headless window-system");
    info.notice = NuString("Framework windows as records in memory, painted into bitmaps.");
}

void NuWindowSystemHeadless::Initialize(NuWindows* owner) { InitializeCommon(owner); }

void NuWindowSystemHeadless::GetWorkArea(NuRect& area, const NuPoint* point) {
    (void)point;
    area = workArea_;
}

void NuWindowSystemHeadless::SetInputFlags(bool mouse, bool keyboard) { SetInputFlagBits(mouse, keyboard); }

void NuWindowSystemHeadless::CreateNativeWindow(NuWindow& window, const NuString& title, bool taskbar,
                                                const NuPoint& position, const NuSize& size) {
    (void)title;
    Record& record = records_[&window];
    record = Record();
    record.screen = NuRect{position.x, position.y, position.x + size.width - 1, position.y + size.height - 1};
    window.SetTaskbarButton(taskbar);
    window.Open();
}

void NuWindowSystemHeadless::DestroyNativeWindow(NuWindow& window) {
    if (window.GetNativeHandle() == nullptr)
        return;
    window.Hide();
    records_.erase(&window);
    if (capture_ == &window)
        capture_ = nullptr;
    if (foreground_ == &window) {
        foreground_ = nullptr;
        foregroundHandle_ = nullptr;
        foregroundSerial_ = 0;
    }
}

void NuWindowSystemHeadless::OnWindowLayout(NuWindow& window) {
    // The layout resized the native window: its screen rectangle follows,
    // as a real window's does.
    Record* record = Find(window);
    if (record == nullptr)
        return;
    int32_t width = 0;
    int32_t height = 0;
    NuNativeWindow::GetSize(window.GetNativeHandle(), width, height);
    record->screen.right = record->screen.left + width - 1;
    record->screen.bottom = record->screen.top + height - 1;
}

void NuWindowSystemHeadless::SetParentWindow(NuWindow& window, NuWindow* parent, bool apply) {
    if (!apply || window.GetNativeHandle() == nullptr)
        return;
    NuNativeWindow::SetParent(window.GetNativeHandle(), parent != nullptr ? parent->GetNativeHandle() : nullptr);
}

void NuWindowSystemHeadless::SetParentHandle(NuWindow& window, void* host) { window.SetParentHandle(host, 0); }

void* NuWindowSystemHeadless::GetNativeHandle(NuWindow& window) { return window.GetNativeHandle(); }

intptr_t NuWindowSystemHeadless::Reserved() { return 0; }

bool NuWindowSystemHeadless::IsWindowVisible(NuWindow& window) {
    return window.GetNativeHandle() != nullptr && NuNativeWindow::IsVisible(window.GetNativeHandle());
}

void NuWindowSystemHeadless::SetTitle(NuWindow& window) { (void)window; }

namespace {

uint64_t NativeSerialOf(const NuWindow& window) noexcept {
    const NuMSWindowsWindowDescriptor* descriptor = window.GetWindowDescriptor();
    return descriptor != nullptr ? descriptor->nativeSerial : 0;
}

}  // namespace

NuWindowSystemHeadless::Record* NuWindowSystemHeadless::Find(const NuWindow& window) {
    if (window.GetNativeHandle() == nullptr)
        return nullptr;
    const uint64_t serial = NativeSerialOf(window);
    auto it = records_.find(&window);
    // A record of an earlier native window (hidden since, or of another
    // window object at the same address) says nothing of this one.
    if (it != records_.end() && it->second.nativeSerial != 0 && it->second.nativeSerial != serial) {
        records_.erase(it);
        it = records_.end();
    }
    if (it == records_.end()) {
        Record record;
        // A window opened without this system starts where it says it is.
        record.screen = NuRect{window.GetX(), window.GetY(), window.GetX() + window.GetWidth() - 1,
                               window.GetY() + window.GetHeight() - 1};
        it = records_.emplace(&window, record).first;
    }
    it->second.nativeSerial = serial;
    return &it->second;
}

const NuWindowSystemHeadless::Record* NuWindowSystemHeadless::Find(const NuWindow& window) const {
    auto it = records_.find(&window);
    if (it == records_.end() || window.GetNativeHandle() == nullptr)
        return nullptr;
    const uint64_t serial = it->second.nativeSerial;
    return serial == 0 || serial == NativeSerialOf(window) ? &it->second : nullptr;
}

void NuWindowSystemHeadless::SetPosition(NuWindow& window, const NuPoint& position) {
    if (Record* record = Find(window)) {
        const int32_t width = record->screen.right - record->screen.left;
        const int32_t height = record->screen.bottom - record->screen.top;
        record->screen = NuRect{position.x, position.y, position.x + width, position.y + height};
    }
}

void NuWindowSystemHeadless::SetSize(NuWindow& window, const NuSize& size) {
    // The native window takes the size the control kept (not below its
    // minimum).
    window.GetControl().SetSize(size.width, size.height);
    const int32_t width = window.GetWidth();
    const int32_t height = window.GetHeight();
    if (Record* record = Find(window)) {
        record->screen.right = record->screen.left + width - 1;
        record->screen.bottom = record->screen.top + height - 1;
        NuNativeWindow::Resize(window.GetNativeHandle(), width, height);
    }
}

void NuWindowSystemHeadless::SetRect(NuWindow& window, const NuRect& rect) {
    window.MoveTo(rect.left, rect.top);
    window.GetControl().SetSize(rect.right - rect.left + 1, rect.bottom - rect.top + 1);
    const int32_t width = window.GetWidth();
    const int32_t height = window.GetHeight();
    if (Record* record = Find(window)) {
        record->screen = NuRect{rect.left, rect.top, rect.left + width - 1, rect.top + height - 1};
        NuNativeWindow::Resize(window.GetNativeHandle(), width, height);
    }
}

void NuWindowSystemHeadless::SetShape(NuWindow& window, const NuAlphaMask* mask) {
    Record* record = Find(window);
    if (record == nullptr)
        return;
    if (mask == nullptr) {
        record->shaped = false;
        record->shape.clear();
        return;
    }
    std::vector<bool> kept(size_t(mask->GetWidth()) * size_t(mask->GetHeight()));
    for (int32_t y = 0; y < mask->GetHeight(); ++y)
        for (int32_t x = 0; x < mask->GetWidth(); ++x)
            kept[size_t(y) * size_t(mask->GetWidth()) + size_t(x)] = mask->GetCoverage(x, y) >= kShapeThreshold;
    record->shape.swap(kept);
    record->shapeSize = NuSize{mask->GetWidth(), mask->GetHeight()};
    record->shaped = true;
}

bool NuWindowSystemHeadless::IsInShape(const NuWindow& window, int32_t x, int32_t y) const {
    const Record* record = Find(window);
    if (record == nullptr || x < 0 || y < 0 || x > record->screen.right - record->screen.left ||
        y > record->screen.bottom - record->screen.top)
        return false;
    if (!record->shaped)
        return true;
    return x < record->shapeSize.width && y < record->shapeSize.height &&
           record->shape[size_t(y) * size_t(record->shapeSize.width) + size_t(x)];
}

void NuWindowSystemHeadless::GetWindowRect(NuRect& rect, NuWindow& window) {
    const Record* record = Find(window);
    rect = record != nullptr ? record->screen : NuRect{0, 0, -1, -1};
}

void NuWindowSystemHeadless::Maximize(NuWindow& window) {
    Record* record = Find(window);
    if (record == nullptr || record->maximized)
        return;
    record->maximized = true;
    record->restore = record->screen;
    const NuPoint centre{(record->screen.left + record->screen.right) / 2,
                         (record->screen.top + record->screen.bottom) / 2};
    NuRect area;
    GetWorkArea(area, &centre);
    SetRect(window, area);
}

void NuWindowSystemHeadless::Restore(NuWindow& window) {
    Record* record = Find(window);
    if (record == nullptr)
        return;
    if (record->minimized) {
        record->minimized = false;
        record->maximized = false;
        return;
    }
    if (!record->maximized)
        return;
    record->maximized = false;
    if (!IsEmpty(record->restore))
        SetRect(window, record->restore);
}

void NuWindowSystemHeadless::Minimize(NuWindow& window) {
    if (Record* record = Find(window))
        record->minimized = true;
}

bool NuWindowSystemHeadless::IsMaximized(NuWindow& window) {
    const Record* record = Find(window);
    return record != nullptr && record->maximized;
}

bool NuWindowSystemHeadless::IsMinimized(NuWindow& window) {
    const Record* record = Find(window);
    return record != nullptr && record->minimized;
}

void NuWindowSystemHeadless::Show(NuWindow& window) {
    void* handle = window.GetNativeHandle();
    if (handle == nullptr)
        return;
    if (NuCurrentThreadId() != GetUserInterfaceThread()) {
        Post(handle, kNuMessageShowWindow, 0, 0);
        return;
    }
    NuNativeWindow::Show(handle, true);
}

void NuWindowSystemHeadless::Hide(NuWindow& window) {
    if (window.GetNativeHandle() == nullptr)
        return;
    NuNativeWindow::Show(window.GetNativeHandle(), false);
    if (NuWindows* owner = GetOwner())
        owner->StartMouseBlock(GetMilliseconds());
}

bool NuWindowSystemHeadless::IsForegroundLive() const noexcept {
    // Its native window may have gone without this system hearing of it (a
    // frame destroyed under it), and a later window may have its handle,
    // or its address too.
    const NuWindow* window = WindowOf(foregroundHandle_);
    return window != nullptr && window == foreground_ && NativeSerialOf(*window) == foregroundSerial_;
}

void NuWindowSystemHeadless::Activate(NuWindow& window) {
    void* handle = window.GetNativeHandle();
    if (handle == nullptr)
        return;
    const bool live = IsForegroundLive();
    if (live && foreground_ == &window)
        return;
    // As Windows does on a change of the focus window: the one that had it
    // is told first, each with the other's handle.
    void* previous = live ? foregroundHandle_ : nullptr;
    foreground_ = &window;
    foregroundHandle_ = handle;
    foregroundSerial_ = NativeSerialOf(window);
    if (previous != nullptr)
        Post(previous, kNuMessageKillFocus, reinterpret_cast<uintptr_t>(handle), 0);
    Post(handle, kNuMessageSetFocus, reinterpret_cast<uintptr_t>(previous), 0);
}

NuWindow* NuWindowSystemHeadless::GetForegroundControl() { return IsForegroundLive() ? foreground_ : nullptr; }

void NuWindowSystemHeadless::Quit() { PostQuit(0); }

void NuWindowSystemHeadless::SendForceExecuteEvents() {
    try {
        NuWindows* owner = GetOwner();
        void* first = owner != nullptr ? owner->GetFirstNativeHandle() : nullptr;
        Post(first, kNuMessageRunEvents, 0, 0);
    } catch (const NuException&) {
    } catch (...) {
        try {
            NuNoOperation(NuSystemExceptionReport("NuWindowSystemMSWindows::SendForceExecuteEvents"));
        } catch (...) {
        }
    }
}

void NuWindowSystemHeadless::DrawDragFrame(NuWindow* window, int32_t x, int32_t y, int32_t width, int32_t height) {
    (void)window;
    ++dragFrames_;
    if (screen_.IsEmpty())
        screen_.Create(NuSize{workArea_.right + 1, workArea_.bottom + 1}, false);
    for (int32_t i = 0; i < 4; ++i)
        InvertFocusRect(screen_, x + i, y + i, x + width - i, y + height - i);
}

void NuWindowSystemHeadless::Invalidate(NuControl& control, const NuRect& rect, bool now) {
    NuWindow* window = control.GetWindow();
    if (window == nullptr || window->GetNativeHandle() == nullptr)
        return;
    if (!now) {
        window->RequestWholeRepaint(control);
        Post(window->GetNativeHandle(), kNuMessageRepaintControl, 0, 0);
        return;
    }
    Record* record = Find(*window);
    // Exclusive right and bottom in, inclusive kept.
    record->update = Union(record->update, NuRect{rect.left, rect.top, rect.right - 1, rect.bottom - 1});
    if (!record->paintQueued) {
        record->paintQueued = true;
        Post(window->GetNativeHandle(), kNuMessagePaint, 0, 0);
    }
}

void NuWindowSystemHeadless::Update(NuControl& control) {
    NuWindow* window = control.GetWindow();
    if (window != nullptr && window->GetNativeHandle() != nullptr)
        Paint(*window);
}

NuDrawer* NuWindowSystemHeadless::GetDrawer(NuWindow& window) { return GetWindowDrawer(window); }

bool NuWindowSystemHeadless::RenderToBitmap(NuWindow& window, NuBitmap& bitmap) {
    CaptureWindowImage(*this, window, bitmap);
    return true;
}

void NuWindowSystemHeadless::PaintWindow(NuWindow& window, const NuRect& rect) {
    NuMSWindowsWindowDescriptor* descriptor = PaintWindowTree(window, rect);
    Record* record = Find(window);
    if (descriptor == nullptr || record == nullptr)
        return;
    // The screen copy: a plain copy of the paint rectangle.
    const NuBitmap& buffer = descriptor->backBuffer;
    if (!record->snapshot)
        record->snapshot = std::make_shared<NuBitmap>();
    NuBitmap& screen = *record->snapshot;
    screen.Create(NuSize{buffer.GetWidth(), buffer.GetHeight()}, false);
    NuRect area{rect.left, rect.top, rect.right - 1, rect.bottom - 1};
    NuBitmap::CopyRect(screen, area, buffer, NuPoint{rect.left, rect.top});
}

const NuBitmap* NuWindowSystemHeadless::GetScreenSnapshot(const NuWindow& window) const {
    const Record* record = Find(window);
    return record != nullptr ? record->snapshot.get() : nullptr;
}

void NuWindowSystemHeadless::SetCapture(NuWindow& window, bool on) {
    if (on)
        capture_ = window.GetNativeHandle() != nullptr ? &window : nullptr;
    else if (capture_ == &window)
        capture_ = nullptr;
}

void NuWindowSystemHeadless::SetCursor(NuWindow* window, NuCursor* cursor, int32_t kind) {
    (void)window;
    cursorKind_ = kind;
    if (cursor != nullptr)
        cursor_ = cursor;
}

void NuWindowSystemHeadless::GetCursorScreenPos(NuPoint& point) { point = mouse_; }

void NuWindowSystemHeadless::GetCursorPos(NuWindow& window, NuPoint& point) {
    const Record* record = Find(window);
    point = record != nullptr ? NuPoint{mouse_.x - record->screen.left, mouse_.y - record->screen.top} : NuPoint{};
}

bool NuWindowSystemHeadless::SetCursorPos(NuWindow& window, const NuPoint& point) {
    const Record* record = Find(window);
    if (record == nullptr)
        return false;
    const NuPoint screen{point.x + record->screen.left, point.y + record->screen.top};
    ++cursorMoveRequests_;
    lastCursorMove_ = screen;
    if (cursorMovesRefused_)
        return false;
    MoveMouse(screen);
    return true;
}

void NuWindowSystemHeadless::TrackMouseLeave(NuWindow& window, bool on) {
    void* handle = window.GetNativeHandle();
    if (handle == nullptr)
        return;
    auto it = std::find(mouseLeaveTracked_.begin(), mouseLeaveTracked_.end(), handle);
    if (!on) {
        if (it != mouseLeaveTracked_.end())
            mouseLeaveTracked_.erase(it);
        return;
    }
    ++mouseLeaveRequests_;
    if (it == mouseLeaveTracked_.end())
        mouseLeaveTracked_.push_back(handle);
}

bool NuWindowSystemHeadless::IsTrackingMouseLeave(const NuWindow& window) const {
    void* handle = window.GetNativeHandle();
    return handle != nullptr &&
           std::find(mouseLeaveTracked_.begin(), mouseLeaveTracked_.end(), handle) != mouseLeaveTracked_.end();
}

void NuWindowSystemHeadless::SetMouse(const NuPoint& screen, uint8_t keyState) {
    keyState_ = keyState;
    MoveMouse(screen);
}

void NuWindowSystemHeadless::MoveMouse(const NuPoint& screen) {
    mouse_ = screen;
    for (size_t i = 0; i < mouseLeaveTracked_.size();) {
        void* handle = mouseLeaveTracked_[i];
        NuWindow* window = WindowOf(handle);
        const Record* record = window != nullptr ? Find(*window) : nullptr;
        if (record != nullptr && screen.x >= record->screen.left && screen.x <= record->screen.right &&
            screen.y >= record->screen.top && screen.y <= record->screen.bottom) {
            ++i;
            continue;
        }
        // Left (or gone): one message, and the tracking ends with it.
        mouseLeaveTracked_.erase(mouseLeaveTracked_.begin() + static_cast<std::ptrdiff_t>(i));
        if (window != nullptr)
            Post(handle, kNuMessageMouseLeave, 0, 0);
    }
}

void NuWindowSystemHeadless::AdvanceClock(uint32_t milliseconds) {
    const uint32_t start = GetMilliseconds();
    const uint32_t now = start + milliseconds;
    SetClockForTest(now);
    NuWindows* owner = GetOwner();
    if (owner == nullptr)
        return;
    std::map<TimerKey, uint32_t> live;
    for (int32_t w = 0; w < owner->GetWindowCount(); ++w) {
        NuWindow* window = owner->GetWindowAt(w);
        if (window->GetNativeHandle() == nullptr)
            continue;
        for (int32_t t = 0; t < window->GetTimerCount(); ++t) {
            const TimerKey key{window, window->GetTimerIdAt(t)};
            const uint32_t interval = window->GetTimerIntervalAt(t);
            auto it = timerDue_.find(key);
            // A timer this system has not seen yet (started before the
            // window was shown) runs from the start of this step.
            uint32_t due = it != timerDue_.end() ? it->second : start + interval;
            if (static_cast<int32_t>(now - due) >= 0) {
                Post(window->GetNativeHandle(), kNuMessageTimer, key.id, 0);
                due = now + interval;
            }
            live[key] = due;
        }
    }
    // Stopped timers and windows that went are forgotten.
    timerDue_.swap(live);
}

void NuWindowSystemHeadless::GetMouseKeyState(uint8_t& state) {
    // The override stands for the keyboard on both builds.
    const int32_t forced = NuGetKeyStateOverride();
    state = static_cast<uint8_t>((forced >= 0 ? forced : keyState_) & 0x77);
}

void NuWindowSystemHeadless::SetTimer(NuControl& control, int32_t interval) {
    NuWindow* window = control.GetWindow();
    if (window == nullptr)
        return;
    if (interval < 1) {
        window->StopTimer(control);
        return;
    }
    window->StartTimer(control, static_cast<uint32_t>(interval));
    // Restarted: a whole interval from now.
    const uintptr_t id = window->GetTimerId(control);
    if (id != 0)
        timerDue_[TimerKey{window, id}] = GetMilliseconds() + static_cast<uint32_t>(interval);
}

int32_t NuWindowSystemHeadless::Get(NuQueuedMessage& message) {
    std::unique_lock<std::mutex> hold(queueLock_);
    queueSignal_.wait(hold, [this] { return !queue_.empty(); });
    message = queue_.front();
    queue_.pop_front();
    return message.message == kNuMessageQuit && message.window == nullptr ? 0 : 1;
}

bool NuWindowSystemHeadless::Peek(NuQueuedMessage& message) {
    std::lock_guard<std::mutex> hold(queueLock_);
    if (queue_.empty())
        return false;
    message = queue_.front();
    queue_.pop_front();
    return true;
}

NuWindow* NuWindowSystemHeadless::WindowOf(void* handle) const noexcept {
    NuWindows* owner = GetOwner();
    if (owner == nullptr || handle == nullptr)
        return nullptr;
    for (int32_t i = 0; i < owner->GetWindowCount(); ++i) {
        NuWindow* window = owner->GetWindowAt(i);
        if (window->GetNativeHandle() == handle)
            return window;
    }
    return nullptr;
}

void NuWindowSystemHeadless::Dispatch(const NuQueuedMessage& message) {
    // A thread message, or one for a window that is gone, reaches no
    // procedure.
    NuWindow* window = WindowOf(message.window);
    if (window == nullptr)
        return;
    // Windows sends the focus message at the change itself, so a window only
    // hears it while it has the focus; a queued one for a window that lost
    // the focus since is stale, and delivering it would take the focus back.
    if (message.message == kNuMessageSetFocus && message.window != foregroundHandle_)
        return;
    NuHandleWindowMessage(*this, *this, *window, message.message, message.wParam, message.lParam);
}

void NuWindowSystemHeadless::PostQuit(int32_t exitCode) {
    Post(nullptr, kNuMessageQuit, static_cast<uintptr_t>(static_cast<uint32_t>(exitCode)), 0);
}

void NuWindowSystemHeadless::Post(void* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    {
        std::lock_guard<std::mutex> hold(queueLock_);
        queue_.push_back(NuQueuedMessage{window, message, wParam, lParam});
    }
    queueSignal_.notify_one();
}

int32_t NuWindowSystemHeadless::GetQueuedCount() {
    std::lock_guard<std::mutex> hold(queueLock_);
    return static_cast<int32_t>(queue_.size());
}

bool NuWindowSystemHeadless::Paint(NuWindow& window) {
    Record* record = Find(window);
    if (record == nullptr)
        return false;
    record->paintQueued = false;
    if (IsEmpty(record->update))
        return false;
    NuLocker painting(&GetPaintLock(), kNuWaitForever);
    const NuRect update = record->update;
    record->update = NuRect{0, 0, -1, -1};
    ++record->paints;
    PaintWindow(window, NuRect{update.left, update.top, update.right + 1, update.bottom + 1});
    return true;
}

void NuWindowSystemHeadless::InvalidateAgain(NuWindow& window) {
    Record* record = Find(window);
    if (record == nullptr)
        return;
    record->update = Union(record->update, NuRect{0, 0, window.GetWidth() - 1, window.GetHeight() - 1});
    if (!record->paintQueued) {
        record->paintQueued = true;
        Post(window.GetNativeHandle(), kNuMessagePaint, 0, 0);
    }
}

void NuWindowSystemHeadless::ShowNative(NuWindow& window, bool show) {
    if (window.GetNativeHandle() != nullptr)
        NuNativeWindow::Show(window.GetNativeHandle(), show);
}

void NuWindowSystemHeadless::Post(NuWindow& window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    Post(window.GetNativeHandle(), message, wParam, lParam);
}

int32_t NuWindowSystemHeadless::GetPaintCount(const NuWindow& window) const {
    auto it = records_.find(&window);
    return it != records_.end() ? it->second.paints : 0;
}

NuRect NuWindowSystemHeadless::GetUpdateRegion(const NuWindow& window) const {
    auto it = records_.find(&window);
    return it != records_.end() ? it->second.update : NuRect{0, 0, -1, -1};
}

void NuWindowSystemHeadless::TakeDroppedFiles(uintptr_t drop, NuArray<NuString>& names) {
    (void)drop;
    for (size_t i = 0; i < dropped_.size(); ++i) {
        if (static_cast<int32_t>(i) == unreadable_)
            break;
        names.Append(dropped_[i].GetLength() > 1024 ? dropped_[i].SubString(0, 1024) : dropped_[i]);
    }
    dropped_.clear();
}

NuString NuWindowSystemHeadless::GetTextUnderMouse() {
    return textUnderMouse_.GetLength() > 256 ? textUnderMouse_.SubString(0, 256) : textUnderMouse_;
}

NuWindowMessageAnswer NuWindowSystemHeadless::Deliver(NuWindow& window, uint32_t message, uintptr_t wParam,
                                                      intptr_t lParam) {
    return NuHandleWindowMessage(*this, *this, window, message, wParam, lParam);
}

void NuWindowSystemHeadless::Drain() {
    std::lock_guard<std::mutex> hold(queueLock_);
    queue_.clear();
}

void NuWindowSystemHeadless::ForgetWindows() { records_.clear(); }
