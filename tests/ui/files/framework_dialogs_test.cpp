// The seams of the effect layer, the product and the preset engine show
// the real windows while a window system lives, and fall back to the
// headless defaults once it is gone.
#include <gtest/gtest.h>

#include "effect/effect_dialogs.h"
#include "equalizer/product/product_dialogs.h"
#include "presets/preset_user_interface.h"
#include "tests/support/dialog_windows.h"
#include "tests/support/modal_script.h"
#include "tests/ui/controls/textured_fixture.h"
#include "core/exception.h"
#include "ui/files/framework_dialogs.h"
#include "core/file.h"
#include "tests/core/scratch_folder.h"
#include "tests/ui/files/file_browser_support.h"
#include "ui/files/file_dialog.h"
#include "ui/files/file_list_box.h"
#include "ui/files/file_selector.h"
#include "ui/graphs/signal_generator_audio_files.h"
#include "ui/controls/button.h"
#include "ui/controls/progress_bar.h"
#include "ui/files/progress_window.h"
#include "ui/values/enum_names.h"
#include "ui/window/window.h"
#include "ui/window/windows.h"

namespace {

NuString S(const char* text) { return NuString(text); }

// Sets the lifecycle hook before the window system starts and takes it
// away after the window system went.
struct InstallHook {
    InstallHook() { NuFrameworkDialogs::InstallWithWindowSystem(); }
    ~InstallHook() { NuSetWindowsLifecycleHook(nullptr); }
};

class SeamTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!windows->IsAvailable())
            GTEST_SKIP() << "the system makes no windows here (no display)";
    }
    // Members are built in this order and destroyed in reverse, so the hook is set before the
    // window system starts and removed only after it has gone. Moving this member below the window
    // system would break both halves.
    InstallHook hook;
    textured_test::SystemFonts fonts;
    // Held by pointer so that a test can end the window system early with reset() while the hook
    // is still installed.
    std::unique_ptr<NuDialogTestWindows> windows =
        std::make_unique<NuDialogTestWindows>(textured_test::MakeDefaultStyle());
};

}  // namespace

TEST_F(SeamTest, EachSeamShowsItsRealWindow) {
    // The whole answer script is queued first, because each dialog call below returns only once
    // its window has been answered. The steps stand in the same order as the calls.
    NuModalScript script;
    script.Key(S("Error"), NuModalScript::kEnter)
        .Key(S("Question"), NuModalScript::kEnter)
        .Key(S("Information"), NuModalScript::kEnter)
        .Key(S("Error"), NuModalScript::kEnter)
        .Type(S("EditDialog"), S("Bright"))
        .Key(S("EditDialog"), NuModalScript::kEnter)
        .Key(S("Error"), NuModalScript::kEscape);
    NuGetEffectDialogs().ShowError(S("Failed."), nullptr);
    EXPECT_TRUE(NuGetEffectDialogs().AskQuestion(S("Sure?"), nullptr, true));
    NuGetProductDialogs().ShowInformation(S("Done."));
    NuGetProductDialogs().ShowError(S("Failed."));
    // The name goes in as the start text and comes back edited. Typing replaces the old text
    // instead of adding to it, so the result is "Bright" and not "OldBright".
    NuString name("Old");
    EXPECT_TRUE(NuGetPresetUserInterface().EditText(S("Preset name"), name, nullptr));
    EXPECT_EQ(name, S("Bright"));
    NuGetPresetUserInterface().ShowErrorMessage(S("Failed."), nullptr);
    EXPECT_TRUE(script.IsDone());
    // Seven steps give six entries, since typing and pressing Enter happen in the same edit
    // window.
    const std::vector<NuString> expected{S("Error"), S("Question"), S("Information"), S("Error"), S("EditDialog"),
                                         S("Error")};
    EXPECT_EQ(script.GetLoopWindows(), expected);
    NuString file;
    NuProductFileRequest request;
    request.identifier = S("Files");
    request.title = S("Load");
    NuModalScript files;
    // The file dialog is found by the title set in the request. Escape makes ChooseFile return
    // false.
    files.Key(S("Load"), NuModalScript::kEscape);
    EXPECT_FALSE(NuGetProductDialogs().ChooseFile(request, file)) << "the file dialog, cancelled";
    EXPECT_TRUE(files.IsDone());
}

namespace {

// Travels through the script's void pointer: the folder goes in, the rows come out.
struct AudioPick {
    NuString folder;
    std::string rows;
};

// Opens the folder, notes what the list shows and picks "c.wav".
void PickWave(NuWindow& window, void* context) {
    // The cast is unchecked, so this step may be scripted only for a window that is a
    // NuFileDialog.
    auto& dialog = static_cast<NuFileDialog&>(window);
    auto& pick = *static_cast<AudioPick*>(context);
    dialog.SetPath(pick.folder, false);
    NuFileListBox& list = *dialog.GetSelector()->GetList();
    // Joins the rows in list order with one space between them and none in front, so the test can
    // compare order and filter in a single string.
    for (int32_t i = 0; i < list.GetCount(); ++i)
        pick.rows += (pick.rows.empty() ? "" : " ") + NuToStdString(list.GetItem(i)->displayText);
    dialog.GetSelector()->SelectFile(S("c.wav"));
}

}  // namespace

TEST_F(SeamTest, TheSignalGeneratorsAudioFilesComeFromTheRealDialog) {
    NuScratchFolder scratch;
    // The upper-case extension checks that the filter ignores case. The last two files must not be
    // listed.
    for (const char* name : {"a.flac", "b.MP3", "c.wav", "d.aif", "e.txt"})
        file_browser_test::WriteFile(scratch / name, "x");
    const NuAudioFileChooser chooser = NuGetAudioFileChooser();
    // Stops the test here, since the chooser is called below.
    ASSERT_NE(chooser, nullptr);
    AudioPick pick{scratch.GetPath(), {}};
    NuModalScript script;
    // Both steps act on the same window: the first selects the file, the second accepts it.
    script.Call(S("Analyse audio file"), PickWave, &pick).Click(S("Analyse audio file"), S("ok"));
    NuString path;
    EXPECT_TRUE(chooser(NuMakeAudioFileRequest("Analyse audio file"), nullptr, path));
    EXPECT_EQ(NuToStdString(path), NuToStdString(scratch / "c.wav"));
    EXPECT_EQ(pick.rows, "a.flac b.MP3 c.wav");
    NuModalScript cancel;
    cancel.Key(S("Load custom sample"), NuModalScript::kEscape);
    EXPECT_FALSE(chooser(NuMakeAudioFileRequest("Load custom sample"), nullptr, path));
    EXPECT_TRUE(cancel.IsDone());
}

TEST_F(SeamTest, TheProgressCallsRunTheProgressWindowUnderAWaitCursor) {
    // The cast holds only while the window system lives and the real dialogs are installed. It
    // gives access to the progress window, which the product's calls further down use as well.
    auto& dialogs = static_cast<NuFrameworkDialogs&>(NuGetEffectDialogs());
    dialogs.OpenProgress(S("Computing optimal output gain using AGC"), 40, nullptr);
    ASSERT_NE(dialogs.GetProgressWindow(), nullptr);
    EXPECT_FALSE(dialogs.GetProgressWindow()->GetCancelButton()->IsVisible()) << "the effect layer's: no Cancel";
    EXPECT_EQ(NuGetWindows()->GetForcedCursor(), kStdCursorWait);
    dialogs.AdvanceProgress(1);
    EXPECT_DOUBLE_EQ(dialogs.GetProgressWindow()->GetCurrentValue(0), 1);
    dialogs.CloseProgress();
    EXPECT_EQ(dialogs.GetProgressWindow(), nullptr);
    // -1 means that no cursor is forced, so closing the progress also ends the wait cursor.
    EXPECT_EQ(NuGetWindows()->GetForcedCursor(), -1);

    NuProductDialogs& product = NuGetProductDialogs();
    product.OpenProgress(S("Loading the file..."), 0, 10);
    EXPECT_TRUE(dialogs.GetProgressWindow()->GetCancelButton()->IsVisible()) << "the product's: with Cancel";
    // The progress opened with 0 to 10. The range is widened before the value 50 is set, as 50
    // lies outside the first range.
    product.SetProgressRange(0, 100);
    product.SetProgress(50);
    product.SetProgressText(S("Analysing..."));
    EXPECT_DOUBLE_EQ(dialogs.GetProgressWindow()->GetBar(0)->GetMaximum(), 100);
    EXPECT_DOUBLE_EQ(dialogs.GetProgressWindow()->GetCurrentValue(0), 50);
    product.CloseProgress();

    std::unique_ptr<NuPresetProgress> batch = NuGetPresetUserInterface().CreateProgress(S("Renaming"), nullptr, 0, 5, true);
    batch->Show();
    batch->SetProgress(2, 0);
    EXPECT_FALSE(batch->IsCancelled());
}

TEST_F(SeamTest, TheCloseQuestionAndTheFallbackOnceTheWindowSystemGoes) {
    NuWindow window(nullptr, S("editor"));
    NuWindow::Create(window, nullptr, S("Editor"), 0, 0, 0, 200, 60);
    window.GetFlags().autoSaveState = false;
    window.GetFlags().confirmClose = true;
    NuModalScript script;
    // Escape raises the question because confirmClose is set. Button "1" is No, so the editor's
    // loop goes on until the End step closes it with result 1.
    script.Key(S("Editor"), NuModalScript::kEscape).Click(S("Question"), S("1")).End(S("Editor"), 1);
    EXPECT_EQ(window.ShowModal(nullptr), 1) << "No keeps the window";
    // The editor and the question make two entries. Going back to the editor after No adds no
    // third.
    EXPECT_EQ(script.GetLoopWindows().size(), 2u);
    // Ends the window system while the hook is still set, which is what brings the headless
    // defaults back.
    windows.reset();
    NuGetEffectDialogs().ShowError(S("Nobody sees this."), nullptr);
    // The arguments are those of the first test, where Enter on the real window gave true. False
    // therefore comes from the default.
    EXPECT_FALSE(NuGetEffectDialogs().AskQuestion(S("Sure?"), nullptr, true)) << "the headless default";
    // The cast gives null because the seam now returns an object of another class.
    EXPECT_EQ(dynamic_cast<NuFrameworkDialogs*>(&NuGetPresetUserInterface()), nullptr);
}
