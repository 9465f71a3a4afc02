/*
 * Builds the collapsible panel around the band table and carries out its four caption commands.
 * The builder creates the panel closed, fills it with the table and hooks the buttons to the
 * handlers, which pass the work to the product inside an exception guard. Opening or closing the
 * panel runs a fit step that first asks the host for a taller editor and otherwise lays the page
 * out again in the present size. The page layout has to be set before opening can ask for more
 * height.
 */
#include "editor/bands_panel.h"

#include <algorithm>

#include "core/content_data.h"
#include "core/exception.h"
#include "core/lock.h"
#include "editor/band_table.h"
#include "editor/editor_content.h"
#include "editor/product_editor_contents.h"
#include "editor/product_page_layout.h"
#include "plugin/audio_plugin_editor.h"
#include "equalizer/product/tonalign_audio_effect_plugin.h"
#include "ui/files/message_dialog.h"
#include "ui/values/enum_names.h"
#include "ui/window/caption_button.h"
#include "ui/window/layout.h"
#include "ui/window/window.h"

namespace {

constexpr int32_t kControlType = 3;
constexpr int32_t kCaptionType = 1;

// Returns the new button so that the caller can attach its click handler in the same statement.
// The help text is translated here, so callers pass the untranslated string.
NuCaptionButton* CaptionButton(NuBandsPanel& panel, const char* identifier, const NuContentDataRef& content,
                               const char* help) {
    auto* button = new NuCaptionButton(NuString(identifier), content, false);
    button->SetText(NuEditorTranslated(help));
    panel.AddStateObject(button);
    return button;
}

} // namespace

NuBandsPanel::NuBandsPanel(NuControl* parent, TonalignAudioEffectPlugin& product, NuProductViewer* viewer)
    : NuScroller(parent, NuString("eq"), NuScroller::kVerticalBar, kControlType), product_(product),
      viewer_(viewer) {}

void NuBandsPanel::OnCollapsedChange() {
    NuScroller::OnCollapsedChange();
    FitPage();
}

// The order matters: the panel's own minimal size comes first, then the height still lacking is
// worked out from the page layout, and the whole page is measured and laid out last.
void NuBandsPanel::FitPage() {
    // The table's own size, which the page's layout reads.
    NuWindow::ComputeMinimalSizes(*this);
    NuControl& root = GetRoot();
    // A panel that is its own root, or has no window yet, has no page to fit, so the work ends
    // with its own size.
    if (&root == this || GetWindow() == nullptr)
        return;
    if (!IsCollapsed() && pageLayout_ != nullptr) {
        // The height the open table lacks. With a full height of 300 and room for 180, need is 120
        // and the host is asked for an editor 120 taller at the same width. Zero or less means the
        // table already fits and the host is not asked.
        const int32_t need = pageLayout_->GetBandsFullHeight() - pageLayout_->GetBandsRoom();
        // The root need not be a plugin editor. The cast then gives null, plugin stays null and
        // the page is laid out without a resize request.
        auto* editor = dynamic_cast<NuAudioPlugin::NuEditor*>(&root);
        NuAudioPlugin* plugin = editor != nullptr ? editor->GetOwner() : nullptr;
        if (need > 0 && plugin != nullptr && plugin->ChangeEditorSize(root.GetWidth(), root.GetHeight() + need))
            return;
    }
    // Reached on closing, without a page layout, when the table fits, or when the resize did not
    // succeed: the page shares out the height it has.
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
        // The inner catch shows the message of a NuException to the user. An exception of another
        // type passes through it to the surrounding guard.
        try {
            NuInvertBands(product_);
        } catch (const NuException& e) {
            NuShowErrorMessage(e.GetMessageText(), viewer_);
        }
    });
}

// Changes the gains first, then updates an open editor, then resets the product. A gain of 3
// becomes -3, so a second call restores the curve.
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
    // Without an open editor both loops are skipped; the gains are changed and the product is
    // reset all the same.
    if (NuProductEditor* editor = product.GetEditor()) {
        for (int32_t b = 0; b < equalizer.GetBandCount(); ++b)
            editor->RefreshBandControls(b);
        // A separate loop, so the controls of all bands have been refreshed before the first band
        // change is reported.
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
    // Nine bands or fewer take the narrow width of 340, ten or more take 400. The minimal height
    // is passed back unchanged.
    const bool reduced = product.GetEqualizer().GetBandCount() < 10;
    panel->SetMinClientSize(reduced ? kNuBandsPanelWidthReduced : kNuBandsPanelWidthFull,
                            panel->GetMinClientHeight());
    // Never stretched: the page's layout gives it the table's height.
    panel->SetLayoutRatio(panel->GetLayoutRatioX(), 0);
    panel->GetFlags().collapsable = true;
    panel->SetCollapsed(true);
    panel->SetCaption(NuEditorTranslated("Bands"), kCaptionType);
    panel->SetSharedContent(NuEditorText(NuEditorTranslated("Bands")));
    panel->SetHelp(NuEditorTranslated(
        "<name>Bands panel</name> contains all equalizer bands. You can manipulate them here or use the graph."));

    // The table belongs to the caller and is filled here by reference. Its controls go into the
    // scroller's container, not straight into the panel.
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
