/*
 * Checks that a NuPluginSystem exists while a product is being created and is gone afterwards, and
 * that destroying one deletes its hasher only when the kind marks it as owned. The first test
 * reads the live count from inside the product's configuration callback; the second follows the
 * hashers through a static counter.
 */
#include <gtest/gtest.h>

#include "effect/plugin_system.h"
#include "tests/effect/effect_fixture.h"

namespace {

// Used as a hasher; its static counter shows whether a destructor ran without touching an object
// that may be deleted.
class Owned : public NuObject {
public:
    Owned() { ++alive; }
    ~Owned() override { --alive; }
    static inline int32_t alive = 0;
};

using PluginSystemTest = NuEffectEditionTest;

TEST_P(PluginSystemTest, LivesExactlyAsLongAsTheProductCreation) {
    ASSERT_EQ(NuPluginSystem::GetLiveCount(), 0);
    // Starts at -1 so that a callback that never ran cannot pass for a count of 0 or 1.
    int32_t duringCreation = -1;
    NuEffectTestProduct::Configure = [&](NuEffectTestProduct&) { duringCreation = NuPluginSystem::GetLiveCount(); };
    {
        NuTestEffectAdapter adapter(Edition());
        adapter.InitializeWith();
        ASSERT_NE(adapter.GetProduct(), nullptr);
        EXPECT_EQ(duringCreation, 1);
        EXPECT_EQ(NuPluginSystem::GetLiveCount(), 0);
    }
    // A refused creation throws inside the creation: released all the same.
    NuEffectTestProduct::refuseCreation = true;
    {
        NuTestEffectAdapter adapter(Edition());
        adapter.InitializeWith();
        EXPECT_EQ(adapter.GetProduct(), nullptr);
        EXPECT_EQ(NuPluginSystem::GetLiveCount(), 0);
    }
}

TEST_P(PluginSystemTest, DestructionEmptiesEverythingAndDeletesAnOwnedHasher) {
    {
        NuPluginSystem system;
        system.name = NuString("Name");
        system.text = NuString("Text");
        system.item.SetName(NuString("Item"));
        system.item.AddSubItem(NuString("child"));
        system.strings.Append(NuString("one"));
        system.strings.Append(NuString("two"));
        for (int32_t b = 0; b < NuPluginSystem::kBuckets; ++b)
            system.buckets[b].Append(NuPluginSystem::Entry{NuString::FromInteger(b), b});
        system.totalCount = NuPluginSystem::kBuckets;
        system.hasher = new Owned();
        system.hasherKind = NuPluginSystem::kHasherOwned;
        EXPECT_EQ(Owned::alive, 1);
    }
    EXPECT_EQ(Owned::alive, 0);
    // A hashing object of another kind belongs to someone else.
    Owned borrowed;
    {
        NuPluginSystem system;
        system.hasher = &borrowed;
        system.hasherKind = 1;
    }
    // The remaining 1 is the local object itself; a deletion by the system would have brought the
    // count to 0.
    EXPECT_EQ(Owned::alive, 1);
}

INSTANTIATE_TEST_SUITE_P(Editions, PluginSystemTest, ::testing::Bool());

}  // namespace
