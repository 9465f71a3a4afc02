// The product editor's analyser toolbar (in a graph editor's top row) and
// the automatic-equalizer panel below it, at the three style scales.
#include <memory>
#include <string>

#include "core/erw_lock.h"
#include "editor/analyser_toolbar.h"
#include "editor/auto_equalizer_panel.h"
#include "equalizer/product/tonalign_audio_effect_plugin.h"
#include "plugin/edition.h"
#include "tools/render_window/window_catalogue.h"
#include "ui/graphs/graph_editor.h"
#include "ui/window/layout.h"

namespace {

// Shows the analyser toolbar and the automatic-equalizer panel on a real plugin object, without a
// host. The constructor builds the graph editor, its toolbar and the panel, then applies the
// button states computed from the product. The controls work on the product member, so the
// destructor removes them before it goes.
class EditorPanelsWindow : public NuStyledRoot {
public:
    static constexpr int32_t kWidth = 800;
    static constexpr int32_t kHeight = 300;

    explicit EditorPanelsWindow(double factor)
        : NuStyledRoot("editor.panels", factor), product(NuEdition{10, true, true, true}) {
        // Held until the constructor returns, so it covers the building of all controls and the
        // state update.
        NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
        auto* client = new NuLayoutVertical(this);
        auto* viewer = new NuGraphEditor(this, NuString("Analyser"));
        viewer->SetMinClientSize(360, 0);
        client->AddControl(viewer);
        new NuLayoutTop(viewer);
        NuBuildAnalyserToolbar(*viewer, product.analyser);
        buttons = NuBuildAutoEqualizerPanel(*this, client, product);
        // A target analysis exists, so the source sub-buttons and Equalize
        // show both states.
        product.targetAnalysisDefined = 1;
        // Computed after the flag is set; earlier, the states would not reflect the target
        // analysis.
        NuProductElementStates states = product.ComputeElementStates();
        NuApplyAutoEqualizerStates(buttons, states);
    }
    ~EditorPanelsWindow() override {
        // Relies on each deleted child leaving the list; going from the last one avoids shifting
        // the others.
        while (GetChildCount() > 0)
            delete GetChild(GetChildCount() - 1);
    }

    TonalignAudioEffectPlugin product;
    NuAutoEqualizerButtons buttons;
};

}  // namespace

void NuRegisterEditorPanelWindows(NuWindowCatalogue& c) {
    for (const double factor : {1.0, 1.5, 2.0}) {
        const std::string suffix = NuWindowCatalogue::NameAtScale("", factor);
        c.Add(("editor.panels" + suffix).c_str(), int32_t(EditorPanelsWindow::kWidth * factor),
              int32_t(EditorPanelsWindow::kHeight * factor),
              [factor] { return std::make_unique<EditorPanelsWindow>(factor); });
    }
}
