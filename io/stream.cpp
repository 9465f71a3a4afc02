#include "io/stream.h"

#include <cstring>

#include "core/exception.h"
#include "core/string_format.h"

namespace {

const char kHexDigits[] = "0123456789ABCDEF";

// Appends count bytes to text. Lines widen each as a signed byte the way
// 8-bit text widens; latin1 takes each byte as its own code point (ISO
// 8859-1), so a byte above 0x7F reads as that letter, not as U+FF80 and up.
void AppendBytes(NuString& text, const uint8_t* bytes, int32_t count, bool latin1 = false) {
    if (count <= 0)
        return;
    const int32_t length = text.GetLength();
    text.Reserve(length + count + 1);
    char16_t* out = text.GetBuffer() + length;
    for (int32_t i = 0; i < count; ++i)
        out[i] = latin1 ? static_cast<char16_t>(bytes[i]) : static_cast<char16_t>(static_cast<int8_t>(bytes[i]));
    text.SetLength(length + count);
}

}  // namespace

NuStream::~NuStream() = default;

void NuStream::ThrowNotImplemented(const char* service) {
    NuStringFormat format(NuTranslate("Service \"{0}\" is not implemented."));
    format.AddText(service);
    throw NuException(format.ToString(), kNuErrorNotImplemented);
}

void NuStream::ThrowInvalidSeekOrigin() {
    throw NuException(NuTranslate("Invalid seek origin."), kNuErrorInvalidArgument);
}

void NuStream::ThrowReadError() {
    throw NuException(NuTranslate("Could not read required data from stream."), kNuErrorStream);
}

NuStream* NuStream::GetSubstream() { ThrowNotImplemented("return substream"); }

void NuStream::Write(const void*, int32_t) { ThrowNotImplemented("write to stream"); }

void NuStream::WritePadding(int32_t count) {
    static const uint8_t kFiller[1024] = {};
    while (count > 0) {
        const int32_t piece = count < 1024 ? count : 1024;
        Write(kFiller, piece);
        count -= piece;
    }
}

int32_t NuStream::Read(void*, int32_t) { ThrowNotImplemented("read from stream"); }

int32_t NuStream::ReadLine(char* buffer, int32_t size) {
    if (size < 1)
        return kLineBufferFull;
    int32_t stored = 0;
    int32_t result = kLineEndOfStream;
    while (size - stored > 1) {
        uint8_t byte = 0;
        if (Read(&byte, 1) < 1) {
            buffer[stored] = 0;
            return result;
        }
        if (byte == 0 || byte == '\n') {
            buffer[stored] = 0;
            return kLineRead;
        }
        if (byte == '\r')
            continue;
        buffer[stored++] = static_cast<char>(byte);
        result = kLineRead;
    }
    buffer[stored] = 0;
    return kLineBufferFull;
}

void NuStream::WriteString(const NuString& text) {
    NuMemoryBlockRef utf8(text.ToUTF8(false));
    const uint32_t size = utf8->GetSize();
    // A text holds less than 2^31 characters, but its UTF-8 form may not.
    const uint8_t* data = utf8->GetData();
    uint32_t done = 0;
    while (done < size) {
        const uint32_t piece = size - done < 0x40000000u ? size - done : 0x40000000u;
        Write(data + done, static_cast<int32_t>(piece));
        done += piece;
    }
}

void NuStream::WriteLine(const NuString& text) {
    WriteString(text);
    const uint8_t lf = '\n';
    Write(&lf, 1);
}

void NuStream::Seek(int64_t offset, int32_t origin) {
    int64_t distance = 0;
    switch (origin) {
    case kSeekBegin:
        distance = offset - GetPosition();
        break;
    case kSeekCurrent:
        distance = offset;
        break;
    case kSeekEnd:
        distance = offset - GetPosition() + GetSize();
        break;
    default:
        ThrowInvalidSeekOrigin();
    }
    if (distance < 0)
        ThrowNotImplemented("backward seek in a stream");
    uint8_t scratch[1024];
    while (distance >= 1) {
        const int32_t piece = distance < 1024 ? static_cast<int32_t>(distance) : 1024;
        if (Read(scratch, piece) < piece)
            return;  // the stream has ended
        distance -= piece;
    }
}

int64_t NuStream::GetPosition() { ThrowNotImplemented("get stream position"); }

void NuStream::Flush() { ThrowNotImplemented("flush stream"); }

bool NuStream::IsEndOfStream() { ThrowNotImplemented("end of stream test"); }

void NuStream::Truncate() { ThrowNotImplemented("truncate stream"); }

int64_t NuStream::GetSize() { ThrowNotImplemented("stream size detection"); }

bool NuStream::IsOpen() { return true; }

bool NuStream::TryLoadLine(NuString& line) {
    line.Clear();
    char buffer[kLineBufferSize];
    int32_t status;
    do {
        status = ReadLine(buffer, kLineBufferSize);
        AppendBytes(line, reinterpret_cast<const uint8_t*>(buffer),
                    static_cast<int32_t>(std::strlen(buffer)));
    } while (status == kLineBufferFull);
    return !line.IsEmpty() || status != kLineEndOfStream;
}

NuString NuStream::LoadLine() {
    NuString line;
    if (!TryLoadLine(line))
        throw NuException(NuTranslate("Could not load a line from stream."), kNuErrorStream);
    return line;
}

NuString NuStream::ReadAllText(bool fromStart) {
    if (fromStart)
        Seek(0, kSeekBegin);
    NuString text;
    uint8_t block[256];
    for (;;) {
        const int32_t n = Read(block, sizeof block);
        if (n < 1)
            break;
        for (int32_t i = 0; i < n; ++i) {
            if (block[i] == 0)
                block[i] = '\n';
        }
        AppendBytes(text, block, n, true);
    }
    // Drop control characters except LF and TAB.
    const int32_t length = text.GetLength();
    if (length == 0)
        return text;
    char16_t* chars = text.GetBuffer();
    int32_t kept = 0;
    for (int32_t i = 0; i < length; ++i) {
        const char16_t c = chars[i];
        if (c >= 32 || c == u'\n' || c == u'\t')
            chars[kept++] = c;
    }
    text.SetLength(kept);
    return text;
}

NuString NuStream::ReadAllAsHex(bool fromStart) {
    if (fromStart)
        Seek(0, kSeekBegin);
    NuString text;
    uint8_t block[128];
    for (;;) {
        const int32_t n = Read(block, sizeof block);
        if (n < 1)
            break;
        const int32_t length = text.GetLength();
        text.Reserve(length + 2 * n + 1);
        char16_t* out = text.GetBuffer() + length;
        for (int32_t i = 0; i < n; ++i) {
            out[2 * i] = static_cast<char16_t>(kHexDigits[block[i] >> 4]);
            out[2 * i + 1] = static_cast<char16_t>(kHexDigits[block[i] & 15]);
        }
        text.SetLength(length + 2 * n);
    }
    return text;
}

void NuStream::CopyTo(NuStream& target) {
    uint8_t block[4096];
    int32_t n;
    do {
        n = Read(block, sizeof block);
        if (n > 0)
            target.Write(block, n);
    } while (n == static_cast<int32_t>(sizeof block));
}
