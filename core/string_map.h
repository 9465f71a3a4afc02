#pragma once

#include <cstdint>
#include <memory>

#include "core/array.h"
#include "core/object.h"
#include "core/string.h"

// Pairs of texts in 32 buckets by the key's case-blind hash, each bucket
// sorted by key ignoring case and accents; walking it gives that order, so
// the order is fixed by the keys alone, not by the order of insertion.
class NuStringMap {
public:
    static constexpr int32_t kBucketCount = 32;

    struct Entry {
        NuString key;
        NuString value;
    };

    NuStringMap() = default;
    ~NuStringMap() { Clear(); }
    NuStringMap(const NuStringMap&) = delete;
    NuStringMap& operator=(const NuStringMap&) = delete;

    // The value under the key (compared ignoring case and accents); null.
    const NuString* Find(const NuString& key) const noexcept;
    // Sets the value of the key, adding the key when it is new.
    void Set(const NuString& key, const NuString& value);
    int32_t GetCount() const noexcept { return count_; }
    // Bucket by bucket, each in key order.
    template <typename Function>
    void ForEach(Function&& function) const {
        for (const NuArray<Entry>& bucket : buckets_)
            for (const Entry& entry : bucket)
                function(entry.key, entry.value);
    }

    // An object the map owns and deletes when cleared.
    void Attach(std::unique_ptr<NuObject> value) noexcept { attached_ = std::move(value); }
    NuObject* GetAttached() const noexcept { return attached_.get(); }
    // Empties every bucket and deletes the attached object.
    void Clear() noexcept;

    static int32_t BucketOf(const NuString& key) noexcept {
        return static_cast<int32_t>(key.HashNoCase() % kBucketCount);
    }

private:
    NuArray<Entry> buckets_[kBucketCount];
    int32_t count_ = 0;
    std::unique_ptr<NuObject> attached_;
};
