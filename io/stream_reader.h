#pragma once

#include <cstdint>

#include "core/string.h"
#include "io/encoding.h"

class NuStream;

// Reads text line by line from a byte stream through a codec. The stream is
// not owned and must outlive the reader.
class NuStreamReader {
public:
    static constexpr int32_t kDefaultReadAhead = 1024;

    // Finds the codec for the encoding name (NuEncoding::GetCodec), lets it
    // consume its byte-order mark, then reads readAhead bytes at a time
    // (1 reads byte by byte, so nothing behind the last line asked for is
    // consumed).
    NuStreamReader(NuStream& stream, const NuString& encoding, int32_t readAhead = kDefaultReadAhead);
    NuStreamReader(const NuStreamReader&) = delete;
    NuStreamReader& operator=(const NuStreamReader&) = delete;

    // The next line without its LF (CR is dropped); false at the end of the
    // stream with nothing read. A failing stream ends the text.
    bool ReadLine(NuString& line);

    NuEncoding::Codec* GetCodec() const noexcept { return codec_; }
    // Exchanges the codec between two lines; bytes already buffered are
    // decoded by the new one. Null is refused.
    void SetCodec(NuEncoding::Codec* codec);
    // The same, by encoding name.
    void SetEncoding(const NuString& encoding);

    NuStream* GetStream() const noexcept { return bytes_.GetStream(); }
    NuEncoding::ByteReader& GetByteReader() noexcept { return bytes_; }

private:
    NuEncoding::Codec* codec_;
    NuEncoding::ByteReader bytes_;
};
