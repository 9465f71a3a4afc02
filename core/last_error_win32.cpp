#include <windows.h>

#include "core/exception.h"

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows text is UTF-16");

namespace {
struct LocalText {
    ~LocalText() {
        if (text)
            LocalFree(text);
    }
    wchar_t* text = nullptr;
};
}  // namespace

NuString NuFormatLastError() {
    const DWORD code = GetLastError();
    LocalText message;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
        LANG_USER_DEFAULT, reinterpret_cast<wchar_t*>(&message.text), 0, nullptr);
    if (length == 0 || !message.text)
        return NuString("No error description available.");
    return NuString(reinterpret_cast<const char16_t*>(message.text), static_cast<int32_t>(length));
}
