#pragma once

// The reference the state benchmarks measure their save and load against:
// a plain deflate (level 9) and inflate of the same document text.

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "io/memory_stream.h"
#include "io/xml_item.h"
#include "plugin/audio_plugin.h"

// The uncompressed document a save of the plug-in would compress.
inline std::vector<uint8_t> NuDocumentText(NuAudioPlugin& plugin) {
    NuXMLItem root{NuString("settings")};
    NuStoreContext context(true, &root);
    plugin.Store(context);
    NuMemoryStream stream;
    root.Save(stream, true, NuString("utf-8"));
    return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetLength());
}

class NuZlibReference {
public:
    explicit NuZlibReference(std::vector<uint8_t> text)
        : text_(std::move(text)), packed_(compressBound(static_cast<uLong>(text_.size()))), unpacked_(text_.size()) {}

    // One deflate and inflate of the text; answers the compressed size.
    uLongf RoundTrip() {
        const uLongf packedSize = Deflate();
        Inflate();
        return packedSize;
    }
    // The two halves alone: a deflate of the text (answers the compressed
    // size), and an inflate of the last deflate's output.
    uLongf Deflate() {
        packedSize_ = static_cast<uLongf>(packed_.size());
        compress2(packed_.data(), &packedSize_, text_.data(), static_cast<uLong>(text_.size()), 9);
        return packedSize_;
    }
    void Inflate() {
        uLongf unpackedSize = static_cast<uLongf>(unpacked_.size());
        uncompress(unpacked_.data(), &unpackedSize, packed_.data(), packedSize_);
    }

    const std::vector<uint8_t>& GetText() const { return text_; }
    const uint8_t* GetUnpacked() const { return unpacked_.data(); }
    double GetRatio(uLongf packedSize) const {
        return static_cast<double>(text_.size()) / static_cast<double>(packedSize);
    }

private:
    std::vector<uint8_t> text_;
    std::vector<uint8_t> packed_;
    std::vector<uint8_t> unpacked_;
    uLongf packedSize_ = 0;
};

// The reference's benchmark loop over the plug-in's document text, with the
// text's size and the compression ratio (under the given name) as counters.
inline void NuMeasureZlibReference(benchmark::State& state, NuAudioPlugin& plugin, const char* ratioCounter) {
    NuZlibReference reference(NuDocumentText(plugin));
    uLongf packedSize = 0;
    for (auto _ : state) {
        packedSize = reference.RoundTrip();
        benchmark::DoNotOptimize(reference.GetUnpacked());
    }
    state.counters["text_bytes"] = static_cast<double>(reference.GetText().size());
    state.counters[ratioCounter] = reference.GetRatio(packedSize);
}
