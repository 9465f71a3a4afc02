// libFuzzer target: arbitrary bytes to the choice of the MPEG decoder's
// source (program stream, RIFF data chunk, INFO, ID3v2, frame sync, junk
// scan), to the program-stream splitter on its own and to the frame-header
// query. Refusals are NuExceptions; no source may yield more bytes than the
// input holds.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "audio/mpeg_source.h"
#include "core/exception.h"
#include "io/memory_stream.h"

namespace {

[[noreturn]] void Fault(const char* what) {
    std::fprintf(stderr, "mpeg_source_fuzz: %s\n", what);
    std::abort();
}

// Reads the source to its end in pieces of varying size.
int64_t Drain(NuMPEGSource& source, int64_t limit) {
    uint8_t buffer[4099];
    int64_t total = 0;
    for (int32_t piece = 1;; piece = piece * 3 % 4099 + 1) {
        const int32_t n = source.Read(buffer, piece);
        if (n < 0 || n > piece)
            Fault("read count out of range");
        if (n == 0)
            return total;
        total += n;
        if (total > limit)
            Fault("source yields more than the input holds");
    }
}

void FuzzChoice(const uint8_t* data, int32_t size) {
    NuMemoryStream stream;
    stream.AttachData(data, size);
    try {
        NuMPEGSourceChoice choice(stream);
        if (choice.GetStartOffset() < 0 || choice.GetStartOffset() > size)
            Fault("start offset outside the input");
        Drain(choice.GetSource(), size - choice.GetStartOffset());
    } catch (const NuException&) {
    }
}

void FuzzSplitter(const uint8_t* data, int32_t size) {
    NuMemoryStream stream;
    stream.AttachData(data, size);
    NuMPEGByteReader reader(stream);
    const uint8_t id = size > 0 ? static_cast<uint8_t>(0xC0 | (data[size - 1] & 0x1F)) : 0xC0;
    NuMPEGProgramStreamSplitter splitter(reader, id);
    try {
        splitter.Open();
    } catch (const NuException&) {
        return;
    }
    Drain(splitter, size);
}

void FuzzHeaders(const uint8_t* data, int32_t size) {
    for (int32_t i = 0; i + 4 <= size && i < 4096; ++i) {
        NuMPEGHeader header;
        if (NuQueryMPEGHeader(data + i, 4, header) &&
            (header.layer < 1 || header.layer > 3 || header.sampleRate < 16000 || header.bitRate < 8000))
            Fault("header facts out of range");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > size_t(NuMemoryStream::kMaxSize))
        return 0;
    const int32_t n = static_cast<int32_t>(size);
    FuzzChoice(data, n);
    FuzzSplitter(data, n);
    FuzzHeaders(data, n);
    return 0;
}
