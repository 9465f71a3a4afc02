#include "core/thread.h"

#include "core/exception.h"
#include "core/scoped_lock.h"

namespace {

struct PriorityEntry {
    const char* name;
    int32_t systemPriority;
};

constexpr PriorityEntry kPriorities[NuThread::kPriorityCount] = {
    {"Idle", -15}, {"Lowest", -2}, {"Low", -1}, {"Normal", 0}, {"High", 1}, {"Highest", 2}, {"Critical", 15},
};

std::atomic<bool> gUnloading{false};

// How long an unloading stop waits for a body to park itself before it is
// ended wherever it stands.
constexpr int32_t kUnloadParkMs = 200;

// The thread object whose procedure runs on the calling thread.
thread_local NuThread* tRunningThread = nullptr;

}  // namespace

void NuSetUnloading(bool unloading) noexcept {
    gUnloading.store(unloading, std::memory_order_release);
}

bool NuIsUnloading() noexcept {
    return gUnloading.load(std::memory_order_acquire);
}

NuThreadNotification::~NuThreadNotification() = default;

const char* NuThread::GetPriorityName(int32_t index) noexcept {
    return index >= 0 && index < kPriorityCount ? kPriorities[index].name : nullptr;
}

int32_t NuThread::GetSystemPriority(int32_t index) noexcept {
    return index >= 0 && index < kPriorityCount ? kPriorities[index].systemPriority : 0;
}

NuThread::NuThread() {
    ClearStopRequest();
}

NuThread::~NuThread() {
    // A self-deleting object is being destroyed already.
    autoDelete_.store(false, std::memory_order_release);
    StopAndWait();
}

void NuThread::StopAndWait() {
    void* handle = handle_.load(std::memory_order_acquire);
    if (handle == nullptr)
        return;
    if (tRunningThread == this) {
        // The body deletes its own object on its way out; it must not wait
        // for itself.
        handle_.store(nullptr, std::memory_order_release);
        NuSystemThread::Close(handle);
        return;
    }
    const auto stop = [this] {
        if (handle_.load(std::memory_order_acquire) == nullptr)
            return;
        SignalStop();
        Stop(kNuWaitForever);
    };
    try {
        NuScopedLock lock(startMutex_, kNuWaitForever);
        stop();
    } catch (...) {
        // The object must not go while its body may run, mutex or not.
        try {
            stop();
        } catch (...) {
        }
    }
}

int32_t NuThread::Run() {
    return 0;
}

void NuThread::OnFinished() {}

void NuThread::Start() {
    NuScopedLock lock(startMutex_, kNuWaitForever);
    if (handle_.load(std::memory_order_acquire) != nullptr)
        return;
    void* handle = NuSystemThread::Create(this);
    if (handle == nullptr)
        throw NuException(NuTranslate(NuString("Could not create system thread.")), kNuErrorGeneral);
    handle_.store(handle, std::memory_order_release);
}

void NuThread::SetPriority(int32_t index) {
    Start();
    bool set = false;
    if (index >= 0 && index < kPriorityCount) {
        NuScopedLock lock(startMutex_, kNuWaitForever);
        void* handle = handle_.load(std::memory_order_acquire);
        set = handle != nullptr && NuSystemThread::SetPriority(handle, kPriorities[index].systemPriority);
    }
    if (!set)
        throw NuException(NuTranslate(NuString("Could not set thread priority.")), kNuErrorGeneral);
}

void NuThread::Resume() {
    void* handle;
    {
        NuScopedLock lock(startMutex_, kNuWaitForever);
        handle = handle_.load(std::memory_order_acquire);
    }
    // Once running, a self-deleting object may be gone at any moment, so
    // nothing of it is touched after this.
    if (handle != nullptr)
        NuSystemThread::Resume(handle);
}

void NuThread::SignalStop() {
    stopRequested_.store(true, std::memory_order_seq_cst);
    wake_.Unlock();
}

bool NuThread::IsStopRequested() const {
    return stopRequested_.load(std::memory_order_seq_cst);
}

void NuThread::ClearStopRequest() {
    stopRequested_.store(false, std::memory_order_seq_cst);
}

bool NuThread::Stop(int32_t timeoutMs) {
    if (handle_.load(std::memory_order_acquire) == nullptr)
        return true;
    // A thread cannot wait for its own end (nor take the start mutex that
    // its owner may hold while waiting for it).
    if (tRunningThread == this)
        return false;
    bool deleteSelf = false;
    {
        // Taken by every branch, so that two stops cannot both release the
        // handle.
        NuScopedLock lock(startMutex_, kNuWaitForever);
        void* handle = handle_.load(std::memory_order_acquire);
        if (handle == nullptr)
            return true;
        if (NuIsUnloading()) {
            // Deleted here rather than by a body that might still run to
            // its end, so that it is deleted exactly once.
            deleteSelf = autoDelete_.exchange(false, std::memory_order_acq_rel);
            // A body ended inside our code may hold one of our locks (or be
            // queued on one, which leaves it unusable), and the unloading
            // code takes them next: it is given a short time to reach a
            // point where it holds none.
            for (int32_t waited = 0; waited < kUnloadParkMs && parked_.load(std::memory_order_seq_cst) == 0; ++waited)
                NuSystemThread::Sleep(1);
            NuSystemThread::EndForUnload(handle, this);
            handle_.store(nullptr, std::memory_order_release);
            exitCode_.store(-2, std::memory_order_release);
            ClearStopRequest();
        } else {
            if (IsStopRequested())
                NuSystemThread::Resume(handle);
            if (!NuSystemThread::Wait(handle, timeoutMs))
                return false;
            handle_.store(nullptr, std::memory_order_release);
            NuSystemThread::Close(handle);
            exitCode_.store(-2, std::memory_order_release);
            ClearStopRequest();
            return true;
        }
    }
    if (deleteSelf)
        delete this;
    return true;
}

bool NuThread::WaitForWake(int32_t periodMs) {
    struct Parked {
        std::atomic<int32_t>& count;
        explicit Parked(std::atomic<int32_t>& c) noexcept : count(c) { count.fetch_add(1, std::memory_order_seq_cst); }
        ~Parked() { count.fetch_sub(1, std::memory_order_seq_cst); }
    } parked(parked_);
    if (wake_.Lock(periodMs) != 0)
        return false;
    if (wakeConsumed_.load(std::memory_order_acquire) == 0)
        wake_.Unlock();
    return true;
}

void NuThread::Wake() {
    wake_.Unlock();
}

void NuThread::SetWakeConsumed(bool consumed) {
    wakeConsumed_.store(consumed ? 1 : 0, std::memory_order_release);
}

void NuThread::Sleep(uint32_t milliseconds) {
    NuSystemThread::Sleep(milliseconds);
}

int64_t NuThread::GetCpuNanoseconds() noexcept {
    return NuSystemThread::CpuNanoseconds();
}

uint32_t NuThreadProc(NuThread* thread) {
    NuThread* const outer = tRunningThread;
    tRunningThread = thread;
    const uint32_t result = NuGuardBoundary<uint32_t>("NuThreadProc", 0xFFFFFFFFu, [thread]() -> uint32_t {
        if (thread->IsStopRequested())
            return 0;
        int32_t code;
        try {
            code = thread->Run();
            thread->exitCode_.store(code, std::memory_order_release);
        } catch (const NuException&) {
            code = -1;
        }
        thread->OnFinished();
        if (NuThreadNotification* notification = thread->notification_) {
            notification->record.sender = thread;
            // Queued from this thread: the user-interface thread must be told.
            if (thread->OnThreadNotify.Queue(NuGetEventProcessor(), notification->record))
                NuSetEventsPending();
            notification->Queued();
        }
        thread->parked_.fetch_add(1, std::memory_order_seq_cst);
        // While unloading, the stop that ends this thread deletes the object
        // (it still reads it); otherwise the body does.
        if (!NuIsUnloading() && thread->autoDelete_.exchange(false, std::memory_order_acq_rel))
            delete thread;
        return static_cast<uint32_t>(code);
    });
    tRunningThread = outer;
    return result;
}
