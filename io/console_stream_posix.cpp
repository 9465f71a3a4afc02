#include "core/memory_block.h"
#include "io/console_stream.h"

// The bytes of the UTF-8 form: a wide-character write would change the
// stream's orientation, after which byte writes fail.
bool NuConsoleStream::WriteText(std::FILE* output, const NuString& text) {
    NuMemoryBlockRef bytes(text.ToUTF8(false));
    const std::size_t size = bytes->GetSize();
    return size == 0 || std::fwrite(bytes->GetData(), 1, size, output) == size;
}
