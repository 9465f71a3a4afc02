// What the window does to keep the user's collection: an unreadable file
// is never written, a failed write keeps the change for the next one, a
// file changed by someone else is read again before a change, a failing
// store leaves the preset as it was, and a nameless imported folder is
// refused before anything changes.
#include <functional>

#include "tests/ui/presets/preset_window_fixture.h"


using namespace presets_test;

namespace {

// At the root, One is row 0 and Two is row 1, and Bass is the single folder; the row numbers and
// folder counts in the tests rely on this.
const char* const kFixture =
    "<NuPresetTestpresetspresets><preset name=\"One\" value=\"1\"/><preset name=\"Two\" value=\"2\"/>"
    "<Directory Name=\"Bass\"/></NuPresetTestpresetspresets>";

class Safety : public PresetWindowTest {};

}  // namespace

TEST_F(Safety, AnUnreadableCollectionOpensReadOnlyAndStaysByteIdentical) {
    // Cut off inside a tag, so the reader has to fail.
    const std::string damaged = "<NuPresetTestpresetspresets><preset name=\"One\"";
    struct Case {
        const char* what;
        std::function<void(NuModalScript&)> script;
        std::function<void(Safety&)> command;
    };
    const NuString importFile = scratch / "in.nupresets";
    WriteBytes(importFile, "<A><preset name=\"New\"/></A>");
    const Case cases[] = {
        {"add", nullptr, [](Safety& t) { t.window->OnAddPreset(); }},
        {"add folder", nullptr, [](Safety& t) { t.window->OnAddFolder(); }},
        {"rename", nullptr, [](Safety& t) { t.window->OnRenameFolder(); }},
        {"import", nullptr, [&](Safety& t) {
             // The answer for the file dialog. The list is assigned and not extended, so it holds
             // this one path.
             t.files.answers = {importFile};
             t.window->ImportPresetDirectory();
         }},
    };
    WriteBytes(Path(), damaged);
    std::string readerMessage;
    // The expected message is taken from the reader itself, so the test does not repeat its
    // wording.
    try {
        NuXMLItem item;
        NuPresetManagerBase::ReadCollection(Path(), item);
    } catch (const NuException& e) {
        readerMessage = Std(e.GetMessageText());
    }
    // An empty message would mean that the reader accepted the damaged text, and the cases below
    // would prove nothing.
    ASSERT_FALSE(readerMessage.empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open();
        EXPECT_TRUE(window->IsReadOnly());
        EXPECT_EQ(window->GetRootFolder()->children.GetCount(), 0);
        EXPECT_EQ(window->GetPresetList()->GetCount(), 0);
        Seen seen;
        NuModalScript script;
        // The dialog is looked at first and closed afterwards; LookAtDialog fills in what it
        // showed.
        script.Call(S("Error"), LookAtDialog, &seen).Key(S("Error"), NuModalScript::kEnter);
        c.command(*this);
        EXPECT_TRUE(script.IsDone());
        // Exactly one text, equal to the reader's: the command reports why the collection could
        // not be read, and the file keeps its bytes.
        EXPECT_EQ(seen.texts, std::vector<std::string>{readerMessage});
        EXPECT_EQ(Collection(), damaged);
        window.reset();
    }
}

TEST_F(Safety, APresetAddedByASecondManagerSurvivesADeleteInTheWindow) {
    WriteCollection(kFixture);
    Open();
    // The menu's Add of another instance writes the file meanwhile.
    Edited other;
    other.value = S("5");
    NuPresetManagerT<Edited> second;
    // The same category leads to the same file, which the window has already read by now.
    second.SetCategory(manager.GetCategory());
    second.SetOwner(&other);
    {
        NuModalScript script;
        script.Type(S("EditDialog"), S("Fresh")).Key(S("EditDialog"), NuModalScript::kEnter);
        second.SaveAsNewPreset();
    }
    // Row 1 is Two in the window's copy, which does not know Fresh yet. Were that copy written
    // back after the delete, Fresh would be lost.
    Select(window->GetRootFolder(), 1);
    {
        NuModalScript script;
        script.Key(S("Question"), NuModalScript::kEnter);
        window->OnDeletePreset();
        EXPECT_TRUE(script.IsDone());
    }
    NuXMLItem written;
    NuPresetManagerBase::ReadCollection(Path(), written);
    NuPresetManagerBase::PresetList presets;
    // Gathers the presets in document order, so the string below checks their order as well as
    // their names.
    NuPresetManagerBase::GatherPresetItems(written, presets);
    std::string names;
    for (NuXMLItem* preset : presets)
        names += Std(preset->GetAttribute(S("name"), S(""))) + ";";
    EXPECT_EQ(names, "One;Fresh;") << "Two deleted, Fresh kept";
    // With Two gone, Fresh moves up into row 1, and the selection stays on that row.
    EXPECT_EQ(Rows(), "One,*Fresh");
}

TEST_F(Safety, ASelectionGoneFromTheChangedFileEndsTheCommandWithTheListRefreshed) {
    WriteCollection(kFixture);
    Open();
    Select(window->GetRootFolder(), 1);
    // Takes the selected preset out of the file while the window still shows it.
    WriteCollection("<NuPresetTestpresetspresets><preset name=\"One\" value=\"1\"/></NuPresetTestpresetspresets>");
    const std::string changed = Collection();
    NuModalScript script;  // no question comes
    window->OnDeletePreset();
    // The command has nothing left to delete, so it must not write either; the list shows the
    // file's one preset.
    EXPECT_EQ(Collection(), changed);
    EXPECT_EQ(Rows(), "*One");
}

TEST_F(Safety, AFailingStoreDuringReplaceLeavesThePresetAsItWas) {
    WriteCollection(kFixture);
    Open();
    // Taken after the opening, because opening packs the presets and the file no longer equals the
    // fixture text.
    const std::string opened = Collection();
    Select(window->GetRootFolder(), 0);
    // Set after the opening, so the failure falls into the replace. The new value would show up if
    // any of it were stored.
    edited.failStore = true;
    edited.value = S("changed");
    Seen seen;
    NuModalScript script;
    script.Key(S("Question"), NuModalScript::kEnter)
        .Call(S("Error"), LookAtDialog, &seen)
        .Key(S("Error"), NuModalScript::kEnter);
    window->OnReplacePreset();
    EXPECT_TRUE(script.IsDone());
    EXPECT_EQ(seen.texts, std::vector<std::string>{"The store failed."});
    EXPECT_EQ(Collection(), opened);
    // The preset in the window's copy is whole too: loading it gives its value.
    edited.failStore = false;
    // The object still holds "changed", so the "1" below can come from the preset alone.
    Select(window->GetRootFolder(), 0);
    window->OnLoadPreset();
    EXPECT_EQ(edited.value, S("1"));
}

TEST_F(Safety, ANamelessImportedFolderIsRefusedBeforeTheQuestion) {
    WriteCollection(kFixture);
    Open();
    const std::string opened = Collection();
    const NuString importFile = scratch / "in.nupresets";
    // The outer folder has a name and the inner one has none, so the check must reach below the
    // top level before anything is merged. The inner tag is in lower case and still counts as a
    // folder.
    WriteBytes(importFile, "<A><Directory Name=\"x\"><directory><preset name=\"p\"/></directory></Directory></A>");
    files.answers = {importFile};
    Seen seen;
    NuModalScript script;
    // The script has steps for the error alone, none for a question.
    script.Call(S("Error"), LookAtDialog, &seen).Key(S("Error"), NuModalScript::kEnter);
    window->ImportPresetDirectory();
    EXPECT_TRUE(script.IsDone());
    EXPECT_EQ(seen.texts, std::vector<std::string>{"Could not find required attribute (Name)."});
    EXPECT_EQ(Collection(), opened);
    // Bass alone: no part of the import, not even the named folder "x", got into the tree.
    EXPECT_EQ(window->GetRootFolder()->children.GetCount(), 1);
}

TEST_F(Safety, ACollectionHoldingANamelessFolderOpensWithAnEmptyName) {
    WriteCollection("<r><Directory><preset name=\"a\"/></Directory><Directory Name=\"b\"/></r>");
    Open();
    // Opening is more tolerant than importing: a missing name is read as an empty one, and the
    // collection stays writable.
    EXPECT_FALSE(window->IsReadOnly());
    ASSERT_EQ(window->GetRootFolder()->children.GetCount(), 2);
    EXPECT_EQ(window->GetRootFolder()->children[0]->name, S(""));
    EXPECT_EQ(window->GetRootFolder()->children[1]->name, S("b"));
}

// A folder in the file's place refuses the write as a write-protected
// file does, on every system and for every user.
TEST_F(Safety, AFileThatCannotBeWrittenKeepsTheChangeForTheNextWrite) {
    // Opened while no file exists, so reading succeeds and just the later write meets the folder.
    Open();
    NuFile::CreatePath(Path());
    Seen seen;
    {
        NuModalScript script;
        // Two dialogs follow each other: the name is typed and confirmed, then the error of the
        // failed write is looked at and closed.
        script.Type(S("EditDialog"), S("First")).Key(S("EditDialog"), NuModalScript::kEnter)
            .Call(S("Error"), LookAtDialog, &seen)
            .Key(S("Error"), NuModalScript::kEnter);
        window->OnAddFolder();
        EXPECT_TRUE(script.IsDone());
    }
    EXPECT_EQ(seen.texts, std::vector<std::string>{"File \"" + Std(Path()) +
                                                   "\" could not be created. Make sure there is no write-protected "
                                                   "file already existing."});
    ASSERT_EQ(window->GetRootFolder()->children.GetCount(), 1) << "the new folder stays in the tree";
    EXPECT_EQ(window->GetRootFolder()->children[0]->name, S("First"));
    // The window is closed while the path is still blocked; the folder is then removed so that it
    // does not stay in the scratch folder.
    window.reset();
    NuFile::RemoveFolder(Path());
}

TEST_F(Safety, TheChangeKeptAfterAFailedWriteReachesTheFileWithTheNextOne) {
    Open();
    NuFile::CreatePath(Path());
    {
        NuModalScript script;
        script.Type(S("EditDialog"), S("First")).Key(S("EditDialog"), NuModalScript::kEnter)
            .Key(S("Error"), NuModalScript::kEnter);
        window->OnAddFolder();
    }
    // Clears the path, so the next write can create the file.
    NuFile::RemoveFolder(Path());
    // Back to the root, so that Second is added beside First and not inside it; the count of two
    // below depends on that.
    Select(window->GetRootFolder());
    {
        NuModalScript script;
        script.Type(S("EditDialog"), S("Second")).Key(S("EditDialog"), NuModalScript::kEnter);
        window->OnAddFolder();
        EXPECT_TRUE(script.IsDone());
    }
    NuXMLItem written;
    NuPresetManagerBase::ReadCollection(Path(), written);
    // Both folders came with one write: First was kept in the window's copy after its own write
    // failed, and went out with Second. The count is asserted because the next lines index into
    // it.
    ASSERT_EQ(written.GetSubItemCount(), 2);
    EXPECT_EQ(written.GetSubItemAt(0)->GetAttribute(S("Name"), S("")), S("First"));
    EXPECT_EQ(written.GetSubItemAt(1)->GetAttribute(S("Name"), S("")), S("Second"));
    EXPECT_EQ(written.GetNameRef(), S("NuPresetTestpresetspresets")) << "a first write names the root so";
}
