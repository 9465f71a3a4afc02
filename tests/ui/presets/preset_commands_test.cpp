// The preset and folder commands of the window, each driven through its
// dialogs, against the written file, the manager's current index and the
// window's state afterwards.
#include <functional>

#include "tests/ui/presets/golden.h"
#include "tests/ui/presets/preset_window_fixture.h"

using namespace presets_test;

namespace {

// One, Two and Three have the indices 0 to 2 in the manager, and Sub inside Bass has 3. Warm is an
// empty folder nested in Bass.
const char* const kFixture =
    "<NuPresetTestpresetspresets>"
    "<preset name=\"One\" value=\"1\"/><preset name=\"Two\" value=\"2\"/><preset name=\"Three\" value=\"3\"/>"
    "<Directory Name=\"Bass\"><preset name=\"Sub\" value=\"4\"/><Directory Name=\"Warm\"/></Directory>"
    "</NuPresetTestpresetspresets>";

class Commands : public PresetWindowTest {};

}  // namespace

TEST_F(Commands, EachCommandWritesItsGoldenFile) {
    // One run of a command. A row of -1 selects only the folder, an empty script means that no
    // dialog is expected, and null rows skip the list check, as for the cases that close the
    // window.
    struct Case {
        const char* what;
        const char* folder;  // null: the root
        int32_t row;
        std::function<void(NuModalScript&, Seen&)> script;
        std::function<void(Commands&)> command;
        const char* golden;  // the collection afterwards
        std::vector<std::string> dialogs;
        int32_t currentIndex;
        bool stillShown;
        const char* rows;
    };
    // Builds a script step that records the named dialog's texts in Seen. The cases copy this
    // helper into their own lambdas, which run later in the loop.
    auto look = [](const char* name) {
        return [name](NuModalScript& s, Seen& seen) { s.Call(S(name), LookAtDialog, &seen); };
    };
    const NuString exported = scratch / "folder.nupresets";
    const Case cases[] = {
        {"load keeps the window open", nullptr, 1, nullptr, [](Commands& t) { t.window->OnLoadPreset(); },
         "opened.xml", {}, 1, true, "One,*Two,Three"},
        {"add proposes the next number, asks again on an empty name and closes", nullptr, 0,
         [look](NuModalScript& s, Seen& seen) {
             // The first look records the proposed name. Backspace empties the edit, and Enter on
             // the empty text brings the dialog up again, so the second look records nothing after
             // the bar. Only then is Lead typed and accepted.
             look("EditDialog")(s, seen);
             s.Key(S("EditDialog"), NuModalScript::kBackspace).Key(S("EditDialog"), NuModalScript::kEnter);
             look("EditDialog")(s, seen);
             s.Type(S("EditDialog"), S("Lead")).Key(S("EditDialog"), NuModalScript::kEnter);
         },
         [](Commands& t) { t.window->OnAddPreset(); }, "add.xml",
         {"Enter name of the new preset|Preset 4", "Enter name of the new preset|"}, 3, false, nullptr},
        {"a cancelled add writes nothing", nullptr, 0,
         [](NuModalScript& s, Seen&) { s.Key(S("EditDialog"), NuModalScript::kEscape); },
         [](Commands& t) { t.window->OnAddPreset(); }, "opened.xml", {}, -1, true, "*One,Two,Three"},
        {"replace keeps name and place and packs again", "Bass", 0,
         [look](NuModalScript& s, Seen& seen) {
             // The look has to be queued before Enter, since Enter answers the box and closes it.
             look("Question")(s, seen);
             s.Key(S("Question"), NuModalScript::kEnter);
         },
         [](Commands& t) {
             // The value changes just before the command, so the golden file can tell the newly
             // stored 9 from Sub's old 4.
             t.edited.value = S("9");
             t.window->OnReplacePreset();
         },
         "replace.xml", {"Are you sure you want to replace selected preset?"}, 3, false, nullptr},
        {"delete preset asks and refills", nullptr, 0,
         [look](NuModalScript& s, Seen& seen) {
             // Row 0 is One; once it is gone, Two moves up and becomes the list's current row,
             // while the manager's index stays -1.
             look("Question")(s, seen);
             s.Key(S("Question"), NuModalScript::kEnter);
         },
         [](Commands& t) { t.window->OnDeletePreset(); }, "delete_preset.xml",
         {"Are you sure you want to delete selected preset?"}, -1, true, "*Two,Three"},
        {"delete folder asks and shows the parent", "Bass", -1,
         [look](NuModalScript& s, Seen& seen) {
             look("Question")(s, seen);
             s.Key(S("Question"), NuModalScript::kEnter);
         },
         [](Commands& t) { t.window->OnDeleteFolder(); }, "delete_folder.xml",
         {"Are you sure you want to delete selected folder including all presets and subfolders?"}, -1, true,
         "*One,Two,Three"},
        {"new folder keeps the trailing blank and is selected", "Bass", -1,
         [look](NuModalScript& s, Seen& seen) {
             look("EditDialog")(s, seen);
             s.Key(S("EditDialog"), NuModalScript::kEnter);
         },
         [](Commands& t) { t.window->OnAddFolder(); }, "new_folder.xml",
         {"Enter name of the new folder|New folder "}, -1, true, ""},
        {"rename accepts any text", "Warm", -1,
         [look](NuModalScript& s, Seen& seen) {
             look("EditDialog")(s, seen);
             // Unlike the empty name in the add case, a typed blank is accepted at once, so just
             // one dialog is expected.
             s.Type(S("EditDialog"), S(" ")).Key(S("EditDialog"), NuModalScript::kEnter);
         },
         [](Commands& t) { t.window->OnRenameFolder(); }, "rename.xml", {"Enter new name of the folder|Warm"}, -1,
         true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The file, the index and the window start afresh for each case, but edited does not: the
        // value 2 loaded by the first case is still there when the add case stores its preset.
        // Reordering the cases can therefore change the golden files.
        WriteCollection(kFixture);
        manager.SetCurrentPresetIndex(-1);
        Open();
        // Pins the collection as it stands after opening; the load and the cancelled add compare
        // with the same golden file to show that they wrote nothing.
        ExpectGolden("opened.xml", Collection());
        Select(c.folder != nullptr ? Folder(c.folder) : window->GetRootFolder(), c.row);
        Seen seen;
        {
            // The answers are queued before the command runs, because its modal dialogs are
            // answered while the command is still under way.
            NuModalScript script;
            if (c.script)
                c.script(script, seen);
            c.command(*this);
            EXPECT_TRUE(script.IsDone());
        }
        ExpectGolden(c.golden, Collection());
        // Compares texts, order and number of the dialogs looked at. The cancelled add expects
        // none because its script presses Escape without looking.
        EXPECT_EQ(seen.texts, c.dialogs);
        EXPECT_EQ(manager.GetCurrentPresetIndex(), c.currentIndex);
        EXPECT_EQ(window->IsShown(), c.stillShown);
        if (c.rows != nullptr) {
            EXPECT_EQ(Rows(), c.rows);
        }
        // The window goes before the next round rewrites the collection under it.
        window.reset();
    }
    EXPECT_EQ(edited.value, S("9")) << "the last load was Two's, then Replace stored 9";
}

TEST_F(Commands, ExportWritesTheSelectedFolderAndImportReplacesItsChildren) {
    WriteCollection(kFixture);
    Open();
    const NuString folderFile = scratch / "bass.nupresets";
    const NuString rootFile = scratch / "root.nupresets";
    // The fake choice hands these out from the front, so the first export gets the Bass file and
    // the second the root file.
    files.answers = {folderFile, rootFile};
    Select(Folder("Bass"));
    window->ExportPresetDirectory();
    Select(window->GetRootFolder());
    window->ExportPresetDirectory();
    ExpectGolden("export_bass.nupresets", ReadBytes(folderFile));
    ExpectGolden("export_root.nupresets", ReadBytes(rootFile));
    // Exporting must leave the collection itself as it was after opening.
    ExpectGolden("opened.xml", Collection());
    ASSERT_EQ(files.requests.size(), 2u);
    const NuProductFileRequest& request = files.requests[0];
    EXPECT_TRUE(request.save);
    EXPECT_EQ(request.identifier, S("ExportPresets"));
    EXPECT_EQ(request.title, S("Export preset directory"));
    EXPECT_EQ(request.filterName, S("Preset directories"));
    ASSERT_EQ(request.extensions.size(), 1u);
    EXPECT_EQ(request.extensions[0], S("nupresets"));
    EXPECT_EQ(request.options, 0x76u);

    // Any root name; only its children count, and they replace the folder's.
    const NuString importFile = scratch / "in.nupresets";
    WriteBytes(importFile, "<Anything x=\"1\"><preset name=\"New\" value=\"7\"/><Directory Name=\"Deep\"/></Anything>");
    files.answers = {importFile};
    Select(Folder("Bass"));
    Seen seen;
    {
        NuModalScript script;
        script.Call(S("Question"), LookAtDialog, &seen).Key(S("Question"), NuModalScript::kEnter);
        window->ImportPresetDirectory();
        EXPECT_TRUE(script.IsDone());
    }
    // Requests pile up over the whole test, so the import's request is the last one, behind those
    // of the two exports.
    EXPECT_EQ(files.requests.back().title, S("Import preset directory"));
    EXPECT_FALSE(files.requests.back().save);
    ASSERT_EQ(seen.texts.size(), 1u);
    EXPECT_EQ(seen.texts[0], "This function will replace remove all presets in selected directory and replace them "
                             "with presets loaded from the file. Are you sure you want to continue?");
    ExpectGolden("import.xml", Collection());
    // Bass was selected for the import, yet afterwards the root is, which is why the rows below
    // are the root's.
    EXPECT_EQ(window->GetFolderTree()->GetSelectedItem(), window->GetRootFolder());
    EXPECT_EQ(Rows(), "*One,Two,Three");
    ASSERT_NE(Folder("Deep"), nullptr);
    EXPECT_EQ(Folder("Deep")->parent, Folder("Bass"));
    EXPECT_EQ(Folder("Warm"), nullptr);
}

// Each command is declined in its question or left without a file, and must then leave the file's
// bytes alone and the window open.
TEST_F(Commands, AnsweringNoOrCancellingTheFileChoiceChangesNothing) {
    // Written once for all cases, since none of them may change it.
    WriteCollection(kFixture);
    const NuString importFile = scratch / "in.nupresets";
    WriteBytes(importFile, "<A><preset name=\"New\"/></A>");
    struct Case {
        const char* what;
        bool answer;
        std::function<void(Commands&)> command;
    };
    const Case cases[] = {
        {"replace", true, [](Commands& t) { t.window->OnReplacePreset(); }},
        {"delete preset", true, [](Commands& t) { t.window->OnDeletePreset(); }},
        {"delete folder", true, [](Commands& t) {
             // Replaces the selection of the root and its first row that the loop makes before
             // each command.
             t.Select(t.Folder("Bass"));
             t.window->OnDeleteFolder();
         }},
        {"import", true, [&](Commands& t) {
             t.files.answers = {importFile};
             t.window->ImportPresetDirectory();
         }},
        {"import without a file", false, [](Commands& t) { t.window->ImportPresetDirectory(); }},
        {"export without a file", false, [](Commands& t) { t.window->ExportPresetDirectory(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open();
        // Read after opening, so that the comparison covers the command alone.
        const std::string opened = Collection();
        Select(window->GetRootFolder(), 0);
        NuModalScript script;
        // Enter by itself confirms the question, as the other tests do; Tab first moves the focus
        // to the other button, so Enter then declines.
        if (c.answer)
            script.Key(S("Question"), NuModalScript::kTab).Key(S("Question"), NuModalScript::kEnter);
        c.command(*this);
        EXPECT_TRUE(script.IsDone());
        EXPECT_EQ(Collection(), opened);
        EXPECT_TRUE(window->IsShown());
    }
}
