#include "core/thread.h"

#include <windows.h>

namespace {

DWORD WINAPI ThreadMain(LPVOID parameter) {
    return NuThreadProc(static_cast<NuThread*>(parameter));
}

DWORD WaitTime(int32_t timeoutMs) {
    return timeoutMs < 0 ? INFINITE : static_cast<DWORD>(timeoutMs);
}

}  // namespace

namespace NuSystemThread {

void* Create(NuThread* thread) {
    return CreateThread(nullptr, 0, ThreadMain, thread, CREATE_SUSPENDED, nullptr);
}

bool SetPriority(void* handle, int32_t systemPriority) {
    return SetThreadPriority(static_cast<HANDLE>(handle), systemPriority) != 0;
}

void Resume(void* handle) {
    ResumeThread(static_cast<HANDLE>(handle));
}

bool Wait(void* handle, int32_t timeoutMs) {
    return WaitForSingleObject(static_cast<HANDLE>(handle), WaitTime(timeoutMs)) == WAIT_OBJECT_0;
}

void Close(void* handle) {
    CloseHandle(static_cast<HANDLE>(handle));
}

// Under the loader lock a thread cannot be waited for while it runs (its
// exit needs that lock), so it is ended from outside: it is not woken
// first, which would only send it running into code that may hold locks,
// and the caller has given it a moment to park where it holds none of ours
// (a critical section left held, or with a queued waiter that is gone, hangs
// the next thread that takes it). A terminated thread runs no more code, so
// waiting for it afterwards is safe.
void EndForUnload(void* handle, NuThread*) {
    TerminateThread(static_cast<HANDLE>(handle), static_cast<DWORD>(-1));
    WaitForSingleObject(static_cast<HANDLE>(handle), INFINITE);
    CloseHandle(static_cast<HANDLE>(handle));
}

void Sleep(uint32_t milliseconds) {
    ::Sleep(milliseconds);
}

// Kernel and user time, counted in 100 ns units.
int64_t CpuNanoseconds() noexcept {
    FILETIME created, ended, kernel, user;
    if (GetThreadTimes(GetCurrentThread(), &created, &ended, &kernel, &user) == 0)
        return 0;
    const auto count = [](const FILETIME& t) {
        return static_cast<int64_t>((static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime);
    };
    return (count(kernel) + count(user)) * 100;
}

}  // namespace NuSystemThread
