#pragma once

#include "core/content_data.h"
#include "core/string.h"
#include "ui/window/window.h"

class NuEdit;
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
    NuEdit* GetField(int32_t index) const noexcept { return index >= 0 && index < 4 ? fields_[index] : nullptr; }

private:
    NuEdit* fields_[4] = {};
};
