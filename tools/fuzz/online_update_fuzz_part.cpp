#include <cstdlib>
#include <cstring>

#include "core/exception.h"
#include "effect/online_update.h"
#include "io/memory_stream.h"
#include "tools/fuzz/online_replies_fuzz_parts.h"

// The HTTP client reads the header; the update answer is the body after
// it. Input without a header is all body.
void FuzzUpdateCheckReply(const uint8_t* data, size_t size) {
    size_t start = 0;
    for (size_t i = 0; i + 3 < size; ++i)
        if (std::memcmp(data + i, "\r\n\r\n", 4) == 0) {
            start = i + 4;
            break;
        }
    NuMemoryStream body;
    body.AttachData(data + start, static_cast<int32_t>(size - start));
    NuUpdateCheck::Answer answer;
    try {
        answer = NuUpdateCheck::ReadReply(body);
    } catch (const NuException&) {
        // The connection error: nothing is shown from the reply.
        return;
    }
    if (!answer.newer) {
        if (!answer.version.IsEmpty())
            std::abort();
        return;
    }
    // The question shows the version: it must be a short one, and not the own.
    if (!NuUpdateCheck::IsVersion(answer.version) || answer.version.GetLength() > NuUpdateCheck::kMaxVersion ||
        answer.version == NuString(NuUpdateCheck::kOwnVersion))
        std::abort();
}
