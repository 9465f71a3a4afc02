// The default style's marks of list rows and menu items, tree expanders and
// lines, tabs, menu-bar items and splitters, and the controls that use them.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/content_data.h"
#include "tests/core/scratch_folder.h"
#include "tests/ui/controls/textured_fixture.h"
#include "ui/controls/splitter.h"
#include "ui/controls/tab_set.h"
#include "ui/draw/bitmap_drawer.h"
#include "ui/graphics/bitmap.h"
#include "ui/style/textured_style.h"
#include "ui/values/enum_names.h"
#include "ui/window/bitmap_renderer.h"
#include "ui/window/std_metric.h"
#include "ui/window/style_drawer.h"
#include "ui/window/window.h"
#include "ui/window/window_system_headless.h"
#include "ui/window/windows.h"

namespace {

using namespace textured_test;

// NuRect edges are inclusive, so the fixture's rect {2, 3, kW - 3, kH - 4} spans x 2 to 45 and y 3
// to 24. That leaves two columns and three rows of key colour on either side, and whole-canvas
// comparisons also catch paint that spills over the rectangle.
constexpr int32_t kW = 48;
constexpr int32_t kH = 28;

// A bitmap cleared to the key colour and a drawer onto it.
struct Canvas {
    // The fill has to match kKey bit for bit, alpha 0 included, because Changed() compares whole
    // pixels. NuColor's first component lands in the lowest byte, so {255, 0, 255, 0} is stored as
    // 0x00FF00FF.
    explicit Canvas(uint8_t state = 1, int32_t w = kW, int32_t h = kH) : bitmap(NuSize{w, h}, false) {
        bitmap.Fill(NuColor{255, 0, 255, 0});
        drawer.SetTarget(&bitmap);
        drawer.SetVisualState(state);
    }
    // Rows are copied one by one through GetRow, so the result holds exactly width times height
    // pixels, top row first, whatever the bitmap's row layout is. The alpha byte is kept and takes
    // part in comparisons.
    std::vector<uint32_t> Pixels() const {
        std::vector<uint32_t> p;
        for (int32_t y = 0; y < bitmap.GetHeight(); ++y)
            p.insert(p.end(), bitmap.GetRow(y), bitmap.GetRow(y) + bitmap.GetWidth());
        return p;
    }
    // A pixel counts as changed even if only its alpha differs from the key.
    bool Changed() const {
        for (uint32_t v : Pixels())
            if (v != kKey)
                return true;
        return false;
    }
    // Drops the alpha and leaves red in the low byte: a colour {0x20, 0x40, 0x60} reads as
    // 0x604020. Expected constants in the tests are written in this order.
    uint32_t Rgb(int32_t x, int32_t y) const { return bitmap.GetRow(y)[x] & 0x00FFFFFFu; }
    // The drawer holds the address of this bitmap. Declared first, the bitmap is destroyed last
    // and outlives the drawer.
    NuBitmap bitmap;
    NuStyleBitmapDrawer drawer;
};

// Red, green and blue within the rounding of one blend.
bool Near(uint32_t pixel, uint32_t rgb) {
    // The channels are widened to signed int so that a difference can go below zero; unsigned
    // values would wrap and fail the test. A channel may be off by 2: 0xFD passes for 0xFF, 0xFC
    // does not. Alpha is ignored.
    for (int shift : {0, 8, 16}) {
        const int a = static_cast<int>((pixel >> shift) & 0xFFu);
        const int b = static_cast<int>((rgb >> shift) & 0xFFu);
        if (a - b > 2 || b - a > 2)
            return false;
    }
    return true;
}

// Records what the controls ask the style to draw.
class RecordingStyle : public NuTexturedStyle {
public:
    // One record serves both overrides. kind is 0 for a tab and otherwise the splitter's direction
    // (2 vertical, 1 horizontal); flag is the tab's selected or the splitter's pressed argument.
    struct Call {
        NuRect rect;
        int32_t kind;
        bool flag;
    };
    // Records first, then forwards to the base class by its qualified name, so that the tests can
    // check the real pixels as well as the calls. An unqualified call would come back here and
    // recurse.
    void DrawTab(NuControl* control, NuDrawer& drawer, const NuRect& rect, bool selected) override {
        calls.push_back({rect, 0, selected});
        NuTexturedStyle::DrawTab(control, drawer, rect, selected);
    }
    void DrawSplitter(NuControl* control, NuDrawer& drawer, const NuRect& rect, int32_t direction,
                      bool pressed) override {
        calls.push_back({rect, direction, pressed});
        NuTexturedStyle::DrawSplitter(control, drawer, rect, direction, pressed);
    }
    // Grows with every forwarded call and is not reset by painting, so a test clears it just
    // before the paint whose calls it counts.
    std::vector<Call> calls;
};

// Unlike the Textured fixture this one creates no frame or root window: the marks are drawn
// straight through the style. The global windows object is set once all members exist and reset
// before any of them is destroyed.
class TexturedItems : public ::testing::Test {
protected:
    TexturedItems() { NuSetWindows(&windows); }
    ~TexturedItems() override { NuSetWindows(nullptr); }

    // Members are built in declaration order, and the order matters: the scratch data root and the
    // font folder must be in place before the style loads, and windows takes the style and system
    // pointers, so it follows both.
    NuScratchFolder scratch;
    SystemFonts fonts;
    NuWindowSystemHeadless* system = new NuWindowSystemHeadless();
    RecordingStyle* style = MakeDefaultStyle<RecordingStyle>();
    NuWindows windows{nullptr, style, system};
    // Plain controls that stand in for a list box and a menu. The type set in SetUp is all that
    // tells them apart, and it decides whether DrawItemSelection uses the ListItems or the
    // MenuItems sets.
    NuControl list{nullptr, NuString("list")};
    NuControl menu{nullptr, NuString("menu")};
    const NuRect rect{2, 3, kW - 3, kH - 4};

    void SetUp() override {
        list.SetControlType(kControlTypeListBox);
        menu.SetControlType(kControlTypeMenu);
    }
};

// A mark, drawn with a drawer in a state, must look like these sets drawn
// in the rectangle, each in its own state.
using Sets = std::vector<std::pair<NuStateImageSet*, uint8_t>>;
// The expected sets are painted in the order given, so a selector listed second lies over the
// selected-item image. An empty list means that the mark must leave the canvas untouched.
struct MarkCase {
    const char* name;
    uint8_t drawerState;
    std::function<void(NuDrawer&, const NuRect&)> draw;
    Sets expected;
};

}  // namespace

TEST_F(TexturedItems, EachMarkDrawsItsSetInTheStateItsFlagsGive) {
    NuTexturedStyle& s = *style;
    // In the item flags 8 means selected and 4 means enabled. The enabled flag governs bit 1 of
    // the visual state: a row with flags 8 in a drawer of state 5 is drawn in state 4. A
    // splitter's pressed argument governs bit 8 in the same way: pressed turns 1 into 9, released
    // turns 9 back into 1.
    const MarkCase cases[] = {
        {"list row selected", 5, [&](NuDrawer& d, const NuRect& r) { s.DrawItemSelection(&list, d, r, 4 | 8, false); },
         {{&s.ListItems.SelectedItem, 5}}},
        {"list row selected, item disabled", 5,
         [&](NuDrawer& d, const NuRect& r) { s.DrawItemSelection(&list, d, r, 8, false); },
         {{&s.ListItems.SelectedItem, 4}}},
        {"list row selected under the selector", 1,
         [&](NuDrawer& d, const NuRect& r) { s.DrawItemSelection(&list, d, r, 4 | 8, true); },
         {{&s.ListItems.SelectedItem, 1}, {&s.ListItems.Selector, 1}}},
        {"list row with the selector only", 1,
         [&](NuDrawer& d, const NuRect& r) { s.DrawItemSelection(&list, d, r, 4, true); },
         {{&s.ListItems.Selector, 1}}},
        {"plain list row", 1, [&](NuDrawer& d, const NuRect& r) { s.DrawItemSelection(&list, d, r, 4, false); }, {}},
        {"row without a control", 1,
         [&](NuDrawer& d, const NuRect& r) { s.DrawItemSelection(nullptr, d, r, 4 | 8, false); },
         {{&s.ListItems.SelectedItem, 1}}},
        {"menu item selected under the selector", 3,
         [&](NuDrawer& d, const NuRect& r) { s.DrawItemSelection(&menu, d, r, 4 | 8, true); },
         {{&s.MenuItems.SelectedItem, 3}, {&s.MenuItems.Selector, 3}}},
        {"tab", 5, [&](NuDrawer& d, const NuRect& r) { s.DrawTab(nullptr, d, r, false); }, {{&s.TabSet.Item, 5}}},
        {"selected tab", 5, [&](NuDrawer& d, const NuRect& r) { s.DrawTab(nullptr, d, r, true); },
         {{&s.TabSet.SelectedItem, 5}}},
        {"selected menu-bar item", 1,
         [&](NuDrawer& d, const NuRect& r) { s.DrawMenuBarItem(nullptr, d, r, true, true); },
         {{&s.MenuBar.SelectedItem, 1}}},
        {"disabled menu-bar item", 5,
         [&](NuDrawer& d, const NuRect& r) { s.DrawMenuBarItem(nullptr, d, r, false, false); },
         {{&s.MenuBar.Item, 4}}},
        {"pressed vertical splitter", 1, [&](NuDrawer& d, const NuRect& r) { s.DrawSplitter(nullptr, d, r, 2, true); },
         {{&s.Splitter.VImage, 9}}},
        {"released horizontal splitter in a clicked drawer", 9,
         [&](NuDrawer& d, const NuRect& r) { s.DrawSplitter(nullptr, d, r, 1, false); }, {{&s.Splitter.HImage, 1}}},
        {"splitter of another direction", 1,
         [&](NuDrawer& d, const NuRect& r) { s.DrawSplitter(nullptr, d, r, 0, false); }, {{&s.Splitter.HImage, 1}}},
    };
    for (const MarkCase& c : cases) {
        Canvas drawn(c.drawerState);
        c.draw(drawn.drawer, rect);
        // This canvas keeps the default drawer state, since DrawStateImageSet is given the state
        // of each set explicitly.
        Canvas wanted;
        for (const auto& [set, state] : c.expected)
            NuTexturedStyle::DrawStateImageSet(*set, wanted.drawer, rect, state);
        EXPECT_EQ(drawn.Pixels(), wanted.Pixels()) << c.name;
        // Comparing pixels alone would also pass if both canvases stayed blank, so a case with
        // expected sets must have painted something and a case without any must not.
        EXPECT_EQ(drawn.Changed(), !c.expected.empty()) << c.name;
    }
}

// Every mark paints in every visual state, and a state with an image of its
// own looks different from "normal".
TEST_F(TexturedItems, EveryMarkPaintsInEveryStateOfTheDefaultStyle) {
    struct Row {
        const char* name;
        NuStateImageSet* set;  // null: no state images (tree marks)
        std::function<void(NuDrawer&)> draw;
    };
    const NuRect square{4, 4, 20, 20};
    // A splitter shows "clicked" only while it is dragged.
    auto Pressed = [](NuDrawer& d) { return (d.GetVisualState() & 8) != 0; };
    // The item flags 12 are 4 | 8, an enabled selected item; 4 alone with the selector argument
    // draws just the selector. The splitter bars are 5 pixels thick and run the full height or
    // width of the canvas.
    const std::vector<Row> rows = {
        {"list row", &style->ListItems.SelectedItem,
         [&](NuDrawer& d) { style->DrawItemSelection(&list, d, rect, 12, false); }},
        {"list selector", &style->ListItems.Selector,
         [&](NuDrawer& d) { style->DrawItemSelection(&list, d, rect, 4, true); }},
        {"menu item", &style->MenuItems.SelectedItem,
         [&](NuDrawer& d) { style->DrawItemSelection(&menu, d, rect, 12, false); }},
        {"menu selector", &style->MenuItems.Selector,
         [&](NuDrawer& d) { style->DrawItemSelection(&menu, d, rect, 4, true); }},
        {"tab", &style->TabSet.Item, [&](NuDrawer& d) { style->DrawTab(nullptr, d, rect, false); }},
        {"selected tab", &style->TabSet.SelectedItem, [&](NuDrawer& d) { style->DrawTab(nullptr, d, rect, true); }},
        {"menu-bar item", &style->MenuBar.Item,
         [&](NuDrawer& d) { style->DrawMenuBarItem(nullptr, d, rect, false, true); }},
        {"selected menu-bar item", &style->MenuBar.SelectedItem,
         [&](NuDrawer& d) { style->DrawMenuBarItem(nullptr, d, rect, true, true); }},
        {"vertical splitter", &style->Splitter.VImage,
         [&](NuDrawer& d) { style->DrawSplitter(nullptr, d, NuRect{20, 0, 24, kH - 1}, 2, Pressed(d)); }},
        {"horizontal splitter", &style->Splitter.HImage,
         [&](NuDrawer& d) { style->DrawSplitter(nullptr, d, NuRect{0, 10, kW - 1, 14}, 1, Pressed(d)); }},
        {"open tree expander", nullptr, [&](NuDrawer& d) { style->DrawTreeExpander(nullptr, d, square, true); }},
        {"closed tree expander", nullptr, [&](NuDrawer& d) { style->DrawTreeExpander(nullptr, d, square, false); }},
        {"tree line", nullptr, [&](NuDrawer& d) { style->DrawTreeLine(nullptr, d, 2, 5, 30, 5); }},
    };
    for (const Row& row : rows) {
        std::vector<uint32_t> normal;
        // kStates has to begin with 1: that pass fills normal, which the later states are compared
        // with. Against an empty vector the inequality would hold for any picture.
        for (uint8_t state : kStates) {
            Canvas c(state);
            row.draw(c.drawer);
            const std::string where = std::string(row.name) + " state " + std::to_string(state);
            EXPECT_TRUE(c.Changed()) << where;
            if (state == 1) {
                normal = c.Pixels();
                continue;
            }
            if (row.set == nullptr)
                continue;
            uint8_t alpha;
            // ChooseState returns a reference into the set it is given, so its address is compared
            // with the normal entry of this same copy, not of row.set. Where the choice is the
            // normal image itself, no visible difference is demanded. The alpha it reports is not
            // used.
            NuStateImageSet copy = *row.set;
            if (&NuTexturedStyle::ChooseState(copy, state, alpha) != &copy.States[kTextureStateNormal]) {
                EXPECT_NE(c.Pixels(), normal) << where;
            }
        }
    }
    // Expanders: the plus bar is what tells them apart.
    Canvas open, closed;
    style->DrawTreeExpander(nullptr, open.drawer, square, true);
    style->DrawTreeExpander(nullptr, closed.drawer, square, false);
    EXPECT_NE(open.Pixels(), closed.Pixels());
}

TEST_F(TexturedItems, TreeExpandersCentreACircleWithTheirSignsInset) {
    // Changing the style's members affects this test alone, as googletest builds a new fixture,
    // and with it a new style, for every test.
    style->TreeFillColor = NuColor{0x20, 0x40, 0x60, 255};
    style->TreeLineColor = NuColor{0xF0, 0xE0, 0xD0, 255};
    style->ParentCrossOffset = 3;
    const uint32_t fill = 0x604020u;
    const uint32_t line = 0xD0E0F0u;
    const uint32_t key = kKey & 0x00FFFFFFu;
    // 17 x 17 at (10, 10): centre (18, 18), radius 17 / 2 - 2 = 6; the minus
    // runs from x 13 to 22, the plus bar from y 13 to 22.
    const NuRect box{10, 10, 26, 26};
    // Each point has one expected colour for the open and one for the closed expander. They differ
    // only on the vertical bar at x 18, above and below the minus.
    struct Pixel {
        int32_t x, y;
        uint32_t open, closed;
    };
    const Pixel pixels[] = {
        {18, 12, line, line},  // top of the outline
        {12, 18, line, line},  // left of the outline
        {24, 18, line, line},  // right of the outline
        {13, 18, line, line},  // first pixel of the minus
        {22, 18, line, line},  // last pixel of the minus
        {23, 18, fill, fill},  // the minus ends one short of the inset
        {15, 15, fill, fill},
        {18, 14, fill, line},  // the plus bar
        {18, 22, fill, line},
        {18, 23, fill, fill},
        {11, 11, key, key},    // corners stay untouched
        {26, 26, key, key},
    };
    for (bool expanded : {true, false}) {
        Canvas c(1, 40, 40);
        style->DrawTreeExpander(nullptr, c.drawer, box, expanded);
        for (const Pixel& p : pixels)
            EXPECT_TRUE(Near(c.Rgb(p.x, p.y), expanded ? p.open : p.closed))
                << std::hex << c.Rgb(p.x, p.y) << (expanded ? " open" : " closed") << " at " << std::dec << p.x
                << "," << p.y;
    }
}

TEST_F(TexturedItems, TreeMarksGoToTheBackBufferElseToTheDrawersTargetAtItsOrigin) {
    style->TreeLineColor = NuColor{255, 255, 255, 255};
    style->TreeFillColor = NuColor{0, 0, 255, 255};
    const uint32_t fill = 0xFF0000u;
    // The box is 11 pixels wide, so the radius is 11 / 2 - 2 = 3. The point (5, 3) lies inside the
    // circle on the plus bar's column: it shows the fill when open and the line colour when
    // closed.
    const NuRect box{0, 0, 10, 10};  // centre (5, 5)

    // Without a back buffer: a translating view moves the marks by its origin.
    Canvas base(1, 40, 40);
    // The view adds (12, 7) to whatever is drawn through it: the probe at (5, 3) is expected at
    // (17, 10) and the line's first dot at (12, 27). The same points without the offset must keep
    // the key colour.
    NuDrawer view(&base.drawer, 12, 7);
    view.SetVisualState(1);
    style->DrawTreeExpander(&list, view, box, true);
    EXPECT_TRUE(Near(base.Rgb(12 + 5, 7 + 3), fill));
    EXPECT_EQ(base.Rgb(5, 3), kKey & 0x00FFFFFFu);
    style->DrawTreeLine(&list, view, 0, 20, 10, 20);
    EXPECT_NE(base.Rgb(12, 27), kKey & 0x00FFFFFFu);
    EXPECT_EQ(base.Rgb(0, 20), kKey & 0x00FFFFFFu);

    // With one: the marks land there in the control's coordinates and the
    // drawer's own target stays as it was.
    auto* buffer = new NuBitmap(NuSize{30, 30}, false);
    buffer->Fill(NuColor{0, 0, 0, 255});
    // The list's attached data owns the buffer from here on; the raw pointer is used only until
    // the Remove call below.
    ASSERT_TRUE(list.GetAttachedData().SetOwnedObject(NuRenderer_NuBitmap::kBackBufferTag, buffer));
    Canvas other(1, 40, 40);
    style->DrawTreeExpander(&list, other.drawer, box, false);
    style->DrawTreeLine(&list, other.drawer, 0, 20, 10, 20);
    EXPECT_FALSE(other.Changed());
    EXPECT_TRUE(Near(buffer->GetRow(3)[5], 0xFFFFFFu)) << "the plus bar";
    // At (0, 20) x + y is even, so this dot has the line's full alpha and comes out pure white.
    EXPECT_TRUE(Near(buffer->GetRow(20)[0], 0xFFFFFFu)) << "the line's first dot";

    // A drawer over nothing draws nothing and throws nothing.
    list.GetAttachedData().Remove(NuRenderer_NuBitmap::kBackBufferTag);
    NuDrawer nowhere;
    style->DrawTreeExpander(&list, nowhere, box, false);
    style->DrawTreeLine(&list, nowhere, 0, 0, 5, 5);
    // Too small for a circle: only the signs.
    Canvas tiny(1, 8, 8);
    // The box is 3 pixels wide, which gives a radius of 3 / 2 - 2 = -1. The call only has to
    // return without throwing.
    style->DrawTreeExpander(nullptr, tiny.drawer, NuRect{0, 0, 2, 2}, false);

    // Far-out rectangles, origins and offsets overflow nothing: of an
    // expander far below only its plus bar, which runs up through the
    // bitmap, shows.
    style->ParentCrossOffset = INT32_MAX;
    Canvas far(1, 8, 8);
    // The plus bar ends at bottom - inset - 1, here INT32_MAX - INT32_MAX - 1 = -1, while its
    // other end lies far below. It therefore crosses all eight rows at the centre column x 2, and
    // column 1 stays clear.
    style->DrawTreeExpander(nullptr, far.drawer, NuRect{0, INT32_MAX - 4, 4, INT32_MAX}, false);
    EXPECT_NE(far.Rgb(2, 5), kKey & 0x00FFFFFFu);
    EXPECT_EQ(far.Rgb(1, 5), kKey & 0x00FFFFFFu);
    // Adding this origin to the coordinates below, or taking the width of a box from INT32_MIN to
    // INT32_MAX, exceeds 32 bits. These calls come after the pixel checks because they draw
    // towards the same bitmap.
    NuDrawer shifted(&far.drawer, INT32_MAX, INT32_MAX);
    style->DrawTreeLine(nullptr, shifted, INT32_MAX, 0, 0, INT32_MAX);
    style->DrawTreeExpander(nullptr, shifted, NuRect{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, true);
}

TEST_F(TexturedItems, TreeLinesAreDottedInTwoAlphasAndFadeWithTheState) {
    style->TreeLineColor = NuColor{255, 255, 255, 200};
    // Over opaque black, white with alpha a leaves a grey of about a, so the low byte of each
    // pixel reads back the alpha used: 200 for a full dot, 100 for a half one. The line lies on y
    // 2, so x + y is even exactly where x is.
    auto row = [&](uint8_t state) {
        Canvas c(state, 20, 4);
        c.bitmap.Fill(NuColor{0, 0, 0, 255});
        style->DrawTreeLine(nullptr, c.drawer, 1, 2, 12, 2);
        std::vector<uint32_t> greys;
        for (int32_t x = 0; x < 20; ++x)
            greys.push_back(c.bitmap.GetRow(2)[x] & 0xFFu);
        return greys;
    };
    const std::vector<uint32_t> enabled = row(1);
    // Both end points belong to the line: it covers x 1 to 12, and the pixels next to it on either
    // side stay black.
    EXPECT_EQ(enabled[0], 0u);
    EXPECT_EQ(enabled[13], 0u);
    // Pixels with x + y even get the full alpha, the others about half.
    for (int32_t x = 1; x <= 12; ++x)
        EXPECT_NEAR(static_cast<int>(enabled[x]), x % 2 == 0 ? 200 : 100, 2) << x;
    const std::vector<uint32_t> disabled = row(0);
    // A style may give the disabled state a full alpha level, and then there is no fading to
    // check. Pixel 2 is one of the full-alpha dots.
    if (style->GetAlphaLevel(0) < 1.0f) {
        EXPECT_LT(disabled[2], enabled[2]);
    }
}

TEST_F(TexturedItems, TabSetsAndSplittersPaintWithTheseMarks) {
    // A fit-all tab set of three tabs, the second selected.
    NuTabSet tabs(nullptr, NuString("tabs"), true);
    tabs.SetSize(180, 24);
    for (const char* text : {"One", "Two", "Three"})
        tabs.AddItem(NuContentData::CreateFromString(NuString(text), 0), nullptr, 0);
    // The middle tab is selected on purpose: in plain index order the third would be drawn last,
    // so the check of calls.back() below can tell the two orders apart.
    tabs.Select(1, false);
    tabs.Layout();
    Canvas strip(1, 180, 24);
    style->PaintControl(&tabs, strip.drawer);
    // Taken after the control's own background is painted and before its content, so that the
    // final comparison proves that the tabs themselves left pixels.
    const std::vector<uint32_t> background = strip.Pixels();
    EXPECT_TRUE(strip.Changed());
    style->calls.clear();
    tabs.PaintContent(strip.drawer);
    // Stops the test on a wrong count, as back() below needs at least one call.
    ASSERT_EQ(style->calls.size(), 3u);
    int32_t selected = 0;
    for (const auto& call : style->calls)
        selected += call.flag ? 1 : 0;
    EXPECT_EQ(selected, 1);
    EXPECT_TRUE(style->calls.back().flag) << "the selected tab is drawn last, over its neighbours";
    EXPECT_NE(strip.Pixels(), background);

    // A 2 x 2 splitter: one bar each way, exactly the splitter sets.
    NuSplitter splitter(nullptr, NuString("split"), false);
    splitter.SetSizes(2, 2);
    splitter.SetSize(100, 60);
    splitter.Layout();
    Canvas bars(1, 100, 60);
    style->calls.clear();
    splitter.PaintContent(bars.drawer);
    ASSERT_EQ(style->calls.size(), 2u);
    // Rebuilt from the recorded rectangles in the recorded order, so that where the bars cross the
    // later one wins here too. The comparison covers image, state and order; the thickness is
    // checked separately in the loop.
    Canvas wanted(1, 100, 60);
    for (const auto& call : style->calls) {
        EXPECT_FALSE(call.flag);
        // The edges are inclusive, hence the + 1: a bar from x 20 to 24 is 5 pixels thick. A
        // vertical bar is measured across its width, a horizontal one across its height.
        const int32_t thickness = call.kind == 2 ? call.rect.right - call.rect.left + 1
                                                 : call.rect.bottom - call.rect.top + 1;
        EXPECT_EQ(thickness, style->GetMetric(call.kind == 2 ? NuStdMetric::VSplitterSize
                                                              : NuStdMetric::HSplitterSize));
        NuTexturedStyle::DrawStateImageSet(call.kind == 2 ? style->Splitter.VImage : style->Splitter.HImage,
                                           wanted.drawer, call.rect, 1);
    }
    EXPECT_EQ(style->calls[0].kind, 2);
    EXPECT_EQ(style->calls[1].kind, 1);
    EXPECT_EQ(bars.Pixels(), wanted.Pixels());
    EXPECT_TRUE(bars.Changed());
}
