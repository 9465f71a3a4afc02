/*
 * Exercises the creator registry's lookup and ordering: names match without regard to case,
 * controls and value types live in separate tables, and each bucket stays sorted. The stub
 * creators do no work in Create; they carry a name and keep the alive count. The last test drives
 * the bucket helpers directly, without a registry, to pin down the indexes they return.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/composite/control_loader_registry.h"

namespace {

std::string Std(const NuString& text) { return NuToStdString(text); }

// Counts the creators alive, so that the registry's teardown shows.
int gAlive = 0;

class TestCreator : public NuControlLoaderCreator {
public:
    explicit TestCreator(const char* name) : NuControlLoaderCreator(NuString::FromNarrow(name)) { ++gAlive; }
    ~TestCreator() override { --gAlive; }
    void Create(NuControl*, NuXMLItem*, bool) override {}
};

class TestValueCreator : public NuControlLoaderValueCreator {
public:
    explicit TestValueCreator(const char* name) : NuControlLoaderValueCreator(NuString::FromNarrow(name)) {
        ++gAlive;
    }
    ~TestValueCreator() override { --gAlive; }
    NuValue* Create(NuXMLItem*) override { return nullptr; }
};

}  // namespace

// Uses the shared registry rather than a local one, so it passes only if tests that ran earlier in
// the same process have released what they added to it.
TEST(ControlLoaderRegistryTest, StartsEmptyAndFindsNothing) {
    NuControlLoaderRegistry& registry = NuGetControlLoaderRegistry();
    // Two calls must give the same object, or creators added through one reference would be missed
    // through another.
    EXPECT_EQ(&registry, &NuGetControlLoaderRegistry());
    EXPECT_FALSE(registry.IsFilled());
    EXPECT_EQ(registry.GetCreatorCount(), 0);
    EXPECT_EQ(registry.GetValueCreatorCount(), 0);
    for (int32_t i = 0; i < NuControlLoaderRegistry::kCreatorBuckets; ++i)
        EXPECT_EQ(registry.GetCreatorBucket(i).GetCount(), 0);
    for (int32_t i = 0; i < NuControlLoaderRegistry::kValueBuckets; ++i)
        EXPECT_EQ(registry.GetValueBucket(i).GetCount(), 0);
    EXPECT_EQ(registry.FindCreator(NuString("button")), nullptr);
    EXPECT_EQ(registry.FindValueCreator(NuString("int")), nullptr);
}

TEST(ControlLoaderRegistryTest, NamesAreFoundWithoutRegardToCaseInTheirOwnTable) {
    // The counter is shared by the tests here, so it starts from zero before the sums below.
    gAlive = 0;
    {
        // The inner scope ends the registry's life before the final check, so its destructor, with
        // no explicit Release, has to bring the count from 10 back to 0.
        NuControlLoaderRegistry registry;
        const char* controls[] = {"grid", "button", "panel", "edit", "knob", "tracker", "switcher", "static"};
        for (const char* name : controls)
            registry.AddCreator(new TestCreator(name));
        registry.AddValueCreator(new TestValueCreator("int"));
        registry.AddValueCreator(new TestValueCreator("frequency"));
        EXPECT_EQ(registry.GetCreatorCount(), 8);
        EXPECT_EQ(registry.GetValueCreatorCount(), 2);
        EXPECT_EQ(gAlive, 10);

        for (const char* name : controls) {
            NuControlLoaderCreator* creator = registry.FindCreator(NuString::FromNarrow(name));
            // A null result must stop the test here, as the next line dereferences the creator.
            ASSERT_NE(creator, nullptr) << name;
            EXPECT_EQ(Std(creator->GetName()), name);
        }
        ASSERT_NE(registry.FindCreator(NuString("BUTTON")), nullptr);
        EXPECT_EQ(Std(registry.FindCreator(NuString("BUTTON"))->GetName()), "button");
        EXPECT_NE(registry.FindValueCreator(NuString("Frequency")), nullptr);
        EXPECT_EQ(registry.FindCreator(NuString("int")), nullptr) << "value types are not controls";
        EXPECT_EQ(registry.FindValueCreator(NuString("button")), nullptr);
        // A registered name that is only a prefix of the one asked for is no match.
        EXPECT_EQ(registry.FindCreator(NuString("buttons")), nullptr);
    }
    EXPECT_EQ(gAlive, 0) << "the registry frees its creators";
}

TEST(ControlLoaderRegistryTest, BucketsStaySortedAndAnEqualNameGoesInFront) {
    gAlive = 0;
    NuControlLoaderRegistry::Bucket<NuControlLoaderCreator> bucket;
    auto* b = new TestCreator("b");
    // InsertSorted returns the index at which the new creator ends up.
    EXPECT_EQ(NuControlLoaderRegistry::InsertSorted<NuControlLoaderCreator>(bucket, b), 0);
    EXPECT_EQ(NuControlLoaderRegistry::InsertSorted<NuControlLoaderCreator>(bucket, new TestCreator("d")), 1);
    EXPECT_EQ(NuControlLoaderRegistry::InsertSorted<NuControlLoaderCreator>(bucket, new TestCreator("a")), 0);
    // The bucket holds a, b, d, so "C" lands at 2. A comparison that respected case would put the
    // capital first, at 0.
    EXPECT_EQ(NuControlLoaderRegistry::InsertSorted<NuControlLoaderCreator>(bucket, new TestCreator("C")), 2);
    auto* equal = new TestCreator("B");
    // "B" equals "b" when case is ignored and goes before it, at 1, which shifts b, C and d up by
    // one.
    EXPECT_EQ(NuControlLoaderRegistry::InsertSorted<NuControlLoaderCreator>(bucket, equal), 1);
    std::vector<std::string> order;
    for (NuControlLoaderCreator* creator : bucket)
        order.push_back(Std(creator->GetName()));
    EXPECT_EQ(order, (std::vector<std::string>{"a", "B", "b", "C", "d"}));

    // Both bounds are inclusive, hence count minus one: here the range is 0 to 4 and "d" is at the
    // last index.
    EXPECT_EQ(NuControlLoaderRegistry::FindInBucket(0, bucket.GetCount() - 1, bucket, NuString("d")), 4);
    EXPECT_EQ(NuControlLoaderRegistry::FindInBucket(0, bucket.GetCount() - 1, bucket, NuString("A")), 0);
    EXPECT_EQ(NuControlLoaderRegistry::FindInBucket(0, bucket.GetCount() - 1, bucket, NuString("e")), -1);
    // An upper bound of -1 is what count minus one gives for an empty bucket.
    EXPECT_EQ(NuControlLoaderRegistry::FindInBucket(0, -1, bucket, NuString("a")), -1) << "an empty range";
    // No registry holds this bucket, so the test deletes its five creators itself.
    bucket.DeleteAll();
    EXPECT_EQ(gAlive, 0);
}
