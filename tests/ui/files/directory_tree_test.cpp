// The directory tree over a generated folder tree in a scratch folder:
// paths, listing on demand, the sub-folder probe, folder settings, selecting
// by path and restoring a stored state.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/file.h"
#include "io/file_stream.h"
#include "io/xml_item.h"
#include "tests/core/scratch_folder.h"
#include "tests/io/xml_test_support.h"
#include "tests/ui/lists/lists_fixture.h"
#include "ui/draw/bitmap_drawer.h"
#include "ui/files/directory_tree_control.h"
#include "ui/graphics/bitmap.h"
#include "ui/values/enum_names.h"

using namespace nu_lists_test;

namespace {

// Tests the directory tree at two levels: single items made directly from a parent path and a
// name, and the whole control shown in a window over real folders. The fixture creates the folders
// before a test body runs, and Make builds the control on them, opens the window and pumps, so the
// root is already listed when a test starts. Folders below it get their children only when
// something opens them, which is why the tests check IsListed around other calls. Tests that
// change the disk rely on this: a change shows up when an item is built or listed afterwards. Each
// test deletes the tree it made.
void WriteFile(const NuString& path, const std::string& bytes) {
    NuStdFileStream file;
    file.Open(path, NuStdFileStream::kWrite | NuStdFileStream::kCreate);
    file.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
}

// Owns a scratch folder with a small fixed tree below it. Sorted without regard to case, the top
// level is alpha, Beta, gamma, and the tests reach these folders by the indexes 0, 1 and 2;
// another top-level folder here would shift them.
class DirectoryTrees : public ListWindow {
protected:
    DirectoryTrees() {
        // CreatePath makes the missing folders on the way too, so "gamma/sub/deep" yields three
        // levels. alpha stays empty to give a folder without an expander.
        for (const char* folder : {"gamma/sub/deep", "alpha", "Beta/one", "Beta/two"})
            NuFile::CreatePath(scratch / folder);
        // A plain file beside the folders, so that a listing which failed to leave files out would
        // show up in Names.
        WriteFile(scratch / "file.txt", "x");
    }
    // With show false the tree is only built and placed: the window stays closed and no messages
    // are pumped, so nothing has been displayed when the caller gets it. The caller deletes the
    // tree.
    NuDirectoryTreeControl* Make(bool icons = true, bool show = true) {
        auto* tree = new NuDirectoryTreeControl(&root, NuString("tree"), scratch.GetPath(), false, icons);
        Place(*tree, 10, 10, 200, 180);
        tree->OnSelectionChange.AddMethodHandler(&events, &ListEvents::OnSelection);
        if (show) {
            Open();
            Pump();
        }
        return tree;
    }
    // Joins the names of the direct children with single blanks, in list order, so one string
    // comparison checks both content and sorting. An item without children gives an empty string.
    static std::string Names(NuDirectoryTreeDynamic* item) {
        std::string names;
        for (NuDirectoryTreeDynamic* child : item->children)
            names += (names.empty() ? "" : " ") + Std(child->name);
        return names;
    }
    // The selection as a path below the root; it is empty when the root itself is selected.
    static std::string Relative(NuDirectoryTreeControl& tree) {
        return Std(tree.GetItemRelativePath(tree.GetSelectedItem()));
    }
    NuScratchFolder scratch;
    ListEvents events;
};

}  // namespace

TEST(DirectoryTreeItem, PathsJoinTheRootPathAndTheNamesBelowIt) {
    NuDirectoryTreeDynamic root(NuString("C:/Music"), false, false);
    auto* rock = new NuDirectoryTreeDynamic(NuString("C:/Music"), false, NuString("Rock"), false, false);
    // The first argument is the full path of the parent folder, while the name is given apart.
    // Live therefore gets "C:/Music/Rock", and its relative path "Rock/Live" leaves out the root's
    // own path.
    auto* live = new NuDirectoryTreeDynamic(NuString("C:/Music/Rock"), false, NuString("Live"), false, false);
    root.AppendChild(rock);
    rock->AppendChild(live);
    EXPECT_EQ(Std(live->GetRelativePath()), "Rock/Live");
    EXPECT_EQ(Std(live->GetItemPath()), "C:/Music/Rock/Live");
    EXPECT_EQ(Std(root.GetRelativePath()), "");
    EXPECT_EQ(Std(root.GetItemPath()), "C:/Music");
    EXPECT_EQ(live->flags, 0x24) << "enabled, with a check box, closed";
    EXPECT_EQ(live->font, -1);
    EXPECT_TRUE(live->icon.IsEmpty()) << "no icon without the option";
}

TEST(DirectoryTreeItem, FolderSettingsNameTheFontOfTheFoldersOwnRow) {
    NuScratchFolder scratch;
    // Two kinds of failure are kept apart: a root attribute with an unknown name ("heavy") gives
    // the normal font, while a missing file, unreadable text or a root without the attribute gives
    // -1. Names match in any letter case, as "BOLD" shows.
    const struct {
        const char* text;  // null: no file
        int32_t font;
    } rows[] = {
        {nullptr, -1},
        {"<settings font=\"BOLD\"/>", kStdFontBold},
        {"<?xml version=\"1.0\"?><x font=\"large2\" other=\"1\"/>", kStdFontLarge2},
        {"<settings font=\"heavy\"/>", kStdFontNormal},
        {"<settings><font>bold</font><child font=\"bold\"/></settings>", -1} /* only the root's attribute */,
        {"<settings font=\"bold\"", -1} /* damaged */,
        {"not xml at all", -1},
        {"", -1},
    };
    int i = 0;
    for (const auto& row : rows) {
        // Every row has a folder of its own, f0 to f7, so no settings file is left over from the
        // row before.
        const std::string name = "f" + std::to_string(i++);
        NuFile::CreatePath(scratch / name.c_str());
        if (row.text != nullptr)
            WriteFile(NuFile::CombinePath(scratch / name.c_str(), NuString(".dirsettings")), row.text);
        // The settings file must be on disk before this line, since the font is checked straight
        // after construction with no listing in between.
        NuDirectoryTreeDynamic item(scratch.GetPath(), true, NuString::FromNarrow(name.c_str()), false, false);
        EXPECT_EQ(item.font, row.font) << (row.text != nullptr ? row.text : "(none)");
    }
    // Larger than 64 KiB: not read at all.
    NuFile::CreatePath(scratch / "big");
    // The root attribute is valid and the filler is only blanks, so the size alone (over 70000
    // bytes against a limit of 65536) can be what gives -1.
    WriteFile(scratch / "big/.dirsettings", "<settings font=\"bold\">" + std::string(70000, ' ') + "</settings>");
    NuDirectoryTreeDynamic big(scratch.GetPath(), true, NuString("big"), false, false);
    EXPECT_EQ(big.font, -1);
    // Deeper than the reader allows.
    std::string deep = "<a font=\"bold\">";
    for (int d = 0; d < 400; ++d)
        deep += "<a>";
    // One round more than the opening loop, to close the outer element as well: 401 opened, 401
    // closed. The text is well formed and below 3 KB, which leaves the depth as the only ground
    // for refusal.
    for (int d = 0; d <= 400; ++d)
        deep += "</a>";
    EXPECT_EQ(NuDirectoryTreeDynamic::ParseFolderSettings(reinterpret_cast<const uint8_t*>(deep.data()),
                                                          static_cast<int64_t>(deep.size())),
              -1);
}

TEST_F(DirectoryTrees, FoldersAreListedSortedWhenNeededAndTheExpanderComesFromTheProbe) {
    NuDirectoryTreeControl* tree = Make();
    NuDirectoryTreeDynamic* top = tree->GetRoot();
    ASSERT_TRUE(top->IsListed()) << "the open root is listed for display";
    EXPECT_EQ(Names(top), "alpha Beta gamma") << "folders only, without regard to case";
    NuDirectoryTreeDynamic* gamma = top->children[2];
    EXPECT_FALSE(gamma->IsListed());
    EXPECT_TRUE(gamma->MayHaveChildren());
    EXPECT_FALSE(gamma->IsListed()) << "the probe lists nothing";
    EXPECT_FALSE(top->children[0]->MayHaveChildren()) << "alpha has no sub-folder";
    EXPECT_TRUE(top->children[0]->IsLeaf());
    EXPECT_GE(tree->GetItemHeight(), NuDirectoryTreeControl::kIconRowHeight);
    // Painting draws expanders for the root, Beta and gamma only.
    NuBitmap target(NuSize{tree->GetEffectiveWidth(), tree->GetEffectiveHeight()}, false);
    NuDrawerToNuBitmap drawer(&target);
    // Opening the window in Make has already painted the tree; clearing the records makes the
    // count below belong to this one PaintContent call.
    Style().ClearRecords();
    tree->PaintContent(drawer);
    EXPECT_EQ(Style().expanders.size(), 3u);
    EXPECT_FALSE(gamma->IsListed()) << "painting never lists";
    // Opening lists; closing frees; opening again lists the disk anew.
    tree->ToggleItemExpanded(gamma);
    EXPECT_EQ(Names(gamma), "sub");
    // Made while gamma is open and already listed, so it can appear only through a new listing.
    // After closing and reopening, the names are "Another sub" instead of "sub".
    NuFile::CreateFolder(scratch / "gamma/Another");
    // Selects a child that closing gamma is about to free. The selection has to move to gamma, or
    // it would point at a deleted item.
    tree->SetSelectedItem(gamma->children[0], false);
    tree->ToggleItemExpanded(gamma);
    EXPECT_FALSE(gamma->IsListed());
    EXPECT_TRUE(gamma->children.IsEmpty());
    EXPECT_EQ(tree->GetSelectedItem(), gamma) << "closing over the selection selects the folder";
    tree->ToggleItemExpanded(gamma);
    EXPECT_EQ(Names(gamma), "Another sub");
    delete tree;
}

TEST_F(DirectoryTrees, ABoldSettingsFileShowsItsFolderBold) {
    // Written before Make, because the root's listing builds the item for Beta and the item takes
    // its font from this file.
    WriteFile(scratch / "Beta/.dirsettings", "<dir font=\"BOLD\"/>");
    NuDirectoryTreeControl* tree = Make();
    NuDirectoryTreeDynamic* beta = tree->GetRoot()->children[1];
    EXPECT_EQ(beta->font, kStdFontBold);
    EXPECT_EQ(beta->GetContent(tree, 0)->GetFont(), static_cast<uint32_t>(kStdFontBold));
    EXPECT_EQ(tree->GetRoot()->children[0]->font, -1);
    const NuContentDataRef caption = tree->GetRoot()->GetContent(tree, 0);
    EXPECT_EQ(Std(caption->GetShownText(caption)), "Root");
    EXPECT_EQ(caption->GetFont(), 2u);
    delete tree;
}

TEST_F(DirectoryTrees, SelectingAPathOpensTheFoldersOnTheWayAndStopsAtTheDeepestMatch) {
    // Empty parts are skipped, so "//Beta//two/" means Beta, then two. For "gamma/x" the walk ends
    // at gamma, and where not even the first name matches, the root stays selected and the
    // relative path is empty. The backslash row is a single name, "gamma\sub", which no folder
    // has.
    const struct {
        const char* path;
        const char* selected;
    } rows[] = {
        {"gamma/sub", "gamma/sub"},
        {"GAMMA/SUB/Deep", "gamma/sub/deep"},
        {"//Beta//two/", "Beta/two"},
        {"gamma/x", "gamma"},
        {"missing/sub", ""},
        {"gamma\\sub", ""} /* a backslash is no separator */,
        {"", ""},
    };
    NuDirectoryTreeControl* tree = Make();
    for (const auto& row : rows) {
        events.selection = 0;
        tree->SelectPath(NuString::FromNarrow(row.path), true);
        Pump();
        EXPECT_EQ(Relative(*tree), row.selected) << row.path;
        // Starts at the parent, since the selected folder itself need not be open. With the root
        // selected there is no parent and nothing to check.
        for (NuDirectoryTreeDynamic* up = tree->GetSelectedItem()->parent; up != nullptr; up = up->parent)
            EXPECT_TRUE(up->IsOpen());
    }
    // The same path made SelectPath stop at gamma; here an incomplete match gives null instead of
    // the deepest folder found.
    EXPECT_EQ(tree->FindItemByPath(NuString("gamma/x"), false), nullptr);
    EXPECT_EQ(Std(tree->GetPath(nullptr)), Std(scratch.GetPath()));
    tree->SelectPath(NuString("Beta"), false);
    EXPECT_EQ(Std(tree->GetPath(tree->GetSelectedItem())), Std(scratch / "Beta"));
    delete tree;
}

TEST_F(DirectoryTrees, AStoredStateRestoresByNameAndFallsBackToTheDeepestExistingFolder) {
    NuXMLItem state(NuString("tree"));
    {
        // This tree is deleted before the state is used, so whatever the later trees show comes
        // from the stored state and not from folders left open.
        NuDirectoryTreeControl* tree = Make();
        tree->SelectPath(NuString("gamma/sub/deep"), false);
        ASSERT_TRUE(tree->SaveState(state));
        delete tree;
    }
    // The state names the folder in other letters.
    const std::function<void(NuXMLItem&)> upper = [&upper](NuXMLItem& element) {
        for (NuXMLItem* child : element.GetSubItems()) {
            if (Std(child->GetAttribute(NuString("id"), NuString())) == "gamma")
                child->SetAttribute(NuString("id"), NuString("GAMMA"));
            upper(*child);
        }
    };
    upper(state);
    {
        NuDirectoryTreeDynamic* top = nullptr;
        NuDirectoryTreeControl* tree = Make();
        tree->LoadState(state);
        top = tree->GetRoot();
        EXPECT_EQ(Relative(*tree), "gamma/sub/deep") << "names match without regard to case";
        EXPECT_TRUE(top->children[2]->IsOpen());
        delete tree;
    }
    // Takes gamma/sub off the disk. The stored path is still gamma/sub/deep, so the restore can
    // follow it only as far as gamma.
    NuFile::ForEachFile(scratch / "gamma/sub", &NuFile::DeleteEntry, nullptr, false);
    NuDirectoryTreeControl* tree = Make();
    tree->LoadState(state);
    EXPECT_EQ(Relative(*tree), "gamma");
    delete tree;
}

TEST_F(DirectoryTrees, ANewRootClearsTheSelectionAndTellsTheListeners) {
    NuDirectoryTreeControl* tree = Make();
    tree->SelectPath(NuString("Beta/one"), false);
    Pump();
    // The pump above delivers what SelectPath queued. Resetting the counter only now means that
    // the 1 expected below comes from SetRoot alone.
    events.selection = 0;
    tree->SetRoot(scratch / "Beta", true);
    Pump();
    EXPECT_EQ(events.selection, 1);
    EXPECT_EQ(Std(tree->GetRootPath()), Std(scratch / "Beta"));
    EXPECT_EQ(Names(tree->GetRoot()), "one two");
    EXPECT_NE(tree->GetRoot()->options & NuDirectoryTreeDynamic::kIconsAndSettings, 0) << "the options stay";
    // A place button with a negative kind: the whole file system, whose
    // children are the drives.
    NuControl button(&root, NuString("place"));
    button.GetAttachedData().SetInteger(0, -1);
    NuOnNotifyParams params;
    params.sender = &button;
    tree->OnPlaceButton(params);
    Pump();
    EXPECT_EQ(Std(tree->GetRootPath()), "");
    // Replacing the root does not promise a listing, so it is asked for before the children are
    // looked at.
    tree->GetRoot()->EnsureListed();
    EXPECT_FALSE(tree->GetRoot()->children.IsEmpty());
    const NuContentDataRef caption = tree->GetRoot()->GetContent(tree, 0);
    EXPECT_EQ(Std(caption->GetShownText(caption)), "Root");
    // A root that does not exist shows the root row only.
    tree->SetRoot(scratch / "nothing", false);
    EXPECT_FALSE(tree->GetRoot()->MayHaveChildren());
    // After Clear there is no root item at all, and GetRootPath must still answer, with an empty
    // path.
    tree->Clear();
    EXPECT_EQ(tree->GetRoot(), nullptr);
    EXPECT_EQ(Std(tree->GetRootPath()), "");
    delete tree;
}
