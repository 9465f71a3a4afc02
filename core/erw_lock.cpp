#include "core/erw_lock.h"

#include <atomic>

#include "core/exception.h"
#include "core/lock.h"

namespace {
// Holds a critical section for one bookkeeping step.
class SectionGuard {
public:
    explicit SectionGuard(NuLock& lock) : lock_(lock) { lock_.Lock(kNuWaitForever); }
    ~SectionGuard() { lock_.Unlock(); }
    SectionGuard(const SectionGuard&) = delete;
    SectionGuard& operator=(const SectionGuard&) = delete;

private:
    NuLock& lock_;
};
}  // namespace

// NuSynchronizationObject

NuSynchronizationObject::~NuSynchronizationObject() = default;

void NuSynchronizationObject::BeginWait(uint32_t) {}
void NuSynchronizationObject::OnAcquired(uint32_t) {}
void NuSynchronizationObject::EndWait(bool, uint32_t) {}
bool NuSynchronizationObject::OnReleased(uint32_t) {
    return false;
}

int32_t NuSynchronizationObject::Acquire(uint32_t modeWord, int32_t timeoutMs) {
    const uint32_t mode = modeWord & kModeMask;
    {
        // The uncontended path is this one round trip.
        SectionGuard hold(lock_);
        BeginWait(mode);
        if (timeoutMs == kNuWaitForever && CanAcquire(mode)) {
            OnAcquired(mode);
            EndWait(true, mode);
            return 0;
        }
    }
    if (timeoutMs == kNuWaitForever) {
        for (;;) {
            NuYieldProcessor();
            {
                SectionGuard hold(lock_);
                if (CanAcquire(mode)) {
                    OnAcquired(mode);
                    EndWait(true, mode);
                    return 0;
                }
            }
        }
    }
    const uint32_t start = NuMillisecondClock();
    do {
        {
            SectionGuard hold(lock_);
            if (CanAcquire(mode)) {
                EndWait(true, mode);
                OnAcquired(mode);
                return 0;
            }
        }
        NuYieldProcessor();
    } while (NuMillisecondClock() - start < static_cast<uint32_t>(timeoutMs));
    SectionGuard hold(lock_);
    EndWait(false, mode);
    return 1;
}

void NuSynchronizationObject::Release(uint32_t modeWord) {
    bool becameFree;
    {
        SectionGuard hold(lock_);
        becameFree = OnReleased(modeWord & kModeMask);
    }
    // Lets a waiting thread take the object at once.
    if (becameFree && (modeWord & kNoYieldOnRelease) == 0)
        NuYieldProcessor();
}

// NuERWLock

NuERWLock::NuERWLock() = default;
NuERWLock::~NuERWLock() = default;

NuERWLock::Counters NuERWLock::GetCounters() const {
    SectionGuard hold(GetInternalLock());
    return Counters{readers_, writers_, waitingWriters_, readsOfWaitingWriters_};
}

int32_t NuERWLock::GetThreadReads() const noexcept {
    return static_cast<int32_t>(threadSlot_.GetValue() & 0xFFFFu);
}

int32_t NuERWLock::GetThreadWrites() const noexcept {
    return static_cast<int32_t>(threadSlot_.GetValue() >> 16);
}

void NuERWLock::SetThreadCounts(uint32_t writes, uint32_t reads) noexcept {
    threadSlot_.SetValue((writes << 16) | (reads & 0xFFFFu));
}

namespace {
thread_local bool tRealTimeThread = false;
std::atomic<int32_t> gRealTimeAttempts{0};
}  // namespace

void NuERWLock::MarkRealTimeThread(bool on) noexcept { tRealTimeThread = on; }

int32_t NuERWLock::GetRealTimeAttemptCount() noexcept { return gRealTimeAttempts.load(std::memory_order_acquire); }

void NuERWLock::BeginWait(uint32_t mode) {
    if (tRealTimeThread)
        gRealTimeAttempts.fetch_add(1, std::memory_order_acq_rel);
    if (mode != kRead) {
        ++waitingWriters_;
        readsOfWaitingWriters_ += GetThreadReads();
    }
}

bool NuERWLock::CanAcquire(uint32_t mode) {
    const int32_t writes = GetThreadWrites();
    if (mode != kRead) {
        if (writes > 0)
            return true;
        // Every read hold still outstanding belongs to a thread that is itself
        // waiting to write, so a lone reader can upgrade.
        return writers_ < 1 && readers_ == readsOfWaitingWriters_;
    }
    if (writes > 0 || GetThreadReads() > 0)
        return true;
    // Writers are preferred: a new reader waits while one holds or waits.
    return writers_ == 0 && waitingWriters_ == 0;
}

namespace {

#ifdef NDEBUG
constexpr bool kRecordThreads = false;
#else
constexpr bool kRecordThreads = true;
#endif

}  // namespace

int32_t NuERWLock::GetRecordedThreadCount() const {
    SectionGuard hold(GetInternalLock());
    return recordedThreadCount_;
}

uint32_t NuERWLock::GetRecordedThread(int32_t index) const {
    SectionGuard hold(GetInternalLock());
    return index >= 0 && index < recordedThreadCount_ ? recordedThreads_[index] : 0;
}

void NuERWLock::OnAcquired(uint32_t mode) {
    const uint32_t writes = static_cast<uint32_t>(GetThreadWrites());
    const uint32_t reads = static_cast<uint32_t>(GetThreadReads());
    // Which threads reach the lock, for finding a lock taken off the
    // user-interface thread.
    if (kRecordThreads && writes == 0 && reads == 0 && recordedThreadCount_ < kRecordedThreadLimit) {
        const uint32_t thread = NuCurrentThreadId();
        bool known = false;
        for (int32_t i = 0; i < recordedThreadCount_; ++i)
            known = known || recordedThreads_[i] == thread;
        if (!known)
            recordedThreads_[recordedThreadCount_++] = thread;
    }
    if (mode != kRead) {
        ++writers_;
        SetThreadCounts(writes + 1, reads);
    } else {
        ++readers_;
        SetThreadCounts(writes, reads + 1);
    }
}

void NuERWLock::EndWait(bool, uint32_t mode) {
    if (mode != kRead) {
        --waitingWriters_;
        readsOfWaitingWriters_ -= GetThreadReads();
    }
}

bool NuERWLock::OnReleased(uint32_t mode) {
    const uint32_t writes = static_cast<uint32_t>(GetThreadWrites());
    const uint32_t reads = static_cast<uint32_t>(GetThreadReads());
    // A release of a kind this thread does not hold would corrupt the shared
    // counters for every other thread; it is ignored.
    if (mode != kRead) {
        if (writes == 0)
            return false;
        --writers_;
        SetThreadCounts(writes - 1, reads);
    } else {
        if (reads == 0)
            return false;
        --readers_;
        SetThreadCounts(writes, reads - 1);
    }
    return readers_ == 0 && writers_ == 0;
}

// NuSyncLocker

NuSyncLocker::NuSyncLocker(NuSynchronizationObject* object, uint32_t modeWord, int32_t timeoutMs) {
    if (object == nullptr)
        return;
    if (object->Acquire(modeWord, timeoutMs) != 0)
        throw NuException(NuString("Could not acquire emulated synchronization object."), kNuErrorGeneral);
    object_ = object;
    modeWord_ = modeWord;
}

NuSyncLocker::~NuSyncLocker() {
    if (object_ != nullptr)
        object_->Release(modeWord_);
}
