#include <gtest/gtest.h>

#include "core/attribute_array.h"

namespace {

TEST(AttributeArrayTest, ClearReleasesEveryStringOnceAndTheBlock) {
    NuString name(u"shared name");
    NuString value(u"shared value");
    NuAttributeArray array;
    array.Add(name, value);
    array.Add(name, NuString(u"other"));
    ASSERT_EQ(name.GetReferenceCount(), 3u);
    ASSERT_EQ(value.GetReferenceCount(), 2u);
    NuAttributeArray::Clear(array);
    EXPECT_EQ(name.GetReferenceCount(), 1u);
    EXPECT_EQ(value.GetReferenceCount(), 1u);
    EXPECT_EQ(array.items, nullptr);
    EXPECT_EQ(array.capacity, 0);
    EXPECT_EQ(array.count, 0);
}

TEST(AttributeArrayTest, EmptyArrays) {
    NuAttributeArray none;
    none.capacity = 5;  // no block: only the numbers change
    NuAttributeArray::Clear(none);
    EXPECT_EQ(none.capacity, 0);
    EXPECT_EQ(none.items, nullptr);
    NuAttributeArray emptied;
    emptied.Add(NuString("a"), NuString("b"));
    emptied.items[0].~Record();
    emptied.count = 0;  // a block without records is freed
    NuAttributeArray::Clear(emptied);
    EXPECT_EQ(emptied.items, nullptr);
    EXPECT_EQ(emptied.capacity, 0);
}

TEST(AttributeArrayTest, IntPairText) {
    const struct {
        int32_t first;
        int32_t second;
        const char* text;
    } cases[] = {{0, 0, "0,0"},
                 {640, 480, "640,480"},
                 {-12, 7, "-12,7"},
                 {2147483647, -2147483647 - 1, "2147483647,-2147483648"}};
    for (const auto& c : cases) EXPECT_EQ(NuToStdString(NuIntPairToText(c.first, c.second)), c.text);
}

}  // namespace
