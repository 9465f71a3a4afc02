/*
 * Counts live objects atomically across construction and destruction; the destructor empties the
 * buckets, then deletes the hashing object only when hasherKind marks it as owned.
 */
#include "effect/plugin_system.h"

std::atomic<int32_t> NuPluginSystem::liveCount_{0};

NuPluginSystem::NuPluginSystem() noexcept { liveCount_.fetch_add(1); }

NuPluginSystem::~NuPluginSystem() {
    for (NuArray<Entry>& bucket : buckets) {
        for (Entry& entry : bucket)
            entry.key = NuString();
        bucket.Free();
    }
    if (hasherKind == kHasherOwned)
        delete hasher;
    hasher = nullptr;
    totalCount = 0;
    for (NuString& s : strings)
        s = NuString();
    strings.Free();
    liveCount_.fetch_sub(1);
}
