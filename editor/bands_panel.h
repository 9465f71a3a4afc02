#pragma once
// The "Bands" panel, last of the product's page: a collapsible scroller
// holding the band table, with four caption buttons on the whole curve:
// copy, paste, "Reset" and "Invert". None of them sends automation.

#include <cstdint>

#include "core/event.h"
#include "ui/controls/scroller.h"

class NuBandTable;
class NuCaptionButton;
class NuLayout;
class NuProductViewer;
class NuProductPageLayout;
class TonalignAudioEffectPlugin;

class NuBandsPanel : public NuScroller {
public:
    NuBandsPanel(NuControl* parent, TonalignAudioEffectPlugin& product, NuProductViewer* viewer);

    // The caption buttons' handlers (the equalizer's curve commands and
    // the product's reset; Invert shows what stops it in the error box).
    void OnCopy(NuOnItemParams<NuCaptionButton*>* params);
    void OnPaste(NuOnItemParams<NuCaptionButton*>* params);
    void OnReset(NuOnItemParams<NuCaptionButton*>* params);
    void OnInvert(NuOnItemParams<NuCaptionButton*>* params);

    TonalignAudioEffectPlugin& GetProduct() const noexcept { return product_; }

    // Opening takes the table's height from the viewer down to its minimum
    // and asks the host to grow the window by the rest; where the host
    // refuses, the table scrolls in what there is (the page's layout sets
    // the heights). Closing gives the height to the viewer.
    void OnCollapsedChange() override;
    // The column that lays the page out (set by the page's builder).
    void SetPageLayout(NuProductPageLayout* layout) noexcept { pageLayout_ = layout; }

private:
    void FitPage();

    TonalignAudioEffectPlugin& product_;
    NuProductViewer* viewer_;
    NuProductPageLayout* pageLayout_ = nullptr;
};

// Minimal client width of the panel by the edition's band count.
constexpr int32_t kNuBandsPanelWidthFull = 400;
constexpr int32_t kNuBandsPanelWidthReduced = 340;

// Builds the panel, collapsed, as a child of parent, adds it to the layout
// (when given) and builds the table into it. The table is the viewer's
// registry of the band controls.
NuBandsPanel* NuBuildBandsPanel(NuControl& parent, NuLayout* layout, TonalignAudioEffectPlugin& product,
                                NuProductViewer* viewer, NuBandTable& table);

// Negates the gain of every band, disabled ones too, refreshes the band
// controls and resets the product's processors. Nothing goes to the host.
void NuInvertBands(TonalignAudioEffectPlugin& product);
