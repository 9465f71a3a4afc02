// The small tag-addressed tables of controls, cursors and bitmaps.
#include <gtest/gtest.h>

#include "core/object.h"
#include "core/tagged_table.h"

namespace {

class Counted : public NuObject {
public:
    // The counter follows living objects, so a leak leaves it too high and a double deletion too
    // low.
    explicit Counted(int* live) : live_(live) { ++*live_; }
    ~Counted() override { --*live_; }

private:
    int* live_;
};

}  // namespace

TEST(TaggedTable, TagsStartAtTheExclusiveOrOfTheirBytesAndWalkOn) {
    using Table = NuTaggedTable<16>;
    const int32_t w3wd = Table::MakeTag('W', '3', 'W', 'D');
    // The two W bytes cancel out, leaving 0x33 ^ 0x44 = 0x77, and 0x77 % 16 is slot 7. The bytes
    // in another order give the same home, so the second tag lands in slot 8.
    EXPECT_EQ(Table::HomeIndex(w3wd), ('W' ^ '3' ^ 'W' ^ 'D') % 16);
    int live = 0;
    {
        Table table;
        ASSERT_TRUE(table.SetOwnedObject(w3wd, new Counted(&live)));
        EXPECT_EQ(&table.GetSlot(Table::HomeIndex(w3wd)), table.Find(w3wd));
        EXPECT_EQ(table.GetSlot(Table::HomeIndex(w3wd)).kind, NuTaggedSlot::kKindOwnedObject);
        // Another tag with the same home takes the next slot.
        const int32_t same = Table::MakeTag('D', 'W', '3', 'W');
        ASSERT_EQ(Table::HomeIndex(same), Table::HomeIndex(w3wd));
        ASSERT_TRUE(table.SetOwnedObject(same, new Counted(&live)));
        EXPECT_EQ(table.Find(same), &table.GetSlot((Table::HomeIndex(w3wd) + 1) % 16));
        // Replacing deletes the old object; removing the first keeps the
        // second findable.
        ASSERT_TRUE(table.SetOwnedObject(w3wd, new Counted(&live)));
        EXPECT_EQ(live, 2);
        // The freed slot 7 lies on the way to the second tag in slot 8, so a search must not stop
        // at the gap.
        EXPECT_TRUE(table.Remove(w3wd));
        EXPECT_FALSE(table.Remove(w3wd));
        EXPECT_EQ(live, 1);
        EXPECT_NE(table.GetObject(same), nullptr);
        EXPECT_EQ(table.GetObject(w3wd), nullptr);
    }
    EXPECT_EQ(live, 0) << "the table deletes what it owns";
}

TEST(TaggedTable, AFullTableRefusesAndDeletesTheNewObject) {
    int live = 0;
    NuTaggedTable<8> table;
    // The last characters "0" to "7" differ in their low three bits, so the eight tags have eight
    // different homes and fill the table.
    for (int32_t i = 0; i < 8; ++i)
        ASSERT_TRUE(table.SetOwnedObject(NuTaggedTable<8>::MakeTag('T', 'A', 'G', static_cast<char>('0' + i)),
                                         new Counted(&live)));
    // The table takes over the object even when it refuses it, so the caller must not delete it
    // again.
    EXPECT_FALSE(table.SetOwnedObject(NuTaggedTable<8>::MakeTag('M', 'O', 'R', 'E'), new Counted(&live)));
    EXPECT_EQ(live, 8);
    for (int32_t i = 0; i < 8; ++i)
        EXPECT_NE(table.GetObject(NuTaggedTable<8>::MakeTag('T', 'A', 'G', static_cast<char>('0' + i))), nullptr);
    table.Clear();
    EXPECT_EQ(live, 0);
}
