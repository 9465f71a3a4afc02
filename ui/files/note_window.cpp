/*
 * Two dialogs that collect a note from the user and hand it to NuPostNote. NuNoteWindow sends free
 * text with an e-mail field and refuses an empty note. NuNoteWindowWithAttachement gathers four
 * short fields, turns them into a text and sends it with an attachment encoded as hex; SendXml
 * only serializes its element and continues in SendStream. StoreAuthor copies the same fields into
 * an XML element, and no send method calls it, so a caller who wants them in the attachment must
 * call it before SendXml.
 */
#include "ui/files/note_window.h"

#include "core/erw_lock.h"
#include "core/exception.h"
#include "io/memory_stream.h"
#include "io/xml_item.h"
#include "ui/controls/button.h"
#include "ui/controls/edit.h"
#include "ui/controls/static.h"
#include "ui/files/post_note.h"
#include "ui/values/enum_names.h"
#include "ui/window/layout.h"

namespace {

constexpr uint8_t kSingleLine = 24;
constexpr uint8_t kJustifiedWrapped = 11;
constexpr int32_t kStatic = 5;

NuContentDataRef Label(const char* text) { return NuContentData::CreateFromString(NuTranslate(NuString(text)), kSingleLine); }

// Makes the explanatory text in a top layout of its own. Both constructors call it before they
// create their grid, so the text does not become one of the grid's controls. The returned pointer
// lets each caller adjust the size.
NuStaticMultiLine* Explanation(NuControl* window, const NuContentDataRef& content) {
    auto* info = new NuStaticMultiLine(window, NuString("info"), NuString(), kSingleLine);
    // Replaces the empty string passed to the constructor, so the content's own layout flags and
    // bitmap are used.
    info->SetSharedContent(content);
    info->SetControlType(kStatic);
    info->SetLayoutRatio(100, 100);
    info->GetFlags().plasticAdaptSize = true;
    (new NuLayoutTop(window))->AddControl(info);
    return info;
}

}  // namespace

NuNoteWindow::NuNoteWindow(NuControl* owner, const NuString& identifier, const NuString& title,
                           const NuContentDataRef* explanation)
    : NuWindow(nullptr, identifier) {
    const NuString caption = title.IsEmpty() ? NuTranslate(NuString("Enter your note")) : title;
    NuWindow::Create(*this, owner != nullptr ? owner->GetWindow() : nullptr, caption, 0, 0, 0, 1, 1);
    SetTaskbarButton(true);
    // Both a null pointer and an empty reference mean that there is no explanation.
    if (explanation != nullptr && *explanation)
        Explanation(this, *explanation)->SetAspectFactor(2.0f);
    new NuLayoutGrid(this, 2, 0);
    email_ = new NuEdit(this, NuString("email"), NuString(), false);
    AddLabel(email_, Label("E-mail"));
    text_ = new NuMultiLineEdit(this, NuString("text"), NuString(), false);
    text_->UpdateLines();
    text_->UpdateScrollBars();
    // Keeps the horizontal ratio and changes only the vertical one.
    text_->SetLayoutRatio(text_->GetLayoutRatioX(), 100);
    // State saving is switched off for the note text only; the e-mail field keeps its default.
    text_->GetFlags().enableSaveState = false;
    text_->SetMinClientSize(300, 300);
    {
        // As in the message box, the client control is set under the GUI write lock, held just for
        // this block.
        NuSyncLocker lock(&GetGUILock(), NuERWLock::kWrite, kNuWaitForever);
        SetClientControl(text_);
    }
    // Fills buttons_, so it must come before the ok button is made the default.
    AddOKCancelButtons(buttons_, true);
    buttons_.ok->SetDefault();
}

NuString NuNoteWindow::GetEMail() { return email_->GetText(); }

NuString NuNoteWindow::GetText() { return text_->GetText(); }

void NuNoteWindow::SendNote(const NuString& address, const NuString& subject, const NuString& code) {
    // Read once, so the text that was checked is the text that is sent.
    const NuString text = GetText();
    // Thrown before anything is posted. An empty e-mail is accepted and passed on as it is.
    if (text.IsEmpty())
        throw NuException(NuTranslate(NuString("You did not specify any note.")), kNuErrorGeneral);
    // The two empty strings stand where SendStream passes an attachment name and its hex data.
    NuPostNote(address, subject, code, text, GetEMail(), NuString(), NuString(), false);
}

NuNoteWindowWithAttachement::NuNoteWindowWithAttachement(const NuString& identifier, const NuString& title)
    : NuWindow(nullptr, identifier) {
    const NuString caption = title.IsEmpty() ? NuTranslate(NuString("Submit preset")) : title;
    NuWindow::Create(*this, nullptr, caption, 0, 0, 0, 1, 1);
    SetTaskbarButton(true);
    const NuString submission = NuTranslate(NuString(
        "If you click Ok, current settings will be sent to Korvell. We can then make it public in the next version "
        "or even create a template from it. You can specify info about you, which may be seen by all users of the "
        "preset. Creators of good presets may be also awarded by software for free."));
    NuContentDataRef content = NuContentData::CreateFromString(submission, kJustifiedWrapped);
    // The content is made unique before the bitmap is set, so the change applies to this window's
    // copy.
    content.MakeUnique().SetStdBitmap(kStdBitmapNotice);
    NuStaticMultiLine* info = Explanation(this, content);
    // Sets only the least width and passes the current least height back unchanged.
    info->SetMinClientSize(300, info->GetMinClientHeight());
    NuOKCancelButtons buttons;
    AddOKCancelButtons(buttons, true);
    new NuLayoutOccupyBorder(this, 0, 8, 0, 8);
    new NuLayoutGrid(this, 2, 0);
    struct Field {
        const char* label;
        const char* identifier;
        bool hint;
    };
    // The order is relied on elsewhere: StoreAuthor and GetNoteText pair their names with these
    // indexes, SendStream takes the e-mail from index 1, and StoreAuthor takes the notes from
    // index 3. A reordered or inserted row needs changes in all three.
    const Field kFields[] = {{"Name", "name", true}, {"E-mail", "email", false}, {"Website", "www", true},
                             {"Notes", "note", true}};
    for (int32_t i = 0; i < 4; ++i) {
        fields_[i] = new NuEdit(this, NuString(kFields[i].identifier), NuString(), false);
        if (kFields[i].hint)
            fields_[i]->SetHintText(NuTranslate(NuString("Not required")));
        AddLabel(fields_[i], Label(kFields[i].label));
    }
}

// Name, e-mail and website become attributes and the notes become the element's text. Empty fields
// are skipped, so whatever the element already holds there stays.
void NuNoteWindowWithAttachement::StoreAuthor(NuXMLItem& element) {
    const char* const kNames[] = {"Name", "Email", "WWW"};
    for (int32_t i = 0; i < 3; ++i) {
        const NuString value = fields_[i]->GetText();
        if (!value.IsEmpty())
            element.SetAttribute(NuString(kNames[i]), value);
    }
    const NuString notes = fields_[3]->GetText();
    if (!notes.IsEmpty())
        element.SetText(notes);
}

NuString NuNoteWindowWithAttachement::GetNoteText() {
    const char* const kLabels[] = {"Name: ", "E-mail: ", "WWW: ", "Notes: "};
    // The heading is always present, so the text is never empty and SendStream needs no check like
    // the one in SendNote. With only Name "Ann" and Notes "Soft" filled in, the result is the
    // heading, "Name: Ann" and "Notes: Soft", each on its own line.
    NuString text("TESTING PRESET\n");
    for (int32_t i = 0; i < 4; ++i) {
        const NuString value = fields_[i]->GetText();
        if (value.IsEmpty())
            continue;
        text += kLabels[i];
        text += value;
        text += "\n";
    }
    return text;
}

void NuNoteWindowWithAttachement::SendXml(const NuXMLItem& element, const NuString& address, const NuString& subject,
                                          const NuString& code, const NuString& attachmentName) {
    // The stream is local, which is enough because SendStream reads it into a string before it
    // returns.
    NuMemoryStream document;
    element.Save(document, false);
    SendStream(document, address, subject, code, attachmentName);
}

void NuNoteWindowWithAttachement::SendStream(NuStream& stream, const NuString& address, const NuString& subject,
                                             const NuString& code, const NuString& attachmentName) {
    const NuString text = GetNoteText();
    const NuString hex = stream.ReadAllAsHex(true);
    // The e-mail goes out twice when filled in: as a line of the note text and as a separate
    // argument.
    NuPostNote(address, subject, code, text, fields_[1]->GetText(), attachmentName, hex, true);
}
