// The text entry dialog through the real modal loop: typed text on OK, the
// text kept on Escape (also without Cancel), the password mask, the
// on-screen keyboard typing into the editor, and the modeless multi-line
// dialog that reports only on OK.
#include "tests/ui/files/dialog_fixture.h"

#include "core/event.h"
#include "ui/composite/keyboard_control.h"
#include "ui/controls/button.h"
#include "ui/controls/edit.h"
#include "ui/controls/static.h"
#include "ui/files/edit_text_dialog.h"

namespace {

// Runs the text entry dialog in its modal and its modeless form. For the modal form a test
// prepares a NuModalScript and then calls Execute, which returns only after a scripted step has
// closed the dialog; the outcome is the returned bool and the text passed by reference. State that
// exists only while the dialog is open is copied out by Look. The modeless form returns at once
// and reports through a bound handler, here a TextSink that collects what it receives.
NuString S(const char* text) { return NuString(text); }

// A copy of what the dialog showed, needed because the dialog no longer exists once Execute has
// returned. The -1 in captionType tells a dialog that was never looked at from one without a
// caption, which gives 0.
struct Seen {
    NuString display;
    NuString caption;
    bool hasInfo = false;
    int32_t captionType = -1;
};

// Runs as a script step inside the modal loop. A failed ASSERT here leaves only this function; the
// dialog goes on and the fields keep their earlier values.
void Look(NuWindow& window, void* context) {
    auto* seen = static_cast<Seen*>(context);
    auto* dialog = dynamic_cast<NuEditTextDialog*>(&window);
    ASSERT_NE(dialog, nullptr);
    seen->display = dialog->GetEditor()->GetDisplayText();
    seen->caption = window.GetCaption();
    seen->hasInfo = dialog->GetInfo() != nullptr;
    seen->captionType = window.GetCaptionType();
}

// Receives the modeless dialog's text.
class TextSink : public NuEventTarget {
public:
    // Every call is kept, so a test can tell no report, one report and a repeated one apart.
    void OnText(NuOnStringParams* params) {
        texts.push_back(params->text);
    }
    std::vector<NuString> texts;
};

}  // namespace

TEST_F(DialogTest, ExecuteReturnsTheTypedTextOnOkAndKeepsItOtherwise) {
    struct Case {
        const char* what;
        bool cancel;
        // A plain function pointer, so the lambdas in the table must not capture anything; all
        // they need comes through the script argument.
        void (*script)(NuModalScript&);
        bool result;
        const char* text;
    };
    // Escape after typing "Rock" must leave "Old" in the caller's text, which shows that the
    // edit's content is handed over only on confirmation. The Ok row types nothing, so it returns
    // true with the text unchanged.
    const Case cases[] = {
        {"typing replaces the selected text, Enter confirms", true,
         [](NuModalScript& s) { s.Type(S("EditDialog"), S("Rock")).Key(S("EditDialog"), NuModalScript::kEnter); },
         true, "Rock"},
        {"Escape", true,
         [](NuModalScript& s) { s.Type(S("EditDialog"), S("Rock")).Key(S("EditDialog"), NuModalScript::kEscape); },
         false, "Old"},
        {"Escape without Cancel", false, [](NuModalScript& s) { s.Key(S("EditDialog"), NuModalScript::kEscape); },
         false, "Old"},
        {"the Cancel button", true, [](NuModalScript& s) { s.Click(S("EditDialog"), S("Cancel")); }, false, "Old"},
        {"the Ok button", true, [](NuModalScript& s) { s.Click(S("EditDialog"), S("Ok")); }, true, "Old"},
    };
    for (const Case& c : cases) {
        NuString text("Old");
        NuModalScript script;
        // The steps have to be queued before Execute, since control does not come back here while
        // the dialog is open.
        c.script(script);
        EXPECT_EQ(NuEditTextDialog::Execute(Text("Name"), text, c.cancel, nullptr, NuString(), nullptr, false),
                  c.result)
            << c.what;
        EXPECT_EQ(text, S(c.text)) << c.what;
    }
}

TEST_F(DialogTest, APasswordShowsBlackCirclesAndAnEmptyTitleHasNoCaption) {
    Seen seen;
    NuString text("abc");
    NuModalScript script;
    script.Call(S("EditDialog"), Look, &seen).Key(S("EditDialog"), NuModalScript::kEnter);
    EXPECT_TRUE(NuEditTextDialog::Execute(NuContentData::CreateFromString(NuString(), 24), text, true, nullptr,
                                          NuString(), nullptr, true));
    EXPECT_EQ(text, S("abc"));
    // One circle for each character of "abc", then the terminating zero. The mask affects only the
    // display: the text returned is still "abc".
    const char16_t circles[] = {0x25CF, 0x25CF, 0x25CF, 0};
    EXPECT_EQ(seen.display, NuString(circles));
    EXPECT_FALSE(seen.hasInfo) << "an empty explanation makes no Info";
    EXPECT_EQ(seen.captionType, 0);
    NuModalScript titled;
    // With a title the dialog is found under that title; without one its name is "EditDialog". A
    // step bound to the wrong name would never run, and the modal loop would wait on.
    titled.Call(S("Rename"), Look, &seen).Key(S("Rename"), NuModalScript::kEscape);
    NuEditTextDialog::Execute(Text("Name"), text, true, nullptr, S("Rename"), nullptr, false);
    EXPECT_TRUE(seen.hasInfo);
    EXPECT_NE(seen.captionType, 0);
}

TEST_F(DialogTest, TheKeyboardTypesThroughTheEditsInput) {
    NuString text;
    NuModalScript script;
    // Automatic capitals: a capital in the empty edit, then small letters.
    script.Click(S("EditDialog"), S("Q"))
        .Click(S("EditDialog"), S("W"))
        .Click(S("EditDialog"), S("BackSpace"))
        .Click(S("EditDialog"), S("E"))
        .Key(S("EditDialog"), NuModalScript::kEnter);
    EXPECT_TRUE(NuEditTextDialog::Execute(Text("Name"), text, true, nullptr, NuString(), nullptr, false));
    EXPECT_EQ(text, S("Qe"));
}

TEST_F(DialogTest, TheModelessMultiLineDialogReportsOnlyOnOk) {
    // Both ways of closing run with a sink and handler of their own, so a report from one round
    // cannot be counted in the other.
    for (bool confirm : {false, true}) {
        TextSink sink;
        NuHandlerNoAdditionals handler;
        NuBindHandler<NuOnStringParams>(handler, &sink, &TextSink::OnText);
        NuEditTextDialog* dialog = NuEditTextDialog::ShowModeless(Text("Note"), S("first line"), handler, true,
                                                                  nullptr, S("Note"), nullptr, false);
        ASSERT_NE(dialog, nullptr);
        // Unlike the single-line form, this dialog keeps a fixed identifier although the title
        // "Note" is given.
        EXPECT_EQ(dialog->GetIdentifier(), S("EditDialogMultiLine"));
        EXPECT_EQ(dialog->GetEditor()->GetCursorPosition(), 0) << "the caret at the start";
        EXPECT_GE(dialog->GetEditor()->GetMinClientWidth(), 200);
        if (confirm)
            dialog->EndModal(1);
        else
            dialog->Cancel();
        // Work that closing the dialog has queued runs here, before the sink is checked. Without
        // the pump, an empty sink after Cancel would prove little.
        windows.Pump();
        if (confirm) {
            ASSERT_EQ(sink.texts.size(), 1u);
            EXPECT_EQ(sink.texts[0], S("first line"));
        } else {
            EXPECT_TRUE(sink.texts.empty());
        }
        // The modeless dialog belongs to the caller. It goes before the handler and the sink,
        // which are destroyed at the end of the round.
        delete dialog;
    }
}
