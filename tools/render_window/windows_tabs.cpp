// Tab sets in both modes with their pages, and selectors with the flat and
// the raised look, painted by a small flat style. The tabs and choices show
// colour swatches, so the picture needs no font.
#include "core/content_data.h"
#include "tests/ui/layouts/layout_scenes.h"
#include "tools/render_window/window_catalogue.h"
#include "ui/controls/button.h"
#include "ui/controls/selector.h"
#include "ui/controls/tab_set.h"
#include "ui/draw/drawer.h"
#include "ui/graphics/color_op.h"
#include "ui/values/enum_names.h"
#include "ui/window/layout.h"
#include "ui/window/std_metric.h"
#include "ui/window/style.h"
#include "ui/window/window.h"

namespace {

// Colours are {blue, green, red, alpha}.
const NuColor kTab{0x50, 0x48, 0x40, 255};
const NuColor kSelectedTab{0x90, 0x80, 0x70, 255};
const NuColor kButton{0x80, 0x80, 0x80, 255};
const NuColor kButtonOff{0x40, 0x40, 0x40, 255};
const NuColor kBase{0x30, 0x90, 0xC8, 255};
const NuColor kSwatches[] = {
    {0x30, 0x30, 0xD0, 255}, {0x30, 0xC0, 0x30, 255}, {0xD0, 0x60, 0x30, 255},
    {0x30, 0xC0, 0xD0, 255}, {0xC0, 0x30, 0xC0, 255}, {0xC0, 0xC0, 0xC0, 255},
};

// A swatch 30 x 12 inset by two pixels in whatever rectangle it gets.
class Swatch : public NuContentObject {
public:
    explicit Swatch(const NuColor& color) : color_(color) {}
    NuContentObject* Clone() const override { return new Swatch(color_); }
    void Paint(const NuContentDataRef&, NuDrawer& drawer, const NuRect& rect) override {
        drawer.FillRectangle(NuRect{rect.left + 2, rect.top + 2, rect.right - 2, rect.bottom - 2}, color_,
                             kNuColorOpCopy);
    }
    void GetNaturalSize(const NuContentDataRef&, NuDrawer&, int32_t& width, int32_t& height) override {
        width = 30;
        height = 12;
    }
    int32_t GetWidthForHeight(const NuContentDataRef&, NuDrawer&, int32_t) override { return 30; }
    int32_t GetHeightForWidth(const NuContentDataRef&, NuDrawer&, int32_t, int32_t* used) override {
        if (used != nullptr)
            *used = 30;
        return 12;
    }

private:
    NuColor color_;
};

NuContentDataRef SwatchContent(int32_t index) {
    NuContentDataRef content = NuContentDataRef::Create();
    content.MakeUnique().SetCustomObject(new Swatch(kSwatches[index % 6]), true);
    return content;
}

// Tab borders of 6 overlapping by 2; tab frames and buttons as flat boxes.
class TabsStyle : public NuStyle {
public:
    int32_t GetMetric(NuStdMetric metric) override {
        switch (metric) {
        case NuStdMetric::TabSetLeftSize:
        case NuStdMetric::TabSetRightSize:
            return 6;
        case NuStdMetric::TabSetOverlapSize:
            return 2;
        case NuStdMetric::DefLayoutSpace:
            return 4;
        default:
            return 0;
        }
    }
    NuColor& GetColor(NuColor& color, int32_t index, NuControl*, uint8_t) override {
        color = index == 1 ? kBase : NuColor{0, 0, 0, 0};
        return color;
    }
    bool HitTestControl(NuControl* control, int32_t x, int32_t y) override {
        const NuRect own = control->GetOwnRect();
        return x >= own.left && x <= own.right && y >= own.top && y <= own.bottom;
    }
    void PaintControl(NuControl* control, NuDrawer& drawer) override {
        if (control->GetControlType() == kControlTypeButton)
            drawer.FillRectangle(control->GetOwnRect(), control->IsEnabledFlag() ? kButton : kButtonOff,
                                 kNuColorOpCopy);
    }
    void DrawTab(NuControl*, NuDrawer& drawer, const NuRect& rect, bool selected) override {
        drawer.FillRectangle(NuRect{rect.left, selected ? rect.top : rect.top + 3, rect.right, rect.bottom},
                             selected ? kSelectedTab : kTab, kNuColorOpCopy);
    }
};

NuControl* Page(NuControl* pages, const char* id) {
    auto* page = new NuLayoutSceneBox(pages, id, 10, 10, 100, 100);
    return page;
}

// Top to bottom: a fit-all tab set of three tabs over their pages, a
// scrolling one of six tabs scrolled to its fifth, and selectors of three
// raised and four flat choices.
void BuildTabs(NuWindow& root) {
    static TabsStyle style;
    root.SetStyle(&style);
    auto* fitAll = new NuTabSet(&root, NuString("fitall"), true);
    fitAll->SetSize(300, 20);
    auto* scrolling = new NuTabSet(&root, NuString("scrolling"), false);
    scrolling->SetSize(300, 20);
    scrolling->GetScrollLeftButton()->SetSize(12, 20);
    scrolling->GetScrollRightButton()->SetSize(12, 20);
    auto* raised = new NuSelector(&root, NuString("raised"));
    raised->SetRaisedSelection(true);
    raised->SetSize(300, 24);
    auto* flat = new NuSelector(&root, NuString("flat"));
    flat->SetTintedBackground(true);
    flat->SetSize(300, 24);
    for (NuControl* control : {static_cast<NuControl*>(fitAll), static_cast<NuControl*>(scrolling),
                               static_cast<NuControl*>(raised)}) {
        control->SetLayoutRatio(100, 0);
        (new NuLayoutTop(&root))->AddControl(control);
    }
    flat->SetLayoutRatio(100, 0);
    // The heights set here, not the style's.
    for (NuControl* control : {static_cast<NuControl*>(fitAll), static_cast<NuControl*>(scrolling),
                               static_cast<NuControl*>(raised), static_cast<NuControl*>(flat)})
        control->GetFlags().useStyleSize = false;
    (new NuLayoutBottom(&root))->AddControl(flat);

    auto* pages = new NuControl(&root, NuString("pages"));
    root.SetClientControl(pages);
    new NuLayoutHorizontal(pages);
    const char* const ids[] = {"a", "b", "c"};
    for (int32_t i = 0; i < 3; ++i) {
        NuControl* page = Page(pages, ids[i]);
        pages->GetLayoutAt(0)->AddControl(page);
        fitAll->AddItem(SwatchContent(i), page, 0);
    }
    fitAll->Select(1, false);
    for (int32_t i = 0; i < 6; ++i)
        scrolling->AddItem(SwatchContent(i), nullptr, 30 + 4 * i);
    scrolling->Select(4, false);
    for (int32_t i = 0; i < 3; ++i)
        raised->AddItem(SwatchContent(i));
    raised->Select(2, false);
    for (int32_t i = 0; i < 4; ++i)
        flat->AddItem(SwatchContent(i + 2));
    flat->Select(1, false);
}

}  // namespace

void NuRegisterTabWindows(NuWindowCatalogue& c) {
    // The selected fit-all tab stands taller than its neighbours and its
    // page fills the middle; the scrolling row's first tab is still in view
    // (left button off) and its last one ends at the right edge (right
    // button off); the selected choices show their swatches.
    c.Add("controls.tabs", 300, 200, NuWindowCatalogue::Rooted(BuildTabs),
          {{100, 0, kSelectedTab},
           {50, 1, NuWindowCatalogue::kBackground},
           {50, 10, kSwatches[0]},
           {150, 10, kSwatches[1]},
           {150, 120, NuLayoutSceneBox::ColorOf("b")},
           {5, 33, kButtonOff},
           {295, 33, kButtonOff},
           {250, 60, kSwatches[2]},
           {112, 187, kSwatches[3]}}).onlyAtOne = NuWindowCatalogue::kFlatStyleOnly;
}
