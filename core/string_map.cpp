#include "core/string_map.h"

#include "core/locale.h"

namespace {

int32_t Compare(const NuString& a, const NuString& b) noexcept {
    return NuGlobalLocale.CompareNoCase(a, 0, b, 0, 2147483647);
}

}  // namespace

const NuString* NuStringMap::Find(const NuString& key) const noexcept {
    for (const Entry& entry : buckets_[BucketOf(key)])
        if (Compare(entry.key, key) == 0)
            return &entry.value;
    return nullptr;
}

void NuStringMap::Set(const NuString& key, const NuString& value) {
    NuArray<Entry>& bucket = buckets_[BucketOf(key)];
    int32_t index = 0;
    while (index < bucket.GetCount()) {
        const int32_t order = Compare(bucket[index].key, key);
        if (order == 0) {
            bucket[index].value = value;
            return;
        }
        if (order > 0)
            break;
        ++index;
    }
    bucket.Insert(index, Entry{key, value});
    ++count_;
}

void NuStringMap::Clear() noexcept {
    for (NuArray<Entry>& bucket : buckets_)
        bucket.RemoveAll();
    count_ = 0;
    attached_.reset();
}
