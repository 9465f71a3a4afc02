#include "core/lock.h"

#include <limits.h>
#include <pthread.h>
#include <sched.h>
#include <semaphore.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <new>

#include "core/exception.h"

#if defined(NU_THREAD_SANITIZER)
extern "C" void __tsan_acquire(void* address);
#endif

namespace {

static_assert(sizeof(pthread_mutex_t) <= 64, "critical section storage too small");
static_assert(sizeof(pthread_key_t) <= sizeof(uint32_t), "thread slot must fit 32 bits");

pthread_mutex_t* Section(unsigned char* storage) {
    return std::launder(reinterpret_cast<pthread_mutex_t*>(storage));
}

// Absolute deadline timeoutMs from now on the clock the wait measures
// against, so that a wait resumed after a signal keeps only the time left.
timespec DeadlineAfter(clockid_t clock, int32_t timeoutMs) {
    timespec t;
    clock_gettime(clock, &t);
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

static_assert(SEM_VALUE_MAX == 2147483647, "the semaphore's maximum must be the Windows one");

// Repeats a semaphore wait that a signal handler interrupted.
template <typename Wait>
int Uninterrupted(Wait wait) {
    int result;
    while ((result = wait()) != 0 && errno == EINTR) {
    }
    return result;
}

// ThreadSanitizer intercepts sem_post and sem_wait but not sem_clockwait,
// so it is told of a count taken there.
void TakenByClockWait(sem_t* semaphore) {
#if defined(NU_THREAD_SANITIZER)
    __tsan_acquire(semaphore);
#else
    (void)semaphore;
#endif
}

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
        const timespec deadline = DeadlineAfter(CLOCK_REALTIME, timeoutMs);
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

// NuSemaphore: an unnamed POSIX semaphore, whose post takes no lock (with a
// condition variable the waker would take the waiter's mutex).

NuSemaphore::NuSemaphore() {
    auto* semaphore = new (std::nothrow) sem_t;
    if (semaphore == nullptr || sem_init(semaphore, 0, 0) != 0) {
        delete semaphore;
        throw NuException(NuString("Could not create semaphore."), kNuErrorGeneral);
    }
    handle_ = semaphore;
}

NuSemaphore::~NuSemaphore() {
    Close();
}

void NuSemaphore::Close() noexcept {
    if (handle_ == nullptr)
        return;
    auto* semaphore = static_cast<sem_t*>(handle_);
    sem_destroy(semaphore);
    delete semaphore;
    handle_ = nullptr;
}

int32_t NuSemaphore::Lock(int32_t timeoutMs) {
    if (handle_ == nullptr)
        return 1;
    auto* semaphore = static_cast<sem_t*>(handle_);
    if (timeoutMs == 0)
        return sem_trywait(semaphore) == 0 ? 0 : 1;
    if (timeoutMs < 0)
        return Uninterrupted([&] { return sem_wait(semaphore); }) == 0 ? 0 : 1;
    // The monotonic clock, as the Windows wait's time-out: setting the
    // system time neither shortens nor stretches it.
    const timespec deadline = DeadlineAfter(CLOCK_MONOTONIC, timeoutMs);
    if (Uninterrupted([&] { return sem_clockwait(semaphore, CLOCK_MONOTONIC, &deadline); }) != 0)
        return 1;
    TakenByClockWait(semaphore);
    return 0;
}

void NuSemaphore::Unlock() {
    // At the maximum sem_post fails with EOVERFLOW and leaves the count, as
    // ReleaseSemaphore does.
    if (handle_ != nullptr)
        sem_post(static_cast<sem_t*>(handle_));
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
