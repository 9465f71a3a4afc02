// The edit's right-click menu through the real menu loop: which commands it
// offers, Cut putting the text on the clipboard, and injected clipboard
// failures shown in the "Error" box without a change.
#include "tests/ui/files/dialog_fixture.h"

#include <string>
#include <vector>

#include "core/clipboard.h"
#include "tests/io/xml_test_support.h"
#include "tests/ui/files/file_browser_support.h"
#include "ui/controls/edit.h"
#include "ui/files/edit_context_menu.h"
#include "ui/lists/menu.h"
#include "ui/input/system_event.h"

using namespace file_browser_test;

namespace {

// Drives the edit's context menu through its real modal loop and checks the text, the clipboard
// and the error box. A test first queues steps in a NuModalScript, each bound to a window name,
// and then sends a right-button release to the edit. The menu loop runs inside that call, and the
// script's steps act on the menu, and on the error box if one opens, before the call returns.
// Results come back through context pointers to locals of the test, which stay valid because the
// call does not return earlier.
NuString S(const char* text) { return NuString::FromNarrow(text); }

// The enabled states of the menu's rows as 0 and 1.
struct MenuSeen {
    // One character per row, in menu order: "0101" means that the second and fourth rows can be
    // chosen.
    std::string enabled;
};

// Appends to the string, so each run needs a fresh MenuSeen. The cast is unchecked and holds only
// because the script step is bound to the window named "EditMenu".
void ReadMenu(NuWindow& window, void* context) {
    auto& menu = static_cast<NuMenu&>(window);
    auto* seen = static_cast<MenuSeen*>(context);
    for (int32_t i = 0; i < menu.GetCount(); ++i) {
        seen->enabled += (menu.GetItem(i)->flags & NuListItemFlags::kEnabled) != 0 ? '1' : '0';
    }
}

// Carries the row number through the script's untyped context pointer.
struct Choice {
    int32_t index;
};

// Chooses the row with a key press alone: a release left in the queue would
// reach the next window's loop.
void Choose(NuWindow& window, void* context) {
    auto& menu = static_cast<NuMenu&>(window);
    menu.SetCurrentIndex(static_cast<Choice*>(context)->index, false);
    NuSystemEvent enter{};
    enter.kind = NuSystemEvent::KeyDown;
    enter.key = NuModalScript::kEnter;
    menu.ProcessEvent(enter);
}

// Holds one edit in its own window, with the edit dialogs installed for the length of a test.
// Teardown first lifts an injected clipboard failure, which is static state and would otherwise
// reach the next test, and removes the window's children before the base class resets its
// overrides.
class EditMenus : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        NuInstallEditDialogs(true);
        NuWindow::Create(window, nullptr, S("Editor"), 0, 0, 0, 300, 80);
        window.GetFlags().autoSaveState = false;
        edit = new NuEdit(&window, S("name"), S("Hello world"), false);
    }
    void TearDown() override {
        NuClipboard::InjectFailure(nullptr);
        NuInstallEditDialogs(false);
        window.Hide();
        window.DestroyChildren(0);
        DialogTest::TearDown();
    }
    void RightClick() {
        NuSystemEvent event{};
        event.kind = NuSystemEvent::RightUp;
        edit->ProcessEvent(event);
        // What the loop left queued (a key's release) reaches no later menu.
        windows.Pump();
    }
    // Runs the menu and chooses the row.
    void RunMenu(int32_t index) {
        // The choice lives on this stack frame while the script keeps its address; that works
        // because RightClick returns only when the menu has finished.
        Choice choice{index};
        NuModalScript script;
        script.Call(S("EditMenu"), Choose, &choice);
        RightClick();
    }
    static void SetClipboard(const char* text) {
        const NuString wide = S(text);
        NuMemoryBlockRef block(wide.ToWide(true));
        NuClipboard::SetData(NuClipboard::kUnicodeText, block.Get());
    }
    NuWindow window{nullptr, S("editor")};
    NuEdit* edit = nullptr;
};

}  // namespace

TEST_F(EditMenus, TheMenuOffersWhatTheEditAllows) {
    const struct {
        const char* text;
        bool select;
        bool readOnly;
        const char* enabled;  // Copy Paste Cut Clear
    } cases[] = {
        {"Hello", true, false, "1111"},
        {"Hello", false, false, "0101"},
        {"", false, false, "0100"},
        {"Hello", true, true, "1000"},
        {"Hello", false, true, "0000"},
    };
    for (const auto& c : cases) {
        edit->SetReadOnly(c.readOnly);
        // The text is set before the selection, as the range refers to the new text. 0 to 5 covers
        // all of "Hello"; the cases without a selection end with the empty range 0 to 0.
        edit->SetText(S(c.text));
        edit->SetSelection(0, c.select ? 5 : -1);
        if (!c.select)
            edit->SetSelection(0, 0);
        MenuSeen seen;
        NuModalScript script;
        script.Call(S("EditMenu"), ReadMenu, &seen).Key(S("EditMenu"), NuModalScript::kEscape);
        RightClick();
        EXPECT_EQ(seen.enabled, c.enabled) << c.text << " " << c.select << c.readOnly;
        EXPECT_EQ(Std(edit->GetText()), c.text) << "Escape changes nothing";
    }
    // A password field opens no menu at all.
    edit->SetReadOnly(false);
    edit->SetMaskCharacter(0x25CF);
    NuModalScript none;
    RightClick();
    EXPECT_TRUE(none.GetLoopWindows().empty());
}

TEST_F(EditMenus, CutLeavesTheTextOnTheClipboardPasteAndClearChangeTheText) {
    // A known other text, so that finding "Hello" later proves that Cut wrote it.
    SetClipboard("old");
    edit->SetSelection(0, 5);
    // The command constant serves as the row index, so the constants must match the order of the
    // menu's rows.
    RunMenu(NuEdit::kCommandCut);
    EXPECT_EQ(Std(edit->GetText()), " world");
    EXPECT_EQ(Std(NuClipboard::GetString()), "Hello");
    edit->SetSelection(0, 0);
    RunMenu(NuEdit::kCommandPaste);
    EXPECT_EQ(Std(edit->GetText()), "Hello world");
    // Characters 6 to 11 of "Hello world" are "world".
    edit->SetSelection(6, 11);
    RunMenu(NuEdit::kCommandCopy);
    EXPECT_EQ(Std(NuClipboard::GetString()), "world");
    // Only "world" is selected, yet the whole text goes: Clear does not look at the selection.
    RunMenu(NuEdit::kCommandClear);
    EXPECT_EQ(Std(edit->GetText()), "");
}

TEST_F(EditMenus, ClipboardFailuresAppearInTheErrorBoxAndChangeNothing) {
    const char* const failures[] = {"Error opening system clipboard. ", "Error accessing clipboard. ",
                                    "System memory error occured. "};
    for (const char* failure : failures) {
        for (int32_t command : {NuEdit::kCommandCopy, NuEdit::kCommandPaste, NuEdit::kCommandCut}) {
            // Text and selection are set afresh for each of the nine pairs of failure and command.
            // The selection is needed because Copy and Cut are disabled without one.
            edit->SetText(S("Hello world"));
            edit->SetSelection(0, 5);
            NuClipboard::InjectFailure(failure);
            std::vector<NuString> errors;
            Choice choice{command};
            NuModalScript script;
            script.Call(S("EditMenu"), Choose, &choice)
                .Call(S("Error"), ReadMessage, &errors)
                .Key(S("Error"), NuModalScript::kEnter);
            RightClick();
            // Lifted before the assertions, so a failing ASSERT cannot leave the clipboard broken.
            NuClipboard::InjectFailure(nullptr);
            ASSERT_EQ(errors.size(), 1u) << failure << command;
            // Each failure text ends with a blank and the box appends its description directly, so
            // the full message is the two strings joined.
            EXPECT_EQ(Std(errors[0]), std::string(failure) + "No error description available.");
            EXPECT_EQ(Std(edit->GetText()), "Hello world") << failure << command;
        }
    }
}
