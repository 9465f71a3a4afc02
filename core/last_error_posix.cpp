#include <cerrno>
#include <cstring>

#include "core/exception.h"

namespace {
// strerror_r comes in an XSI form (returns int) and a GNU form (returns the text).
[[maybe_unused]] const char* Describe(int result, const char* buffer) { return result == 0 ? buffer : nullptr; }
[[maybe_unused]] const char* Describe(const char* result, const char*) { return result; }
}  // namespace

NuString NuFormatLastError() {
    const int code = errno;
    char buffer[512];
    buffer[0] = 0;
    const char* text = Describe(strerror_r(code, buffer, sizeof buffer), buffer);
    if (!text || !*text)
        return NuString("No error description available.");
    return NuString::FromNarrow(text);
}
