#include <windows.h>

#include <io.h>

#include "core/memory_block.h"
#include "io/console_stream.h"

// A console takes UTF-16 as it is; a redirected output gets the UTF-8 bytes
// (the runtime library's wide output would lose every character outside the
// "C" locale).
bool NuConsoleStream::WriteText(std::FILE* output, const NuString& text) {
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(output)));
    DWORD mode = 0;
    if (handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode)) {
        if (std::fflush(output) != 0)
            return false;
        NuMemoryBlockRef wide(text.ToWide(false));
        const wchar_t* characters = reinterpret_cast<const wchar_t*>(wide->GetData());
        DWORD remaining = wide->GetSize() / 2;
        while (remaining > 0) {
            DWORD written = 0;
            if (!WriteConsoleW(handle, characters, remaining, &written, nullptr) || written == 0)
                return false;
            characters += written;
            remaining -= written;
        }
        return true;
    }
    NuMemoryBlockRef bytes(text.ToUTF8(false));
    const std::size_t size = bytes->GetSize();
    return size == 0 || std::fwrite(bytes->GetData(), 1, size, output) == size;
}
