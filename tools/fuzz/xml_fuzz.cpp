// libFuzzer target: arbitrary bytes as a compressed or plain XML document,
// as the index of a resource container over those same bytes, and as the
// text of a compressed value. Refusals are NuExceptions; anything else
// (a crash, a sanitizer report, a leak, a hang) is a fault.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/exception.h"
#include "core/string.h"
#include "io/memory_stream.h"
#include "io/resource_container.h"
#include "io/xml_item.h"
#include "io/zlib_stream.h"

namespace {

// Keeps one input's work small: a few MiB of inflated data is plenty to
// reach every path.
constexpr int64_t kInflateLimit = int64_t(4) << 20;
constexpr uint32_t kMaxBuffer = 1 << 20;

[[noreturn]] void Fault(const char* what) {
    std::fprintf(stderr, "xml_fuzz: %s\n", what);
    std::abort();
}

void FuzzDocument(const uint8_t* data, int32_t size) {
    NuMemoryStream source;
    source.AttachData(data, size);
    NuXMLItem item(NuString("previous"));
    item.SetAttribute(NuString("kept"), NuString("1"));
    bool loaded = false;
    try {
        loaded = item.LoadCompressed(source);
    } catch (const NuException&) {
        // A refused document leaves the item as it was.
        if (item.GetNameRef() != NuString("previous") || item.GetAttributeCount() != 1 || item.GetSubItemCount() != 0)
            Fault("refused load changed the item");
        return;
    }
    (void)loaded;
    // Whatever loaded must write again in both layouts.
    try {
        NuMemoryStream out;
        item.Save(out, true, NuString("utf-8"));
        out.Clear();
        item.Save(out, false, NuString("utf-8"));
        NuXMLItem copy(item);
        (void)copy;
    } catch (const NuException&) {
        // An element with an empty name cannot be written; that is a refusal.
    }
}

void FuzzPlain(const uint8_t* data, int32_t size) {
    NuMemoryStream source;
    source.AttachData(data, size);
    NuXMLItem item;
    try {
        item.Load(source);
    } catch (const NuException&) {
    }
}

void FuzzResources(const uint8_t* data, int32_t size) {
    NuResourceContainer container;
    NuMemoryStream source;
    source.AttachData(data, size);
    try {
        if (!container.Load(source))
            return;
    } catch (const NuException&) {
        return;
    }
    container.BorrowBinaryData(data, size);
    try {
        container.LoadResources();
    } catch (const NuException&) {
    }
    const uint8_t* first = container.GetBinaryData();
    const uint8_t* last = first + container.GetBinarySize();
    for (NuResourceContainer::Resource* record : container.GetResources()) {
        NuMemoryStream& view = record->GetData();
        if (view.GetLength() > 0 && (view.GetData() < first || view.GetData() + view.GetLength() > last))
            Fault("resource outside the binary part");
        uint8_t sink[256];
        view.Seek(0, NuStream::kSeekBegin);
        while (view.Read(sink, sizeof sink) > 0) {
        }
    }
}

void FuzzCompressedValue(const uint8_t* data, int32_t size) {
    // The bytes as the characters of an item's text (Latin-1).
    NuString text;
    if (size > 0) {
        text.Reserve(size + 1);
        char16_t* out = text.GetBuffer();
        for (int32_t i = 0; i < size; ++i)
            out[i] = data[i];
        text.SetLength(size);
    }
    NuXMLItem item(NuString("value"));
    item.SetText(text);
    const uint32_t wanted = size > 0 ? (uint32_t(data[0]) << 8 | data[size - 1]) % kMaxBuffer : 0;
    std::vector<uint8_t> buffer(wanted);
    for (bool compressed : {false, true}) {
        NuMemoryStream target;
        target.Write("ab", 2);
        try {
            item.GetCompressedValue(target, compressed);
        } catch (const NuException&) {
            if (target.GetLength() != 2 || target.GetPosition() != 2)
                Fault("refused value touched the target");
        }
        try {
            item.GetCompressedValueToBuffer(buffer.data(), wanted, compressed);
        } catch (const NuException&) {
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    NuZLibStream::SetInflateLimit(kInflateLimit);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > size_t(NuMemoryStream::kMaxSize))
        return 0;
    const int32_t n = static_cast<int32_t>(size);
    FuzzDocument(data, n);
    FuzzPlain(data, n);
    FuzzResources(data, n);
    FuzzCompressedValue(data, n);
    return 0;
}
