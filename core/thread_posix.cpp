#include "core/thread.h"

#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <mutex>
#include <new>

namespace {

// A POSIX thread made to behave like a thread created suspended: it waits
// at a start gate until Resume opens it.
struct SystemThread {
    std::mutex mutex;
    std::condition_variable changed;
    NuThread* thread = nullptr;
    pthread_t id{};
    pid_t tid = 0;        // the kernel's identifier, for its nice value
    int startNice = 0;    // the nice value the thread began with
    bool released = false;
    bool finished = false;
    bool detached = false;  // closed while running: the thread frees this
};

void* ThreadMain(void* parameter) {
    auto* system = static_cast<SystemThread*>(parameter);
    bool run;
    {
        std::unique_lock<std::mutex> hold(system->mutex);
        system->tid = static_cast<pid_t>(syscall(SYS_gettid));
        errno = 0;
        const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(system->tid));
        system->startNice = errno == 0 ? nice : 0;
        system->changed.notify_all();
        system->changed.wait(hold, [system] { return system->released || system->detached; });
        // A handle closed before it was ever resumed runs nothing.
        run = system->released;
    }
    if (run)
        NuThreadProc(system->thread);
    bool freeSelf;
    {
        std::lock_guard<std::mutex> hold(system->mutex);
        system->finished = true;
        freeSelf = system->detached;
        system->changed.notify_all();
    }
    if (freeSelf)
        delete system;
    return nullptr;
}

}  // namespace

namespace NuSystemThread {

void* Create(NuThread* thread) {
    auto* system = new (std::nothrow) SystemThread;
    if (system == nullptr)
        return nullptr;
    system->thread = thread;
    if (pthread_create(&system->id, nullptr, ThreadMain, system) != 0) {
        delete system;
        return nullptr;
    }
    // The priority needs the kernel's identifier, which the thread itself
    // publishes before it waits at the gate.
    std::unique_lock<std::mutex> hold(system->mutex);
    system->changed.wait(hold, [system] { return system->tid != 0; });
    return system;
}

// Only nice values are open to an ordinary process: the lower priorities
// raise the thread's nice value from where it began; the higher ones would
// need privileges and keep it where it began.
bool SetPriority(void* handle, int32_t systemPriority) {
    auto* system = static_cast<SystemThread*>(handle);
    int nice = system->startNice;
    if (systemPriority <= -15)
        nice = 19;
    else if (systemPriority < 0)
        nice = system->startNice - systemPriority;
    if (nice > 19)
        nice = 19;
    return setpriority(PRIO_PROCESS, static_cast<id_t>(system->tid), nice) == 0;
}

void Resume(void* handle) {
    auto* system = static_cast<SystemThread*>(handle);
    std::lock_guard<std::mutex> hold(system->mutex);
    system->released = true;
    system->changed.notify_all();
}

bool Wait(void* handle, int32_t timeoutMs) {
    auto* system = static_cast<SystemThread*>(handle);
    std::unique_lock<std::mutex> hold(system->mutex);
    const auto ended = [system] { return system->finished; };
    if (timeoutMs < 0) {
        system->changed.wait(hold, ended);
        return true;
    }
    return system->changed.wait_for(hold, std::chrono::milliseconds(timeoutMs), ended);
}

void Close(void* handle) {
    auto* system = static_cast<SystemThread*>(handle);
    {
        std::lock_guard<std::mutex> hold(system->mutex);
        if (!system->finished) {
            system->detached = true;
            system->changed.notify_all();
            pthread_detach(system->id);
            return;
        }
    }
    pthread_join(system->id, nullptr);
    delete system;
}

// Nothing can end a POSIX thread from outside; the body ends by itself once
// its stop request is set, and unloading waits for that.
void EndForUnload(void* handle, NuThread* thread) {
    thread->SignalStop();
    Resume(handle);
    Wait(handle, kNuWaitForever);
    Close(handle);
}

void Sleep(uint32_t milliseconds) {
    timespec remaining{static_cast<time_t>(milliseconds / 1000u), static_cast<long>(milliseconds % 1000u) * 1000000L};
    while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
    }
}

int64_t CpuNanoseconds() noexcept {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

}  // namespace NuSystemThread
