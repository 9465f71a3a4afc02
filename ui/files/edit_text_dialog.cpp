#include "ui/files/edit_text_dialog.h"

#include <algorithm>

#include "core/erw_lock.h"
#include "ui/composite/keyboard_control.h"
#include "ui/controls/button.h"
#include "ui/controls/edit.h"
#include "ui/controls/static.h"
#include "ui/files/dialog_cursor.h"
#include "ui/values/enum_names.h"
#include "ui/window/layout.h"

namespace {

// Whether the explanation shows anything: a picture, markup or a text.
bool ShowsSomething(const NuContentDataRef& content) {
    if (!content)
        return false;
    const uint16_t flags = content->GetFlags();
    if ((flags & (NuContentData::kHasImage | NuContentData::kMarkup | NuContentData::kCustomObject)) != 0)
        return true;
    return !content->GetText().IsEmpty();
}

}  // namespace

NuEditTextDialog::NuEditTextDialog(NuControl* parent, const NuContentDataRef& explanation, const NuString& text,
                                   bool showCancel, const NuString& title, const NuCharFilter::Interface* filter,
                                   bool password, bool multiLine)
    : NuWindow(nullptr, NuString(multiLine ? "EditDialogMultiLine" : "EditDialog")) {
    const NuRect area = NuControl::GetWorkArea(parent);
    NuWindow::Create(*this, parent != nullptr ? parent->GetWindow() : nullptr, title, 0, 0, 0,
                     std::max(1, (area.right - area.left + 1) / 4), 1);
    SetTaskbarButton(true);
    GetFlags().saveSubControlState = false;
    GetFlags().autoDetectMinimalSize = false;
    GetFlags().adaptSize = true;
    if (title.IsEmpty()) {
        SetCaptionType(0);
        Relayout();
    }
    const NuCharFilter::Interface& chars = filter != nullptr ? *filter : NuCharFilter::AllFilter::Shared;
    auto* buttons = new NuLayoutBottom(this);
    NuSyncLocker lock(&GetGUILock(), NuERWLock::kWrite, kNuWaitForever);
    if (!multiLine) {
        if (ShowsSomething(explanation)) {
            info_ = new NuStatic(this, NuString("Info"), explanation);
            info_->SetLayoutBorder(5, 10);
            SetClientControl(info_);
        }
        editor_ = new NuEdit(this, NuString("Editor"), text, false);
        editor_->SetCharFilter(chars);
        editor_->SetLayoutBorder(5, 5);
        editor_->SetSelection(0, text.GetLength());
        if (password)
            editor_->SetMaskCharacter(kPasswordCharacter);
        keyboard_ = NuKeyboardControl::CreateForEdit(*editor_, this);
        (new NuLayoutBottom(this))->AddControl(keyboard_);
        (new NuLayoutBottom(this))->AddControl(editor_);
    } else {
        auto* column = new NuLayoutVertical(this);
        if (ShowsSomething(explanation)) {
            info_ = new NuStatic(this, NuString("Info"), explanation);
            info_->SetLayoutBorder(5, 10);
            info_->SetLayoutRatio(info_->GetLayoutRatioX(), 0);
            column->AddControl(info_);
        }
        editor_ = new NuMultiLineEdit(this, NuString("Editor"), text, false);
        editor_->SetLayoutRatio(editor_->GetLayoutRatioX(), 100);
        editor_->SetCharFilter(chars);
        editor_->SetLayoutBorder(5, 5);
        editor_->SetMinClientSize(200, 200);
        if (password)
            editor_->SetMaskCharacter(kPasswordCharacter);
        column->AddControl(editor_);
        keyboard_ = NuKeyboardControl::CreateForEdit(*editor_, this);
        keyboard_->SetLayoutRatio(keyboard_->GetLayoutRatioX(), 0);
        column->AddControl(keyboard_);
    }
    okButton_ = new NuButton(this, NuString("Ok"), NuContentData::CreateFromIcon(kStdIconOk, 0));
    okButton_->SetModalValue(kModalOk);
    okButton_->SetDefault();
    buttons->AddControl(okButton_);
    if (showCancel) {
        cancelButton_ = new NuButton(this, NuString("Cancel"), NuContentData::CreateFromIcon(kStdIconCancel, 0));
        cancelButton_->SetModalValue(kModalCancel);
        buttons->AddControl(cancelButton_);
    }
    NuWindow::SetFocus(*editor_);
}

NuEditTextDialog::~NuEditTextDialog() {
    // The keyboard's target goes with the children; nothing may type then.
    // A derived window may have destroyed the children already.
    for (int32_t i = 0; i < GetChildCount(); ++i)
        if (GetChild(i) == keyboard_) {
            keyboard_->SetTarget(nullptr);
            break;
        }
}

void NuEditTextDialog::OnClose() {
    NuWindow::OnClose();
    if (GetModalValue() != kModalOk || editor_ == nullptr)
        return;
    NuOnStringParams params;
    params.sender = this;
    params.text = editor_->GetText();
    textEvent.CallWith(params);
}

bool NuEditTextDialog::Execute(const NuContentDataRef& explanation, NuString& text, bool showCancel,
                               NuControl* parent, const NuString& title, const NuCharFilter::Interface* filter,
                               bool password) {
    NuDialogCursorScope cursor(parent);
    NuEditTextDialog dialog(parent, explanation, text, showCancel, title, filter, password, false);
    if (dialog.ShowModal(parent) != kModalOk)
        return false;
    text = dialog.GetEditor()->GetText();
    return true;
}

NuEditTextDialog* NuEditTextDialog::ShowModeless(const NuContentDataRef& explanation, const NuString& text,
                                                 const NuHandlerNoAdditionals& handler, bool showCancel,
                                                 NuControl* parent, const NuString& title,
                                                 const NuCharFilter::Interface* filter, bool password) {
    NuDialogCursorScope cursor(parent);
    auto* dialog = new NuEditTextDialog(parent, explanation, text, showCancel, title, filter, password, true);
    dialog->textEvent.AddHandler(handler);
    dialog->Show(parent);
    return dialog;
}
