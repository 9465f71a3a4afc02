// The windows of the second group of standard controls.
#include "tests/ui/layouts/layout_scenes.h"
#include "tools/render_window/window_catalogue.h"
#include "ui/controls/splitter.h"
#include "ui/controls/vector_editor.h"
#include "ui/draw/drawer.h"
#include "ui/graphics/color_op.h"
#include "ui/window/style.h"
#include "ui/window/window.h"

namespace {

constexpr NuColor kBar{0x60, 0x60, 0x60, 255};
constexpr NuColor kShape{0xE0, 0xE0, 0xE0, 255};

// Until the default style paints them: flat bars 4 pixels thick and a light
// shape colour.
class ControlsStyle : public NuStyle {
public:
    int32_t GetMetric(NuStdMetric metric) override {
        return metric == NuStdMetric::VSplitterSize || metric == NuStdMetric::HSplitterSize ? 4 : 0;
    }
    NuColor& GetColor(NuColor& color, int32_t index, NuControl*, uint8_t) override {
        color = index == 1 ? kShape : NuColor{0, 0, 0, 0};
        return color;
    }
    void DrawSplitter(NuControl*, NuDrawer& drawer, const NuRect& rect, int32_t, bool) override {
        drawer.FillRectangle(rect, kBar, kNuColorOpCopy);
    }
};

// A 2 x 2 splitter filling a 300 x 200 window: three panels and a vector
// editor pointing down and to the right.
void BuildSplitter(NuWindow& root) {
    static ControlsStyle style;
    root.SetStyle(&style);
    auto* splitter = new NuSplitter(&root, NuString("splitter"), false);
    root.SetClientControl(splitter);
    splitter->SetSizes(2, 2);
    const char* const ids[] = {"a", "b", "c"};
    for (int32_t i = 0; i < 3; ++i)
        splitter->SetCellWindow(i % 2, i / 2, new NuLayoutSceneBox(splitter, ids[i], 10, 10, 1, 1));
    auto* vector = new NuVector2DEditor(splitter, NuString("vector"), NuVector2DRef::Of(3, 4));
    vector->SetSize(64, 64);
    splitter->SetCellWindow(1, 1, vector);
    // Weights of three to one across, one to one down.
    splitter->GetColumn(0).size = 300.0;
    splitter->GetColumn(1).size = 100.0;
    splitter->GetRow(0).size = 100.0;
    splitter->GetRow(1).size = 100.0;
}

}  // namespace

void NuRegisterControls2Windows(NuWindowCatalogue& c) {
    // Columns of 222 and 74 pixels, rows of 98: the bars at x 222..225 and
    // y 98..101; the editor's circle centred in the last cell.
    c.Add("controls.splitter", 300, 200, NuWindowCatalogue::Rooted(BuildSplitter),
          {{100, 50, NuLayoutSceneBox::ColorOf("a")},
           {223, 50, kBar},
           {260, 50, NuLayoutSceneBox::ColorOf("b")},
           {100, 150, NuLayoutSceneBox::ColorOf("c")},
           {100, 99, kBar},
           {224, 150, kBar}}).onlyAtOne = NuWindowCatalogue::kFlatStyleOnly;
}
