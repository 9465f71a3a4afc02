// The headless window system: native windows are records in memory with a
// parent, a size, a visible state and timers, so that editors embed and
// tick without a display.
#include "ui/window/native_window.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "core/lock.h"
#include "core/scoped_lock.h"
#include "ui/window/window.h"

namespace {

struct HeadlessTimer {
    uintptr_t id = 0;
    uint32_t milliseconds = 0;
    uint32_t started = 0;
};

struct HeadlessWindow {
    NuWindow* owner = nullptr;  // null for frames
    HeadlessWindow* parent = nullptr;
    NuString caption;
    int32_t width = 0;
    int32_t height = 0;
    bool visible = false;
    std::vector<HeadlessTimer> timers;
};

struct Registry {
    NuLock lock;
    std::vector<std::unique_ptr<HeadlessWindow>> windows;
};

Registry& GetRegistry() {
    static Registry registry;
    return registry;
}

// Null for a handle that is not (or no longer) a live window.
HeadlessWindow* Find(Registry& registry, void* handle) noexcept {
    for (const auto& window : registry.windows)
        if (window.get() == handle)
            return window.get();
    return nullptr;
}

void* Add(std::unique_ptr<HeadlessWindow> window) {
    Registry& registry = GetRegistry();
    NuScopedLock hold(registry.lock, kNuWaitForever);
    registry.windows.push_back(std::move(window));
    return registry.windows.back().get();
}

void Remove(void* handle) noexcept {
    Registry& registry = GetRegistry();
    std::vector<NuWindow*> orphans;
    {
        registry.lock.Lock(kNuWaitForever);
        auto it = std::find_if(registry.windows.begin(), registry.windows.end(),
                               [handle](const auto& window) { return window.get() == handle; });
        if (it != registry.windows.end()) {
            // Children of a destroyed window go with it, as on Windows.
            for (const auto& window : registry.windows) {
                if (window->parent == handle) {
                    window->parent = nullptr;
                    if (window->owner != nullptr)
                        orphans.push_back(window->owner);
                }
            }
            registry.windows.erase(it);
        }
        registry.lock.Unlock();
    }
    for (NuWindow* owner : orphans) {
        void* child = owner->GetNativeHandle();
        owner->NativeWindowDestroyed();
        Remove(child);
    }
}

}  // namespace

// Delivers the ticks of the timers that are due; the number delivered.
int32_t NuHeadlessDeliverDueTimers() {
    struct Due {
        NuWindow* owner;
        void* handle;
        uintptr_t id;
    };
    std::vector<Due> due;
    Registry& registry = GetRegistry();
    {
        NuScopedLock hold(registry.lock, kNuWaitForever);
        const uint32_t now = NuMillisecondClock();
        for (const auto& window : registry.windows) {
            if (window->owner == nullptr)
                continue;
            for (HeadlessTimer& timer : window->timers) {
                if (now - timer.started >= timer.milliseconds) {
                    timer.started = now;
                    due.push_back(Due{window->owner, window.get(), timer.id});
                }
            }
        }
    }
    int32_t delivered = 0;
    for (const Due& entry : due) {
        {
            NuScopedLock hold(registry.lock, kNuWaitForever);
            // A tick before may have destroyed this window.
            const HeadlessWindow* window = Find(registry, entry.handle);
            if (window == nullptr || window->owner != entry.owner)
                continue;
        }
        entry.owner->DeliverTimer(entry.id);
        ++delivered;
    }
    return delivered;
}

int32_t NuHeadlessFrameworkWindowCount() noexcept {
    Registry& registry = GetRegistry();
    registry.lock.Lock(kNuWaitForever);
    int32_t count = 0;
    for (const auto& window : registry.windows)
        if (window->owner != nullptr)
            ++count;
    registry.lock.Unlock();
    return count;
}

namespace NuNativeWindow {

void* Create(NuWindow& owner, void* parent, const NuString& caption, int32_t x, int32_t y, int32_t width,
             int32_t height) {
    (void)x;
    (void)y;
    auto window = std::make_unique<HeadlessWindow>();
    window->owner = &owner;
    window->caption = caption;
    window->width = width;
    window->height = height;
    {
        Registry& registry = GetRegistry();
        NuScopedLock hold(registry.lock, kNuWaitForever);
        window->parent = Find(registry, parent);
    }
    return Add(std::move(window));
}

void Destroy(void* handle) noexcept { Remove(handle); }

void Show(void* handle, bool show) {
    Registry& registry = GetRegistry();
    NuScopedLock hold(registry.lock, kNuWaitForever);
    if (HeadlessWindow* window = Find(registry, handle))
        window->visible = show;
}

void SetParent(void* handle, void* parent) {
    Registry& registry = GetRegistry();
    NuScopedLock hold(registry.lock, kNuWaitForever);
    if (HeadlessWindow* window = Find(registry, handle))
        window->parent = Find(registry, parent);
}

void Resize(void* handle, int32_t width, int32_t height) {
    Registry& registry = GetRegistry();
    NuScopedLock hold(registry.lock, kNuWaitForever);
    if (HeadlessWindow* window = Find(registry, handle)) {
        window->width = width;
        window->height = height;
    }
}

void Invalidate(void* handle, const NuRect& rect) {
    (void)handle;
    (void)rect;
}

void StartTimer(void* handle, uintptr_t id, uint32_t milliseconds) {
    Registry& registry = GetRegistry();
    NuScopedLock hold(registry.lock, kNuWaitForever);
    HeadlessWindow* window = Find(registry, handle);
    if (window == nullptr)
        return;
    for (HeadlessTimer& timer : window->timers) {
        if (timer.id == id) {
            timer.milliseconds = milliseconds;
            timer.started = NuMillisecondClock();
            return;
        }
    }
    window->timers.push_back(HeadlessTimer{id, milliseconds, NuMillisecondClock()});
}

void StopTimer(void* handle, uintptr_t id) noexcept {
    Registry& registry = GetRegistry();
    registry.lock.Lock(kNuWaitForever);
    if (HeadlessWindow* window = Find(registry, handle)) {
        auto& timers = window->timers;
        timers.erase(std::remove_if(timers.begin(), timers.end(),
                                    [id](const HeadlessTimer& timer) { return timer.id == id; }),
                     timers.end());
    }
    registry.lock.Unlock();
}

NuPoint GetMousePosition(void* handle) {
    (void)handle;
    return NuPoint{};
}

void* GetParent(void* handle) noexcept {
    Registry& registry = GetRegistry();
    registry.lock.Lock(kNuWaitForever);
    HeadlessWindow* window = Find(registry, handle);
    void* parent = window != nullptr ? window->parent : nullptr;
    registry.lock.Unlock();
    return parent;
}

bool IsVisible(void* handle) noexcept {
    Registry& registry = GetRegistry();
    registry.lock.Lock(kNuWaitForever);
    HeadlessWindow* window = Find(registry, handle);
    const bool visible = window != nullptr && window->visible;
    registry.lock.Unlock();
    return visible;
}

void GetSize(void* handle, int32_t& width, int32_t& height) noexcept {
    Registry& registry = GetRegistry();
    registry.lock.Lock(kNuWaitForever);
    HeadlessWindow* window = Find(registry, handle);
    width = window != nullptr ? window->width : 0;
    height = window != nullptr ? window->height : 0;
    registry.lock.Unlock();
}

void* CreateFrame(const NuString& caption, int32_t width, int32_t height, bool visible) {
    auto window = std::make_unique<HeadlessWindow>();
    window->caption = caption;
    window->width = width;
    window->height = height;
    window->visible = visible;
    return Add(std::move(window));
}

void DestroyFrame(void* handle) noexcept { Remove(handle); }

}  // namespace NuNativeWindow
