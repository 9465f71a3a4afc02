#pragma once

#include <cstdint>
#include <cstdio>

#include "io/file_stream.h"

// The file stream bound to the process's standard input and output. It
// never opens or closes them.
class NuConsoleStream : public NuStdFileStream {
public:
    // Standard input and standard output.
    NuConsoleStream() noexcept;
    // Other handles in their place (borrowed, never closed).
    NuConsoleStream(std::FILE* input, std::FILE* output) noexcept;
    ~NuConsoleStream() override;

    // Each byte as one character to the output.
    void Write(const void* data, int32_t count) override;
    // Characters from the input until count are stored or the input ends.
    int32_t Read(void* buffer, int32_t count) override;
    // One line read of at most size - 1 characters, cut at its first CR and
    // its first LF; kLineRead also when the line did not fit (the rest comes
    // with the next call), kLineEndOfStream at the end of the input.
    int32_t ReadLine(char* buffer, int32_t size) override;
    // The text as Unicode: to a Windows console as UTF-16, elsewhere as UTF-8.
    void WriteString(const NuString& text) override;
    void WriteLine(const NuString& text) override;

private:
    // The platform's text output (console_stream_win32.cpp / _posix.cpp).
    static bool WriteText(std::FILE* output, const NuString& text);
};
