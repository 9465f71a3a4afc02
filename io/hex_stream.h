#pragma once

#include <cstdint>

#include "io/stream.h"

// Writes bytes to its target as upper-case hexadecimal text and reads such
// text back as bytes: the outer layer of binary data kept inside XML text.
// Positions and sizes are counted in bytes, two characters each.
class NuHexaStream : public NuDispatchStream, public NuStream {
public:
    explicit NuHexaStream(NuStream* target = nullptr) noexcept : NuDispatchStream(target) {}
    ~NuHexaStream() override;

    // Two digits per byte, high nibble first; no separators or line breaks.
    void Write(const void* data, int32_t count) override;
    // Accepts 0-9, A-F and a-f; any other character throws "Invalid character
    // to be converted to a number." (code 0). An odd last character is ignored.
    int32_t Read(void* buffer, int32_t count) override;
    // The target moves to twice the byte offset.
    void Seek(int64_t offset, int32_t origin) override;
    int64_t GetPosition() override;
    void Flush() override;
    bool IsEndOfStream() override;
    int64_t GetSize() override;
    bool IsOpen() override { return target_ != nullptr; }

private:
    NuStream& Target();
};
