#include <cerrno>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "core/clipboard.h"
#include "core/exception.h"

// An in-process stand-in for the system clipboard with the same behaviour:
// names register as numbers from 0xC000 on (case ignored, at most 255
// characters), the content is one slot holding one format's bytes, and a
// call that finds the clipboard held by another thread fails at once.

namespace {

constexpr uint32_t kFirstRegistered = 0xC000;
constexpr uint32_t kLastRegistered = 0xFFFF;
constexpr int32_t kMaxNameLength = 255;

const char kMemoryError[] = "System memory error occured. ";
const char kOpenError[] = "Error opening system clipboard. ";
const char kAccessError[] = "Error accessing clipboard. ";
const char kNoData[] = "No data present in clipboard. ";

struct FormatRegistry {
    std::mutex lock;
    std::vector<std::u16string> names;  // upper-cased; index + kFirstRegistered is the number
};

struct Slot {
    std::mutex lock;  // held while the clipboard is open
    uint32_t format = 0;
    std::vector<uint8_t> bytes;
};

FormatRegistry& Registry() {
    static FormatRegistry* registry = new FormatRegistry();  // lives to the end of the process
    return *registry;
}

Slot& Content() {
    static Slot* slot = new Slot();
    return *slot;
}

NuString LastError(int code) {
    errno = code;
    return NuFormatLastError();
}

}  // namespace

uint32_t NuClipboard::RegisterFormat(const NuString& name) {
    const int32_t length = name.GetLength();
    if (length < 1 || length > kMaxNameLength) {
        errno = EINVAL;
        return 0;
    }
    std::u16string key;
    key.reserve(static_cast<size_t>(length));
    for (int32_t i = 0; i < length; ++i) {
        const char16_t c = name.GetChar(i);
        key.push_back(c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c);
    }
    FormatRegistry& registry = Registry();
    std::lock_guard<std::mutex> hold(registry.lock);
    for (size_t i = 0; i < registry.names.size(); ++i) {
        if (registry.names[i] == key)
            return kFirstRegistered + static_cast<uint32_t>(i);
    }
    if (registry.names.size() > kLastRegistered - kFirstRegistered) {
        errno = ENOSPC;
        return 0;
    }
    registry.names.push_back(key);
    return kFirstRegistered + static_cast<uint32_t>(registry.names.size() - 1);
}

void NuClipboard::SetData(uint32_t format, const NuMemoryBlock* data) {
    CheckInjectedFailure();
    const uint32_t size = data ? data->GetSize() : 0;
    if (size == 0)
        return;
    std::vector<uint8_t> bytes;
    try {
        bytes.assign(data->GetData(), data->GetData() + size);
    } catch (const std::bad_alloc&) {
        Fail(kMemoryError, LastError(ENOMEM));
    }
    Slot& slot = Content();
    std::unique_lock<std::mutex> open(slot.lock, std::try_to_lock);
    if (!open.owns_lock())
        Fail(kOpenError, LastError(EBUSY));
    slot.format = 0;
    slot.bytes.clear();
    if (format == 0)
        Fail(kAccessError, LastError(EINVAL));
    slot.format = format;
    slot.bytes.swap(bytes);
}

void NuClipboard::GetData(uint32_t format, NuMemoryBlock*& data) {
    CheckInjectedFailure();
    Slot& slot = Content();
    std::unique_lock<std::mutex> open(slot.lock, std::try_to_lock);
    if (!open.owns_lock())
        Fail(kAccessError, LastError(EBUSY));
    if (format == 0 || slot.format != format)
        Fail(kNoData, LastError(ENODATA));
    uint8_t* target = PrepareBlock(data, static_cast<uint32_t>(slot.bytes.size()));
    if (!slot.bytes.empty())
        std::memcpy(target, slot.bytes.data(), slot.bytes.size());
}
