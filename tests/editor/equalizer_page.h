#pragma once
// The full edition's product page with its viewer laid out, prepared to
// process at 48 kHz, with the running sections at hand.

#include <cstdint>
#include <vector>

#include "audio/biquad_section.h"
#include "editor/product_editor_contents.h"
#include "equalizer/band_filter_design.h"
#include "equalizer/product/tonalign_audio_effect_plugin.h"
#include "ui/controls/container.h"
#include "ui/input/system_event.h"

namespace nu_editor_test {

struct EqualizerPage {
    EqualizerPage() : product(NuEdition{10, true, true, true}), container(nullptr, NuString("UserControls")) {
        product.InitProcessing(2, 48000.0);
        product.Reset();
        NuCreateProductEditorContents(product, container);
        viewer = NuFindProductViewer(container);
        container.SetSize(800, 400);
        container.Layout();
        viewer->Layout();
    }
    NuProductEqualizer& Equalizer() { return product.GetEqualizer(); }
    // Every band off but band 0, a Peak at 1 kHz.
    void SetBands(double gain, bool enabled) {
        NuProductEqualizer& eq = Equalizer();
        for (int32_t i = 0; i < eq.GetBandCount(); ++i)
            eq.GetBands()[i].enabled = 0;
        BandPoint& b = eq.GetBands()[0];
        b.frequency = 3.0;
        b.gain = gain;
        b.enabled = enabled ? 1 : 0;
        b.type = 0;
        eq.OnBandsChanged();
    }
    // The equalizer's running sections, with the rate and depth.
    std::vector<NuBiquadSection> Sections(double& rate, double& depth) {
        NuProductEqualizer& eq = Equalizer();
        std::vector<NuBiquadSection> sections(static_cast<size_t>(eq.GetSectionCapacity()));
        int32_t count = 0;
        eq.CopyResponse(sections.data(), count, rate, depth);
        sections.resize(static_cast<size_t>(count));
        return sections;
    }
    // The response evaluated from the equalizer's own sections.
    double Reference(double x) {
        double rate = 0.0, depth = 1.0;
        const std::vector<NuBiquadSection> sections = Sections(rate, depth);
        return NuBandResponse::EvaluateResponse(sections.data(), static_cast<int32_t>(sections.size()), rate,
                                                static_cast<float>(depth), x);
    }
    // A mouse event through the viewer, at viewer coordinates.
    bool Send(int32_t kind, int32_t x, int32_t y, uint8_t modifiers = 0) {
        const NuPoint offset = viewer->GetWindowOffset();
        NuSystemEvent event;
        event.kind = kind;
        event.x = x + offset.x;
        event.y = y + offset.y;
        event.modifiers = modifiers;
        return viewer->ProcessEvent(event);
    }

    TonalignAudioEffectPlugin product;
    NuContainer container;
    NuProductViewer* viewer = nullptr;
};

}  // namespace nu_editor_test
