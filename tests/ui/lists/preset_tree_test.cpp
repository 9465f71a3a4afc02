// The folder trees of the preset windows: nodes built from a collection's
// "Directory" elements, their captions, deletion, and the tree control over
// them.
#include <gtest/gtest.h>

#include <string>

#include "core/exception.h"
#include "tests/io/xml_test_support.h"
#include "tests/ui/lists/lists_fixture.h"
#include "ui/lists/preset_tree_control.h"

using namespace nu_lists_test;

namespace {

// Three folders, each holding the next, and a second "Bass" beside them.
const char* const kCollection =
    "<Presets><preset name=\"p\"/><Directory Name=\"Bass\"><Directory Name=\"Warm\"><Directory Name=\"Deep\">"
    "<preset name=\"q\"/></Directory></Directory></Directory><directory Name=\"Bass\"/></Presets>";

// Nodes keep pointers to the XML elements they were built from, so the collection is a member of
// the fixture and outlives the test body.
class PresetTrees : public ListWindow {
protected:
    // The caller gets the node from the heap and either hands it to a tree with SetRoot or deletes
    // it.
    NuPresetTreeNode* Build(const char* xml) {
        // An ASSERT macro returns without a value, so it cannot be used in a function that returns
        // a node.
        EXPECT_TRUE(LoadText(collection, xml));
        auto* top = new NuPresetTreeNode();
        top->LoadDirectories(&collection);
        return top;
    }
    // Lists the captions in the order of the rows, with a "+" after open nodes: an open "Bass"
    // gives "Bass+ ".
    std::string Order(NuPresetTreeControl& tree) {
        std::string s;
        for (NuPresetTreeNode* at = tree.GetFirstItem(); at != nullptr; at = tree.GetNextItem(at)) {
            const NuContentDataRef caption = at->GetCaption(&tree, 0);
            s += Std(caption->GetShownText(caption)) + (at->IsOpen() ? "+ " : " ");
        }
        return s;
    }
    NuXMLItem collection;
};

}  // namespace

TEST_F(PresetTrees, ACollectionShowsDefaultAndItsFoldersAllOpen) {
    auto* tree = new NuPresetTreeControlT<int>(&root, NuString("tree"));
    Place(*tree, 10, 10, 150, 120);
    tree->SetRoot(Build(kCollection));
    Open();
    // The lower-case "directory" element counts as a folder too, and the presets themselves get no
    // node. "Deep" reports itself open although it has no folders in it.
    EXPECT_EQ(Order(*tree), "Default+ Bass+ Warm+ Deep+ Bass+ ");
    NuPresetTreeNode* top = tree->GetRoot();
    EXPECT_EQ(top->element, &collection);
    EXPECT_EQ(top->GetCaption(tree, 0)->GetFont(), 2u) << "italic";
    // The root is level 0, so "Bass" is 1, "Warm" 2 and "Deep" 3.
    EXPECT_EQ(top->children[0]->children[0]->children[0]->level, 3);
    EXPECT_FALSE(tree->HasItemChecks());
    EXPECT_TRUE(tree->ShowsRoot());
    EXPECT_EQ(tree->GetSelectedItem(), top);
}

TEST_F(PresetTrees, ReplacingTheCollectionWhileShownClearsTheSelectionAndTheTopRow) {
    auto* tree = new NuPresetTreeControl(&root, NuString("tree"));
    // Too low for the five rows, so that scrolling to "Deep" pushes the root off the top; the
    // assertion below makes sure of it.
    Place(*tree, 10, 10, 150, 50);
    tree->SetRoot(Build(kCollection));
    Open();
    NuPresetTreeNode* deep = tree->GetRoot()->children[0]->children[0]->children[0];
    tree->SetSelectedItem(deep, false);
    tree->ScrollToItem(deep);
    ASSERT_NE(tree->GetTopItem(), tree->GetRoot());
    NuXMLItem other;
    ASSERT_TRUE(LoadText(other, "<Presets><Directory Name=\"Keys\"/></Presets>"));
    auto* replacement = new NuPresetTreeNode();
    replacement->LoadDirectories(&other);
    // The selected node and the top row both belong to the old nodes. Both references must be
    // replaced here, or the tree would go on using nodes it no longer holds.
    tree->SetRoot(replacement);
    EXPECT_EQ(tree->GetTopItem(), replacement);
    EXPECT_EQ(tree->GetSelectedItem(), replacement) << "the first row, chosen again";
    EXPECT_EQ(Order(*tree), "Default+ Keys+ ");
}

TEST_F(PresetTrees, ARememberedSecondFolderOfTheSameNameComesBackAsTheFirst) {
    auto* tree = new NuPresetTreeControl(&root, NuString("tree"));
    Place(*tree, 10, 10, 150, 120);
    tree->SetRoot(Build(kCollection));
    Open();
    NuPresetTreeNode* second = tree->GetRoot()->children[1];
    tree->SetSelectedItem(second, false);
    NuXMLItem state(NuString("tree"));
    ASSERT_TRUE(tree->SaveState(state));
    tree->LoadState(state);
    // Both folders have the same name below the same parent, so the saved state cannot tell them
    // apart and the search stops at the first.
    EXPECT_EQ(tree->GetSelectedItem(), tree->GetRoot()->children[0]);
}

TEST_F(PresetTrees, NodesDeleteTheirBranchesAndRefuseIndicesOutsideTheList) {
    NuPresetTreeNode* top = Build(kCollection);
    ASSERT_EQ(top->children.GetCount(), 2);
    // The indices just outside the valid range 0 to 1; the list must be unchanged after the
    // exception.
    for (int32_t index : {-1, 2}) {
        try {
            top->DeleteChild(index, false);
            ADD_FAILURE() << "no exception for " << index;
        } catch (const NuException& e) {
            EXPECT_EQ(Std(e.GetMessageText()), "Index out of range.");
        }
        EXPECT_EQ(top->children.GetCount(), 2);
    }
    NuPresetTreeNode* kept = top->children[1];
    // With true the node is taken out of the list but not deleted, so the test deletes it itself.
    // With false, as below, the node goes together with its branch.
    top->DeleteChild(1, true);
    EXPECT_EQ(top->children.GetCount(), 1);
    delete kept;
    top->DeleteChild(0, false);
    EXPECT_EQ(top->children.GetCount(), 0);
    delete top;
}

TEST_F(PresetTrees, AFolderWithoutANameStopsTheBuildWhereItIs) {
    NuXMLItem broken;
    // "A" is complete. The second folder is already in the list when its missing name raises the
    // exception, so it stays there unnamed, and neither its child "B" nor the later "C" is
    // reached.
    ASSERT_TRUE(LoadText(broken, "<Presets><Directory Name=\"A\"/><Directory><Directory Name=\"B\"/></Directory>"
                                 "<Directory Name=\"C\"/></Presets>"));
    NuPresetTreeNode top;
    try {
        top.LoadDirectories(&broken);
        ADD_FAILURE() << "no exception";
    } catch (const NuException& e) {
        EXPECT_NE(Std(e.GetMessageText()).find("Name"), std::string::npos);
    }
    ASSERT_EQ(top.children.GetCount(), 2);
    EXPECT_EQ(Std(top.children[0]->name), "A");
    EXPECT_TRUE(top.children[1]->name.IsEmpty());
    EXPECT_EQ(top.children[1]->children.GetCount(), 0);
}
