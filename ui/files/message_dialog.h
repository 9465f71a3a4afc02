#pragma once

#include <cstdint>
#include <memory>

#include "core/content_data.h"
#include "core/string.h"
#include "ui/window/window.h"

class NuButton;
class NuStatic;

// The small modal box of the three message functions: a large standard
// image at the left, the message text wrapped to a quarter of the work
// area, and a row of up to eight push buttons.
class NuMessageDialogWindow : public NuWindow {
public:
    static constexpr int32_t kMaxButtons = 8;

    // n buttons (1..8), all with an empty content and modal value "ok";
    // defaultIndex gets the default look and the focus. The text content
    // is copied, so the caller's is never changed.
    NuMessageDialogWindow(NuControl* parent, const NuString& title, const NuContentDataRef& text,
                          const NuContentDataRef& image, int32_t n, int32_t defaultIndex);

    NuStatic* GetInfo() const noexcept { return info_; }
    NuStatic* GetImage() const noexcept { return image_; }
    int32_t GetButtonCount() const noexcept { return count_; }
    NuButton* GetButton(int32_t index) const noexcept {
        return index >= 0 && index < count_ ? buttons_[index] : nullptr;
    }

private:
    NuStatic* info_ = nullptr;
    NuStatic* image_ = nullptr;
    NuButton* buttons_[kMaxButtons] = {};
    int32_t count_ = 0;
};

// The three boxes, built as the show functions build them (the forced
// cursor and the modal run are theirs).
enum class NuMessageBoxKind { Information, Error, Question };
std::unique_ptr<NuMessageDialogWindow> NuMakeMessageBox(NuMessageBoxKind kind, const NuContentDataRef& text,
                                                        NuControl* parent, const NuString& title, bool yesDefault);

// The only ways the system shows a message. An empty title gives the
// translated default ("Information", "Error", "Question").
void NuShowInformationMessage(const NuContentDataRef& text, NuControl* parent, const NuString& title);
void NuShowErrorMessage(const NuContentDataRef& text, NuControl* parent, const NuString& title);
// True only when the box ended with "Yes"; Escape does nothing in it.
bool NuAskQuestion(const NuContentDataRef& text, NuControl* parent, bool yesDefault, const NuString& title);

// The same for a plain text (one line, as exception messages come).
void NuShowErrorMessage(const NuString& text, NuControl* parent);
void NuShowInformationMessage(const NuString& text, NuControl* parent);
bool NuAskQuestion(const NuString& text, NuControl* parent, bool yesDefault);
