// The file list box over generated folders: filtering, shown names, the
// order, lookups and renaming through the text dialog.
#include "tests/ui/files/dialog_fixture.h"

#include <string>
#include <vector>

#include "tests/core/scratch_folder.h"
#include "tests/io/xml_test_support.h"
#include "tests/ui/files/file_browser_support.h"
#include "ui/files/file_list_box.h"

using namespace file_browser_test;

namespace {

// The list and the other controls belong to owner; the scratch folder is made anew for each test.
class FileLists : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        // Covers both spellings of the extension, another extension, and a name with none.
        for (const char* name : {"b.wav", "A.WAV", "c.aif", "notes.txt", "noext", "Zeta.wav"})
            WriteFile(scratch / name, "x");
        NuFile::CreateFolder(scratch / "Drums");
        // A folder named like a wave file: it must be listed as a folder and keep its whole name.
        NuFile::CreateFolder(scratch / "alpha.wav");
        NuWindow::Create(owner, nullptr, NuString("owner"), 0, 0, 0, 300, 200);
        owner.GetFlags().autoSaveState = false;
        list = new NuFileListBox(&owner, NuString("files"), false, true);
    }
    void TearDown() override {
        // The children go first, while the window and the base fixture's set-up are still there.
        owner.DestroyChildren(0);
        DialogTest::TearDown();
    }
    // Folders get a trailing slash, so alpha.wav the folder cannot be mistaken for a file.
    static std::string Rows(NuFileListBox& box) {
        std::string rows;
        for (int32_t i = 0; i < box.GetCount(); ++i)
            rows += (rows.empty() ? "" : " ") + Std(box.GetItem(i)->displayText) +
                    (box.GetItem(i)->folder ? "/" : "");
        return rows;
    }
    NuScratchFolder scratch;
    NuWindow owner{nullptr, NuString("owner")};
    NuFileListBox* list = nullptr;
};

}  // namespace

TEST_F(FileLists, TheFiltersChooseTheFilesAndOneExtensionInAllIsStrippedFromTheShownNames) {
    Filters wav({{"Wave", "wav"}});
    Filters two({{"Wave", "wav"}, {"Aiff", "aif"}});
    Filters both({{"Audio", "aif;wav"}});
    Filters any({{"All", ""}});
    // The extensions of the whole filter list count together: wav alone is stripped, but wav in
    // one filter and aif in another make two, and the names stay whole. No filter list, or a
    // filter without extensions, lets each file through.
    const struct {
        const NuFileFilterList* filters;
        bool folders;
        const char* rows;
    } cases[] = {
        {&wav.list, false, "A b Zeta"},
        {&two.list, false, "A.WAV b.wav c.aif Zeta.wav"},
        {&both.list, false, "A.WAV b.wav c.aif Zeta.wav"},
        {nullptr, false, "A.WAV b.wav c.aif noext notes.txt Zeta.wav"},
        {&any.list, false, "A.WAV b.wav c.aif noext notes.txt Zeta.wav"},
        {&wav.list, true, "A b Zeta alpha.wav/ Drums/"} /* files first; folders keep their names */,
    };
    for (const auto& c : cases) {
        NuFileListBox box(&owner, NuString("box"), c.folders, false);
        box.ReadFolder(scratch.GetPath(), c.filters);
        EXPECT_EQ(Rows(box), c.rows);
        EXPECT_EQ(Std(box.GetFolder()), Std(scratch.GetPath()));
    }
    list->ReadFolder(scratch.GetPath(), &wav.list);
    // The order is A.WAV, b.wav, Zeta.wav, so index 2; the real name is compared, ignoring case.
    EXPECT_EQ(list->FindItemByName(NuString("zeta.WAV")), 2);
    EXPECT_EQ(list->FindItemByName(NuString("Zeta")), -1) << "by name, not by the shown text";
    list->SetCurrentIndex(1, false);
    EXPECT_EQ(Std(list->GetSelectedFileName()), "b.wav");
    EXPECT_EQ(Std(list->GetSelectedFilePath()), Std(scratch / "b.wav"));
    EXPECT_GE(list->GetItemHeight(), NuFileListBox::kIconRowHeight);
    // Folders never count as the selected file.
    NuFileListBox folders(&owner, NuString("box"), true, false);
    folders.ReadFolder(scratch.GetPath(), &wav.list);
    // The three wave files take 0 to 2, so index 3 is the folder alpha.wav.
    folders.SetCurrentIndex(3, false);
    EXPECT_EQ(Std(folders.GetSelectedFileName()), "");
    EXPECT_EQ(Std(folders.GetSelectedFilePath()), "");
}

TEST_F(FileLists, SortingIsStableFilesFirstThenByNameWithoutRegardToCase) {
    // The entries are added by hand, without ReadFolder, because one folder cannot hold equal
    // names on every system.
    auto* items = list->GetItems();
    const struct {
        const char* text;
        bool folder;
    } entries[] = {{"c", true}, {"b", false}, {"B", false}, {"a", true}, {"A", false}, {"b", false}};
    for (const auto& e : entries) {
        auto* item = new NuFileListBoxItem();
        item->name = NuString(e.text);
        item->displayText = NuString(e.text);
        item->folder = e.folder;
        items->Add(item);
    }
    // The three b entries look alike once sorted, so the pointers are kept now to recognise the
    // first, added second, and the last, added sixth.
    NuFileListBoxItem* firstB = list->GetItem(1);
    NuFileListBoxItem* lastB = list->GetItem(5);
    list->SortEntries();
    // Files come first: A, then b, B, b in the order they were added, as case does not separate
    // them. The folders a and c follow.
    EXPECT_EQ(Rows(*list), "A b B b a/ c/");
    EXPECT_EQ(list->GetItem(1), firstB) << "equal names keep their order";
    EXPECT_EQ(list->GetItem(3), lastB);
}

TEST_F(FileLists, RenamingTrimsTheNameAddsTheOneExtensionAndKeepsTheListOnFailure) {
    Filters wav({{"Wave", "wav"}});
    list->ReadFolder(scratch.GetPath(), &wav.list);
    list->SetCurrentIndex(1, false);  // b.wav, shown as b
    {
        NuModalScript script;
        // The dialog starts with its whole text selected.
        script.Type(NuString("EditDialog"), NuString("  bass  "));
        // Both steps are queued before OnRename, which blocks until its dialog closes.
        script.Key(NuString("EditDialog"), NuModalScript::kEnter);
        list->OnRename();
    }
    // "  bass  " is trimmed to "bass" and gets the filter's one extension, bass.wav.
    EXPECT_TRUE(NuFile::Exists(scratch / "bass.wav"));
    EXPECT_FALSE(NuFile::Exists(scratch / "b.wav"));
    EXPECT_EQ(Rows(*list), "A bass Zeta");
    // The selection stays with the renamed file, which sorts into the same place, between A and
    // Zeta.
    EXPECT_EQ(list->GetCurrentIndex(), 1);
    EXPECT_EQ(Std(list->GetSelectedFileName()), "bass.wav");
    // Onto an existing name: the rename message in the error box.
    std::vector<NuString> messages;
    {
        NuModalScript script;
        // The extension is added here too, so this aims at the existing Zeta.wav.
        script.Type(NuString("EditDialog"), NuString("Zeta"));
        script.Key(NuString("EditDialog"), NuModalScript::kEnter);
        script.Call(NuString("Error"), ReadMessage, &messages).Key(NuString("Error"), NuModalScript::kEnter);
        list->OnRename();
    }
    ASSERT_EQ(messages.size(), 1u);
    const std::string shown = Std(messages[0]);
    // rfind with start 0 checks the beginning alone, because the system's own text after it
    // differs between platforms.
    EXPECT_EQ(shown.rfind("Could not rename file \"" + Std(scratch / "bass.wav") + "\" to \"" +
                              Std(scratch / "Zeta.wav") + "\".",
                          0),
              0u)
        << shown;
    EXPECT_EQ(Rows(*list), "A bass Zeta");
    EXPECT_TRUE(NuFile::Exists(scratch / "bass.wav"));
    // Cancelled: nothing happens.
    {
        NuModalScript script;
        script.Key(NuString("EditDialog"), NuModalScript::kEscape);
        list->OnRename();
    }
    EXPECT_EQ(Rows(*list), "A bass Zeta");
}
