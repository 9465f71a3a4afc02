#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/array.h"
#include "core/attribute.h"
#include "core/exception.h"
#include "core/list.h"
#include "core/object_array.h"
#include "core/owned_pointer.h"
#include "core/sorted_name_table.h"
#include "core/string_list.h"

namespace {

// An item that counts the live instances.
struct Tracked {
    explicit Tracked(int v) : value(v) { ++alive; }
    Tracked(const Tracked& other) : value(other.value) { ++alive; }
    ~Tracked() { --alive; }
    int value;
    static int alive;
};
int Tracked::alive = 0;

struct Polymorphic : NuObject {
    explicit Polymorphic(int& counter) : deleted(counter) {}
    ~Polymorphic() override { ++deleted; }
    int& deleted;
};

template <typename F>
void ExpectIndexOutOfRange(F f) {
    try {
        f();
        ADD_FAILURE() << "no exception";
    } catch (const NuException& e) {
        EXPECT_EQ(e.GetMessageText(), NuString("Index out of range."));
        EXPECT_EQ(e.GetCode(), 0);
        EXPECT_TRUE(e.GetContext().IsEmpty());
    }
}

std::vector<int> Values(const NuList<Tracked>& list) {
    std::vector<int> out;
    for (const Tracked* item : list)
        out.push_back(item != nullptr ? item->value : -1);
    return out;
}

std::vector<std::string> Texts(const NuStringList& list) {
    std::vector<std::string> out;
    for (const NuString& s : list)
        out.push_back(NuToStdString(s));
    return out;
}

NuStringList ListOf(std::initializer_list<const char*> texts) {
    NuStringList list;
    for (const char* t : texts)
        list.Append(NuString(t));
    return list;
}

}  // namespace

TEST(NuContainerCapacity, FollowsThePowerOfTwoRule) {
    const int32_t expected[] = {0, 1, 2, 4, 4, 8, 8, 8, 8, 16, 16};
    for (int32_t n = 0; n <= 10; ++n)
        EXPECT_EQ(NuContainerCapacity(n), expected[n]) << n;
    EXPECT_EQ(NuContainerCapacity(16), 16);
    EXPECT_EQ(NuContainerCapacity(17), 32);
    EXPECT_EQ(NuContainerCapacity(1000), 1024);
    EXPECT_EQ(NuContainerCapacity(1 << 30), 1 << 30);
}

TEST(NuList, EveryAddAndRemoveReestablishesTheCapacity) {
    {
        NuList<Tracked> list;
        EXPECT_EQ(list.GetCapacity(), 0);
        EXPECT_EQ(list.GetItems(), nullptr);
        for (int i = 0; i < 40; ++i) {
            if (i % 3 == 0)
                list.Insert(i / 2, new Tracked(i));
            else
                list.Add(new Tracked(i));
            EXPECT_EQ(list.GetCount(), i + 1);
            ASSERT_EQ(list.GetCapacity(), NuContainerCapacity(i + 1)) << i;
        }
        // Remove from the front, the back and the middle in turn.
        for (int left = 40; left > 0; --left) {
            const int32_t index = left % 3 == 0 ? 0 : (left % 3 == 1 ? left - 1 : left / 2);
            if (left % 2 == 0) {
                list.DeleteAt(index);
            } else {
                delete list.RemoveAt(index);
            }
            EXPECT_EQ(list.GetCount(), left - 1);
            ASSERT_EQ(list.GetCapacity(), NuContainerCapacity(left - 1)) << left;
            EXPECT_EQ(Tracked::alive, left - 1);
        }
        EXPECT_EQ(list.GetItems(), nullptr);
    }
    EXPECT_EQ(Tracked::alive, 0);
}

TEST(NuList, SmallCapacitiesAreExact) {
    NuList<Tracked> list;
    const int32_t growing[] = {1, 2, 4, 4, 8};
    for (int i = 0; i < 5; ++i) {
        list.Add(new Tracked(i));
        EXPECT_EQ(list.GetCapacity(), growing[i]);
    }
    const int32_t shrinking[] = {4, 4, 2, 1, 0};
    for (int i = 0; i < 5; ++i) {
        list.DeleteAt(0);
        EXPECT_EQ(list.GetCapacity(), shrinking[i]);
    }
    EXPECT_EQ(list.GetItems(), nullptr);
}

TEST(NuList, BadIndexThrowsAndChangesNothing) {
    NuList<Tracked> list;
    ExpectIndexOutOfRange([&] { list.DeleteAt(0); });
    for (int i = 0; i < 3; ++i)
        list.Add(new Tracked(i));
    Tracked* const* block = list.GetItems();
    for (const int32_t bad : {-1, 3, 1000, INT32_MIN}) {
        ExpectIndexOutOfRange([&] { list.DeleteAt(bad); });
        ExpectIndexOutOfRange([&] { list.DeleteAt(bad, true); });
        ExpectIndexOutOfRange([&] { list.RemoveAt(bad); });
    }
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetCapacity(), 4);
    EXPECT_EQ(list.GetItems(), block);
    EXPECT_EQ(Values(list), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(Tracked::alive, 3);
    list.DeleteAll();
}

TEST(NuList, KeepAndRemoveLeaveTheItemAlive) {
    NuList<Tracked> list;
    Tracked* kept = new Tracked(1);
    Tracked* removed = new Tracked(2);
    list.Add(kept);
    list.Add(removed);
    list.Add(new Tracked(3));
    list.DeleteAt(0, true);
    EXPECT_EQ(list.RemoveAt(0), removed);
    EXPECT_EQ(Tracked::alive, 3);
    EXPECT_EQ(kept->value, 1);
    EXPECT_EQ(Values(list), (std::vector<int>{3}));
    delete kept;
    delete removed;
    list.DeleteAll();
    EXPECT_EQ(Tracked::alive, 0);
}

TEST(NuList, InsertClampsTheIndex) {
    NuList<Tracked> list;
    list.Insert(5, new Tracked(1));    // above the count: appends
    list.Insert(-3, new Tracked(0));   // negative: the front
    list.Insert(100, new Tracked(3));
    list.Insert(2, new Tracked(2));
    EXPECT_EQ(Values(list), (std::vector<int>{0, 1, 2, 3}));
}

TEST(NuList, DeleteAllSkipsNullSlotsAndCanKeep) {
    NuList<Tracked> empty;
    empty.DeleteAll();
    EXPECT_EQ(empty.GetCount(), 0);
    EXPECT_EQ(empty.GetCapacity(), 0);

    NuList<Tracked> list;
    list.Add(new Tracked(1));
    list.Add(nullptr);
    list.Add(new Tracked(3));
    list.DeleteAt(1);  // a null slot removes cleanly
    list.Add(nullptr);
    list.DeleteAll();
    EXPECT_EQ(Tracked::alive, 0);
    EXPECT_EQ(list.GetItems(), nullptr);
    EXPECT_EQ(list.GetCapacity(), 0);

    Tracked survivor(7);
    list.Add(&survivor);
    list.DeleteAll(true);
    EXPECT_EQ(Tracked::alive, 1);
    EXPECT_EQ(list.GetCount(), 0);
}

TEST(NuList, CopiesAreDeep) {
    NuList<Tracked> source;
    for (int i = 0; i < 5; ++i)
        source.Add(new Tracked(i));
    NuList<Tracked> copy(source);
    EXPECT_EQ(copy.GetCount(), 5);
    EXPECT_EQ(copy.GetCapacity(), 8);
    EXPECT_EQ(Tracked::alive, 10);
    for (int i = 0; i < 5; ++i) {
        EXPECT_NE(copy[i], source[i]);
        EXPECT_EQ(copy[i]->value, i);
    }

    NuList<Tracked> target;
    target.Add(new Tracked(42));
    target.Add(nullptr);
    target.Assign(source);
    EXPECT_EQ(Tracked::alive, 15);  // the 42 is gone
    EXPECT_EQ(Values(target), Values(source));
    auto& itself = target;
    target = itself;
    EXPECT_EQ(Values(target), Values(source));

    source.DeleteAt(0);
    EXPECT_EQ(copy[0]->value, 0);
    copy.DeleteAll();
    target.DeleteAll();
    source.DeleteAll();
    EXPECT_EQ(Tracked::alive, 0);
}

TEST(NuList, TakeAllMovesTheItemsInOrder) {
    NuList<Tracked> source;
    source.Add(new Tracked(1));
    source.Add(new Tracked(2));
    Tracked* const* block = source.GetItems();

    NuList<Tracked> target;
    target.TakeAll(source);  // an empty target takes the block over
    EXPECT_EQ(target.GetItems(), block);
    EXPECT_EQ(source.GetCount(), 0);
    EXPECT_EQ(source.GetItems(), nullptr);

    for (int i = 3; i <= 5; ++i)
        source.Add(new Tracked(i));
    target.TakeAll(source);
    EXPECT_EQ(Values(target), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(target.GetCapacity(), 8);
    EXPECT_EQ(source.GetCapacity(), 0);
    EXPECT_EQ(Tracked::alive, 5);
    target.TakeAll(target);
    EXPECT_EQ(target.GetCount(), 5);
}

TEST(NuArray, EveryAppendAndRemoveReestablishesTheCapacity) {
    NuArray<int64_t> values;
    for (int i = 0; i < 20; ++i) {
        values.Append(i);
        ASSERT_EQ(values.GetCapacity(), NuContainerCapacity(i + 1));
    }
    for (int left = 20; left > 0; --left) {
        values.RemoveAt(left % 4 == 0 ? 0 : left / 2);
        ASSERT_EQ(values.GetCapacity(), NuContainerCapacity(left - 1));
    }
    EXPECT_EQ(values.GetItems(), nullptr);

    NuStringList strings;
    for (int i = 0; i < 9; ++i) {
        strings.Append(NuString::FromInteger(i));
        ASSERT_EQ(strings.GetCapacity(), NuContainerCapacity(i + 1));
    }
    strings.RemoveAt(4);
    strings.RemoveAt(0);
    EXPECT_EQ(strings.GetCapacity(), 8);
    EXPECT_EQ(Texts(strings), (std::vector<std::string>{"1", "2", "3", "5", "6", "7", "8"}));
    strings.Free();
    strings.Free();  // harmless when empty
    EXPECT_EQ(strings.GetItems(), nullptr);
}

TEST(NuArray, BadIndexThrowsAndChangesNothing) {
    NuStringList list = ListOf({"a", "b", "c"});
    const NuString* block = list.GetItems();
    for (const int32_t bad : {-1, 3, 99})
        ExpectIndexOutOfRange([&] { list.RemoveAt(bad); });
    EXPECT_EQ(list.GetItems(), block);
    EXPECT_EQ(list.GetCapacity(), 4);
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"a", "b", "c"}));

    NuArray<double> empty;
    ExpectIndexOutOfRange([&] { empty.RemoveAt(0); });
}

TEST(NuArray, StringsAreSharedAndReleased) {
    NuString owned = NuString::FromNarrow("shared");
    {
        NuStringList list;
        list.Append(owned);
        EXPECT_EQ(owned.GetReferenceCount(), 2u);
        list.Append(list[0]);  // an element of the array itself
        EXPECT_EQ(owned.GetReferenceCount(), 3u);
        NuStringList copy(list);
        EXPECT_EQ(owned.GetReferenceCount(), 5u);
        list.RemoveAt(0);
        EXPECT_EQ(owned.GetReferenceCount(), 4u);
    }
    EXPECT_EQ(owned.GetReferenceCount(), 1u);
}

TEST(NuArray, InsertClampsTheIndex) {
    NuArray<int> values;
    values.Insert(3, 2);
    values.Insert(-1, 0);
    values.Insert(1, 1);
    values.Insert(99, 3);
    ASSERT_EQ(values.GetCount(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(values[i], i);
}

TEST(NuStringList, JoinsWithTheSeparator) {
    EXPECT_EQ(ListOf({}).Join(NuString(" ")), NuString());
    NuString single = NuString::FromNarrow("only");
    NuStringList one;
    one.Append(single);
    EXPECT_EQ(one.Join(NuString(", ")), single);
    EXPECT_EQ(ListOf({"a", "", "b"}).Join(NuString("--")), NuString("a----b"));
    EXPECT_EQ(ListOf({"cmd", "/c", "x"}).Join(NuString(" ")), NuString("cmd /c x"));
}

TEST(NuStringList, NormalizeWordsKeepsLettersAndJoinsNumbers) {
    struct Case {
        std::initializer_list<const char*> in;
        std::vector<std::string> out;
    };
    const Case cases[] = {
        {{"Band", "1"}, {"Band 1"}},
        {{"  Band ", "(12)", "Gain!", "3", "4"}, {"Band 12", "Gain 3 4"}},
        {{"7", "x"}, {"7", "x"}},  // a leading number stays
        {{"--", "", "a-b", " \t"}, {"ab"}},
        {{"#"}, {}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        NuStringList list = ListOf(c.in);
        list.NormalizeWords();
        EXPECT_EQ(Texts(list), c.out);
    }
}

TEST(NuString, SplitSkipsLeadingSeparatorsAndKeepsInnerEmptyPieces) {
    struct Case {
        const char* text;
        char16_t separator;
        std::vector<std::string> pieces;
    };
    const Case cases[] = {
        {"a,,b", u',', {"a", "", "b"}},
        {",a,b,", u',', {"a", "b"}},
        {",,,", u',', {}},
        {"", u',', {}},
        {"x", u',', {"x"}},
        {"one two  three ", u' ', {"one", "two", "", "three"}},
    };
    for (const Case& c : cases) {
        NuStringList list = ListOf({"kept"});
        NuString::FromNarrow(c.text).Split(c.separator, list);
        NuString(c.text).Split(c.separator, list);  // borrowed form too
        std::vector<std::string> expected{"kept"};
        for (int twice = 0; twice < 2; ++twice)
            expected.insert(expected.end(), c.pieces.begin(), c.pieces.end());
        EXPECT_EQ(Texts(list), expected) << c.text;
    }
}

TEST(NuString, SplitNoCaseFindsSeparatorsWithoutCase) {
    struct Case {
        const char* text;
        const char* separator;
        std::vector<std::string> pieces;
    };
    const Case cases[] = {
        {"aANDbandc", "and", {"a", "b", "c"}},
        {"ANDa", "and", {"", "a"}},
        {"aAND", "and", {"a"}},
        {"aANDANDb", "and", {"a", "", "b"}},
        {"whole", "", {"whole"}},
        {"", "x", {}},
        {"a::b", "::", {"a", "b"}},
    };
    for (const Case& c : cases) {
        NuStringList list;
        NuString(c.text).SplitNoCase(NuString(c.separator), list);
        EXPECT_EQ(Texts(list), c.pieces) << c.text;
    }
}

TEST(NuSortedNameTable, InsertGoesBeforeEqualNames) {
    NuArray<NuNamedEntry<int64_t>> table;
    EXPECT_EQ(NuSortedNameTable::Insert(table, NuNamedEntry<int64_t>{NuString("UTF8"), 2}), 0);
    EXPECT_EQ(NuSortedNameTable::Insert(table, NuNamedEntry<int64_t>{NuString("ascii"), 1}), 0);
    EXPECT_EQ(NuSortedNameTable::Insert(table, NuNamedEntry<int64_t>{NuString("utf8"), 3}), 1);
    EXPECT_EQ(NuSortedNameTable::Insert(table, NuNamedEntry<int64_t>{NuString("zz"), 4}), 3);
    ASSERT_EQ(table.GetCount(), 4);
    EXPECT_EQ(table[1].value, 3);
    EXPECT_EQ(table[2].value, 2);
    EXPECT_EQ(table.GetCapacity(), 4);
}

TEST(NuSortedNameTable, FindSearchesTheRange) {
    // Every size up to 9, every entry found, a miss before, between and after.
    for (int size = 0; size <= 9; ++size) {
        NuArray<NuNamedEntry<NuString>> table;
        for (int i = 0; i < size; ++i) {
            const NuString name = NuString("k") + NuString(static_cast<char16_t>(u'b' + 2 * i));
            NuSortedNameTable::Insert(table, NuNamedEntry<NuString>{name, name});
        }
        for (int i = 0; i < size; ++i) {
            const NuString upper = NuString("K") + NuString(static_cast<char16_t>(u'B' + 2 * i));
            EXPECT_EQ(NuSortedNameTable::Find(0, size - 1, table, upper), i);
            const NuString between = NuString("k") + NuString(static_cast<char16_t>(u'c' + 2 * i));
            EXPECT_EQ(NuSortedNameTable::Find(0, size - 1, table, between), -1);
        }
        EXPECT_EQ(NuSortedNameTable::Find(0, size - 1, table, NuString("ka")), -1);
        EXPECT_EQ(NuSortedNameTable::Find(0, size - 1, table, NuString("kz")), -1);
    }

    NuArray<NuNamedEntry<int32_t>> table;
    for (const char* name : {"alpha", "beta", "gamma", "delta"})
        NuSortedNameTable::Insert(table, NuNamedEntry<int32_t>{NuString(name), 0});
    EXPECT_EQ(NuSortedNameTable::Find(2, 3, table, NuString("Beta")), -1);  // outside the range
    EXPECT_EQ(NuSortedNameTable::Find(1, 1, table, NuString("BETA")), 1);
    EXPECT_EQ(NuSortedNameTable::Find(2, 1, table, NuString("beta")), -1);  // empty range
    EXPECT_EQ(NuSortedNameTable::Find(0, 3, table, NuString::FromNarrow("GAMMA")), 3);
    ExpectIndexOutOfRange([&] { NuSortedNameTable::Find(0, 4, table, NuString("x")); });
    ExpectIndexOutOfRange([&] { NuSortedNameTable::Find(-1, 2, table, NuString("x")); });
}

TEST(NuAttributeList, AddSortedKeepsNamesInOrder) {
    NuList<NuAttribute> attributes;
    struct Step {
        const char* name;
        int32_t position;
    };
    const Step steps[] = {{"width", 0}, {"Height", 0}, {"name", 1}, {"NAME", 1}, {"zoom", 4}, {"a", 0}};
    int32_t count = 0;
    for (const Step& s : steps) {
        EXPECT_EQ(attributes.AddSorted(new NuAttribute(NuString(s.name), NuString::FromInteger(count))), s.position)
            << s.name;
        ++count;
        EXPECT_EQ(attributes.GetCapacity(), NuContainerCapacity(count));
    }
    std::vector<std::string> names;
    for (const NuAttribute* a : attributes)
        names.push_back(NuToStdString(a->name));
    EXPECT_EQ(names, (std::vector<std::string>{"a", "Height", "NAME", "name", "width", "zoom"}));
}

TEST(NuOwnedPointer, DeletesOnlyWhatItOwns) {
    int deleted = 0;
    {
        NuOwnedPointer<> pointer;
        EXPECT_EQ(pointer.Get(), nullptr);
        EXPECT_TRUE(pointer.Owns());
        pointer.Reset(new Polymorphic(deleted));
        pointer.Reset(new Polymorphic(deleted));  // refilling deletes the first
        EXPECT_EQ(deleted, 1);
    }
    EXPECT_EQ(deleted, 2);
    Polymorphic outside(deleted);
    {
        NuOwnedPointer<> pointer;
        pointer.Reset(&outside, false);
    }
    EXPECT_EQ(deleted, 2);
}

TEST(NuObjectArray, DeletesItsItemsThroughTheBase) {
    int deleted = 0;
    {
        NuObjectArray objects;
        objects.GetObjects().Add(new Polymorphic(deleted));
        objects.GetObjects().Add(nullptr);
        objects.GetObjects().Add(new Polymorphic(deleted));
    }
    EXPECT_EQ(deleted, 2);
}
