#include <windows.h>

#include <cstring>

#include "core/clipboard.h"
#include "core/exception.h"

namespace {

// The most bytes one clipboard object may bring in (1 GiB).
constexpr SIZE_T kMaxObjectSize = SIZE_T(1) << 30;

const char kMemoryError[] = "System memory error occured. ";
const char kOpenError[] = "Error opening system clipboard. ";
const char kAccessError[] = "Error accessing clipboard. ";
const char kNoData[] = "No data present in clipboard. ";

// Closes the clipboard and unlocks a locked object however the read ends.
struct OpenClipboardGuard {
    ~OpenClipboardGuard() {
        if (locked)
            GlobalUnlock(locked);
        CloseClipboard();
    }
    HANDLE locked = nullptr;
};

}  // namespace

uint32_t NuClipboard::RegisterFormat(const NuString& name) {
    NuMemoryBlockRef wide(name.ToWide(true));
    return RegisterClipboardFormatW(reinterpret_cast<const wchar_t*>(wide->GetData()));
}

void NuClipboard::SetData(uint32_t format, const NuMemoryBlock* data) {
    CheckInjectedFailure();
    const uint32_t size = data ? data->GetSize() : 0;
    if (size == 0)
        return;

    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, size);
    if (!memory)
        Fail(kMemoryError, NuFormatLastError());
    void* bytes = GlobalLock(memory);
    if (!bytes) {
        const NuString error = NuFormatLastError();
        GlobalFree(memory);
        Fail(kMemoryError, error);
    }
    std::memcpy(bytes, data->GetData(), size);
    GlobalUnlock(memory);

    if (!OpenClipboard(nullptr)) {
        const NuString error = NuFormatLastError();
        GlobalFree(memory);
        Fail(kOpenError, error);
    }
    EmptyClipboard();
    if (!SetClipboardData(format, memory)) {
        const NuString error = NuFormatLastError();
        GlobalFree(memory);
        CloseClipboard();
        Fail(kAccessError, error);
    }
    // The system owns the memory from here on.
    CloseClipboard();
}

void NuClipboard::GetData(uint32_t format, NuMemoryBlock*& data) {
    CheckInjectedFailure();
    if (!OpenClipboard(nullptr))
        Fail(kAccessError, NuFormatLastError());
    OpenClipboardGuard guard;
    HANDLE handle = GetClipboardData(format);
    if (!handle)
        Fail(kNoData, NuFormatLastError());
    const void* bytes = GlobalLock(handle);
    if (!bytes)
        Fail(kMemoryError, NuFormatLastError());
    guard.locked = handle;
    const SIZE_T size = GlobalSize(handle);
    if (size > kMaxObjectSize) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        Fail(kMemoryError, NuFormatLastError());
    }
    uint8_t* target = PrepareBlock(data, static_cast<uint32_t>(size));
    if (size > 0)
        std::memcpy(target, bytes, size);
}
