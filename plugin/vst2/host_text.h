#pragma once

#include <cstddef>
#include <cstring>

namespace Vst2 {

// Length of a host text up to its terminator, never looking past `limit`
// bytes (a text without terminator counts as `limit` long).
inline size_t HostTextLength(const char* text, size_t limit) noexcept {
    if (text == nullptr)
        return 0;
    const void* end = std::memchr(text, 0, limit);
    return end != nullptr ? static_cast<size_t>(static_cast<const char*>(end) - text) : limit;
}

// The one copy into a host buffer: at most capacity - 1 bytes of `text`
// (`length` bytes, or up to its terminator when length is npos), always
// terminated. Answers the bytes copied; nothing for a null buffer.
inline size_t CopyHostText(char* destination, size_t capacity, const char* text,
                           size_t length = static_cast<size_t>(-1)) noexcept {
    if (destination == nullptr || capacity == 0)
        return 0;
    size_t count = 0;
    if (text != nullptr)
        count = length == static_cast<size_t>(-1) ? HostTextLength(text, capacity - 1) : length;
    if (count > capacity - 1)
        count = capacity - 1;
    if (count > 0)
        std::memcpy(destination, text, count);
    destination[count] = '\0';
    return count;
}

}  // namespace Vst2
