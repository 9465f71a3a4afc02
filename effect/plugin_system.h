#pragma once
// The working set the adapter keeps while it creates its product: two texts,
// an XML item, a text list and a text-to-number map. It lives on the
// creation's stack and is released when the creation ends, also when the
// creation throws.

#include <atomic>
#include <cstdint>

#include "core/array.h"
#include "core/object.h"
#include "core/string.h"
#include "io/xml_item.h"

class NuPluginSystem : public NuObject {
public:
    static constexpr int32_t kBuckets = 32;
    static constexpr int32_t kHasherOwned = 2;

    struct Entry {
        NuString key;
        int64_t value = 0;
    };

    NuPluginSystem() noexcept;
    // Empties every bucket, deletes an owned hashing object, empties the
    // text list; the XML item and the two texts go with the members.
    ~NuPluginSystem() override;
    NuPluginSystem(const NuPluginSystem&) = delete;
    NuPluginSystem& operator=(const NuPluginSystem&) = delete;

    // Objects alive in the process (for the lifetime checks of the tests).
    static int32_t GetLiveCount() noexcept { return liveCount_.load(); }

    NuString name;
    NuString text;
    NuXMLItem item;
    NuArray<NuString> strings;
    NuArray<Entry> buckets[kBuckets];
    int32_t totalCount = 0;
    NuObject* hasher = nullptr;
    int32_t hasherKind = 0;

private:
    static std::atomic<int32_t> liveCount_;
};
