#pragma once

#include "core/string.h"
#include "io/encoding.h"

class NuStream;

// Writes text to a byte stream through a codec, 1024 bytes at a time. The
// stream is not owned and must outlive the writer (or its Close).
class NuStreamWriter {
public:
    // Finds the codec for the encoding name (NuEncoding::GetCodec) and lets
    // it write its byte-order mark.
    NuStreamWriter(NuStream& stream, const NuString& encoding);
    // Closes the writer; an error of that last write is swallowed, so call
    // Close to see it.
    ~NuStreamWriter();
    NuStreamWriter(const NuStreamWriter&) = delete;
    NuStreamWriter& operator=(const NuStreamWriter&) = delete;

    void Write(const NuString& text);
    // The text and one line feed (no carriage return).
    void WriteLine(const NuString& text);
    // Writes the pending bytes in one write and detaches from the stream;
    // a second call does nothing. Writing afterwards throws.
    void Close();

    bool IsOpen() const noexcept { return codec_ != nullptr; }
    NuEncoding::Codec* GetCodec() const noexcept { return codec_; }
    NuStream* GetStream() const noexcept { return bytes_.GetTarget(); }
    // Encoded bytes not yet written to the stream.
    int32_t GetPending() const noexcept { return bytes_.GetPending(); }

private:
    NuEncoding::Codec& RequireOpen() const;

    NuEncoding::Codec* codec_;
    NuEncoding::ByteWriter bytes_;
};
