/*
 * Fixes the walk order, the case-blind key matching and the clearing of NuStringMap. Keys gathers
 * what ForEach visits, in visiting order, so whole walks can be compared as vectors. Counted
 * raises a counter owned by the test when it is destroyed, which shows whether the map deleted its
 * attached object.
 */
#include "core/string_map.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/locale.h"

namespace {

std::vector<NuString> Keys(const NuStringMap& map) {
    std::vector<NuString> keys;
    map.ForEach([&](const NuString& key, const NuString&) { keys.push_back(key); });
    return keys;
}

struct Counted : NuObject {
    explicit Counted(int* deaths) : deaths_(deaths) {}
    ~Counted() override { ++*deaths_; }
    int* deaths_;
};

}  // namespace

TEST(NuStringMap, OrderComesFromBucketsAndKeysNotFromInsertion) {
    const char* const names[] = {"Tracker", "Knob", "Edit box", "List box", "Check box", "Button", "Rotator",
                                 "Scroll bar", "Splitter", "Selector", "Tab set", "Zoomer"};
    NuStringMap forward;
    NuStringMap backward;
    for (const char* name : names)
        forward.Set(NuString(name), NuString(name));
    // The same names go in from last to first, so an order that depended on insertion would differ
    // between the two maps.
    for (int i = static_cast<int>(std::size(names)) - 1; i >= 0; --i)
        backward.Set(NuString(names[i]), NuString(names[i]));
    const std::vector<NuString> keys = Keys(forward);
    EXPECT_EQ(keys, Keys(backward));
    ASSERT_EQ(keys.size(), std::size(names));
    for (size_t i = 1; i < keys.size(); ++i) {
        const int32_t before = NuStringMap::BucketOf(keys[i - 1]);
        const int32_t after = NuStringMap::BucketOf(keys[i]);
        EXPECT_LE(before, after);
        // Neighbours in one bucket must rise strictly when case is ignored; a result of 0 would
        // mean the same key stored twice.
        if (before == after) {
            EXPECT_LT(NuGlobalLocale.CompareNoCase(keys[i - 1], 0, keys[i], 0, 2147483647), 0);
        }
    }
}

TEST(NuStringMap, KeysMatchIgnoringCaseAndSetReplaces) {
    NuStringMap map;
    map.Set(NuString("Knob"), NuString("one"));
    map.Set(NuString("KNOB"), NuString("two"));
    EXPECT_EQ(map.GetCount(), 1);
    ASSERT_NE(map.Find(NuString("knob")), nullptr);
    EXPECT_EQ(*map.Find(NuString("knob")), NuString("two"));
    EXPECT_EQ(map.Find(NuString("Tracker")), nullptr);
}

TEST(NuStringMap, ClearEmptiesAndDeletesTheAttachedObject) {
    // Declared before the map so that it outlives the attached object, whose destructor writes to
    // it.
    int deaths = 0;
    NuStringMap map;
    map.Set(NuString("a"), NuString("b"));
    map.Attach(std::make_unique<Counted>(&deaths));
    map.Clear();
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(map.GetCount(), 0);
    EXPECT_TRUE(Keys(map).empty());
    EXPECT_EQ(map.GetAttached(), nullptr);
}
