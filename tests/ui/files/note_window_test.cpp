// The viewer window and the two note windows: titles, fields, hints, the
// modal result and what the submission stores.
#include "tests/ui/files/dialog_fixture.h"

#include "io/xml_item.h"
#include "ui/controls/button.h"
#include "ui/controls/edit.h"
#include "ui/controls/scroller.h"
#include "ui/files/note_window.h"
#include "ui/files/viewer_window.h"

namespace {

NuString S(const char* text) { return NuString(text); }

}  // namespace

TEST_F(DialogTest, TheViewerWindowShowsItsContentWithOneOkButton) {
    // The empty title is replaced by the default caption, "Information".
    NuViewerWindow viewer(nullptr, S("help"), Text("Some help"), NuString(), true);
    viewer.GetFlags().autoSaveState = false;
    EXPECT_EQ(viewer.GetCaption(), S("Information"));
    ASSERT_NE(viewer.GetButtons().ok, nullptr);
    EXPECT_EQ(viewer.GetButtons().cancel, nullptr);
    EXPECT_TRUE(viewer.GetButtons().ok->IsDefault());
    EXPECT_EQ(viewer.GetClientControl(), viewer.GetViewer());
    NuModalScript script;
    // The step names the window by its identifier, as the caption here is "Information". Enter
    // reaches the default button, OK, which ends the run with 1.
    script.Key(S("help"), NuModalScript::kEnter);
    EXPECT_EQ(viewer.ShowModal(nullptr), 1);
}

TEST_F(DialogTest, TheContactNoteReturnsOneOnOkAndItsFields) {
    const NuContentDataRef explanation = Text("Tell us");
    for (bool withExplanation : {false, true}) {
        // A null explanation leaves the "info" control out altogether, which the search for it
        // below confirms in both rounds.
        NuNoteWindow note(nullptr, S("note"), NuString(), withExplanation ? &explanation : nullptr);
        note.GetFlags().autoSaveState = false;
        EXPECT_EQ(note.GetCaption(), S("Enter your note"));
        EXPECT_EQ(NuModalScript::FindControl(note, S("info")) != nullptr, withExplanation);
        EXPECT_EQ(note.GetClientControl(), note.GetTextEdit());
        NuModalScript script;
        // Type names the window but no field. The text has to arrive in the e-mail field, and the
        // note's own text stays empty.
        script.Type(S("note"), S("me@example.org")).Click(S("note"), S("okbutton"));
        EXPECT_EQ(note.ShowModal(nullptr), 1);
        EXPECT_EQ(note.GetEMail(), S("me@example.org"));
        EXPECT_TRUE(note.GetText().IsEmpty()) << "an empty note still returns 1";
    }
    NuNoteWindow note(nullptr, S("note"), S("Contact"), nullptr);
    note.GetFlags().autoSaveState = false;
    NuModalScript script;
    script.Key(S("note"), NuModalScript::kEscape);
    // The value 1 is what callers take as OK, so Escape may return anything else.
    EXPECT_NE(note.ShowModal(nullptr), 1);
}

TEST_F(DialogTest, ThePresetSubmissionStoresTheFilledFields) {
    NuNoteWindowWithAttachement submission(S("SendPreset"), NuString());
    EXPECT_EQ(submission.GetCaption(), S("Submit preset"));
    // Listed by field index; index 1 is the one field without the "Not required" hint.
    const char* const hints[] = {"Not required", "", "Not required", "Not required"};
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(submission.GetField(i)->GetHintText(), S(hints[i])) << i;
    submission.GetField(0)->SetText(S("Ann"));
    // Fields 0 and 3 are filled, 1 and 2 stay empty, so one submission covers both the stored and
    // the omitted case.
    submission.GetField(3)->SetText(S("Warm pad"));
    NuXMLItem element(S("Author"));
    submission.StoreAuthor(element);
    EXPECT_EQ(element.GetAttribute(S("Name"), S("-")), S("Ann"));
    // The "-" is the fallback for a missing attribute. An attribute stored with an empty value
    // would return the empty text and fail, so this tells "left out" from "stored empty".
    EXPECT_EQ(element.GetAttribute(S("Email"), S("-")), S("-")) << "an empty field is left out";
    EXPECT_EQ(element.GetAttribute(S("WWW"), S("-")), S("-"));
    // The last field becomes the text of the element, not an attribute.
    EXPECT_EQ(element.GetText(), S("Warm pad"));
}
