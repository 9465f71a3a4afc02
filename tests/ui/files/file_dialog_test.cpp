// The file dialog through the real modal loop over a generated folder tree:
// what load mode lists and accepts, the names save mode makes, the
// overwrite question, the filter captions, the stored state, inaccessible
// folders, and the product seam's file request.
#include "tests/ui/files/dialog_fixture.h"

#include <string>
#include <vector>

#include "core/file.h"
#include "io/xml_item.h"
#include "tests/core/scratch_folder.h"
#include "tests/io/xml_test_support.h"
#include "tests/ui/files/file_browser_support.h"
#include "ui/controls/button.h"
#include "ui/controls/edit.h"
#include "ui/files/directory_tree_control.h"
#include "ui/files/file_dialog.h"
#include "ui/files/file_list_box.h"
#include "ui/files/file_selector.h"
#include "ui/files/framework_dialogs.h"
#include "ui/style/textured_style.h"
#include "ui/values/enum_names.h"

using namespace file_browser_test;

namespace {

NuString S(const char* text) { return NuString::FromNarrow(text); }

// The fixture holds the filter list because the dialogs are handed a pointer to it: a test deletes
// its dialogs while the fixture still lives.
class FileDialogs : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        // Folders come before files: take1.wav and take2.WAV need Rock, which CreatePath makes on
        // the way to Rock/Live.
        for (const char* folder : {"Rock/Live", "Jazz"})
            NuFile::CreatePath(scratch / folder);
        // Capitals are mixed into names and extensions on purpose, so matching and sorting show
        // whether they ignore case. notes.txt belongs to none of the filters used here.
        for (const char* name : {"b.wav", "A.WAV", "c.aif", "notes.txt", "Rock/take1.wav", "Rock/take2.WAV"})
            WriteFile(scratch / name, "x");
    }
    // The caller deletes the dialog. Selector flags are the defaults, and the scratch folder is
    // the root that relative paths such as "Rock" start from.
    NuFileDialog* Make(bool save, const NuFileFilterList* filters, const char* id = "test") {
        auto* dialog = new NuFileDialog(S(id), save, S("Choose"), scratch.GetPath(), filters, NuFileSelector::kDefaultFlags);
        // Without this, a folder or name kept from one dialog could turn up in the next one with
        // the same id, and the tests would depend on their order.
        dialog->GetFlags().autoSaveState = false;
        return dialog;
    }
    static std::string Rows(NuFileListBox& list) {
        std::string rows;
        for (int32_t i = 0; i < list.GetCount(); ++i)
            rows += (rows.empty() ? "" : " ") + Std(list.GetItem(i)->displayText);
        return rows;
    }
    NuScratchFolder scratch;
    Filters wave{{"Wave", "wav"}};
};

// A snapshot of the dialog taken inside its modal loop. It holds copies as plain strings, so a
// test can compare them after ShowModal has returned. A filter of -1 means that Look has not run.
struct Seen {
    std::string rows;
    std::string path;
    std::string name;
    std::string fileName;
    int32_t filter = -1;
};

// Runs as a script step. The cast is unchecked, so the step has to name a window that is a
// NuFileDialog.
void Look(NuWindow& window, void* context) {
    auto& dialog = static_cast<NuFileDialog&>(window);
    auto* seen = static_cast<Seen*>(context);
    NuFileListBox& list = *dialog.GetSelector()->GetList();
    // Cleared first because the loop below appends; a second look with the same Seen would
    // otherwise add to the old rows.
    seen->rows.clear();
    for (int32_t i = 0; i < list.GetCount(); ++i)
        seen->rows += (seen->rows.empty() ? "" : " ") + Std(list.GetItem(i)->displayText);
    seen->path = Std(dialog.GetPathEdit()->GetText());
    // Load mode has no name edit, so the name is left empty there instead of reading through null.
    seen->name = dialog.GetFileNameEdit() != nullptr ? Std(dialog.GetFileNameEdit()->GetText()) : "";
    // Differs from name: this is the name the dialog would use, with the filter's extension added.
    // With "x" typed under the wav filter, name is "x" and fileName "x.wav".
    seen->fileName = Std(dialog.GetFileName());
    seen->filter = dialog.GetFilterIndex();
}

// Asks for "B.wav" although the file is b.wav, so selecting succeeds only if the lookup ignores
// case.
void SelectB(NuWindow& window, void*) {
    static_cast<NuFileDialog&>(window).GetSelector()->SelectFile(S("B.wav"));
}

// Goes to the folder the context names (a narrow text), as typed.
void GoTo(NuWindow& window, void* path) {
    static_cast<NuFileDialog&>(window).SetPath(S(static_cast<const char*>(path)), false);
}

// The step's context is a plain void pointer, hence the const_cast; GoTo only reads the text.
void GoToRock(NuWindow& window, void*) { GoTo(window, const_cast<char*>("Rock")); }

}  // namespace

TEST_F(FileDialogs, LoadModeListsTheFiltersFilesAndWantsAFile) {
    NuFileDialog* dialog = Make(false, &wave.list);
    EXPECT_EQ(dialog->GetFileNameEdit(), nullptr);
    EXPECT_FALSE(dialog->GetFilterButton()->IsEnabled()) << "one filter";
    // At scale 1 a style unit is one pixel, so the width is the plain third; FileDialogsAtTwo
    // checks the doubled one.
    EXPECT_EQ(dialog->GetWidth(), kWorkWidth / 3);
    Seen seen;
    std::vector<NuString> messages;
    NuModalScript script;
    // The steps are queued before ShowModal, which blocks while they run in this order. Jazz is
    // empty, so the first ok has no file and opens the Information box; Enter closes it, the empty
    // path leads back to the root, and the second ok finds b.wav selected.
    script.Call(S("Choose"), Look, &seen)
        .Call(S("Choose"), GoTo, const_cast<char*>("Jazz"))
        .Click(S("Choose"), S("ok"))
        .Call(S("Information"), ReadMessage, &messages)
        .Key(S("Information"), NuModalScript::kEnter)
        .Call(S("Choose"), GoTo, const_cast<char*>(""))
        .Call(S("Choose"), SelectB, nullptr)
        .Click(S("Choose"), S("ok"));
    // 1 is the result of ok; the tests that end the dialog themselves pass 2 to tell the two
    // apart.
    EXPECT_EQ(dialog->ShowModal(nullptr), 1);
    // A.WAV and b.wav pass the filter and lose their ending; c.aif and notes.txt drop out.
    EXPECT_EQ(seen.rows, "A b") << "only wav files, without the extension, without regard to case";
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(Std(messages[0]), "You have to select a file.");
    // The path has the file's own spelling, b.wav, not the "B.wav" that SelectB asked for.
    EXPECT_EQ(Std(dialog->GetSelectedFilePath()), Std(scratch / "b.wav"));
    delete dialog;
}

TEST_F(FileDialogs, SaveModeAppendsTheOneExtensionOnlyWhenTheNameLacksIt) {
    // The whole ending is compared, without regard to case: "take1.WAV" stays as it is, while
    // "x.wav2" does not end in ".wav" and becomes "x.wav2.wav". A bare ".wav" already has the
    // ending and gets no second one.
    const struct {
        const char* typed;
        const char* name;
    } cases[] = {{"x", "x.wav"}, {"x.wav", "x.wav"}, {"take1.WAV", "take1.WAV"}, {"x.wav2", "x.wav2.wav"}, {".wav", ".wav"}};
    for (const auto& c : cases) {
        NuFileDialog* dialog = Make(true, &wave.list);
        // No modal loop is needed: GetFileName works from the edit's present text, so setting the
        // text is enough.
        dialog->GetFileNameEdit()->SetText(S(c.typed));
        EXPECT_EQ(Std(dialog->GetFileName()), c.name) << c.typed;
        delete dialog;
    }
    // Two extensions in the filter: nothing is appended; none at all either.
    Filters both{{"Audio", "wav;aif"}};
    NuFileDialog* dialog = Make(true, &both.list);
    dialog->GetFileNameEdit()->SetText(S("x"));
    EXPECT_EQ(Std(dialog->GetFileName()), "x");
    // The caption is the description with the extensions in brackets; a filter without extensions,
    // checked further down, shows the description alone.
    EXPECT_EQ(Std(dialog->GetFilterText(0)), "Audio (wav;aif)");
    delete dialog;
    dialog = Make(true, nullptr);
    // Without filters there is no button at all, whereas a single filter leaves a disabled one.
    EXPECT_EQ(dialog->GetFilterButton(), nullptr);
    dialog->GetFileNameEdit()->SetText(S("x"));
    EXPECT_EQ(Std(dialog->GetFileName()), "x");
    // The path is put together from the folder and the name; in save mode the file need not exist.
    EXPECT_EQ(Std(dialog->GetSelectedFilePath()), Std(scratch / "x"));
    delete dialog;
    Filters bare{{"Anything", ""}};
    dialog = Make(true, &bare.list);
    EXPECT_EQ(Std(dialog->GetFilterText(0)), "Anything");
    delete dialog;
}

TEST_F(FileDialogs, SavingOverAnExistingFileAsksAndNoKeepsTheDialogOpen) {
    NuFileDialog* dialog = Make(true, &wave.list);
    std::vector<NuString> questions;
    Seen seen;
    NuModalScript script;
    // "b" becomes b.wav, which SetUp made, so ok asks before it overwrites. No returns to the
    // dialog, where Look reads the state; the second ok asks again and Yes lets the dialog close.
    script.Type(S("Choose"), S("b"))
        .Click(S("Choose"), S("ok"))
        .Call(S("Question"), ReadMessage, &questions)
        .End(S("Question"), kModalNo)
        .Call(S("Choose"), Look, &seen)
        .Click(S("Choose"), S("ok"))
        .End(S("Question"), kModalYes);
    EXPECT_EQ(dialog->ShowModal(nullptr), 1);
    // Two questions appear but just the first has a ReadMessage step; the second is answered
    // unread.
    ASSERT_EQ(questions.size(), 1u);
    // The question names the full path with the added extension, not the "b" that was typed.
    EXPECT_EQ(Std(questions[0]), "Are you sure you want to rewrite file \"" + Std(scratch / "b.wav") + "\"?");
    EXPECT_EQ(seen.name, "b") << "No left the dialog open with the name";
    delete dialog;
}

TEST_F(FileDialogs, SelectingAListedFileInSaveModePutsItsNameWithoutTheExtension) {
    NuFileDialog* dialog = Make(true, &wave.list);
    Seen seen;
    NuModalScript script;
    script.Call(S("Choose"), GoToRock, nullptr)
        .Call(S("Choose"), [](NuWindow& window, void*) {
            auto& d = static_cast<NuFileDialog&>(window);
            // Rock lists take1.wav and take2.WAV, so index 1 is the entry whose extension is in
            // capitals.
            d.GetSelector()->GetList()->SetCurrentIndex(1, true);
        }, nullptr)
        .Call(S("Choose"), Look, &seen)
        .End(S("Choose"), 2);
    // The script's End passes 2, and ShowModal hands that value back.
    EXPECT_EQ(dialog->ShowModal(nullptr), 2);
    EXPECT_EQ(seen.rows, "take1 take2");
    // The path edit shows the folder relative to the root, not the full scratch path.
    EXPECT_EQ(seen.path, "Rock");
    EXPECT_EQ(seen.name, "take2") << "take2.WAV in capitals loses its extension too";
    delete dialog;
}

TEST_F(FileDialogs, AnInaccessibleFolderShowsTheErrorAndKeepsTheFolder) {
    NuFileDialog* dialog = Make(false, &wave.list);
    std::vector<NuString> errors;
    Seen seen;
    NuModalScript script;
    // Two kinds of bad target are tried from Rock: b.wav, which is a file in the root and no
    // folder, and a path that does not exist. Both error boxes run their own loop and need an
    // Enter before the next step can reach the dialog.
    script.Call(S("Choose"), GoToRock, nullptr)
        .Call(S("Choose"), GoTo, const_cast<char*>("b.wav"))
        .Call(S("Error"), ReadMessage, &errors)
        .Key(S("Error"), NuModalScript::kEnter)
        .Call(S("Choose"), GoTo, const_cast<char*>("Missing/Folder"))
        .Call(S("Error"), ReadMessage, &errors)
        .Key(S("Error"), NuModalScript::kEnter)
        .Call(S("Choose"), Look, &seen)
        .End(S("Choose"), 2);
    dialog->ShowModal(nullptr);
    ASSERT_EQ(errors.size(), 2u);
    for (const NuString& error : errors)
        EXPECT_EQ(Std(error), "Sorry, this directory is not accessible.");
    // Still Rock, where the script went first: a refused folder neither moves the dialog to the
    // root nor empties the list.
    EXPECT_EQ(seen.path, "Rock");
    EXPECT_EQ(seen.rows, "take1 take2");
    delete dialog;
}

TEST_F(FileDialogs, TheStoredStateReopensFolderNameAndFilterAndKeepsTheIndexInsideTheFilters) {
    // Two filters are needed here, since the index is stored only when there is a choice.
    Filters two{{"Wave", "wav"}, {"Aiff", "aif"}};
    NuXMLItem state(S("test"));
    {
        NuFileDialog* dialog = Make(true, &two.list);
        // Picks the second filter, Aiff, as its menu item would; the stored name below therefore
        // gets ".aif".
        dialog->OnFilterMenuItem(1);
        dialog->SetPath(S("Rock/Live"), false);
        dialog->GetFileNameEdit()->SetText(S("song"));
        ASSERT_TRUE(dialog->SaveState(state));
        delete dialog;
    }
    EXPECT_EQ(Std(state.GetAttribute(S("filterindex"), S(""))), "1");
    EXPECT_EQ(Std(state.GetAttribute(S("Path"), S(""))), "Rock/Live");
    // The name is stored complete, although the edit held just "song". Loading takes the extension
    // off again.
    EXPECT_EQ(Std(state.GetAttribute(S("FileName"), S(""))), "song.aif");
    EXPECT_NE(state.FindSubItem(S("Selector")), nullptr);
    EXPECT_NE(state.FindSubItem(S("Custom")), nullptr);
    {
        NuFileDialog* dialog = Make(true, &two.list);
        dialog->LoadState(state);
        EXPECT_EQ(dialog->GetFilterIndex(), 1);
        EXPECT_EQ(Std(dialog->GetPathEdit()->GetText()), "Rock/Live");
        EXPECT_EQ(Std(dialog->GetFileNameEdit()->GetText()), "song") << "the filter's extension is taken off";
        // The name goes from "song" to "song.aif" in the state, back to "song" in the edit, and to
        // "song.aif" once more in the path.
        EXPECT_EQ(Std(dialog->GetSelectedFilePath()), Std(scratch / "Rock/Live/song.aif"));
        delete dialog;
    }
    // With two filters the valid indexes are 0 and 1. "-1" and "2" lie just outside, "99999999999"
    // does not fit 32 bits and "x" is no number: these give 0. "1junk" is read up to its first
    // non-digit and gives 1.
    for (const char* index : {"-1", "2", "99999999999", "x", "1junk"}) {
        state.SetAttribute(S("filterindex"), S(index));
        // A fresh dialog for each value, so an index left by the previous round cannot pass for
        // the loaded one.
        NuFileDialog* dialog = Make(true, &two.list);
        dialog->LoadState(state);
        EXPECT_EQ(dialog->GetFilterIndex(), std::string(index) == "1junk" ? 1 : 0) << index;
        delete dialog;
    }
    // One filter: no index is written, and a stored one is ignored.
    NuFileDialog* dialog = Make(true, &wave.list);
    NuXMLItem one(S("test"));
    dialog->SaveState(one);
    EXPECT_FALSE(one.HasAttribute(S("filterindex")));
    delete dialog;
    // A garbled path is refused; the folder the selector restored stays.
    state.SetAttribute(S("Path"), S("\\\\?\\::garbled"));
    dialog = Make(true, &two.list);
    std::vector<NuString> errors;
    NuModalScript script;
    // The error box opens inside LoadState, before any ShowModal, so the script has to stand ready
    // first.
    script.Call(S("Error"), ReadMessage, &errors).Key(S("Error"), NuModalScript::kEnter);
    dialog->LoadState(state);
    EXPECT_EQ(errors.size(), 1u);
    // Just the Path attribute was overwritten; the Selector sub-item still carries Rock/Live from
    // the save.
    EXPECT_EQ(Std(dialog->GetSelectedDirectory()), "Rock/Live");
    delete dialog;
}

TEST_F(FileDialogs, TheProductsFileRequestShowsTheRealDialog) {
    NuFrameworkDialogs dialogs;
    NuProductFileRequest request;
    request.save = false;
    request.identifier = S("SourceAnalysis");
    request.title = S("Load");
    request.filterName = S("Audio");
    request.extensions = {S("wav"), S("aif")};
    request.folder = scratch.GetPath();
    Seen seen;
    NuModalScript script;
    // The steps wait for "Load", the title set in the request, since the dialog is made inside
    // ChooseFile and the test has no pointer to it.
    script.Call(S("Load"), Look, &seen)
        .Call(S("Load"), SelectB, nullptr)
        .Click(S("Load"), S("ok"));
    NuString path;
    // Blocks until the script's ok, then returns true with the chosen path in the second argument.
    EXPECT_TRUE(dialogs.ChooseFile(request, path));
    EXPECT_EQ(Std(path), Std(scratch / "b.wav"));
    // The request's one filter has two extensions, so the rows keep theirs; notes.txt is left out.
    EXPECT_EQ(seen.rows, "A.WAV b.wav c.aif");
    NuModalScript cancel;
    cancel.Key(S("Load"), NuModalScript::kEscape);
    // Escape leaves the dialog without a choice, which the caller sees as false.
    EXPECT_FALSE(dialogs.ChooseFile(request, path));
}

namespace {

// Counts the selector's two events, so a test can tell an opened file from a changed folder.
class Activations : public NuEventTarget {
public:
    void OnActivated(NuOnNotifyParams*) { ++files; }
    void OnFolder(NuOnNotifyParams*) { ++folders; }
    int files = 0;
    int folders = 0;
};

}  // namespace

TEST_F(FileDialogs, ADoubleClickOnAListedFileActivatesItAndOnNothingDoesNothing) {
    NuWindow owner(nullptr, S("owner"));
    NuWindow::Create(owner, nullptr, S("owner"), 0, 0, 0, 400, 300);
    owner.GetFlags().autoSaveState = false;
    // Made with new and left to the owner, whose DestroyChildren at the end of the test removes
    // it.
    auto* selector = new NuFileSelector(&owner, S("selector"), scratch.GetPath(), &wave.list, NuFileSelector::kDefaultFlags);
    Activations seen;
    selector->fileActivatedEvent.AddMethodHandler(&seen, &Activations::OnActivated);
    selector->directoryChangedEvent.AddMethodHandler(&seen, &Activations::OnFolder);
    selector->SetPath(S("Jazz"), NuString());
    windows.Pump();
    // Counting restarts once the move to Jazz is pumped. From here on neither the double clicks
    // nor the SetPath to Rock may raise a folder event.
    seen.folders = 0;
    // An empty folder: nothing to activate.
    selector->GetList()->leftDoubleClick.Call(selector->GetList());
    windows.Pump();
    EXPECT_EQ(seen.files, 0);
    selector->SetPath(S("Rock"), S("take2.WAV"));
    windows.Pump();
    // The list's event is called directly, with no mouse position involved; the entry that counts
    // is the selected one, take2.WAV.
    selector->GetList()->leftDoubleClick.Call(selector->GetList());
    windows.Pump();
    EXPECT_EQ(seen.files, 1);
    EXPECT_EQ(seen.folders, 0) << "a file keeps the folder";
    EXPECT_EQ(Std(selector->GetSelectedName()), "take2.WAV");
    EXPECT_EQ(Std(selector->GetRelativePath()), "Rock");
    // The selector holds handlers into seen, which is declared after owner and so is destroyed
    // before it. Removing the children here takes the selector away while seen still exists.
    owner.DestroyChildren(0);
}

TEST_F(FileDialogs, TheFolderAndFileButtonsShowWholeAtEveryScale) {
    for (const char* factor : {"1", "1.5", "2"}) {
        // Declared before the dialog of the same round, which uses it by pointer and is deleted
        // before the style leaves scope.
        NuTexturedStyle style;
        NuXMLItem configuration(S("StyleConfiguration"));
        configuration.SetAttribute(S("ResizeX"), S(factor));
        configuration.SetAttribute(S("ResizeY"), S(factor));
        style.LoadConfiguration(configuration);
        style.Initialize(nullptr);
        NuFileDialog* dialog = Make(false, &wave.list);
        dialog->SetStyle(&style);
        // The dialog was made and laid out under another style, so its controls have to be placed
        // again before their widths mean anything.
        dialog->LayoutWindow();
        struct Row {
            NuControl* panel;
            std::vector<const char*> buttons;
        };
        // The tree's row has a create button, the file list's has none.
        const Row rows[] = {{dialog->GetSelector()->GetTree(), {"create", "rename", "delete"}},
                            {dialog->GetSelector()->GetList(), {"rename", "delete"}}};
        for (const Row& row : rows)
            for (const char* id : row.buttons) {
                NuControl* button = NuModalScript::FindControl(*row.panel, S(id));
                ASSERT_NE(button, nullptr) << id;
                // A button narrower than its minimal width would cut its caption, which larger
                // scales make more likely.
                EXPECT_GE(button->GetWidth(), button->GetMinimalWidth()) << id << " at scale " << factor;
            }
        delete dialog;
    }
}

namespace {

// A separate fixture because the scale goes to the base's constructor and cannot be changed by a
// test later.
class FileDialogsAtTwo : public DialogTest {
protected:
    FileDialogsAtTwo() : DialogTest(2.0) {}
    NuScratchFolder scratch;
};

}  // namespace

TEST_F(FileDialogsAtTwo, TheDialogAndItsRowsGrowWithTheStyleOnce) {
    auto* dialog = new NuFileDialog(S("test"), false, S("Choose"), scratch.GetPath(), nullptr,
                                    NuFileSelector::kDefaultFlags);
    dialog->GetFlags().autoSaveState = false;
    // A third of the work area in style units: the size it is made with is.
    EXPECT_EQ(dialog->GetWidth(), 2 * (kWorkWidth / 3));
    // The rows are the style's, scaled once: 18 units.
    EXPECT_EQ(dialog->GetSelector()->GetList()->GetItemHeight(), 36);
    // 18 units times 2 give 36; a second scaling would show as 72.
    EXPECT_EQ(dialog->GetSelector()->GetTree()->GetItemHeight(), 36);
    delete dialog;
}

TEST_F(FileDialogs, TheRootDirectoryIsTheTreesRootWhateverFolderIsSelected) {
    NuFileDialog* dialog = Make(false, &wave.list);
    // Read once before any folder is selected and used as the reference for the later rounds.
    const std::string root = Std(dialog->GetSelector()->GetTree()->GetRootPath());
    EXPECT_EQ(root, Std(scratch.GetPath()));
    // Nothing, the root itself and a nested folder selected.
    for (const char* path : {"", "Rock", "Rock/Live"}) {
        // The empty path stands for the untouched dialog, so that round skips SetPath.
        if (*path != '\0')
            dialog->SetPath(S(path), false);
        // The selected folder is relative to the root and follows SetPath, while the two root
        // getters below stay the same.
        EXPECT_EQ(Std(dialog->GetSelectedDirectory()), path);
        EXPECT_EQ(Std(dialog->GetSelector()->GetRootDirectory()), root) << path;
        EXPECT_EQ(Std(dialog->GetRootDirectory()), root) << path;
    }
    delete dialog;
}
