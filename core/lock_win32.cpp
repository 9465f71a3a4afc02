#include "core/lock.h"

#include <windows.h>
#include <mmsystem.h>

#include <cstdint>
#include <new>

#include "core/exception.h"

namespace {

static_assert(sizeof(CRITICAL_SECTION) <= 64, "critical section storage too small");

CRITICAL_SECTION* Section(unsigned char* storage) {
    return std::launder(reinterpret_cast<CRITICAL_SECTION*>(storage));
}

// -1 becomes INFINITE; other negative values wait as long as Windows lets them.
DWORD WaitTime(int32_t timeoutMs) {
    return static_cast<DWORD>(timeoutMs);
}

}  // namespace

// NuLock

NuLock::NuLock() {
    InitializeCriticalSection(new (section_) CRITICAL_SECTION);
}

NuLock::~NuLock() {
    DeleteCriticalSection(Section(section_));
}

int32_t NuLock::Lock(int32_t timeoutMs) {
    if (timeoutMs == 0)
        return TryEnterCriticalSection(Section(section_)) ? 0 : 1;
    EnterCriticalSection(Section(section_));
    return 0;
}

void NuLock::Unlock() {
    LeaveCriticalSection(Section(section_));
}

// NuMutex

NuMutex::NuMutex() {
    handle_ = CreateMutexW(nullptr, FALSE, nullptr);
    if (handle_ == nullptr)
        throw NuException(NuString("Could not create mutex."), kNuErrorGeneral);
}

NuMutex::~NuMutex() {
    Close();
}

void NuMutex::Close() noexcept {
    if (handle_ != nullptr) {
        CloseHandle(static_cast<HANDLE>(handle_));
        handle_ = nullptr;
    }
}

int32_t NuMutex::Lock(int32_t timeoutMs) {
    if (handle_ == nullptr)
        return 0;
    const DWORD result = WaitForSingleObject(static_cast<HANDLE>(handle_), WaitTime(timeoutMs));
    return result == WAIT_OBJECT_0 || result == WAIT_ABANDONED ? 0 : 1;
}

void NuMutex::Unlock() {
    if (handle_ != nullptr)
        ReleaseMutex(static_cast<HANDLE>(handle_));
}

// NuSemaphore

NuSemaphore::NuSemaphore() {
    handle_ = CreateSemaphoreW(nullptr, 0, 2147483647, nullptr);
    if (handle_ == nullptr)
        throw NuException(NuString("Could not create semaphore."), kNuErrorGeneral);
}

NuSemaphore::~NuSemaphore() {
    Close();
}

void NuSemaphore::Close() noexcept {
    if (handle_ != nullptr) {
        CloseHandle(static_cast<HANDLE>(handle_));
        handle_ = nullptr;
    }
}

int32_t NuSemaphore::Lock(int32_t timeoutMs) {
    if (handle_ == nullptr)
        return 1;
    return WaitForSingleObject(static_cast<HANDLE>(handle_), WaitTime(timeoutMs)) == WAIT_OBJECT_0 ? 0 : 1;
}

void NuSemaphore::Unlock() {
    if (handle_ != nullptr)
        ReleaseSemaphore(static_cast<HANDLE>(handle_), 1, nullptr);
}

// NuThreadLocalIndex

NuThreadLocalIndex::NuThreadLocalIndex() {
    const DWORD index = TlsAlloc();
    if (index == TLS_OUT_OF_INDEXES)
        throw NuException(NuTranslate(NuString("Could not create thread local storage.")), kNuErrorGeneral);
    index_ = index;
}

NuThreadLocalIndex::~NuThreadLocalIndex() {
    if (index_ != kNone)
        TlsFree(index_);
}

uint32_t NuThreadLocalIndex::GetValue() const noexcept {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(TlsGetValue(index_)));
}

void NuThreadLocalIndex::SetValue(uint32_t value) noexcept {
    TlsSetValue(index_, reinterpret_cast<void*>(static_cast<uintptr_t>(value)));
}

// Platform services

void NuYieldProcessor() noexcept {
    SwitchToThread();
}

uint32_t NuMillisecondClock() noexcept {
    return timeGetTime();
}

uint32_t NuCurrentThreadId() noexcept {
    return GetCurrentThreadId();
}
