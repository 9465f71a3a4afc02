#include "tools/fuzz/online_replies_fuzz_parts.h"

#include <cstdlib>
#include <cstring>

#include "core/string.h"
#include "io/memory_stream.h"
#include "ui/files/post_note.h"

// The body of the reply (after the header, when the bytes begin with a
// status line) through the note's reader: accepted exactly when it is
// empty, and what the user would see stays plain text within its cap.
void FuzzNoteReply(const uint8_t* data, size_t size) {
    size_t start = 0;
    if (size >= 5 && std::memcmp(data, "HTTP/", 5) == 0) {
        start = size;
        for (size_t i = 0; i + 1 < size; ++i) {
            if (data[i] == '\n' && data[i + 1] == '\n') {
                start = i + 2;
                break;
            }
            if (i + 3 < size && std::memcmp(data + i, "\r\n\r\n", 4) == 0) {
                start = i + 4;
                break;
            }
        }
    }
    NuMemoryStream body;
    body.AttachData(data + start, static_cast<int32_t>(size - start));
    NuString shown;
    const bool accepted = NuReadNoteReply(body, shown);
    if (accepted != (start == size))
        std::abort();
    if (accepted && !shown.IsEmpty())
        std::abort();
    if (shown.GetLength() > kNuServerTextLimit)
        std::abort();
    for (int32_t i = 0; i < shown.GetLength(); ++i) {
        const char16_t c = shown.GetChar(i);
        if ((c < 32 && c != u'\n') || c == 127)
            std::abort();
    }
}
