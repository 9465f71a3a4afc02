#include "editor/bands_panel.h"

#include <algorithm>

#include "core/content_data.h"
#include "core/exception.h"
#include "core/lock.h"
#include "editor/band_table.h"
#include "editor/editor_content.h"
#include "editor/product_editor_contents.h"
#include "equalizer/product/tonalign_audio_effect_plugin.h"
#include "ui/files/message_dialog.h"
#include "ui/values/enum_names.h"
#include "ui/window/caption_button.h"
#include "ui/window/layout.h"
#include "ui/window/window.h"

namespace {

constexpr int32_t kControlType = 3;
constexpr int32_t kCaptionType = 1;

NuCaptionButton* CaptionButton(NuBandsPanel& panel, const char* identifier, const NuContentDataRef& content,
                               const char* help) {
    auto* button = new NuCaptionButton(NuString(identifier), content, false);
    button->SetText(NuEditorTranslated(help));
    panel.AddStateObject(button);
    return button;
}

// The largest length in style units that the control's style scales to at
// most pixels (0 when none does).
int32_t UnitsAtMost(NuControl& control, int32_t units, int32_t pixels) {
    if (pixels <= 0)
        return 0;
    const int32_t scaled = control.ScaleY(units);
    int32_t v = scaled > 0 ? static_cast<int32_t>(static_cast<int64_t>(pixels) * units / scaled) : pixels;
    while (v > 0 && control.ScaleY(v) > pixels)
        --v;
    while (control.ScaleY(v + 1) <= pixels)
        ++v;
    return v;
}

} // namespace

NuBandsPanel::NuBandsPanel(NuControl* parent, TonalignAudioEffectPlugin& product, NuProductViewer* viewer)
    : NuScroller(parent, NuString("eq"), NuScroller::kVerticalBar, kControlType), product_(product),
      viewer_(viewer) {}

void NuBandsPanel::OnCollapsedChange() {
    NuScroller::OnCollapsedChange();
    FitPage();
}

void NuBandsPanel::FitPage() {
    NuControl* page = GetParent();
    NuControl& root = GetRoot();
    if (page == nullptr || page == &root)
        return;
    if (!IsCollapsed()) {
        // The page's minimal height of the last size pass is the closed one.
        const int32_t closed = page->GetMinimalHeight();
        // What the window's client control (the host parameters) has beyond
        // its minimal height goes to the page too.
        NuControl* rest = root.GetClientControl();
        const int32_t spare = rest != nullptr && rest != page && rest->IsVisible()
                                  ? std::max(rest->GetHeight() - rest->GetMinimalHeight(), 0)
                                  : 0;
        const int32_t fill = page->GetHeight() + spare;
        NuWindow::ComputeMinimalSizes(*page);
        const int32_t growth = page->GetMinimalHeight() - closed;
        if (closed > 0 && growth > 0 && root.GetMinClientHeight() > 0) {
            roomBefore_ = root.GetMinClientHeight();
            roomLowered_ = UnitsAtMost(root, roomBefore_, root.ScaleY(roomBefore_) - growth);
            root.SetMinClientSize(root.GetMinClientWidth(), roomLowered_);
        }
        if (closed > 0 && fill > page->GetHeight())
            page->SetSize(page->GetWidth(), fill);
    } else {
        // Unless someone set the room anew meanwhile.
        if (roomLowered_ >= 0 && root.GetMinClientHeight() == roomLowered_)
            root.SetMinClientSize(root.GetMinClientWidth(), roomBefore_);
        roomLowered_ = -1;
        NuWindow::ComputeMinimalSizes(*page);
        // Back to the closed page's height, which the size pass never lowers.
        page->SetSize(page->GetWidth(), page->GetMinimalHeight());
    }
    NuWindow::ComputeMinimalSizes(root);
    root.Relayout();
}

void NuBandsPanel::OnCopy(NuOnItemParams<NuCaptionButton*>* params) {
    (void)params;
    NuGuardBoundary("TonalignAudioEffectPlugin::CopyEqualizerCurve",
                    [&] { product_.CopyEqualizerCurve(product_.GetEqualizer()); });
}

// A clipboard without the curve leaves every band as it was.
void NuBandsPanel::OnPaste(NuOnItemParams<NuCaptionButton*>* params) {
    (void)params;
    NuGuardBoundary("TonalignAudioEffectPlugin::PasteEqualizerCurve",
                    [&] { product_.PasteEqualizerCurve(product_.GetEqualizer()); });
}

void NuBandsPanel::OnReset(NuOnItemParams<NuCaptionButton*>* params) {
    (void)params;
    NuGuardBoundary("TonalignAudioEffectPlugin::ResetBands", [&] { product_.OnResetEqualizer(); });
}

void NuBandsPanel::OnInvert(NuOnItemParams<NuCaptionButton*>* params) {
    (void)params;
    NuGuardBoundary("TonalignAudioEffectPlugin::InvertBands", [&] {
        try {
            NuInvertBands(product_);
        } catch (const NuException& e) {
            NuShowErrorMessage(e.GetMessageText(), viewer_);
        }
    });
}

void NuInvertBands(TonalignAudioEffectPlugin& product) {
    product.RunPendingAnalysisUpdate();
    NuProductEqualizer& equalizer = product.GetEqualizer();
    NuPullPointList<BandPoint>& bands = equalizer.GetBands();
    {
        // The audio thread reads the bands under this lock.
        NuLocker hold(&product.GetProductMutex(), kNuWaitForever);
        for (int32_t b = 0; b < bands.GetCount(); ++b)
            bands[b].gain = -bands[b].gain;
    }
    if (NuProductEditor* editor = product.GetEditor()) {
        for (int32_t b = 0; b < equalizer.GetBandCount(); ++b)
            editor->RefreshBandControls(b);
        for (int32_t b = 0; b < equalizer.GetBandCount(); ++b)
            equalizer.OnBandChanged(b);
    }
    product.Reset();
}

NuBandsPanel* NuBuildBandsPanel(NuControl& parent, NuLayout* layout, TonalignAudioEffectPlugin& product,
                                NuProductViewer* viewer, NuBandTable& table) {
    auto* panel = new NuBandsPanel(&parent, product, viewer);
    if (layout != nullptr)
        layout->AddControl(panel);
    const bool reduced = product.GetEqualizer().GetBandCount() < 10;
    panel->SetMinClientSize(reduced ? kNuBandsPanelWidthReduced : kNuBandsPanelWidthFull,
                            panel->GetMinClientHeight());
    panel->GetFlags().collapsable = true;
    panel->SetCollapsed(true);
    panel->SetCaption(NuEditorTranslated("Bands"), kCaptionType);
    panel->SetSharedContent(NuEditorText(NuEditorTranslated("Bands")));
    panel->SetHelp(NuEditorTranslated(
        "<name>Bands panel</name> contains all equalizer bands. You can manipulate them here or use the graph."));

    table.CreateBandTable(*panel->GetContainer(), true);

    CaptionButton(*panel, "copy", NuContentData::CreateFromIcon(kStdIconClipboardCopy, 0),
                  "<name><img icon=clipboardcopy> button</name> copies the equalizer settings into the system "
                  "clipboard.")
        ->click.AddMethodHandler(panel, &NuBandsPanel::OnCopy);
    CaptionButton(*panel, "paste", NuContentData::CreateFromIcon(kStdIconClipboardPaste, 0),
                  "<name><img icon=clipboardpaste> button</name> pastes the equalizer settings from the system "
                  "clipboard.")
        ->click.AddMethodHandler(panel, &NuBandsPanel::OnPaste);
    CaptionButton(*panel, "reset",
                  NuCaptionButton::MakeCaptionText(NuEditorTranslated("Reset"), kNuEditorTextFlags, *panel),
                  "<name>Reset button</name> restores the original equalizer settings.")
        ->click.AddMethodHandler(panel, &NuBandsPanel::OnReset);
    CaptionButton(*panel, "Invert",
                  NuCaptionButton::MakeCaptionText(NuEditorTranslated("Invert"), kNuEditorTextFlags, *panel),
                  "<name>Invert button</name> inverts gains of all bands.")
        ->click.AddMethodHandler(panel, &NuBandsPanel::OnInvert);
    return panel;
}
