#include "core/lock.h"

#include <pthread.h>
#include <sched.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <new>

#include "core/exception.h"

namespace {

static_assert(sizeof(pthread_mutex_t) <= 64, "critical section storage too small");
static_assert(sizeof(pthread_key_t) <= sizeof(uint32_t), "thread slot must fit 32 bits");

pthread_mutex_t* Section(unsigned char* storage) {
    return std::launder(reinterpret_cast<pthread_mutex_t*>(storage));
}

// Absolute CLOCK_REALTIME deadline timeoutMs from now (the clock the timed
// mutex wait measures against).
timespec DeadlineAfter(int32_t timeoutMs) {
    timespec t;
    clock_gettime(CLOCK_REALTIME, &t);
    t.tv_sec += timeoutMs / 1000;
    t.tv_nsec += static_cast<long>(timeoutMs % 1000) * 1000000L;
    if (t.tv_nsec >= 1000000000L) {
        t.tv_sec += 1;
        t.tv_nsec -= 1000000000L;
    }
    return t;
}

// A system mutex in the Windows manner: recursive, and a mutex whose owner
// ended without releasing it is handed to the next waiter.
struct SystemMutex {
    pthread_mutex_t mutex;
};

// A semaphore with the Windows limit on its count.
struct SystemSemaphore {
    std::mutex mutex;
    std::condition_variable signalled;
    int64_t count = 0;
};

constexpr int64_t kSemaphoreMaximum = 2147483647;

}  // namespace

// NuLock

NuLock::NuLock() {
    pthread_mutex_t* section = new (section_) pthread_mutex_t;
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(section, &attributes);
    pthread_mutexattr_destroy(&attributes);
}

NuLock::~NuLock() {
    pthread_mutex_destroy(Section(section_));
}

int32_t NuLock::Lock(int32_t timeoutMs) {
    if (timeoutMs == 0)
        return pthread_mutex_trylock(Section(section_)) == 0 ? 0 : 1;
    pthread_mutex_lock(Section(section_));
    return 0;
}

void NuLock::Unlock() {
    pthread_mutex_unlock(Section(section_));
}

// NuMutex

NuMutex::NuMutex() {
    auto* system = new SystemMutex;
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutexattr_setrobust(&attributes, PTHREAD_MUTEX_ROBUST);
    const int result = pthread_mutex_init(&system->mutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
    if (result != 0) {
        delete system;
        throw NuException(NuString("Could not create mutex."), kNuErrorGeneral);
    }
    handle_ = system;
}

NuMutex::~NuMutex() {
    Close();
}

void NuMutex::Close() noexcept {
    if (handle_ == nullptr)
        return;
    auto* system = static_cast<SystemMutex*>(handle_);
    pthread_mutex_destroy(&system->mutex);
    delete system;
    handle_ = nullptr;
}

int32_t NuMutex::Lock(int32_t timeoutMs) {
    if (handle_ == nullptr)
        return 0;
    pthread_mutex_t* mutex = &static_cast<SystemMutex*>(handle_)->mutex;
    int result;
    if (timeoutMs == 0) {
        result = pthread_mutex_trylock(mutex);
    } else if (timeoutMs < 0) {
        result = pthread_mutex_lock(mutex);
    } else {
        const timespec deadline = DeadlineAfter(timeoutMs);
        result = pthread_mutex_timedlock(mutex, &deadline);
    }
    if (result == EOWNERDEAD) {
        // Abandoned: the waiter owns it now, as with a Windows mutex.
        pthread_mutex_consistent(mutex);
        return 0;
    }
    return result == 0 ? 0 : 1;
}

void NuMutex::Unlock() {
    if (handle_ != nullptr)
        pthread_mutex_unlock(&static_cast<SystemMutex*>(handle_)->mutex);
}

// NuSemaphore

NuSemaphore::NuSemaphore() {
    handle_ = new SystemSemaphore;
}

NuSemaphore::~NuSemaphore() {
    Close();
}

void NuSemaphore::Close() noexcept {
    delete static_cast<SystemSemaphore*>(handle_);
    handle_ = nullptr;
}

int32_t NuSemaphore::Lock(int32_t timeoutMs) {
    if (handle_ == nullptr)
        return 1;
    auto* system = static_cast<SystemSemaphore*>(handle_);
    std::unique_lock<std::mutex> hold(system->mutex);
    const auto available = [system] { return system->count > 0; };
    if (timeoutMs < 0) {
        system->signalled.wait(hold, available);
    } else if (!system->signalled.wait_for(hold, std::chrono::milliseconds(timeoutMs), available)) {
        return 1;
    }
    --system->count;
    return 0;
}

void NuSemaphore::Unlock() {
    if (handle_ == nullptr)
        return;
    auto* system = static_cast<SystemSemaphore*>(handle_);
    {
        std::lock_guard<std::mutex> hold(system->mutex);
        if (system->count >= kSemaphoreMaximum)
            return;
        ++system->count;
    }
    system->signalled.notify_one();
}

// NuThreadLocalIndex

NuThreadLocalIndex::NuThreadLocalIndex() {
    pthread_key_t key;
    if (pthread_key_create(&key, nullptr) != 0)
        throw NuException(NuTranslate(NuString("Could not create thread local storage.")), kNuErrorGeneral);
    index_ = static_cast<uint32_t>(key);
}

NuThreadLocalIndex::~NuThreadLocalIndex() {
    if (index_ != kNone)
        pthread_key_delete(static_cast<pthread_key_t>(index_));
}

uint32_t NuThreadLocalIndex::GetValue() const noexcept {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pthread_getspecific(static_cast<pthread_key_t>(index_))));
}

void NuThreadLocalIndex::SetValue(uint32_t value) noexcept {
    pthread_setspecific(static_cast<pthread_key_t>(index_), reinterpret_cast<void*>(static_cast<uintptr_t>(value)));
}

// Platform services

void NuYieldProcessor() noexcept {
    sched_yield();
}

uint32_t NuMillisecondClock() noexcept {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<uint32_t>(static_cast<uint64_t>(t.tv_sec) * 1000u + static_cast<uint64_t>(t.tv_nsec) / 1000000u);
}

uint32_t NuCurrentThreadId() noexcept {
    static thread_local const uint32_t id = static_cast<uint32_t>(syscall(SYS_gettid));
    return id;
}
