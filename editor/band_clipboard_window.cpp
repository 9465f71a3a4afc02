/*
 * Offers copy and paste of one band on a window's caption and runs each under that window's GUI
 * lock. SetUp has to run before a paste, because OnPaste returns at once while no product is set;
 * CreateButtons supplies the parent whose window lends the lock and which is laid out again
 * afterwards. The paste proper is a free function that takes the product's lock itself, so it
 * needs no window.
 */
#include "editor/band_clipboard_window.h"

#include "core/content_data.h"
#include "core/erw_lock.h"
#include "core/lock.h"
#include "equalizer/product/tonalign_audio_effect_plugin.h"
#include "ui/values/enum_names.h"
#include "ui/window/caption_button.h"
#include "ui/window/window.h"

void NuBandClipboardButtons::SetUp(BandPoint& band, TonalignAudioEffectPlugin& product) {
    product_ = &product;
    NuSetUpBandClipboard(manager_, band, product.GetEqualizer().GetQMax());
}

void NuBandClipboardButtons::CreateButtons(NuWindow& parent) {
    parent_ = &parent;
    copy_ = new NuCaptionButton(NuString("copy"), NuContentData::CreateFromIcon(kStdIconClipboardCopy, 0), false);
    copy_->click.AddMethodHandler(this, &NuBandClipboardButtons::OnCopy);
    parent.AddStateObject(copy_);
    paste_ = new NuCaptionButton(NuString("paste"), NuContentData::CreateFromIcon(kStdIconClipboardPaste, 0), false);
    paste_->click.AddMethodHandler(this, &NuBandClipboardButtons::OnPaste);
    paste_->SetButtonFlags(static_cast<uint8_t>(paste_->GetButtonFlags() | NuCaptionButton::kGapBefore));
    parent.AddStateObject(paste_);
}

void NuBandClipboardButtons::OnCopy() {
    NuWindow* window = parent_ != nullptr ? parent_->GetWindow() : nullptr;
    // With no parent or no window a null lock is passed and the copy still goes ahead.
    NuSyncLocker gui(window != nullptr ? &window->GetGUILock() : nullptr, NuERWLock::kRead, kNuWaitForever);
    manager_.OnCopy();
}

void NuBandClipboardButtons::OnPaste() {
    if (product_ == nullptr)
        return;
    NuWindow* window = parent_ != nullptr ? parent_->GetWindow() : nullptr;
    // The GUI lock is taken before the product's lock in NuPasteBand; the band table takes its
    // locks in the same order, GUI first.
    NuSyncLocker gui(window != nullptr ? &window->GetGUILock() : nullptr, NuERWLock::kWrite, kNuWaitForever);
    NuPasteBand(manager_, *product_);
    if (manager_.relayoutAfterPaste != 0 && parent_ != nullptr)
        parent_->Relayout();
}

void NuPasteBand(NuBandClipboard& manager, TonalignAudioEffectPlugin& product) {
    NuLocker hold(product.GetLockPointer(), kNuWaitForever);
    manager.OnPaste();
    // The stored form's frequency and gain are taken as read.
    product.GetEqualizer().GetBands().ClampToRange();
}
