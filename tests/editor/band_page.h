#pragma once
// A product of one edition with its editor page built into a root
// container, the band parameters recorded as they reach the host.

#include <gtest/gtest.h>

#include <string>

#include "core/event_processor.h"
#include "editor/band_table.h"
#include "editor/bands_panel.h"
#include "editor/product_editor_contents.h"
#include "equalizer/product/tonalign_audio_effect_plugin.h"
#include "tests/equalizer/product/analysis_test_support.h"
#include "tests/plugin/parameters/parameter_fixture.h"
#include "ui/controls/container.h"
#include "ui/controls/tracker.h"

namespace nu_editor_test {

struct BandPage {
    explicit BandPage(const NuEdition& edition) : product(edition), container(nullptr, NuString("UserControls")) {
        host.SetHostAdapter(&recorder);
        product.InitProcessing(2, 48000.0);
        product.Reset();
        NuBandAutomationAdapter& adapter = product.GetEqualizer().GetAutomationAdapter();
        adapter.owner = &host;
        adapter.firstIndex = 0;
        NuCreateProductEditorContents(product, container);
        viewer = NuFindProductViewer(container);
        table = &viewer->GetBandTable();
    }
    ~BandPage() { NuGetEventProcessor().ExecuteEvents(); }

    int32_t Bands() { return product.GetEqualizer().GetBandCount(); }
    BandPoint& Band(int32_t b) { return product.GetEqualizer().GetBands()[b]; }
    // The control of a row by its column: 0 type, 1 Frequency, 2 Q, 3 Gain,
    // 4 Harmonics.
    NuControl* Cell(int32_t b, int32_t column) { return (*table->GetControls(b))[column]; }
    NuTracker* Slider(int32_t b, int32_t column) { return static_cast<NuTracker*>(Cell(b, column)); }
    // The text a slider shows.
    static std::string Shown(NuControl* control) {
        NuContentDataRef content;
        static_cast<NuControlContent*>(control)->GetContent(content);
        return content.IsNull() ? std::string() : NuToStdString(content.Get()->GetText());
    }
    static void Run() { NuGetEventProcessor().ExecuteEvents(); }
    // A click as the button takes it, then the queued handlers.
    static void Click(NuButton* button) {
        button->OnClick(0, 0);
        Run();
    }

    NuAudioPlugin host;
    RecordingHostAdapter recorder;
    TonalignAudioEffectPlugin product;
    NuContainer container;
    NuProductViewer* viewer = nullptr;
    NuBandTable* table = nullptr;
};

inline std::string EditionTrace(const NuEdition& edition) { return nu_analysis_test::EditionName(edition); }

} // namespace nu_editor_test
