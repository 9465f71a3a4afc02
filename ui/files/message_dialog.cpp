/*
 * Builds and runs the modal boxes for information, errors and yes/no questions. The show functions
 * all go through RunBox, which has NuMakeMessageBox construct the window, runs it modally and
 * hands back its modal value. The window constructor makes the layout and a row of blank buttons,
 * and NuMakeMessageBox then gives each button its caption, icon and result from a table chosen by
 * kind. The plain-string overloads wrap their text in a content and forward to the content
 * overloads.
 */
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

// Text layout flags: a message that arrives as kSingleLine is switched to kWrapped by the
// constructor.
constexpr uint8_t kSingleLine = 24;
constexpr uint8_t kWrapped = 8;
constexpr uint8_t kCentred = 0;

// One table row per button. The caption is kept untranslated and goes through NuTranslate each
// time a box is built, so the static tables hold no language-dependent text.
struct BoxButton {
    const char* caption;  // null: no text
    int32_t icon;
    int32_t modalValue;
};

// The least client width, in the style's units, of a window that many
// pixels wide (one pixel more or less where the scale rounds).
int32_t ClientUnits(NuControl& window, int32_t pixels) {
    // Without a style there is no scale to undo, so the pixels are returned as they are.
    NuStyle* style = window.GetStyle();
    if (style == nullptr)
        return pixels;
    // The frame is taken off first, because the result is a client width.
    const int32_t client = pixels - style->AddFrameSize(&window, false, 0);
    // Scaling 1000 units gives the factor with three extra digits in integer arithmetic; the lower
    // bound of 1 prevents a division by zero.
    const int32_t thousand = std::max(1, style->ScaleX(1000));
    // Adding half the divisor rounds to the nearest unit: with 480 client pixels and 1000 units
    // scaling to 1500, (480000 + 750) / 1500 gives 320. The product is formed in 64 bits so a
    // large width cannot overflow, and a frame wider than the window still yields 1.
    return std::max(1, static_cast<int32_t>((static_cast<int64_t>(client) * 1000 + thousand / 2) / thousand));
}

// Only the fallback is translated; a title given by the caller is shown unchanged.
NuString Title(const NuString& title, const char* fallback) {
    return title.IsEmpty() ? NuTranslate(NuString(fallback)) : title;
}

}  // namespace

NuMessageDialogWindow::NuMessageDialogWindow(NuControl* parent, const NuString& title, const NuContentDataRef& text,
                                             const NuContentDataRef& image, int32_t n, int32_t defaultIndex)
    : NuWindow(nullptr, NuString()) {
    // Checked before any child is made, since n bounds the writes into buttons_ and defaultIndex
    // is used as an index into it below.
    if (n < 1 || n > kMaxButtons || defaultIndex < 0 || defaultIndex >= n)
        throw NuException(NuString("Invalid message box buttons."), kNuErrorGeneral);
    const NuRect area = NuControl::GetWorkArea(parent);
    NuWindow* owner = parent != nullptr ? parent->GetWindow() : nullptr;
    // The right edge counts as part of the area, hence the + 1: edges 0 and 1919 give 1920 / 4 =
    // 480 pixels.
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
    // Only the single-line layout is replaced; a caller that chose any other layout flags keeps
    // them, though the alignment is always centred.
    if (data.GetTextLayoutFlags() == kSingleLine)
        data.SetTextLayoutFlags(kWrapped);
    info_ = new NuStatic(this, NuString("Info"), own);
    // Plastic at the box's width: the height follows the wrapped text (the
    // aspect search of adaptive sizing would widen the box instead).
    info_->SetPlastic(true);
    info_->SetLayoutRatio(100, 100);
    info_->SetLayoutBorder(10, 10);
    {
        // The client control is set under the GUI write lock, and the block releases it before the
        // buttons are made.
        NuSyncLocker lock(&GetGUILock(), NuERWLock::kWrite, kNuWaitForever);
        SetClientControl(info_);
    }

    auto* row = new NuLayoutBottom(this);
    for (int32_t i = 0; i < n; ++i) {
        // The index is the button's identifier. Content and modal value are placeholders that
        // NuMakeMessageBox overwrites.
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
    // Borders and gaps count twice, once for each side. The image must have its minimal size
    // computed before this sum, or its width would not be up to date.
    const int32_t used =
        image_->GetMinimalWidth() + 2 * image_->GetLayoutBorderX() + 2 * info_->GetLayoutBorderX() + 2 * gap;
    // With a width of 480 and 120 used, 360 pixels are converted to units for the text column.
    SetMinClientSize(ClientUnits(*this, width - used), 0);
}

std::unique_ptr<NuMessageDialogWindow> NuMakeMessageBox(NuMessageBoxKind kind, const NuContentDataRef& text,
                                                        NuControl* parent, const NuString& title, bool yesDefault) {
    static const BoxButton kInformation[] = {{nullptr, kStdIconOk, kModalOk}};
    static const BoxButton kError[] = {{"Close", kStdIconClose, kModalOk}};
    static const BoxButton kQuestion[] = {{"Yes", kStdIconOk, kModalYes}, {"No", kStdIconClose, kModalNo}};
    struct Box {
        const char* title;
        int32_t bitmap;
        const BoxButton* buttons;
        int32_t count;
    };
    // Indexed by the numeric value of NuMessageBoxKind, so the rows must stay in the order of the
    // enum.
    const Box boxes[] = {{"Information", kStdBitmapNotice, kInformation, 1},
                         {"Error", kStdBitmapExclamation, kError, 1},
                         {"Question", kStdBitmapQuestion, kQuestion, 2}};
    const Box& box = boxes[static_cast<int32_t>(kind)];
    // Index 1 is "No", so a question without yesDefault starts there; the other kinds have one
    // button and ignore yesDefault.
    const int32_t defaultIndex = kind == NuMessageBoxKind::Question && !yesDefault ? 1 : 0;
    auto window = std::make_unique<NuMessageDialogWindow>(
        parent, Title(title, box.title), text, NuContentData::CreateSharedImage(static_cast<uint32_t>(box.bitmap), 0),
        box.count, defaultIndex);
    for (int32_t i = 0; i < box.count; ++i) {
        NuButton* button = window->GetButton(i);
        const NuString caption =
            box.buttons[i].caption != nullptr ? NuTranslate(NuString(box.buttons[i].caption)) : NuString();
        // The information button has a null caption and so shows its icon with an empty text.
        button->SetContent(NuContentData::CreateShared(caption, static_cast<uint32_t>(box.buttons[i].icon), 1));
        button->SetModalValue(box.buttons[i].modalValue);
    }
    // The user must answer a question.
    if (kind == NuMessageBoxKind::Question)
        window->SetWindowFlag(NuControl::kCloseOnEscape, false);
    return window;
}

namespace {

int32_t RunBox(NuMessageBoxKind kind, const NuContentDataRef& text, NuControl* parent, const NuString& title,
               bool yesDefault) {
    // Declared before the box, so the cursor scope lasts through the modal run and ends only after
    // the box is destroyed.
    NuDialogCursorScope cursor(parent);
    std::unique_ptr<NuMessageDialogWindow> box = NuMakeMessageBox(kind, text, parent, title, yesDefault);
    return box->ShowModal(NuControl::KeepOwner());
}

}  // namespace

void NuShowInformationMessage(const NuContentDataRef& text, NuControl* parent, const NuString& title) {
    RunBox(NuMessageBoxKind::Information, text, parent, title, false);
}

void NuShowErrorMessage(const NuContentDataRef& text, NuControl* parent, const NuString& title) {
    RunBox(NuMessageBoxKind::Error, text, parent, title, false);
}

bool NuAskQuestion(const NuContentDataRef& text, NuControl* parent, bool yesDefault, const NuString& title) {
    // Every modal value other than kModalYes counts as a no.
    return RunBox(NuMessageBoxKind::Question, text, parent, title, yesDefault) == kModalYes;
}

void NuShowErrorMessage(const NuString& text, NuControl* parent) {
    // The single-line flag does not keep a long message on one line: the constructor turns it into
    // the wrapped layout. The empty title selects the translated default.
    NuShowErrorMessage(NuContentData::CreateFromString(text, kSingleLine), parent, NuString());
}

void NuShowInformationMessage(const NuString& text, NuControl* parent) {
    NuShowInformationMessage(NuContentData::CreateFromString(text, kSingleLine), parent, NuString());
}

bool NuAskQuestion(const NuString& text, NuControl* parent, bool yesDefault) {
    return NuAskQuestion(NuContentData::CreateFromString(text, kSingleLine), parent, yesDefault, NuString());
}
