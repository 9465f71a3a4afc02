// Creating, renaming and deleting folders from the directory tree, deleting
// files from the file list, the button rows of the file selector and the
// drives menu, over generated folders in a scratch folder.
#include "tests/ui/files/dialog_fixture.h"

#include <string>
#include <vector>

#include "core/file.h"
#include "core/event_processor.h"
#include "tests/core/scratch_folder.h"
#include "tests/io/xml_test_support.h"
#include "tests/ui/files/file_browser_support.h"
#include "tests/ui/files/file_operations_support.h"
#include "ui/controls/button.h"
#include "ui/files/directory_tree_control.h"
#include "ui/files/file_list_box.h"
#include "ui/files/file_selector.h"
#include "ui/lists/menu.h"
#include "ui/values/enum_names.h"

using namespace file_browser_test;

namespace {

NuString S(const char* text) { return NuString::FromNarrow(text); }

// Counts the tree's selection events, which a test resets before the step it measures.
class Events : public NuEventTarget {
public:
    void OnSelection(NuOnNotifyParams*) { ++selection; }
    int selection = 0;
};

// The tree shows the scratch folder with alpha, which has no sub-folders, and Beta with one and
// two. The scripts are run by WithName and Answer, which also collect the texts of the boxes.
class FolderOperations : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        for (const char* folder : {"alpha", "Beta/one", "Beta/two"})
            NuFile::CreatePath(scratch / folder);
        WriteFile(scratch / "Beta/one/a.txt", "x");
        NuWindow::Create(owner, nullptr, NuString("owner"), 0, 0, 0, 400, 300);
        owner.GetFlags().autoSaveState = false;
        tree = new NuDirectoryTreeControl(&owner, NuString("tree"), scratch.GetPath(), false, false);
        // The tree calls into events, a member of the fixture, so it must be gone before the
        // fixture is; TearDown sees to that.
        tree->OnSelectionChange.AddMethodHandler(&events, &Events::OnSelection);
    }
    void TearDown() override {
        owner.DestroyChildren(0);
        DialogTest::TearDown();
    }
    static std::string Names(NuDirectoryTreeDynamic* item) {
        // The tree reads a folder's children when they are wanted, so they are listed before the
        // loop looks at them.
        item->EnsureListed();
        std::string names;
        for (NuDirectoryTreeDynamic* child : item->children)
            names += (names.empty() ? "" : " ") + Std(child->name);
        return names;
    }
    // Relative to the tree's root: "Beta/one", or an empty text for the root row.
    std::string Selected() { return Std(tree->GetItemRelativePath(tree->GetSelectedItem())); }
    // Runs an operation with the name typed into the name dialog (null:
    // Escape), reading any error box it shows.
    void WithName(void (NuDirectoryTreeControl::*operation)(), const char* typed) {
        // The name dialog blocks inside the operation, so its answers are queued beforehand.
        NuModalScript script;
        if (typed == nullptr) {
            script.Key(S("EditDialog"), NuModalScript::kEscape);
        } else {
            script.Type(S("EditDialog"), S(typed)).Key(S("EditDialog"), NuModalScript::kEnter);
            // Comes after the name steps, since the error box opens when the name has been
            // confirmed.
            expectError(script);
        }
        (tree->*operation)();
        // Delivers the events still queued, so the counters and the tree are up to date when the
        // test looks.
        windows.Pump();
    }
    // Answers the question box (Yes or No), reading any error box after it.
    void Answer(void (*operation)(void*), void* target, bool yes) {
        NuModalScript script;
        // Reading has to precede the answer, which closes the box.
        script.Call(S("Question"), ReadMessage, &questions).End(S("Question"), yes ? kModalYes : kModalNo);
        if (yes)
            expectError(script);
        operation(target);
        windows.Pump();
    }
    // Adds its steps only when a test has set errorExpected; a step for a box that does not open
    // would be left waiting.
    void expectError(NuModalScript& script) {
        if (errorExpected)
            script.Call(S("Error"), ReadMessage, &errors).Key(S("Error"), NuModalScript::kEnter);
    }
    // Plain functions on a void pointer, so that Answer can drive the tree and the file list
    // alike.
    static void Delete(void* tree) { static_cast<NuDirectoryTreeControl*>(tree)->DeleteFolder(); }
    static void DeleteFile(void* list) { static_cast<NuFileListBox*>(list)->DeleteFile(); }

    NuScratchFolder scratch;
    NuWindow owner{nullptr, NuString("owner")};
    NuDirectoryTreeControl* tree = nullptr;
    Events events;
    bool errorExpected = false;
    std::vector<NuString> questions;
    std::vector<NuString> errors;
};

// The message starts with the operation's text; the system's text follows
// after a blank.
void ExpectFailure(const std::vector<NuString>& errors, const std::string& start) {
    // ASSERT leaves just this helper, not the calling test, but it keeps errors[0] from being read
    // when there is none.
    ASSERT_EQ(errors.size(), 1u);
    const std::string shown = Std(errors[0]);
    EXPECT_EQ(shown.rfind(start + " ", 0), 0u) << shown;
    EXPECT_GT(shown.size(), start.size() + 1) << "the system's error text follows";
}

}  // namespace

TEST_F(FolderOperations, CreatingTrimsTheNameMakesEveryLevelAndSelectsTheNewFolder) {
    // The rows build on one another, as the folders made in one stay for the next: New is there
    // from the first row on, deep from the third. Changing their order changes the expected
    // children.
    const struct {
        const char* typed;  // null: cancelled
        const char* selected;
        const char* children;  // of Beta afterwards
        int notified;
    } cases[] = {
        {"  New \t", "Beta/New", "New one two", 1},
        {"   ", "Beta", "New one two", 0} /* nothing to create: Beta again */,
        {"deep/er", "Beta/deep/er", "deep New one two", 1},
        {"one", "Beta/one", "deep New one two", 1} /* exists: no error */,
        {nullptr, "Beta", "deep New one two", 0},
    };
    for (const auto& c : cases) {
        tree->SelectPath(S("Beta"), false);
        // Reset after Beta is selected again, so the count covers the creation alone.
        events.selection = 0;
        WithName(&NuDirectoryTreeControl::CreateFolder, c.typed);
        // "  New \t" is trimmed to "New" and selected as Beta/New. "deep/er" makes two levels and
        // selects the lower one.
        EXPECT_EQ(Selected(), c.selected) << (c.typed ? c.typed : "(cancelled)");
        EXPECT_EQ(Names(tree->FindItemByPath(S("Beta"), false)), c.children);
        EXPECT_EQ(events.selection, c.notified) << (c.typed ? c.typed : "(cancelled)");
    }
    EXPECT_TRUE(NuFile::IsDirectory(scratch / "Beta/New"));
    EXPECT_TRUE(NuFile::IsDirectory(scratch / "Beta/deep/er"));
    EXPECT_TRUE(errors.empty());
    // A folder without sub-folders gains its expander with the first one.
    tree->SelectPath(S("alpha"), false);
    // alpha is empty of folders at this point, so it offers nothing to expand.
    EXPECT_FALSE(tree->GetSelectedItem()->MayHaveChildren());
    WithName(&NuDirectoryTreeControl::CreateFolder, "first");
    EXPECT_EQ(Selected(), "alpha/first");
    EXPECT_TRUE(tree->FindItemByPath(S("alpha"), false)->MayHaveChildren());
}

TEST_F(FolderOperations, AFailedCreationShowsTheSystemsTextAndSelectsTheDeepestExistingFolder) {
    // A file takes the place where "file/sub" needs a folder, so creation fails at the first
    // level.
    WriteFile(scratch / "Beta/file", "x");
    tree->SelectPath(S("Beta"), false);
    errorExpected = true;
    WithName(&NuDirectoryTreeControl::CreateFolder, "file/sub");
    // The level in the way is named.
    ExpectFailure(errors, "Could not create path \"" + Std(scratch / "Beta/file") + "\".");
    // Beta is the last level of Beta/file/sub that exists as a folder, so the selection falls back
    // to it.
    EXPECT_EQ(Selected(), "Beta");
    // The tree lists folders only; the file in the way does not appear.
    EXPECT_EQ(Names(tree->GetSelectedItem()), "one two");
}

TEST_F(FolderOperations, RenamingTrimsTheNameAndFailsOntoAnExistingOne) {
    tree->SelectPath(S("Beta/one"), false);
    WithName(&NuDirectoryTreeControl::RenameFolder, " uno ");
    // The folder is renamed as a whole, so a.txt is found under the new name.
    EXPECT_TRUE(NuFile::Exists(scratch / "Beta/uno/a.txt"));
    EXPECT_EQ(Names(tree->FindItemByPath(S("Beta"), false)), "uno two");
    EXPECT_EQ(Selected(), "Beta/uno");
    errorExpected = true;
    WithName(&NuDirectoryTreeControl::RenameFolder, "two");
    ExpectFailure(errors,
                  "Could not rename file \"" + Std(scratch / "Beta/uno") + "\" to \"" + Std(scratch / "Beta/two") + "\".");
    EXPECT_EQ(Names(tree->FindItemByPath(S("Beta"), false)), "uno two");
    // The failed rename neither replaced two nor moved what is inside uno.
    EXPECT_TRUE(NuFile::Exists(scratch / "Beta/uno/a.txt"));
    // Cancelled, or on the root row: nothing.
    errorExpected = false;
    WithName(&NuDirectoryTreeControl::RenameFolder, nullptr);
    EXPECT_EQ(Selected(), "Beta/uno");
    // No script is set up for this call: the root row has to be turned down before a name dialog
    // opens.
    tree->SetSelectedItem(tree->GetRoot(), false);
    tree->RenameFolder();
    EXPECT_TRUE(NuFile::IsDirectory(scratch.GetPath()));
}

TEST_F(FolderOperations, DeletingRemovesReadOnlyFilesAndLinksButNeverWhatALinkLeadsTo) {
    // outside lies beside Beta, reachable from it only through the link made below.
    NuFile::CreatePath(scratch / "outside/keep");
    WriteFile(scratch / "outside/keep/k.txt", "k");
    WriteFile(scratch / "Beta/two/locked.txt", "x");
    ASSERT_TRUE(NuTestMakeReadOnly(scratch / "Beta/two/locked.txt"));
    // May be false, as not every system lets the test make links; the read-only part is checked
    // all the same.
    const bool linked = NuTestCreateFolderLink(scratch / "outside", scratch / "Beta/link");
    // The folders were made behind the tree's back, so setting the root again has it read them.
    tree->SetRoot(scratch.GetPath(), false);
    tree->SelectPath(S("Beta"), false);
    ASSERT_EQ(Names(tree->GetRoot()), "alpha Beta outside");
    // No: nothing happens.
    Answer(Delete, tree, false);
    // ASSERT, because the next line reads the first entry.
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(Std(questions[0]), "Are you sure you want to delete directory \"Beta\" and all subdirectories?");
    EXPECT_TRUE(NuFile::IsDirectory(scratch / "Beta"));
    events.selection = 0;
    Answer(Delete, tree, true);
    // Beta can vanish only if the read-only file and the link inside it went too.
    EXPECT_FALSE(NuFile::Exists(scratch / "Beta"));
    EXPECT_TRUE(NuFile::Exists(scratch / "outside/keep/k.txt")) << (linked ? "the link's target stays whole" : "");
    EXPECT_EQ(Names(tree->GetRoot()), "alpha outside");
    EXPECT_NE(tree->GetSelectedItem(), nullptr);
    EXPECT_EQ(events.selection, 1) << "the file list follows";
    EXPECT_TRUE(errors.empty());
    // The root row is never deleted, neither a folder's nor the whole file
    // system's.
    for (const NuString& root : {scratch.GetPath(), NuString()}) {
        tree->SetRoot(root, false);
        tree->SetSelectedItem(tree->GetRoot(), false);
        // A script without steps serves as an observer: its list of loop windows stays empty if no
        // box opened.
        NuModalScript none;
        tree->DeleteFolder();
        EXPECT_TRUE(none.GetLoopWindows().empty()) << "no question for the root row " << Std(root);
        EXPECT_NE(tree->GetRoot(), nullptr);
    }
    EXPECT_TRUE(NuFile::IsDirectory(scratch / "alpha"));
}

TEST_F(FolderOperations, AFileThatCannotGoStopsTheDeletionAndTheFolderStays) {
    // The held file sits two levels below Beta, so the deletion has to descend before it meets the
    // obstacle.
    NuFile::CreatePath(scratch / "Beta/two/inner");
    WriteFile(scratch / "Beta/two/inner/held.txt", "x");
    // Leaves scope at the end of the test, before TearDown, and so releases the file in time for
    // the clean-up.
    NuTestUndeletableFile held(scratch / "Beta/two/inner/held.txt");
    if (!held.Held())
        GTEST_SKIP() << "this process may delete anything (root)";
    tree->SelectPath(S("Beta/two"), false);
    errorExpected = true;
    Answer(Delete, tree, true);
    // The message names the file that stopped the deletion, not the folder that was to be deleted.
    ExpectFailure(errors, "Could not delete file \"" + Std(scratch / "Beta/two/inner/held.txt") + "\".");
    EXPECT_TRUE(NuFile::Exists(scratch / "Beta/two/inner/held.txt"));
    EXPECT_EQ(Selected(), "Beta/two") << "the folder stays in the tree";
}

TEST_F(FolderOperations, TheFilePanelDeletesTheSelectedFileAfterTheQuestion) {
    for (const char* name : {"a.wav", "b.wav", "c.wav"})
        WriteFile(NuFile::CombinePath(scratch / "alpha", S(name)), "x");
    ASSERT_TRUE(NuTestMakeReadOnly(scratch / "alpha/b.wav"));
    Filters wav({{"Wave", "wav"}});
    auto* list = new NuFileListBox(&owner, NuString("files"), false, false);
    // Rows 0 to 2 are a.wav, b.wav and c.wav, shown without the extension.
    list->ReadFolder(scratch / "alpha", &wav.list);
    // Nothing selected (an empty folder): no question.
    {
        NuFileListBox empty(&owner, NuString("empty"), false, false);
        empty.ReadFolder(scratch / "Beta/two", &wav.list);
        NuModalScript none;
        empty.DeleteFile();
        EXPECT_TRUE(none.GetLoopWindows().empty());
    }
    list->SetCurrentIndex(1, false);
    Answer(DeleteFile, list, false);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(Std(questions[0]), "Are you sure you want to delete file \"b\"?") << "the entry as shown";
    // Three entries still: No leaves the list as it was.
    EXPECT_EQ(list->GetCount(), 3);
    Answer(DeleteFile, list, true);
    EXPECT_FALSE(NuFile::Exists(scratch / "alpha/b.wav")) << "read-only too";
    ASSERT_EQ(list->GetCount(), 2);
    // c.wav has moved from index 2 to 1 in place of the deleted b.wav.
    EXPECT_EQ(Std(list->GetItem(1)->name), "c.wav");
    // The last entry goes: the current one moves up.
    list->SetCurrentIndex(1, false);
    Answer(DeleteFile, list, true);
    EXPECT_EQ(list->GetCount(), 1);
    // Index 1 no longer exists once c.wav is gone, so the current index becomes 0, which is a.wav.
    EXPECT_EQ(list->GetCurrentIndex(), 0);
    // Gone behind the list's back: the error box, the entry stays.
    NuFile::Delete(scratch / "alpha/a.wav");
    // Set just now because the deletions before succeed and must not wait for an error box.
    errorExpected = true;
    Answer(DeleteFile, list, true);
    ExpectFailure(errors, "Could not delete file \"" + Std(scratch / "alpha/a.wav") + "\".");
    EXPECT_EQ(list->GetCount(), 1);
}

TEST_F(FolderOperations, TheSelectorsFlagsAddTheRowsAndThePlaceRowOnlyForTheWholeFileSystem) {
    // Both conditions matter for the place buttons "0" to "3" and Drives: the second row has the
    // flags and the whole file system, the first lacks the latter, the third lacks the flags.
    const struct {
        bool wholeFileSystem;
        uint16_t flags;
        std::vector<const char*> present;
        std::vector<const char*> absent;
    } cases[] = {
        {false, NuFileSelector::kDefaultFlags, {"create", "rename", "delete"}, {"0", "Drives"}},
        {true, NuFileSelector::kDefaultFlags, {"create", "0", "1", "2", "3", "Drives"}, {}},
        {true, 0, {}, {"create", "0", "rename"}},
    };
    for (const auto& c : cases) {
        NuFileSelector selector(&owner, NuString("selector"), c.wholeFileSystem ? NuString() : scratch.GetPath(),
                                nullptr, c.flags);
        for (const char* id : c.present) {
            // Null if the control is missing and also if it is no button, so one check covers
            // both.
            auto* button = dynamic_cast<NuButton*>(NuModalScript::FindControl(*selector.GetTree(), S(id)));
            ASSERT_NE(button, nullptr) << id;
            EXPECT_FALSE(button->IsTabStop()) << id;
            EXPECT_EQ(button->GetControlType(), 6) << id;
        }
        for (const char* id : c.absent)
            EXPECT_EQ(NuModalScript::FindControl(*selector.GetTree(), S(id)), nullptr) << id;
        // The file list's buttons depend on their own flag and not on the root, so they are
        // expected in the first two rows.
        const bool panel = (c.flags & NuFileSelector::kFilePanelButtons) != 0;
        EXPECT_EQ(NuModalScript::FindControl(*selector.GetList(), S("delete")) != nullptr, panel);
        EXPECT_EQ(NuModalScript::FindControl(*selector.GetList(), S("rename")) != nullptr, panel);
    }
    // The place buttons keep their kinds; a click reaches the tree.
    NuFileSelector selector(&owner, NuString("selector"), NuString(), nullptr, NuFileSelector::kDefaultFlags);
    NuDirectoryTreeControl* whole = selector.GetTree();
    const struct {
        const char* id;
        int64_t kind;
    } places[] = {{"0", -1}, {"1", 4}, {"2", 2}, {"3", 12}};
    for (const auto& place : places) {
        // Starts with a value no button carries, so a button without attached data fails the
        // comparison.
        int64_t kind = 99;
        NuModalScript::FindControl(*whole, S(place.id))->GetAttachedData().GetInteger(0, kind);
        EXPECT_EQ(kind, place.kind) << place.id;
    }
    static_cast<NuButton*>(NuModalScript::FindControl(*whole, S("1")))->OnClick(0, 0);
    // The click takes effect through the event queue, so the root is compared after the pump.
    windows.Pump();
    EXPECT_EQ(Std(whole->GetRootPath()), Std(NuFile::GetSystemPath(4)));
    // The flat form draws no button background.
    NuDirectoryTreeControl flat(&owner, NuString("flat"), scratch.GetPath(), false, false);
    NuDirectoryTreeControl::CreateToolBar(&flat, nullptr, true);
    // 1 here against 6 for the buttons of the selector above.
    EXPECT_EQ(NuModalScript::FindControl(flat, S("delete"))->GetControlType(), 1);
}

TEST_F(FolderOperations, TheToolBarsCreateButtonAsksForTheName) {
    // The fixture's tree comes without buttons; they are added to it here.
    NuDirectoryTreeControl::CreateToolBar(tree, nullptr, false);
    tree->SelectPath(S("alpha"), false);
    NuModalScript script;
    script.Type(S("EditDialog"), S("made")).Key(S("EditDialog"), NuModalScript::kEnter);
    static_cast<NuButton*>(NuModalScript::FindControl(*tree, S("create")))->OnClick(0, 0);
    windows.Pump();
    // True when all steps have run, which proves that the click did open the name dialog.
    EXPECT_TRUE(script.IsDone());
    EXPECT_TRUE(NuFile::IsDirectory(scratch / "alpha/made"));
}

namespace {

struct DrivesSeen {
    std::vector<std::string> items;
};

// Runs inside the menu's loop. Choosing an entry at the end also lets the menu close, so
// ShowDrivesMenu can finish.
void ReadDrivesAndChooseTheFirst(NuWindow& window, void* context) {
    auto& menu = static_cast<NuMenu&>(window);
    for (int32_t i = 0; i < menu.GetCount(); ++i)
        static_cast<DrivesSeen*>(context)->items.push_back(std::to_string(menu.GetItem(i)->value));
    menu.SetCurrentIndex(0, false);
    menu.Choose();
}

}  // namespace

TEST_F(FolderOperations, TheDrivesMenuListsEveryDriveAndTheChosenOneBecomesTheRoot) {
    NuArray<NuString> drives;
    NuFile::GetDriveList(drives);
    // The script picks entry 0 and the checks read drives[0], so at least one drive is required.
    ASSERT_GT(drives.GetCount(), 0);
    // The second round shows that opening the menu again replaces the list of roots: with 3 drives
    // it must hold 3, not 6.
    for (int round = 0; round < 2; ++round) {
        DrivesSeen seen;
        NuModalScript script;
        script.Call(S("DrivesMenu"), ReadDrivesAndChooseTheFirst, &seen);
        tree->ShowDrivesMenu();
        windows.Pump();
        EXPECT_EQ(seen.items.size(), static_cast<size_t>(drives.GetCount())) << "round " << round;
        // ASSERT, so the loop below cannot index past the end of rootPaths.
        ASSERT_EQ(tree->rootPaths.GetCount(), drives.GetCount()) << "filled anew, not appended";
        for (int32_t i = 0; i < drives.GetCount(); ++i)
            EXPECT_EQ(Std(tree->rootPaths[i]), Std(drives[i]));
        // Entry 0 was chosen, so the first drive is now the tree's root, after the pump has
        // delivered the choice.
        EXPECT_EQ(Std(tree->GetRootPath()), Std(drives[0]));
        EXPECT_NE(tree->GetRootsMenu(), nullptr);
    }
}
