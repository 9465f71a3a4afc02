#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/sorted_name_table.h"

namespace {

using Entry = NuNamedEntry<int64_t>;

std::vector<std::string> Names(const NuArray<Entry>& table) {
    std::vector<std::string> names;
    for (const Entry& entry : table)
        names.push_back(NuToStdString(entry.name));
    return names;
}

TEST(NuSortedNameTableInsertAt, IndexIsLimitedToTheTable) {
    NuArray<Entry> table;
    for (const char* name : {"b", "c", "d"})
        table.Append(Entry{NuString(name), 0});
    EXPECT_EQ(NuSortedNameTable::InsertAt(table, -5, Entry{NuString("first"), 1}), 0);
    EXPECT_EQ(NuSortedNameTable::InsertAt(table, 10, Entry{NuString("last"), 2}), 4);
    EXPECT_EQ(NuSortedNameTable::InsertAt(table, 2, Entry{NuString("middle"), 3}), 2);
    EXPECT_EQ(Names(table), (std::vector<std::string>{"first", "b", "middle", "c", "d", "last"}));
    EXPECT_EQ(table[0].value, 1);
    EXPECT_EQ(table[2].value, 3);

    NuArray<Entry> three;
    for (const char* name : {"a", "b", "c"})
        three.Append(Entry{NuString(name), 0});
    EXPECT_EQ(NuSortedNameTable::InsertAt(three, 10, Entry{NuString("z"), 9}), 3);
    EXPECT_EQ(three[3].value, 9);
}

TEST(NuSortedNameTableInsertAt, CapacityFollowsTheListRule) {
    NuArray<Entry> table;
    const int32_t expected[] = {1, 2, 4, 4, 8, 8, 8, 8, 16};
    for (int32_t i = 0; i < 9; ++i) {
        NuSortedNameTable::InsertAt(table, 0, Entry{NuString::FromPrintf("n%d", i), i});
        EXPECT_EQ(table.GetCapacity(), expected[i]) << "after " << (i + 1);
    }
}

TEST(NuSortedNameTableInsertAt, NamesAreSharedNotCopied) {
    NuArray<Entry> table;
    const NuString owned = NuString::FromNarrow("Windows-1252");
    ASSERT_EQ(owned.GetReferenceCount(), 1u);
    NuSortedNameTable::InsertAt(table, 0, Entry{owned, 1252});
    EXPECT_EQ(owned.GetReferenceCount(), 2u);
    EXPECT_EQ(table[0].name.GetWideData(), owned.GetWideData());

    static const char kBorrowed[] = "ascii";
    NuSortedNameTable::InsertAt(table, 0, Entry{NuString(kBorrowed), 20127});
    EXPECT_EQ(table[0].name.GetNarrowData(), kBorrowed) << "a borrowed constant stays borrowed";
}

TEST(NuSortedNameTableInsertAt, OrderedInsertionGoesThroughIt) {
    NuArray<Entry> table;
    NuSortedNameTable::Insert(table, Entry{NuString("B"), 1});
    NuSortedNameTable::Insert(table, Entry{NuString("a"), 2});
    NuSortedNameTable::Insert(table, Entry{NuString("C"), 3});
    EXPECT_EQ(Names(table), (std::vector<std::string>{"a", "B", "C"}));
    EXPECT_EQ(NuSortedNameTable::Insert(table, Entry{NuString("A"), 4}), 0) << "before the equal name";
    EXPECT_EQ(table[0].value, 4);
    EXPECT_EQ(table[1].value, 2);
    EXPECT_EQ(NuSortedNameTable::Insert(table, Entry{NuString("zz"), 5}), 4);
}

}  // namespace
