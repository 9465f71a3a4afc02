// The edit's keyboard window: a copy of the text, typing through its own
// edit, the text and a change notification back when it closes, and one
// window per edit.
#include "tests/ui/files/dialog_fixture.h"

#include "core/event.h"
#include "ui/composite/keyboard_control.h"
#include "ui/controls/button.h"
#include "ui/controls/edit.h"

namespace {

NuString S(const char* text) { return NuString(text); }

class ChangeCounter : public NuEventTarget {
public:
    void OnChange() { ++changes; }
    int32_t changes = 0;
};

}  // namespace

TEST_F(DialogTest, TheKeyboardWindowTypesIntoACopyAndGivesItBackOnClose) {
    NuWindow window(nullptr, S("editor"));
    NuWindow::Create(window, nullptr, S("Editor"), 0, 0, 0, 300, 80);
    window.GetFlags().autoSaveState = false;
    auto* edit = new NuEdit(&window, S("name"), S("Hello"), true);
    ChangeCounter counter;
    edit->notify.AddMethodHandler(&counter, &ChangeCounter::OnChange);
    window.Open();
    // The window is opened twice on the same edit. The first pointer is kept just to compare
    // addresses and is never dereferenced, since the second call puts another window in its place.
    NuKeyboardControl::OpenForEdit(*edit);
    NuControl* first = edit->GetKeyboardWindow();
    NuKeyboardControl::OpenForEdit(*edit);
    ASSERT_NE(edit->GetKeyboardWindow(), nullptr);
    EXPECT_NE(edit->GetKeyboardWindow(), first) << "the earlier window was replaced";
    NuEdit* inner = edit->GetKeyboardEdit();
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->GetText(), S("Hello"));
    // Position 5 is the end of "Hello", so the typed character is appended and gives "Helloq".
    inner->SetCursorPosition(5);
    NuControl* q = NuModalScript::FindControl(*edit->GetKeyboardWindow(), S("Q"));
    ASSERT_NE(q, nullptr);
    NuKeyboardControl* keyboard = nullptr;
    NuControl* keyboardWindow = edit->GetKeyboardWindow();
    // Looks through the direct children alone and stops at the first one the cast accepts; the
    // cast yields null for a child of another type.
    for (int32_t i = 0; i < keyboardWindow->GetChildCount() && keyboard == nullptr; ++i)
        keyboard = dynamic_cast<NuKeyboardControl*>(keyboardWindow->GetChild(i));
    ASSERT_NE(keyboard, nullptr);
    NuOnClickParams params;
    // The handler is called directly, so the sender is what tells it which key was meant.
    params.sender = static_cast<NuButton*>(q);
    keyboard->OnCharacterKey(&params);
    EXPECT_EQ(inner->GetText(), S("Helloq"));
    EXPECT_EQ(edit->GetText(), S("Hello")) << "the edit changes only when the window closes";
    // Cancel gives the typed text back too, so here it does not mean discard. The edit is read
    // after Pump has handled the pending messages.
    static_cast<NuWindow*>(edit->GetKeyboardWindow())->Cancel();
    windows.Pump();
    EXPECT_EQ(edit->GetText(), S("Helloq"));
    // A lower bound, so more than one notification is accepted.
    EXPECT_GE(counter.changes, 1);
    window.Hide();
}
