// The three message boxes through the real modal loop: titles, width and
// wrapped height, default buttons, Escape, the forced cursor, and the
// close question of a window with the confirm-close flag.
#include "tests/ui/files/dialog_fixture.h"

#include <functional>

#include "ui/controls/button.h"
#include "ui/controls/static.h"
#include "ui/files/close_query.h"
#include "ui/files/message_dialog.h"
#include "ui/values/enum_names.h"
#include "ui/window/layout.h"

namespace {

// What a Call step saw of the box.
struct Seen {
    NuString caption;
    int32_t width = 0;
    int32_t height = 0;
    // Starts at -2 because -1 is the reading for no forced cursor; a box that was never looked at
    // therefore cannot pass the comparison.
    int32_t forcedCursor = -2;
    int32_t buttons = 0;
    NuString firstButtonText;
    uint32_t firstButtonIcon = 0;
    uint8_t infoFlags = 0;
};

// Runs as a script step while the box is open. It copies the values out because the tests compare
// them after the show call has returned. The context must point to a Seen.
void Look(NuWindow& window, void* context) {
    auto* seen = static_cast<Seen*>(context);
    seen->caption = window.GetCaption();
    seen->width = window.GetWidth();
    seen->height = window.GetHeight();
    seen->forcedCursor = NuGetWindows()->GetForcedCursor();
    auto* box = dynamic_cast<NuMessageDialogWindow*>(&window);
    // A failed ASSERT leaves this function alone, not the test that queued the step; the fields
    // below then keep their initial values.
    ASSERT_NE(box, nullptr);
    seen->buttons = box->GetButtonCount();
    const NuContentDataRef content = box->GetButton(0)->GetContent();
    seen->firstButtonText = content->GetText();
    seen->firstButtonIcon = static_cast<uint32_t>(content->GetImage());
    NuContentDataRef info;
    box->GetInfo()->GetContent(info);
    seen->infoFlags = info->GetTextLayoutFlags();
}

}  // namespace

TEST_F(DialogTest, AnEmptyTitleGivesTheBoxsDefaultAndABlankStays) {
    struct Case {
        const char* title;
        const char* shown;
        // The wrapper gives the three show functions one signature, although the question also
        // takes its default answer.
        std::function<void(const NuString&)> show;
    };
    const Case cases[] = {
        {"", "Information", [](const NuString& t) { NuShowInformationMessage(Text("Done."), nullptr, t); }},
        {"", "Error", [](const NuString& t) { NuShowErrorMessage(Text("Failed."), nullptr, t); }},
        {"", "Question", [](const NuString& t) { NuAskQuestion(Text("Sure?"), nullptr, true, t); }},
        {" ", " ", [](const NuString& t) { NuShowErrorMessage(Text("Failed."), nullptr, t); }},
    };
    for (const Case& c : cases) {
        Seen seen;
        NuModalScript script;
        // The steps are queued before the box is shown, because the show call runs the modal loop
        // and comes back after Enter has closed the box. The expected caption also serves as the
        // name by which the step finds its window, so a wrong title leaves Seen unfilled.
        script.Call(NuString(c.shown), Look, &seen).Key(NuString(c.shown), NuModalScript::kEnter);
        c.show(NuString(c.title));
        EXPECT_EQ(seen.caption, NuString(c.shown)) << c.shown;
        // A quarter of the work width, with one unit allowed for rounding.
        EXPECT_NEAR(seen.width, kWorkWidth / 4, 1) << c.shown;
        EXPECT_EQ(seen.infoFlags, 8) << "single-line text is wrapped in the box";
    }
}

TEST_F(DialogTest, ALongMessageWrapsAndTheBoxGrowsInHeight) {
    Seen shortBox;
    Seen longBox;
    NuModalScript script;
    script.Call(NuString("Error"), Look, &shortBox).Key(NuString("Error"), NuModalScript::kEnter);
    // Both boxes are called "Error", so the order of the steps is all that pairs them: the first
    // Call and Key serve the short message, the second pair the long one.
    script.Call(NuString("Error"), Look, &longBox).Key(NuString("Error"), NuModalScript::kEnter);
    NuShowErrorMessage(Text("Short."), nullptr, NuString());
    NuString text;
    // Thirty times 23 characters make 690, far more than fits on one line of a box whose width
    // stays fixed.
    for (int i = 0; i < 30; ++i)
        text += "A rather long sentence ";
    NuShowErrorMessage(NuContentData::CreateFromString(text, 24), nullptr, NuString());
    EXPECT_EQ(longBox.width, shortBox.width);
    // The margin of 30 asks for added lines of text; a difference of a few units would not pass.
    EXPECT_GT(longBox.height, shortBox.height + 30);
}

TEST_F(DialogTest, TheButtonsOfEachBox) {
    Seen info;
    Seen error;
    Seen question;
    NuModalScript script;
    script.Call(NuString("Information"), Look, &info).Key(NuString("Information"), NuModalScript::kEnter);
    script.Call(NuString("Error"), Look, &error).Key(NuString("Error"), NuModalScript::kEnter);
    script.Call(NuString("Question"), Look, &question).Key(NuString("Question"), NuModalScript::kEnter);
    NuShowInformationMessage(Text("i"), nullptr, NuString());
    NuShowErrorMessage(Text("e"), nullptr, NuString());
    // The false makes No the default, yet button 0 still reads "Yes" below: the argument chooses
    // the default and leaves the button order alone.
    NuAskQuestion(Text("q"), nullptr, false, NuString());
    EXPECT_EQ(info.buttons, 1);
    // The information box's button carries an icon and no text, while the error box's button has
    // both.
    EXPECT_TRUE(info.firstButtonText.IsEmpty());
    EXPECT_EQ(info.firstButtonIcon, static_cast<uint32_t>(kStdIconOk));
    EXPECT_EQ(error.buttons, 1);
    EXPECT_EQ(error.firstButtonText, NuString("Close"));
    EXPECT_EQ(error.firstButtonIcon, static_cast<uint32_t>(kStdIconClose));
    EXPECT_EQ(question.buttons, 2);
    EXPECT_EQ(question.firstButtonText, NuString("Yes"));
}

TEST_F(DialogTest, EnterAnswersTheDefaultButtonAndEscapeIsIgnoredByTheQuestion) {
    for (bool yesDefault : {true, false}) {
        NuModalScript script;
        // Escape comes first and must leave the box open, or the Enter step would find no question
        // to answer. When No is the default, the returned false alone could not show this, so
        // IsDone checks that both steps were used.
        script.Key(NuString("Question"), NuModalScript::kEscape).Key(NuString("Question"), NuModalScript::kEnter);
        EXPECT_EQ(NuAskQuestion(Text("Sure?"), nullptr, yesDefault, NuString()), yesDefault);
        EXPECT_TRUE(script.IsDone());
    }
    NuModalScript script;
    // The buttons are found by their identifiers, "0" for Yes and "1" for No. Each call below
    // makes the other button the default, so the answer can come from the click alone.
    script.Click(NuString("Question"), NuString("0")).Click(NuString("Question"), NuString("1"));
    EXPECT_TRUE(NuAskQuestion(Text("Sure?"), nullptr, false, NuString())) << "a click on Yes";
    EXPECT_FALSE(NuAskQuestion(Text("Sure?"), nullptr, true, NuString())) << "a click on No";
}

TEST_F(DialogTest, EscapeClosesTheInformationAndErrorBoxes) {
    NuModalScript script;
    script.Key(NuString("Information"), NuModalScript::kEscape).Key(NuString("Error"), NuModalScript::kEscape);
    NuShowInformationMessage(Text("i"), nullptr, NuString());
    NuShowErrorMessage(Text("e"), nullptr, NuString());
    EXPECT_TRUE(script.IsDone());
}

TEST_F(DialogTest, TheCallersContentIsUnchangedAndAForcedWaitCursorComesBack) {
    NuContentDataRef text = Text("Keep me");
    // Read before the box is shown, so that the comparison at the end would notice a change made
    // to the caller's object.
    const uint8_t alignment = text->GetAlignment();
    NuSetForcedCursor(kStdCursorWait);
    Seen seen;
    NuModalScript script;
    script.Call(NuString("Error"), Look, &seen).Key(NuString("Error"), NuModalScript::kEnter);
    NuShowErrorMessage(text, nullptr, NuString());
    // Taken while the box was open; the next check shows that the wait cursor is forced again once
    // the box has closed.
    EXPECT_EQ(seen.forcedCursor, -1) << "no forced cursor over the box";
    EXPECT_EQ(NuGetWindows()->GetForcedCursor(), kStdCursorWait);
    // The box's own info control reads 8 for content made the same way, so the box must apply its
    // layout flags to something other than the caller's object.
    EXPECT_EQ(text->GetTextLayoutFlags(), 24);
    EXPECT_EQ(text->GetAlignment(), alignment);
    // The forced cursor belongs to the window system and not to a box, so it would stay set after
    // this test if it were not released here.
    NuSetForcedCursor(-1);
}

TEST_F(DialogTest, AProcessButtonEndsNoModalRun) {
    NuWindow window(nullptr, NuString("processing"));
    NuWindow::Create(window, nullptr, NuString("Processing"), 0, 0, 0, 200, 60);
    window.GetFlags().autoSaveState = false;
    auto* row = new NuLayoutBottom(&window);
    row->AddControl(NuButton::NuButtonStandard(&window, NuString("process"), 5));
    row->AddControl(NuButton::NuButtonStandard(&window, NuString("ok"), 0));
    NuModalScript script;
    // The first click must leave the loop running. If it ended the run, the click on "ok" would
    // not be reached and ShowModal would not return kModalOk.
    script.Click(NuString("Processing"), NuString("process")).Click(NuString("Processing"), NuString("ok"));
    EXPECT_EQ(window.ShowModal(nullptr), kModalOk);
}

TEST_F(DialogTest, EscapeOnAConfirmingWindowAsksTheCloseQuestion) {
    // The hook is set by a free function and not on the window, so it would outlast the window;
    // the last line of the test takes it out again.
    NuSetCloseQuestionHook(NuAskCloseQuestion);
    NuWindow window(nullptr, NuString("confirming"));
    NuWindow::Create(window, nullptr, NuString("Editor"), 0, 0, 0, 200, 60);
    window.GetFlags().autoSaveState = false;
    // Together with the hook, this flag makes Escape ask first instead of closing the window at
    // once.
    window.GetFlags().confirmClose = true;
    NuOKCancelButtons buttons;
    window.AddOKCancelButtons(buttons, true);
    NuModalScript script;
    // No keeps the window; Enter then answers Yes, the default.
    script.Key(NuString("Editor"), NuModalScript::kEscape)
        .Click(NuString("Question"), NuString("1"))
        .Key(NuString("Editor"), NuModalScript::kEscape)
        .Key(NuString("Question"), NuModalScript::kEnter);
    EXPECT_EQ(window.ShowModal(nullptr), kModalCancel);
    EXPECT_TRUE(script.IsDone());
    // Four steps but three loops: the editor's own and one for each question. After No the
    // editor's loop simply goes on, so it is not listed a second time.
    ASSERT_EQ(script.GetLoopWindows().size(), 3u);
    EXPECT_EQ(script.GetLoopWindows()[1], NuString("Question"));
    NuSetCloseQuestionHook(nullptr);
}

TEST(CloseButton, AStandardCloseButtonInABottomRowIsTheDefault) {
    NuWindow window(nullptr, NuString("w"));
    NuWindow::Create(window, nullptr, NuString("W"), 0, 0, 0, 100, 50);
    const NuCloseButton made = NuCreateCloseButton(window);
    ASSERT_NE(made.button, nullptr);
    ASSERT_NE(made.layout, nullptr);
    EXPECT_EQ(made.button->GetIdentifier(), NuString("closebutton"));
    EXPECT_TRUE(made.button->IsDefault());
    // Closing with this button is reported as a cancel, so a caller cannot tell the two apart by
    // the modal result.
    EXPECT_EQ(made.button->GetModalValue(), kModalCancel);
    EXPECT_NE(dynamic_cast<NuLayoutBottom*>(made.layout), nullptr);
}
