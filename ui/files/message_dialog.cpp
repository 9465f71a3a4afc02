#include "ui/files/message_dialog.h"

#include <algorithm>

#include "core/erw_lock.h"
#include "core/exception.h"
#include "ui/controls/button.h"
#include "ui/controls/static.h"
#include "ui/files/dialog_cursor.h"
#include "ui/values/enum_names.h"
#include "ui/window/layout.h"
#include "ui/window/std_metric.h"
#include "ui/window/style.h"

namespace {

constexpr uint8_t kSingleLine = 24;
constexpr uint8_t kWrapped = 8;
constexpr uint8_t kCentred = 0;

struct BoxButton {
    const char* caption;  // null: no text
    int32_t icon;
    int32_t modalValue;
};

// The least client width, in the style's units, of a window that many
// pixels wide (one pixel more or less where the scale rounds).
int32_t ClientUnits(NuControl& window, int32_t pixels) {
    NuStyle* style = window.GetStyle();
    if (style == nullptr)
        return pixels;
    const int32_t client = pixels - style->AddFrameSize(&window, false, 0);
    const int32_t thousand = std::max(1, style->ScaleX(1000));
    return std::max(1, static_cast<int32_t>((static_cast<int64_t>(client) * 1000 + thousand / 2) / thousand));
}

NuString Title(const NuString& title, const char* fallback) {
    return title.IsEmpty() ? NuTranslate(NuString(fallback)) : title;
}

// Builds, shows and destroys one box; the modal value it ended with.
int32_t RunBox(const NuContentDataRef& text, NuControl* parent, const NuString& title, int32_t bitmap,
               const BoxButton* buttons, int32_t n, int32_t defaultIndex, bool closeOnEscape) {
    NuDialogCursorScope cursor(parent);
    NuMessageDialogWindow box(parent, title, text, NuContentData::CreateSharedImage(static_cast<uint32_t>(bitmap), 0),
                              n, defaultIndex);
    for (int32_t i = 0; i < n; ++i) {
        NuButton* button = box.GetButton(i);
        const NuString caption = buttons[i].caption != nullptr ? NuTranslate(NuString(buttons[i].caption)) : NuString();
        button->SetContent(NuContentData::CreateShared(caption, static_cast<uint32_t>(buttons[i].icon), 1));
        button->SetModalValue(buttons[i].modalValue);
    }
    box.SetWindowFlag(NuControl::kCloseOnEscape, closeOnEscape);
    return box.ShowModal(NuControl::KeepOwner());
}

}  // namespace

NuMessageDialogWindow::NuMessageDialogWindow(NuControl* parent, const NuString& title, const NuContentDataRef& text,
                                             const NuContentDataRef& image, int32_t n, int32_t defaultIndex)
    : NuWindow(nullptr, NuString()) {
    if (n < 1 || n > kMaxButtons || defaultIndex < 0 || defaultIndex >= n)
        throw NuException(NuString("Invalid message box buttons."), kNuErrorGeneral);
    const NuRect area = NuControl::GetWorkArea(parent);
    NuWindow* owner = parent != nullptr ? parent->GetWindow() : nullptr;
    const int32_t width = std::max(1, (area.right - area.left + 1) / 4);
    NuWindow::Create(*this, owner, title, 0, 0, 0, width, 1);
    SetTaskbarButton(true);
    SetResizable(false, false);
    GetFlags().autoDetectMinimalSize = false;
    // A fixed window takes its minimal size: the quarter of the work area
    // as its least width keeps it that wide, and the height follows the text.
    GetFlags().adaptSize = false;
    SetWindowFlag(kAutoSaveState, false);
    GetFlags().closeOnFocusLoss = false;
    SetShowHelp(0);

    image_ = new NuStatic(this, NuString("Image"), image);

    NuContentDataRef own = text;
    NuContentData& data = own.MakeUnique();
    data.SetAlignment(kCentred);
    if (data.GetTextLayoutFlags() == kSingleLine)
        data.SetTextLayoutFlags(kWrapped);
    info_ = new NuStatic(this, NuString("Info"), own);
    // Plastic at the box's width: the height follows the wrapped text (the
    // aspect search of adaptive sizing would widen the box instead).
    info_->SetPlastic(true);
    info_->SetLayoutRatio(100, 100);
    info_->SetLayoutBorder(10, 10);
    {
        NuSyncLocker lock(&GetGUILock(), NuERWLock::kWrite, kNuWaitForever);
        SetClientControl(info_);
    }

    auto* row = new NuLayoutBottom(this);
    for (int32_t i = 0; i < n; ++i) {
        buttons_[i] = new NuButton(this, NuString::FromInteger(i), NuContentData::CreateFromString(NuString(), kSingleLine));
        buttons_[i]->SetModalValue(kModalOk);
        row->AddControl(buttons_[i]);
    }
    count_ = n;
    buttons_[defaultIndex]->SetDefault();
    NuWindow::SetFocus(*buttons_[defaultIndex]);

    auto* left = new NuLayoutLeft(this);
    left->AddControl(image_);

    // A fixed window takes its minimal size: the text column gets what the
    // image and the text's borders leave of the quarter, and the height
    // follows the text.
    NuWindow::ComputeMinimalSizes(*image_);
    NuStyle* style = GetStyle();
    const int32_t gap = style != nullptr ? style->GetMetric(NuStdMetric::DefLayoutSpace) : 0;
    const int32_t used =
        image_->GetMinimalWidth() + 2 * image_->GetLayoutBorderX() + 2 * info_->GetLayoutBorderX() + 2 * gap;
    SetMinClientSize(ClientUnits(*this, width - used), 0);
}

void NuShowInformationMessage(const NuContentDataRef& text, NuControl* parent, const NuString& title) {
    const BoxButton ok[] = {{nullptr, kStdIconOk, kModalOk}};
    RunBox(text, parent, Title(title, "Information"), kStdBitmapNotice, ok, 1, 0, true);
}

void NuShowErrorMessage(const NuContentDataRef& text, NuControl* parent, const NuString& title) {
    const BoxButton close[] = {{"Close", kStdIconClose, kModalOk}};
    RunBox(text, parent, Title(title, "Error"), kStdBitmapExclamation, close, 1, 0, true);
}

bool NuAskQuestion(const NuContentDataRef& text, NuControl* parent, bool yesDefault, const NuString& title) {
    const BoxButton yesNo[] = {{"Yes", kStdIconOk, kModalYes}, {"No", kStdIconClose, kModalNo}};
    return RunBox(text, parent, Title(title, "Question"), kStdBitmapQuestion, yesNo, 2, yesDefault ? 0 : 1, false) ==
           kModalYes;
}

void NuShowErrorMessage(const NuString& text, NuControl* parent) {
    NuShowErrorMessage(NuContentData::CreateFromString(text, kSingleLine), parent, NuString());
}

void NuShowInformationMessage(const NuString& text, NuControl* parent) {
    NuShowInformationMessage(NuContentData::CreateFromString(text, kSingleLine), parent, NuString());
}

bool NuAskQuestion(const NuString& text, NuControl* parent, bool yesDefault) {
    return NuAskQuestion(NuContentData::CreateFromString(text, kSingleLine), parent, yesDefault, NuString());
}
