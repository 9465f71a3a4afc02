/*
 * Keeps the creators of controls and values in two hash tables and finds them by name. A name's
 * hash picks the bucket, InsertSorted keeps the bucket in order, and FindInBucket relies on that
 * order for its binary search. The registry owns what it is given and deletes it in Release.
 * NuGetControlLoaderRegistry builds the one instance on first use and connects the loader's hooks.
 */
#include "ui/composite/control_loader_registry.h"

#include "ui/composite/control_loader.h"

#include "core/locale.h"

namespace {

// Insertion and search must share this comparison, or the binary search would look in the wrong
// half.
int32_t CompareNames(const NuString& a, const NuString& b) noexcept {
    return NuGlobalLocale.CompareNoCase(a, 0, b, 0, 2147483647);
}

}  // namespace

NuControlLoaderCreator::~NuControlLoaderCreator() = default;

NuControlLoaderValueCreator::~NuControlLoaderValueCreator() = default;

NuControlLoaderRegistry::~NuControlLoaderRegistry() { Release(); }

void NuControlLoaderRegistry::Release() noexcept {
    // The flag falls first and the counts return to 0, so that the next Fill starts from empty
    // tables. No other thread may be looking names up meanwhile, as the lookups take no lock.
    filled_.store(false, std::memory_order_release);
    valueCreatorCount_ = 0;
    for (Bucket<NuControlLoaderValueCreator>& bucket : valueCreators_)
        bucket.DeleteAll();
    creatorCount_ = 0;
    for (Bucket<NuControlLoaderCreator>& bucket : creators_)
        bucket.DeleteAll();
}

// The mask works as a remainder because the bucket count is a power of two: hash 77 gives 77 & 31
// = 13 here and 77 & 7 = 5 for values. The hash ignores case as the comparison does, so a name is
// found however its letters are written.
int32_t NuControlLoaderRegistry::CreatorBucketOf(const NuString& name) noexcept {
    return static_cast<int32_t>(name.HashNoCase() & (kCreatorBuckets - 1));
}

int32_t NuControlLoaderRegistry::ValueBucketOf(const NuString& name) noexcept {
    return static_cast<int32_t>(name.HashNoCase() & (kValueBuckets - 1));
}

template <typename T>
int32_t NuControlLoaderRegistry::InsertSorted(Bucket<T>& bucket, T* creator) {
    // In a bucket holding grid and top, knob passes grid, stops at top and goes in at index 1.
    // Equal names are both kept, and which of them a search meets depends on their positions, so
    // names should be unique.
    int32_t index = 0;
    while (index < bucket.GetCount() && CompareNames(bucket[index]->GetName(), creator->GetName()) < 0)
        ++index;
    bucket.Insert(index, creator);
    return index;
}

template <typename T>
int32_t NuControlLoaderRegistry::FindInBucket(int32_t first, int32_t last, const Bucket<T>& bucket,
                                              const NuString& name) {
    // An empty bucket arrives with last = -1, so the loop is not entered and the result is -1.
    while (first <= last) {
        const int32_t middle = first + (last - first) / 2;
        const int32_t c = CompareNames(bucket[middle]->GetName(), name);
        if (c == 0)
            return middle;
        if (c > 0)
            last = middle - 1;
        else
            first = middle + 1;
    }
    return -1;
}

void NuControlLoaderRegistry::AddCreator(NuControlLoaderCreator* creator) {
    Bucket<NuControlLoaderCreator>& bucket = creators_[CreatorBucketOf(creator->GetName())];
    // The registry owns the creator from the call on, even when the insertion throws; the caller
    // must not delete it. The count rises after a successful insertion.
    try {
        InsertSorted(bucket, creator);
    } catch (...) {
        delete creator;
        throw;
    }
    ++creatorCount_;
}

void NuControlLoaderRegistry::AddValueCreator(NuControlLoaderValueCreator* creator) {
    Bucket<NuControlLoaderValueCreator>& bucket = valueCreators_[ValueBucketOf(creator->GetName())];
    try {
        InsertSorted(bucket, creator);
    } catch (...) {
        delete creator;
        throw;
    }
    ++valueCreatorCount_;
}

// The creator still belongs to the registry and is valid until Release.
NuControlLoaderCreator* NuControlLoaderRegistry::FindCreator(const NuString& name) const {
    const Bucket<NuControlLoaderCreator>& bucket = creators_[CreatorBucketOf(name)];
    const int32_t index = FindInBucket(0, bucket.GetCount() - 1, bucket, name);
    return index < 0 ? nullptr : bucket[index];
}

NuControlLoaderValueCreator* NuControlLoaderRegistry::FindValueCreator(const NuString& name) const {
    const Bucket<NuControlLoaderValueCreator>& bucket = valueCreators_[ValueBucketOf(name)];
    const int32_t index = FindInBucket(0, bucket.GetCount() - 1, bucket, name);
    return index < 0 ? nullptr : bucket[index];
}

// The template bodies are in this file, so other units that call these public functions link
// against the instances made here for the two creator types.
template int32_t NuControlLoaderRegistry::InsertSorted(Bucket<NuControlLoaderCreator>&, NuControlLoaderCreator*);
template int32_t NuControlLoaderRegistry::InsertSorted(Bucket<NuControlLoaderValueCreator>&,
                                                       NuControlLoaderValueCreator*);
template int32_t NuControlLoaderRegistry::FindInBucket(int32_t, int32_t, const Bucket<NuControlLoaderCreator>&,
                                                       const NuString&);
template int32_t NuControlLoaderRegistry::FindInBucket(int32_t, int32_t,
                                                       const Bucket<NuControlLoaderValueCreator>&, const NuString&);

// Both statics are initialised once even when threads arrive together. Install must not call this
// function, since that would re-enter an initialisation in progress.
NuControlLoaderRegistry& NuGetControlLoaderRegistry() {
    static NuControlLoaderRegistry registry;
    // Whoever reaches the registry loads descriptions through the loader.
    static const bool installed = (NuControlLoader::Install(), true);
    (void)installed;
    return registry;
}
