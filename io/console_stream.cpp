#include "io/console_stream.h"

NuConsoleStream::NuConsoleStream() noexcept : NuStdFileStream(stdin, stdout) {}

NuConsoleStream::NuConsoleStream(std::FILE* input, std::FILE* output) noexcept : NuStdFileStream(input, output) {}

NuConsoleStream::~NuConsoleStream() {
    // The standard handles stay open.
    read_ = nullptr;
    write_ = nullptr;
}

void NuConsoleStream::Write(const void* data, int32_t count) {
    if (count <= 0)
        return;
    if (!write_)
        ThrowWriteError();
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    for (int32_t i = 0; i < count; ++i)
        if (std::fputc(bytes[i], write_) == EOF)
            ThrowWriteError();
}

int32_t NuConsoleStream::Read(void* buffer, int32_t count) {
    if (!read_)
        return 0;
    unsigned char* bytes = static_cast<unsigned char*>(buffer);
    int32_t stored = 0;
    while (stored < count) {
        const int c = std::fgetc(read_);
        if (c == EOF)
            break;
        bytes[stored++] = static_cast<unsigned char>(c);
    }
    return stored;
}

int32_t NuConsoleStream::ReadLine(char* buffer, int32_t size) {
    CheckInitialized();
    if (size <= 1) {
        if (size == 1)
            buffer[0] = 0;
        return kLineBufferFull;
    }
    if (!read_ || !std::fgets(buffer, size, read_)) {
        buffer[0] = 0;
        return kLineEndOfStream;
    }
    for (int32_t i = 0; i < size && buffer[i]; ++i) {
        if (buffer[i] == '\r' || buffer[i] == '\n') {
            buffer[i] = 0;
            break;
        }
    }
    return kLineRead;
}

void NuConsoleStream::WriteString(const NuString& text) {
    if (!write_)
        ThrowWriteError();
    if (!WriteText(write_, text))
        ThrowWriteError();
}

void NuConsoleStream::WriteLine(const NuString& text) {
    WriteString(text);
    if (std::fputs("\n", write_) == EOF)
        ThrowWriteError();
}
