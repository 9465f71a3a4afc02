// An edit in a shown window on the headless window system: the focus
// starts the caret timer, key and character messages type, losing the
// focus stops the caret.
#include <gtest/gtest.h>

#include "tests/ui/controls/edit_fixture.h"
#include "ui/window/native_window.h"
#include "ui/window/window.h"
#include "ui/window/window_system_headless.h"

namespace {

constexpr uint32_t kKeyDownMessage = 256;
constexpr uint32_t kKeyUpMessage = 257;
constexpr uint32_t kCharMessage = 258;

class EditWindow : public nu_text_test::TextTest {
protected:
    void SetUp() override {
        TextTest::SetUp();
        font.LoadFromFile(WriteBdf("edit.bdf"));
        font.SetSize(-10, 0);
        style->font = &font;
        NuSetWindows(&windows);
        frame = NuNativeWindow::CreateFrame(NuString("host"), 800, 600, false);
        NuWindow::Create(root, nullptr, NuString("edits"), 0, 0, 0, 200, 100);
        root.SetMinClientSize(200, 100);
        edit = new NuEdit(&root, NuString("name"), NuString("ab"), false);
        edit->SetPosition(10, 10);
        edit->SetSize(100, 12);
        other = new NuEdit(&root, NuString("other"), NuString(), false);
        other->SetPosition(10, 40);
        other->SetSize(100, 12);
        edit->notify.AddMethodHandler(&changes, &NuNotifyCounter::OnNotify);
        root.SetParentHandle(frame, 0);
        root.Open();
    }
    void TearDown() override {
        root.Hide();
        root.DestroyChildren(0);
        NuNativeWindow::DestroyFrame(frame);
        NuGetEventProcessor().ExecuteEvents();
        NuSetWindows(nullptr);
        // An open font file cannot be deleted on Windows.
        font.Close();
        TextTest::TearDown();
    }
    void Send(uint32_t message, uintptr_t wParam) { system->Deliver(root, message, wParam, 0); }
    void Press(uint32_t key, char16_t character = 0) {
        Send(kKeyDownMessage, key);
        if (character != 0)
            Send(kCharMessage, character);
        Send(kKeyUpMessage, key);
    }

    NuFont font;
    NuFontTestStyle* style = new NuFontTestStyle();
    NuWindowSystemHeadless* system = new NuWindowSystemHeadless();
    NuWindows windows{nullptr, style, system};
    NuWindow root;
    NuEdit* edit = nullptr;
    NuEdit* other = nullptr;
    NuNotifyCounter changes;
    void* frame = nullptr;
};

}  // namespace

TEST_F(EditWindow, FocusBlinksTheCaretAndMessagesTypeIntoTheFocusedEdit) {
    NuWindow::SetFocus(*edit);
    ASSERT_TRUE(edit->IsFocused());
    EXPECT_TRUE(edit->IsCaretShown());
    EXPECT_TRUE(edit->IsTimerRunning());
    EXPECT_EQ(root.GetTimerInterval(*edit), 200u);
    root.TickTimers();
    EXPECT_FALSE(edit->IsCaretShown());
    root.TickTimers();
    EXPECT_TRUE(edit->IsCaretShown());

    edit->SetCursorPosition(2);
    Press('C', u'c');
    Press(0x20, u' ');
    Press('D', u'd');
    EXPECT_EQ(edit->GetText(), NuString("abc d"));
    Press(0x08);
    EXPECT_EQ(edit->GetText(), NuString("abc "));
    NuGetEventProcessor().ExecuteEvents();
    EXPECT_EQ(changes.count, 4);
    EXPECT_EQ(other->GetText(), NuString()) << "only the focused edit types";

    Press(0x09);
    EXPECT_EQ(edit->GetText(), NuString("abc ")) << "Tab without Ctrl types nothing";
    EXPECT_TRUE(other->IsFocused()) << "it moves the focus along the ring";
    EXPECT_TRUE(other->IsCaretShown());
    EXPECT_FALSE(edit->IsCaretShown());
    EXPECT_FALSE(edit->IsTimerRunning());
    EXPECT_EQ(root.GetTimerInterval(*edit), 0u);
}
