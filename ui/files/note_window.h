#pragma once

#include "core/content_data.h"
#include "core/string.h"
#include "ui/window/window.h"

class NuEdit;
class NuStream;
class NuXMLItem;

// The contact note: an optional explanation, an "E-mail" field and a large
// note field, OK and Cancel. The caller shows it modally and sends on 1.
class NuNoteWindow : public NuWindow {
public:
    // An empty title gives "Enter your note"; a null explanation shows none.
    NuNoteWindow(NuControl* owner, const NuString& identifier, const NuString& title,
                 const NuContentDataRef* explanation);

    NuString GetEMail();
    NuString GetText();
    // Posts the typed note without attachment (NuPostNote); an empty note
    // throws "You did not specify any note." and sends nothing.
    void SendNote(const NuString& address, const NuString& subject, const NuString& code);
    NuEdit* GetEMailEdit() const noexcept { return email_; }
    NuEdit* GetTextEdit() const noexcept { return text_; }
    const NuOKCancelButtons& GetButtons() const noexcept { return buttons_; }

private:
    NuEdit* email_ = nullptr;
    NuEdit* text_ = nullptr;
    NuOKCancelButtons buttons_;
};

// The preset submission: the explanation and the "Name", "E-mail",
// "Website" and "Notes" fields.
class NuNoteWindowWithAttachement : public NuWindow {
public:
    // An empty title gives "Submit preset".
    NuNoteWindowWithAttachement(const NuString& identifier, const NuString& title);

    // The non-empty fields: "Name", "Email" and "WWW" as attributes, the
    // notes as the element's text.
    void StoreAuthor(NuXMLItem& element);
    // The note text: "TESTING PRESET" and a line feed, then a "Name: ",
    // "E-mail: ", "WWW: " or "Notes: " line for each non-empty field.
    NuString GetNoteText();
    // Posts the element as a UTF-8 document with its declaration, attached
    // as upper-case hexadecimal text.
    void SendXml(const NuXMLItem& element, const NuString& address, const NuString& subject, const NuString& code,
                 const NuString& attachmentName);
    // Posts the whole stream, from its start, as the attachment; the fields
    // are not checked.
    void SendStream(NuStream& stream, const NuString& address, const NuString& subject, const NuString& code,
                    const NuString& attachmentName);
    NuEdit* GetField(int32_t index) const noexcept { return index >= 0 && index < 4 ? fields_[index] : nullptr; }

private:
    NuEdit* fields_[4] = {};
};
