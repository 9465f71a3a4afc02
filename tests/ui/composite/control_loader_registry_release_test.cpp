/*
 * Checks that Release deletes the creators, frees the bucket storage and zeroes the counts, and
 * that a registry can be filled again afterwards. Both stub creator types share one counter,
 * raised on construction and lowered on destruction, so a leaked creator leaves it above zero.
 * ExpectEmpty then walks the buckets of both tables.
 */
#include <gtest/gtest.h>

#include "ui/composite/control_loader_registry.h"

namespace {

int gAliveCreators = 0;

class CountedCreator : public NuControlLoaderCreator {
public:
    explicit CountedCreator(const char* name) : NuControlLoaderCreator(NuString::FromNarrow(name)) {
        ++gAliveCreators;
    }
    // The override compiles only while the base destructor is virtual, which deletion through a
    // base pointer needs to reach this decrement.
    ~CountedCreator() override { --gAliveCreators; }
    void Create(NuControl*, NuXMLItem*, bool) override {}
};

class CountedValueCreator : public NuControlLoaderValueCreator {
public:
    explicit CountedValueCreator(const char* name) : NuControlLoaderValueCreator(NuString::FromNarrow(name)) {
        ++gAliveCreators;
    }
    ~CountedValueCreator() override { --gAliveCreators; }
    NuValue* Create(NuXMLItem*) override { return nullptr; }
};

// Zero capacity and null items ask for more than zero counts: a bucket that was emptied but kept
// its array would fail.
void ExpectEmpty(const NuControlLoaderRegistry& registry) {
    EXPECT_EQ(registry.GetCreatorCount(), 0);
    EXPECT_EQ(registry.GetValueCreatorCount(), 0);
    for (int32_t i = 0; i < NuControlLoaderRegistry::kCreatorBuckets; ++i) {
        EXPECT_EQ(registry.GetCreatorBucket(i).GetCount(), 0);
        EXPECT_EQ(registry.GetCreatorBucket(i).GetCapacity(), 0);
        EXPECT_EQ(registry.GetCreatorBucket(i).GetItems(), nullptr);
    }
    for (int32_t i = 0; i < NuControlLoaderRegistry::kValueBuckets; ++i) {
        EXPECT_EQ(registry.GetValueBucket(i).GetCount(), 0);
        EXPECT_EQ(registry.GetValueBucket(i).GetCapacity(), 0);
        EXPECT_EQ(registry.GetValueBucket(i).GetItems(), nullptr);
    }
}

TEST(ControlLoaderRegistryReleaseTest, NeverFilledRegistriesFreeNothing) {
    NuControlLoaderRegistry registry;
    registry.Release();
    ExpectEmpty(registry);
    // A second Release on an empty registry must change nothing.
    registry.Release();
    ExpectEmpty(registry);
}

TEST(ControlLoaderRegistryReleaseTest, ReleaseDeletesEveryCreatorOnce) {
    gAliveCreators = 0;
    NuControlLoaderRegistry registry;
    for (const char* name : {"button", "panel", "knob", "grid", "Button2"})
        registry.AddCreator(new CountedCreator(name));
    for (const char* name : {"int", "frequency", "enum"})
        registry.AddValueCreator(new CountedValueCreator(name));
    // Five control creators plus three value creators; "Button2" is a separate name from "button".
    EXPECT_EQ(gAliveCreators, 8);
    registry.Release();
    EXPECT_EQ(gAliveCreators, 0);
    ExpectEmpty(registry);
    EXPECT_EQ(registry.FindCreator(NuString("button")), nullptr);

    // The registry can be filled again, and its destructor releases that.
    registry.AddValueCreator(new CountedValueCreator("double"));
    EXPECT_EQ(registry.GetValueCreatorCount(), 1);
    // Releasing explicitly lets the counter be read while the registry is still in scope; its
    // destructor then finds it empty.
    registry.Release();
    EXPECT_EQ(gAliveCreators, 0);
}

}  // namespace
