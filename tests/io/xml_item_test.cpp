/*
 * Covers the XML item tree: sorted attributes, sub-items, the two iterators, copying and lifetime.
 * HasAttribute and HasSubItem leave their hit in a cache that GetCachedAttribute and GetSubItem
 * read, so several tests check when that cache must be empty. After structural changes,
 * ExpectLinked walks the tree and compares parent, sibling and depth links. CountedObject makes
 * ownership visible: its counter shows when attached objects are destroyed and how often.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/object.h"
#include "io/xml_item.h"
#include "xml_test_support.h"

namespace {

std::vector<std::string> AttributeNames(const NuXMLItem& item) {
    std::vector<std::string> names;
    for (const NuAttribute* attribute : item.GetAttributes())
        names.push_back(Std(attribute->name));
    return names;
}

std::vector<std::string> Names(const std::vector<NuXMLItem*>& items) {
    std::vector<std::string> names;
    for (const NuXMLItem* item : items)
        names.push_back(item ? Std(item->GetName()) : std::string("<null>"));
    return names;
}

// Checks parent, sibling and depth links of the whole tree.
void ExpectLinked(const NuXMLItem& root) {
    // Keeps its own list of open items instead of recursing, so a deep tree costs no call stack.
    std::vector<const NuXMLItem*> pending{&root};
    while (!pending.empty()) {
        const NuXMLItem* item = pending.back();
        pending.pop_back();
        const int32_t count = item->GetSubItemCount();
        for (int32_t i = 0; i < count; ++i) {
            const NuXMLItem* sub = item->GetSubItemAt(i);
            ASSERT_EQ(sub->GetParent(), item);
            // Depth is compared with the parent's, not with an absolute value, because a tree may
            // start at another depth than 0, as the one set to depth 4 does.
            ASSERT_EQ(sub->GetDepth(), item->GetDepth() + 1);
            ASSERT_EQ(sub->GetPreviousSibling(), i > 0 ? item->GetSubItemAt(i - 1) : nullptr);
            ASSERT_EQ(sub->GetNextSibling(), i + 1 < count ? item->GetSubItemAt(i + 1) : nullptr);
            pending.push_back(sub);
        }
    }
}

// Counts its own destruction in a variable of the test. The counter is held by reference, so it
// must still exist when the object is destroyed.
class CountedObject : public NuObject {
public:
    explicit CountedObject(int& deletions) : deletions_(deletions) {}
    ~CountedObject() override { ++deletions_; }

private:
    int& deletions_;
};

}  // namespace

TEST(XMLItemAttributes, KeptSortedWithoutCaseAndFoundByBinarySearch) {
    NuXMLItem item(NuString("a"));
    item.SetAttribute(NuString("b"), NuString("1"));
    item.SetAttribute(NuString("A"), NuString("2"));
    item.SetAttribute(NuString("c"), NuString("3"));
    EXPECT_EQ(AttributeNames(item), (std::vector<std::string>{"A", "b", "c"}));

    // Setting "Name" on an item holding "name" changes the stored one.
    item.SetAttribute(NuString("name"), NuString("old"));
    item.SetAttribute(NuString("Name"), NuString("new"));
    EXPECT_EQ(AttributeNames(item), (std::vector<std::string>{"A", "b", "c", "name"}));
    EXPECT_EQ(Std(item.GetAttribute(NuString("NAME"), NuString("-"))), "new");

    // Every one of many attributes set in random order is found.
    NuXMLItem many(NuString("m"));
    std::vector<int> order(61);
    for (int i = 0; i < 61; ++i)
        order[i] = i;
    std::shuffle(order.begin(), order.end(), std::mt19937(7));
    // Zero-padding to three digits makes text order equal number order, k009 before k010. That is
    // why the index found below must be i itself.
    for (int i : order)
        many.SetAttributeInteger(NuString::FromPrintf("k%03d", i), i);
    ASSERT_EQ(many.GetAttributeCount(), 61);
    for (int i = 0; i < 61; ++i) {
        // Both bounds are inclusive, so 61 attributes are searched from 0 to 60; the capital K
        // checks that case is ignored.
        const int32_t index = many.FindAttributeIndex(0, 60, NuString::FromPrintf("K%03d", i));
        ASSERT_EQ(index, i);
        EXPECT_EQ(Std(many.GetAttributes()[index]->value), std::to_string(i));
    }
    // One name sorts behind the last attribute and one before the first, so the search runs out at
    // each end.
    EXPECT_EQ(many.FindAttributeIndex(0, 60, NuString("k061")), -1);
    EXPECT_EQ(many.FindAttributeIndex(0, 60, NuString("a")), -1);
}

TEST(XMLItemAttributes, CacheLookupsAndFailures) {
    NuXMLItem item(NuString("a"));
    // With an inclusive upper bound, -1 describes the empty range of an item without attributes.
    EXPECT_EQ(item.FindAttributeIndex(0, -1, NuString("x")), -1);
    EXPECT_TRUE(ThrowsNu([&] { item.GetCachedAttribute(); },
                         "There is no attribute in the cache. Previous call to HasAttribute probably did not succeed.",
                         0));

    // An accented capital letter matches the plain small letter.
    item.SetAttribute(NuString(u"\u00C9tat"), NuString("on"));
    ASSERT_TRUE(item.HasAttribute(NuString("etat")));
    EXPECT_EQ(Std(item.GetCachedAttribute()), "on");
    // A failed lookup also drops the earlier hit. Otherwise the next call would return the value
    // of "etat" for "missing".
    EXPECT_FALSE(item.HasAttribute(NuString("missing")));
    EXPECT_TRUE(ThrowsNu([&] { item.GetCachedAttribute(); },
                         "There is no attribute in the cache. Previous call to HasAttribute probably did not succeed.",
                         0));

    EXPECT_EQ(Std(item.GetAttribute(NuString("missing"), NuString("dflt"))), "dflt");
    EXPECT_TRUE(ThrowsNu([&] { item.GetRequiredAttribute(NuString("size")); },
                         "Could not find required attribute (size).", 0));
    EXPECT_EQ(Std(item.GetRequiredAttribute(NuString("ETAT"))), "on");

    NuStoreContext context(true, &item);
    EXPECT_EQ(Std(NuXMLItem::GetAttributeOrEmpty(context, NuString("etat"))), "on");
    EXPECT_EQ(Std(NuXMLItem::GetAttributeOrEmpty(context, NuString("none"))), "");

    item.RemoveAttribute(NuString("none"));
    EXPECT_EQ(item.GetAttributeCount(), 1);
    // Removing the cached attribute empties the cache.
    ASSERT_TRUE(item.HasAttribute(NuString("etat")));
    item.RemoveAttribute(NuString("ETAT"));
    EXPECT_EQ(item.GetAttributeCount(), 0);
    EXPECT_THROW(item.GetCachedAttribute(), NuException);

    item.SetAttributeInteger(NuString("n"), -42);
    EXPECT_EQ(Std(item.GetAttribute(NuString("n"), NuString())), "-42");
}

TEST(XMLItemSubItems, GetChildFindsWithoutCaseOrAppendsLinked) {
    NuXMLItem root(NuString("root"));
    // GetChild creates what it does not find: this call appends "item", the next one returns the
    // same object.
    NuXMLItem* first = root.GetChild(NuString("item"));
    EXPECT_EQ(root.GetChild(NuString("Item")), first);
    NuXMLItem* second = root.GetChild(NuString("other"));
    // AddSubItem appends without looking for an equal name, so "item" now exists twice.
    NuXMLItem* third = root.AddSubItem(NuString("item"));
    EXPECT_NE(third, first);
    EXPECT_EQ(second->GetDepth(), 1);
    EXPECT_EQ(root.GetSubItemCount(), 3);
    ExpectLinked(root);

    EXPECT_EQ(root.FindSubItem(NuString("OTHER")), second);
    EXPECT_EQ(root.FindSubItem(NuString("none")), nullptr);
    EXPECT_TRUE(root.HasSubItem(NuString("ITEM")));
    EXPECT_EQ(root.GetSubItem(), first);
    EXPECT_FALSE(root.HasSubItem(NuString("none")));
    EXPECT_TRUE(ThrowsNu([&] { root.GetSubItem(); },
                         "There is no subitem in the cache. Previous call to HasSubItem probably did not succeed.", 0));
    EXPECT_TRUE(ThrowsNu([&] { root.GetRequiredSubItem(NuString("band")); },
                         "Could not find required subitem (band).", 0));

    // Deleting an item unlinks it; deleting the cached one empties the cache.
    ASSERT_TRUE(root.HasSubItem(NuString("other")));
    second->Delete();
    EXPECT_EQ(root.GetSubItemCount(), 2);
    EXPECT_THROW(root.GetSubItem(), NuException);
    ExpectLinked(root);
    // With the middle item gone, its two neighbours must point at each other.
    EXPECT_EQ(first->GetNextSibling(), third);

    root.DeleteSubItems();
    EXPECT_EQ(root.GetSubItemCount(), 0);
    EXPECT_EQ(root.GetSubItems().GetCapacity(), 0);
}

TEST(XMLItemSubItems, FindSubItemWithAttribute) {
    NuXMLItem root(NuString("presets"));
    NuXMLItem* multi = root.AddSubItem(NuString("Directory"));
    // This value begins with the one searched for, so matching by prefix would return the wrong
    // item.
    multi->SetAttribute(NuString("Name"), NuString("Randomizer Multi"));
    // Has no attributes at all and stands before the match, so the search must pass over it.
    NuXMLItem* bare = root.AddSubItem(NuString("Directory"));
    NuXMLItem* single = root.AddSubItem(NuString("Directory"));
    single->SetAttribute(NuString("Name"), NuString("Randomizer"));
    NuXMLItem* empty = root.AddSubItem(NuString("directory"));
    empty->SetAttribute(NuString("name"), NuString(""));

    EXPECT_EQ(root.FindSubItemWithAttribute(NuString("Directory"), NuString("Name"), NuString("Randomizer")), single);
    EXPECT_EQ(root.FindSubItemWithAttribute(NuString("DIRECTORY"), NuString("name"), NuString("RANDOMIZER")),
              single);
    // The item without the attribute was skipped with an empty cache.
    EXPECT_THROW(bare->GetCachedAttribute(), NuException);
    EXPECT_EQ(root.FindSubItemWithAttribute(NuString("Directory"), NuString("Name"), NuString("")), empty);
    EXPECT_EQ(root.FindSubItemWithAttribute(NuString("Folder"), NuString("Name"), NuString("Randomizer")), nullptr);
    NuXMLItem leaf;
    EXPECT_EQ(leaf.FindSubItemWithAttribute(NuString("a"), NuString("b"), NuString("")), nullptr);
}

TEST(XMLItemIterators, ChildIteratorMatchesNamesWithoutCase) {
    NuXMLItem root(NuString("r"));
    NuXMLItem* p1 = root.AddSubItem(NuString("preset"));
    root.AddSubItem(NuString("Directory"));
    NuXMLItem* p2 = root.AddSubItem(NuString("PRESET"));
    // A new iterator stands before the first match; Get throws until Next has found one, and again
    // once the matches have run out.
    NuXMLItem::Iterator it(&root, NuString("preset"));
    EXPECT_TRUE(ThrowsNu([&] { it.Get(); }, "XML item iterator has not been initialized.", 0));
    EXPECT_EQ(it.Next(), p1);
    EXPECT_EQ(it.Get(), p1);
    EXPECT_EQ(it.Next(), p2);
    EXPECT_EQ(it.Next(), nullptr);
    EXPECT_EQ(it.Next(), nullptr);
    EXPECT_TRUE(ThrowsNu([&] { it.Get(); }, "XML item iterator has not been initialized.", 0));
    it.Start(&root, NuString("directory"));
    EXPECT_EQ(Std(it.Next()->GetName()), "Directory");
    EXPECT_EQ(it.Next(), nullptr);
}

namespace {

// R { A { B, C }, D }, every item with one attribute unless told otherwise.
struct WalkTree {
    WalkTree() : root(NuString("R")) {
        a = root.AddSubItem(NuString("A"));
        b = a->AddSubItem(NuString("B"));
        c = a->AddSubItem(NuString("C"));
        d = root.AddSubItem(NuString("D"));
    }
    // Collects what is left from the walker's present place; the caller has to call Start first.
    std::vector<NuXMLItem*> Walk(NuXMLItem::TreeIterator& walker) {
        std::vector<NuXMLItem*> seen;
        while (NuXMLItem* item = walker.Next())
            seen.push_back(item);
        return seen;
    }
    NuXMLItem root;
    // These point into the tree that root owns and dangle once their item is removed.
    NuXMLItem *a, *b, *c, *d;
};

}  // namespace

TEST(XMLItemIterators, TreeWalkIsPreOrderBelowTheRoot) {
    WalkTree tree;
    NuXMLItem::TreeIterator walker;
    EXPECT_TRUE(ThrowsNu([&] { walker.Get(); }, "XML item iterator has not been initialized.", 0));
    walker.Start(&tree.root);
    // After Start the walker stands on the root itself. Next steps below it, so the root is
    // missing from the names seen.
    EXPECT_EQ(walker.Get(), &tree.root);
    EXPECT_EQ(Names(tree.Walk(walker)), (std::vector<std::string>{"A", "B", "C", "D"}));
    EXPECT_EQ(walker.Next(), nullptr);
    EXPECT_THROW(walker.Get(), NuException);
}

TEST(XMLItemIterators, RemovingTheCurrentItemContinuesAfterIt) {
    struct Case {
        const char* remove;
        bool withAttribute;  // a removed leaf with attributes was pushed on the stack
        std::vector<std::string> rest;
    };
    // Removing A takes B and C with it, so only D follows. Removing the leaf B goes on with its
    // sibling C; removing C has to climb back past A to reach D.
    const Case cases[] = {
        {"A", false, {"D"}},  {"B", false, {"C", "D"}}, {"B", true, {"C", "D"}},
        {"C", true, {"D"}},   {"D", true, {}},          {"C", false, {"D"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.remove);
        WalkTree tree;
        for (NuXMLItem* item : {tree.b, tree.c, tree.d})
            if (test.withAttribute)
                item->SetAttribute(NuString("x"), NuString("1"));
        NuXMLItem::TreeIterator walker;
        walker.Start(&tree.root);
        std::vector<std::string> rest;
        bool removed = false;
        while (NuXMLItem* item = walker.Next()) {
            // The name is read before the removal, and item is not touched after it. The flag
            // limits the test to one removal and starts the recording of what Next returns
            // afterwards.
            if (removed)
                rest.push_back(Std(item->GetName()));
            if (!removed && Std(item->GetName()) == test.remove) {
                walker.RemoveCurrent();
                removed = true;
            }
        }
        // Needed because an item that was never met would leave the rest empty, which is what the
        // D case expects.
        EXPECT_TRUE(removed);
        EXPECT_EQ(rest, test.rest);
        ExpectLinked(tree.root);
    }
    // The root of the walk cannot be removed through the walker.
    WalkTree tree;
    NuXMLItem::TreeIterator walker;
    walker.Start(&tree.root);
    EXPECT_THROW(walker.RemoveCurrent(), NuException);
}

TEST(XMLItemCopy, AssignmentIsDeepAndKeepsOwnPlace) {
    NuXMLItem source(NuString("preset"));
    source.SetAttribute(NuString("name"), NuString("Warm"));
    source.SetText(NuString("text"));
    NuXMLItem* band = source.AddSubItem(NuString("band"));
    band->SetAttribute(NuString("gain"), NuString("1.5"));
    band->AddSubItem(NuString("point"));
    source.AddSubItem(NuString("band"));

    NuXMLItem holder(NuString("holder"));
    NuXMLItem* target = holder.AddSubItem(NuString("x"));
    target->AddSubItem(NuString("old"));
    int deletions = 0;
    // The object belongs to the target and survives the assignment, just as parent and depth do.
    target->SetAttachedObject(new CountedObject(deletions));
    *target = source;
    EXPECT_EQ(target->GetParent(), &holder);
    EXPECT_EQ(target->GetDepth(), 1);
    EXPECT_NE(target->GetAttachedObject(), nullptr);
    EXPECT_EQ(SaveText(*target, true), SaveText(source, true));
    ExpectLinked(holder);
    EXPECT_EQ(target->GetSubItemAt(0)->GetSubItemAt(0)->GetDepth(), 3);

    // Changes name, text and a nested attribute of the copy; the source must keep its own, which
    // it could not if values were shared.
    target->SetAttribute(NuString("name"), NuString("Cold"));
    target->SetText(NuString("changed"));
    target->GetSubItemAt(0)->SetAttribute(NuString("gain"), NuString("0"));
    EXPECT_EQ(Std(source.GetAttribute(NuString("name"), NuString())), "Warm");
    EXPECT_EQ(Std(source.GetText()), "text");
    EXPECT_EQ(Std(band->GetAttribute(NuString("gain"), NuString())), "1.5");

    // Assigning from an item of one's own subtree, or from oneself.
    NuXMLItem outer(NuString("outer"));
    NuXMLItem* inner = outer.AddSubItem(NuString("inner"));
    inner->AddSubItem(NuString("leaf"))->SetText(NuString("t"));
    // The right side lies inside the subtree that the assignment replaces. Its content has to be
    // taken over before the old sub-items are destroyed, or it would be read after its end.
    outer = *inner;
    EXPECT_EQ(SaveText(outer, true), Declaration() + "<inner><leaf>t</leaf>\n</inner>\n");
    auto& itself = outer;
    outer = itself;
    EXPECT_EQ(outer.GetSubItemCount(), 1);
    ExpectLinked(outer);

    // A copy-constructed item is a root.
    NuXMLItem copy(*band);
    EXPECT_EQ(copy.GetParent(), nullptr);
    EXPECT_EQ(copy.GetDepth(), 0);
    EXPECT_EQ(copy.GetSubItemAt(0)->GetDepth(), 1);

    // Destroys the target together with its object while the counter still exists. holder was
    // declared before deletions and is therefore destroyed after it.
    holder.DeleteSubItems();
    EXPECT_EQ(deletions, 1);
}

TEST(XMLItemCopy, CopySubItemsAppendsBehindExistingOnes) {
    NuXMLItem source(NuString("s"));
    source.AddSubItem(NuString("a"))->AddSubItem(NuString("a1"));
    source.AddSubItem(NuString("b"));
    NuXMLItem target(NuString("t"));
    // Copies nothing, but the third argument sets the depth of the target to 4.
    target.CopySubItems(NuXMLItem(), nullptr, 4);
    EXPECT_EQ(target.GetDepth(), 4);
    target.AddSubItem(NuString("kept"));
    target.CopySubItems(source, nullptr, 4);
    EXPECT_EQ(target.GetDepth(), 4);
    ASSERT_EQ(target.GetSubItemCount(), 3);
    EXPECT_EQ(Std(target.GetSubItemAt(0)->GetName()), "kept");
    EXPECT_EQ(Std(target.GetSubItemAt(1)->GetSubItemAt(0)->GetName()), "a1");
    EXPECT_EQ(target.GetSubItemAt(1)->GetSubItemAt(0)->GetDepth(), 6);
    EXPECT_EQ(target.GetSubItemAt(1)->GetPreviousSibling(), target.GetSubItemAt(0));
    // Copying an item's own sub-items doubles them once.
    target.CopySubItems(target, nullptr, target.GetDepth());
    EXPECT_EQ(target.GetSubItemCount(), 6);
    ExpectLinked(target);
}

TEST(XMLItemLifetime, AttachedObjectIsOwned) {
    int deletions = 0;
    {
        NuXMLItem item(NuString("a"));
        EXPECT_EQ(item.GetAttachedKind(), NuXMLItem::kAttachedEmpty);
        item.SetAttachedObject(new CountedObject(deletions));
        EXPECT_EQ(item.GetAttachedKind(), NuXMLItem::kAttachedObject);
        item.SetAttachedObject(new CountedObject(deletions));
        EXPECT_EQ(deletions, 1);
        // Ownership is not copied. If both items held the object, it would be deleted twice at the
        // end of the block.
        NuXMLItem copy(item);
        EXPECT_EQ(copy.GetAttachedKind(), NuXMLItem::kAttachedEmpty);
    }
    EXPECT_EQ(deletions, 2);
    // Delete of a heap root destroys it.
    NuXMLItem* heap = new NuXMLItem(NuString("h"));
    heap->AddSubItem(NuString("x"))->SetAttachedObject(new CountedObject(deletions));
    // Without a parent the item destroys itself along with its sub-items, so it must come from new
    // and must not be used or deleted afterwards.
    heap->Delete();
    EXPECT_EQ(deletions, 3);
}

TEST(XMLItemLifetime, VeryDeepTreesAreCopiedAndDestroyedWithoutRecursion) {
    constexpr int kDepth = 200000;
    int deletions = 0;
    auto build = [&] {
        std::unique_ptr<NuXMLItem> root(new NuXMLItem(NuString("root")));
        NuXMLItem* item = root.get();
        for (int i = 0; i < kDepth; ++i) {
            item = item->AddSubItem(NuString("n"));
            item->SetAttribute(NuString("i"), NuString("1"));
        }
        // Hung on the deepest item, so its count rises only when destruction has reached the
        // bottom.
        item->SetAttachedObject(new CountedObject(deletions));
        return root;
    };
    std::unique_ptr<NuXMLItem> root = build();
    {
        // The copy and the assigned tree are destroyed at the end of this block; neither holds an
        // object, so the count stays 0.
        NuXMLItem copy(*root);
        NuXMLItem* walk = &copy;
        int depth = 0;
        while (walk->GetSubItemCount() == 1) {
            walk = walk->GetSubItemAt(0);
            ++depth;
        }
        EXPECT_EQ(depth, kDepth);
        EXPECT_EQ(walk->GetDepth(), kDepth);
        NuXMLItem assigned;
        assigned = copy;
        EXPECT_EQ(assigned.GetSubItemCount(), 1);
    }
    // Writing it (both layouts) must not recurse either.
    NuMemoryStream sink;
    root->Save(sink, false, NuString("utf-8"));
    EXPECT_GT(sink.GetLength(), kDepth * 32);
    sink.Clear();
    root->Save(sink, true, NuString("utf-8"));
    // Opening and closing a level takes at least 9 + 4 = 13 characters, about 2600000 in all,
    // against a bound of 1600000.
    EXPECT_GT(sink.GetLength(), kDepth * 8);
    root.reset();
    EXPECT_EQ(deletions, 1);
}
