// The "Area settings" window over four areas, the second one current, at the
// three style scales.
#include <cmath>
#include <memory>
#include <string>

#include "editor/areas_editor.h"
#include "tools/render_window/window_catalogue.h"
#include "ui/graphs/areas_graph.h"
#include "ui/style/textured_style.h"

namespace {

using Graph = NuAreasGraphT<NuValueFrequencyLog>;

struct AreasHost {
    explicit AreasHost(double factor) : graph(std::make_unique<Graph>()), style(NuMakeBuiltInStyle(factor)) {
        struct Area {
            const char* name;
            double low;
            double high;
            NuColor color;
            int32_t row;
            int32_t height;
            uint8_t check;
        };
        // Bass and Mids meet at 250 Hz and Mids and Presence at 2000 Hz, while 6000 to 10000 Hz
        // stays empty. Bass and Presence share row 0 without overlapping in frequency; Mids starts
        // at row 1 with height 2, and Air follows at row 3.
        const Area areas[] = {
            {"Bass", 40.0, 250.0, NuColor{200, 60, 20, 120}, 0, 1, 3},
            {"Mids", 250.0, 2000.0, NuColor{40, 160, 40, 120}, 1, 2, 1},
            {"Presence", 2000.0, 6000.0, NuColor{30, 30, 220, 120}, 0, 1, 0},
            {"Air", 10000.0, 20000.0, NuColor{220, 0, 220, 120}, 3, 1, 1},
        };
        for (const Area& a : areas) {
            auto* item = new Graph::Item();
            item->name = NuString(a.name);
            // The limits are stored as base-10 logarithms of the frequency: 40 Hz becomes about
            // 1.602 and 250 Hz about 2.398.
            item->minimum.SetValue(std::log10(a.low));
            item->maximum.SetValue(std::log10(a.high));
            item->color = a.color;
            item->row = a.row;
            item->height = a.height;
            item->StoreCheck(a.check);
            // The item is handed to the graph's list and not deleted here.
            graph->GetItems().Add(item);
        }
        graph->RowHeight = 24;
        graph->Alpha = 0.75;
    }
    std::unique_ptr<Graph> graph;
    std::unique_ptr<NuTexturedStyle> style;
};

// The host comes first among the bases because the editor's constructor takes *graph, which must
// already exist and be filled; the reverse order of destruction keeps the graph alive until the
// editor is gone.
class RenderedAreasEditor : private AreasHost, public NuAreasEditor {
public:
    explicit RenderedAreasEditor(double factor)
        : AreasHost(factor), NuAreasEditor(nullptr, NuString(NuAreasEditing::kWindowIdentifier), *graph) {
        SetStyle(style.get());
        SetWindowFlag(kMoveToScreenCenter | kCloseOnEscape | kAutoSaveState, false);
        // Indices count from zero, so 1 is "Mids". The selection is made before Actualise.
        GetList()->SetCurrentIndex(1, false);
        Actualise();
    }
    ~RenderedAreasEditor() override { SetStyle(nullptr); }
};

}  // namespace

void NuRegisterAreasEditorWindows(NuWindowCatalogue& catalogue) {
    for (double factor : {1.0, 1.5, 2.0}) {
        std::string name = "editor.areas";
        name = NuWindowCatalogue::NameAtScale(name, factor);
        // Each call of the maker builds its own graph and style, so nothing done to one window
        // carries over to another scale's picture.
        catalogue.AddDialog(name.c_str(), [factor]() -> std::unique_ptr<NuWindow> {
            return std::make_unique<RenderedAreasEditor>(factor);
        });
    }
}
