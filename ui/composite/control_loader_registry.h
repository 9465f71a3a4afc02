#pragma once

#include <atomic>
#include <cstdint>

#include "core/list.h"
#include "core/string.h"

class NuControl;
class NuValue;
class NuXMLItem;

// What builds the object of one XML element name of a control description:
// a control or a layout under a parent control.
class NuControlLoaderCreator {
public:
    explicit NuControlLoaderCreator(const NuString& name) : name_(name) {}
    virtual ~NuControlLoaderCreator();
    NuControlLoaderCreator(const NuControlLoaderCreator&) = delete;
    NuControlLoaderCreator& operator=(const NuControlLoaderCreator&) = delete;

    const NuString& GetName() const noexcept { return name_; }
    virtual void Create(NuControl* parent, NuXMLItem* element, bool addToLayout) = 0;

private:
    NuString name_;
};

// What builds the value of one value type name; the caller owns the value.
class NuControlLoaderValueCreator {
public:
    explicit NuControlLoaderValueCreator(const NuString& name) : name_(name) {}
    virtual ~NuControlLoaderValueCreator();
    NuControlLoaderValueCreator(const NuControlLoaderValueCreator&) = delete;
    NuControlLoaderValueCreator& operator=(const NuControlLoaderValueCreator&) = delete;

    const NuString& GetName() const noexcept { return name_; }
    virtual NuValue* Create(NuXMLItem* element) = 0;

private:
    NuString name_;
};

// The element names of control descriptions and their creators, in two
// hash tables (32 buckets of control and layout creators, 8 of value
// creators) whose buckets are kept sorted by name without regard to case
// and accents. One per library: empty when the library loads, filled by the
// control loader on first use, destroyed when the library unloads.
class NuControlLoaderRegistry {
public:
    static constexpr int32_t kCreatorBuckets = 32;
    static constexpr int32_t kValueBuckets = 8;

    template <typename T>
    using Bucket = NuList<T, 2>;

    NuControlLoaderRegistry() noexcept = default;
    // Release.
    ~NuControlLoaderRegistry();
    NuControlLoaderRegistry(const NuControlLoaderRegistry&) = delete;
    NuControlLoaderRegistry& operator=(const NuControlLoaderRegistry&) = delete;

    // Deletes every creator, the value table first, and leaves both tables
    // empty with their counts 0 and the registry unfilled; nothing is freed
    // when nothing was added.
    void Release() noexcept;

    // The registry takes the creator.
    void AddCreator(NuControlLoaderCreator* creator);
    void AddValueCreator(NuControlLoaderValueCreator* creator);
    // Null when the name is not registered.
    NuControlLoaderCreator* FindCreator(const NuString& name) const;
    NuControlLoaderValueCreator* FindValueCreator(const NuString& name) const;

    int32_t GetCreatorCount() const noexcept { return creatorCount_; }
    int32_t GetValueCreatorCount() const noexcept { return valueCreatorCount_; }
    // Set once a fill has finished, so that a thread that sees it set may
    // read the tables.
    bool IsFilled() const noexcept { return filled_.load(std::memory_order_acquire); }
    void SetFilled() noexcept { filled_.store(true, std::memory_order_release); }

    static int32_t CreatorBucketOf(const NuString& name) noexcept;
    static int32_t ValueBucketOf(const NuString& name) noexcept;
    const Bucket<NuControlLoaderCreator>& GetCreatorBucket(int32_t index) const noexcept { return creators_[index]; }
    const Bucket<NuControlLoaderValueCreator>& GetValueBucket(int32_t index) const noexcept {
        return valueCreators_[index];
    }

    // Inserts before the first entry whose name compares greater than or
    // equal, else appends; returns the index.
    template <typename T>
    static int32_t InsertSorted(Bucket<T>& bucket, T* creator);
    // Binary search over first..last; -1 when the name is not there.
    template <typename T>
    static int32_t FindInBucket(int32_t first, int32_t last, const Bucket<T>& bucket, const NuString& name);

private:
    Bucket<NuControlLoaderCreator> creators_[kCreatorBuckets];
    int32_t creatorCount_ = 0;
    Bucket<NuControlLoaderValueCreator> valueCreators_[kValueBuckets];
    int32_t valueCreatorCount_ = 0;
    std::atomic<bool> filled_{false};
};

// The library's registry.
NuControlLoaderRegistry& NuGetControlLoaderRegistry();
