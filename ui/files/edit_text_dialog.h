#pragma once

#include <cstdint>

#include "core/char_filter.h"
#include "core/content_data.h"
#include "core/event.h"
#include "core/string.h"
#include "ui/window/window.h"

class NuButton;
class NuEdit;
class NuKeyboardControl;
class NuStatic;

// The dialog that asks for one text: an explanation, an edit field, an
// on-screen keyboard and OK (Cancel when asked for). Execute runs it
// modally for one line; ShowModeless opens a multi-line one that reports
// the confirmed text through textEvent.
class NuEditTextDialog : public NuWindow {
public:
    static constexpr char16_t kPasswordCharacter = 0x25CF;

    NuEditTextDialog(NuControl* parent, const NuContentDataRef& explanation, const NuString& text, bool showCancel,
                     const NuString& title, const NuCharFilter::Interface* filter, bool password, bool multiLine);
    ~NuEditTextDialog() override;

    // Calls the close handlers, then, when it ended with "ok", every text
    // handler with the edited text.
    void OnClose() override;

    // True and the edited text on OK; false and text unchanged otherwise.
    static bool Execute(const NuContentDataRef& explanation, NuString& text, bool showCancel, NuControl* parent,
                        const NuString& title, const NuCharFilter::Interface* filter, bool password);
    // A multi-line dialog on the heap, shown without a modal loop; the
    // caller deletes it.
    static NuEditTextDialog* ShowModeless(const NuContentDataRef& explanation, const NuString& text,
                                          const NuHandlerNoAdditionals& handler, bool showCancel,
                                          NuControl* parent, const NuString& title,
                                          const NuCharFilter::Interface* filter, bool password);

    NuStatic* GetInfo() const noexcept { return info_; }
    NuButton* GetOkButton() const noexcept { return okButton_; }
    NuButton* GetCancelButton() const noexcept { return cancelButton_; }
    NuEdit* GetEditor() const noexcept { return editor_; }
    NuKeyboardControl* GetKeyboard() const noexcept { return keyboard_; }

    NuEvent<NuOnStringParams> textEvent;

private:
    NuStatic* info_ = nullptr;
    NuButton* okButton_ = nullptr;
    NuButton* cancelButton_ = nullptr;
    NuEdit* editor_ = nullptr;
    NuKeyboardControl* keyboard_ = nullptr;
};
