// Tab sets, a splitter and the item marks of lists, menus, menu bars and
// trees in the built-in default style, at two size factors.
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/content_data.h"
#include "tools/render_window/window_catalogue.h"
#include "ui/controls/panel.h"
#include "ui/controls/splitter.h"
#include "ui/controls/tab_set.h"
#include "ui/draw/drawer.h"
#include "ui/graphics/color_op.h"
#include "ui/style/textured_style.h"
#include "ui/values/enum_names.h"
#include "ui/window/layout.h"
#include "ui/window/window.h"

namespace {

using StyledRoot = NuStyledRoot;

NuContentDataRef Text(const char* text) { return NuContentData::CreateFromString(NuString(text), 0); }

// A fit-all tab set of three tabs over framed pages, and a scrolling one of
// six tabs scrolled to its fifth.
std::unique_ptr<NuWindow> Tabs(double factor) {
    auto root = std::make_unique<StyledRoot>("controls.tabs textured", factor);
    auto* fitAll = new NuTabSet(root.get(), NuString("fitall"), true);
    auto* scrolling = new NuTabSet(root.get(), NuString("scrolling"), false);
    // Both sets are set up alike, each in a top layout of its own, made in the order fit-all, then
    // scrolling.
    for (NuTabSet* tabs : {fitAll, scrolling}) {
        tabs->SetLayoutRatio(100, 0);
        (new NuLayoutTop(root.get()))->AddControl(tabs);
    }
    auto* pages = new NuControl(root.get(), NuString("pages"));
    root->SetClientControl(pages);
    // The result is not kept because the layout attaches itself to the parent it is given; the
    // loop below fetches it again as GetLayoutAt(0), so it has to exist before the first page is
    // added.
    new NuLayoutHorizontal(pages);
    const char* const names[] = {"Equalizer", "Analysis", "Settings"};
    // One name serves as the panel's id and as the tab's text, and passing the page to AddItem
    // ties the tab to it. The scrolling set further down passes nullptr, as its tabs have no
    // pages.
    for (int32_t i = 0; i < 3; ++i) {
        auto* page = new NuPanel(pages, NuString(names[i]), true);
        page->SetLayoutRatio(100, 100);
        pages->GetLayoutAt(0)->AddControl(page);
        fitAll->AddItem(Text(names[i]), page, 0);
    }
    // Selected by zero-based index once the items exist: 1 is "Analysis" here, and 4 is "High" in
    // the scrolling set.
    fitAll->Select(1, false);
    const char* const more[] = {"Low", "Low mid", "Mid", "High mid", "High", "Air"};
    for (const char* name : more)
        scrolling->AddItem(Text(name), nullptr, 0);
    scrolling->Select(4, false);
    return root;
}

// A 2 x 2 splitter of framed panels.
std::unique_ptr<NuWindow> Splitter(double factor) {
    auto root = std::make_unique<StyledRoot>("controls.splitter textured", factor);
    auto* splitter = new NuSplitter(root.get(), NuString("splitter"), false);
    root->SetClientControl(splitter);
    splitter->SetSizes(2, 2);
    const char* const ids[] = {"a", "b", "c", "d"};
    // The index runs through the cells as pairs (i % 2, i / 2): "a" goes to (0, 0), "b" to (1, 0),
    // "c" to (0, 1) and "d" to (1, 1).
    for (int32_t i = 0; i < 4; ++i)
        splitter->SetCellWindow(i % 2, i / 2, new NuPanel(splitter, NuString(ids[i]), true));
    // These sizes work as shares, not pixels: the columns add up to 400 in a window 300 wide at
    // factor 1, and the bar is still expected near x = 221, about three quarters across. The same
    // numbers therefore serve every factor.
    splitter->GetColumn(0).size = 300.0;
    splitter->GetColumn(1).size = 100.0;
    splitter->GetRow(0).size = 100.0;
    splitter->GetRow(1).size = 100.0;
    return root;
}

// Rows of the marks the list, menu, menu-bar and tree controls draw: a menu
// bar with a selected and a disabled item, list and menu rows (plain,
// selected, under the selector, selected and disabled), and a small tree of
// expanders joined by dotted lines.
class ItemMarks : public NuControl {
public:
    ItemMarks(NuControl* parent, int32_t type) : NuControl(parent, NuString("marks")) { SetControlType(type); }
    // The control type given to the constructor picks the pattern: menu bar and tree have branches
    // of their own, and any other type falls through to the item rows. Without a style nothing is
    // drawn, since both the scaling and the marks come from it.
    void PaintContent(NuDrawer& drawer) override {
        NuStyle* style = GetStyle();
        if (style == nullptr)
            return;
        const int32_t w = GetEffectiveWidth();
        const int32_t rowHeight = style->ScaleY(20);
        if (GetControlType() == kControlTypeMenuBar) {
            const int32_t itemWidth = style->ScaleX(60);
            // Rectangles include their right and bottom edges, hence the 3 and the - 1. With an
            // item width of 60 the first item covers x 4 to 63 and the second starts at 64, with
            // no gap or overlap.
            for (int32_t i = 0; i < 4; ++i)
                style->DrawMenuBarItem(this, drawer, NuRect{4 + i * itemWidth, 0, 3 + (i + 1) * itemWidth,
                                                             GetEffectiveHeight() - 1},
                                       i == 1, i != 3);
            return;
        }
        if (GetControlType() == kControlTypeTreeControl) {
            const int32_t box = style->ScaleX(16);
            const int32_t indent = style->ScaleX(18);
            // Odd rows are indented one step. With unscaled metrics row 1 has its box at (26, 26):
            // the vertical line runs from y = 42, just under the box, to y = 54, the middle of the
            // next row's box, and the horizontal one from x = 43 to 82 at y = 34.
            for (int32_t i = 0; i < 4; ++i) {
                const int32_t x = 8 + (i % 2) * indent;
                const int32_t y = 6 + i * rowHeight;
                const int32_t mid = box / 2;
                style->DrawTreeLine(this, drawer, x + mid, y + box, x + mid, y + rowHeight + mid);
                style->DrawTreeLine(this, drawer, x + box + 1, y + mid, x + box + style->ScaleX(40), y + mid);
                style->DrawTreeExpander(this, drawer, NuRect{x, y, x + box - 1, y + box - 1}, i % 2 == 0);
            }
            return;
        }
        // The flags combine two bits, 4 and 8, and 12 is both. The last row has 8 without 4, which
        // makes it the selected and disabled one.
        const struct {
            uint32_t flags;
            bool selector;
        } rows[] = {{4, false}, {12, false}, {4, true}, {12, true}, {8, false}};
        // With unscaled metrics the rows start at 4, 26, 48, 70 and 92, 20 high with a gap of 2,
        // so the fifth ends at 111, inside the height of 120 that Items asks for.
        int32_t y = 4;
        for (const auto& row : rows) {
            style->DrawItemSelection(this, drawer, NuRect{4, y, w - 5, y + rowHeight - 1}, row.flags, row.selector);
            y += rowHeight + style->ScaleY(2);
        }
    }
};

std::unique_ptr<NuWindow> Items(double factor) {
    auto root = std::make_unique<StyledRoot>("controls items textured", factor);
    auto* bar = new ItemMarks(root.get(), kControlTypeMenuBar);
    bar->SetSize(260, root->GetStyle()->ScaleY(22));
    // Cleared so that the size set above counts, not one from the style.
    bar->GetFlags().useStyleSize = false;
    bar->SetLayoutRatio(100, 0);
    (new NuLayoutTop(root.get()))->AddControl(bar);
    auto* columns = new NuLayoutHorizontal(root.get());
    columns->SetSpace(6);
    // List box and menu run the same drawing code; only the control type, which the style can read
    // from the control it is passed, sets them apart.
    for (int32_t type : {kControlTypeListBox, kControlTypeMenu, kControlTypeTreeControl}) {
        auto* marks = new ItemMarks(root.get(), type);
        marks->SetSize(100, root->GetStyle()->ScaleY(120));
        marks->GetFlags().useStyleSize = false;
        marks->SetLayoutRatio(100, 100);
        columns->AddControl(marks);
    }
    return root;
}

}  // namespace

void NuRegisterTexturedItemWindows(NuWindowCatalogue& c) {
    for (const double factor : {1.0, 1.5, 2.0}) {
        const std::string suffix = NuWindowCatalogue::NameAtScale("", factor);
        const auto scaled = [factor](int32_t v) { return static_cast<int32_t>(v * factor); };
        const auto named = [&suffix](const char* name) { return std::string(name) + suffix; };
        c.Add(named("controls.tabs textured").c_str(), scaled(320), scaled(200), [factor] { return Tabs(factor); });
        // The middle lines of the two bars, the lightest of their profiles
        // (the window frame takes the right and bottom edge).
        const NuColor bar{53, 53, 53, 255};
        // The first key lies on the upright bar in the upper row, the second on the level bar in
        // the left column. Factor 2 leaves the list empty, so that window has no key pixels.
        // Comparing doubles with == is exact here because the factors come from the same literals.
        std::vector<NuWindowCatalogue::KeyPixel> keys;
        if (factor == 1.0)
            keys = {{221, 50, bar}, {100, 98, bar}};
        else if (factor == 1.5)
            keys = {{333, 50, bar}, {100, 148, bar}};
        c.Add(named("controls.splitter textured").c_str(), scaled(300), scaled(200),
              [factor] { return Splitter(factor); }, keys);
        c.Add(named("controls items textured").c_str(), scaled(340), scaled(160), [factor] { return Items(factor); });
    }
}
