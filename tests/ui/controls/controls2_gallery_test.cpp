// The second controls gallery: where its value controls, bars, tabs and
// panes land under the gallery style and what they paint.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>


#include "tests/ui/controls/controls2_gallery.h"
#include "tests/ui/controls/controls_fixture.h"
#include "tests/ui/controls/gallery_fixture.h"
#include "ui/controls/button.h"
#include "ui/controls/scroll_bar.h"
#include "ui/controls/selector.h"
#include "ui/controls/switcher.h"
#include "ui/controls/tab_set.h"
#include "ui/controls/zoomer.h"
#include "ui/graphics/bitmap.h"
#include "ui/values/enum_names.h"

using namespace nu_controls_test;

namespace {

class Gallery2 : public NuGalleryWindowTest {
protected:
    Gallery2()
        : NuGalleryWindowTest(NuMakeControls2Gallery, "controls II gallery", kNuControls2GalleryWidth,
                              kNuControls2GalleryHeight) {}
    // A rectangle in the control's own coordinates moved into the window.
    NuRect InRoot(const char* id, const NuRect& own) {
        const NuPoint at = Find(id).GetPositionInRoot();
        return NuRect{own.left + at.x, own.top + at.y, own.right + at.x, own.bottom + at.y};
    }
};

}  // namespace

TEST_F(Gallery2, RowsStackDownTheWindowAndEveryControlLiesInsideIt) {
    ASSERT_TRUE(NuGetControls2GalleryStyle().HasFont());
    const int32_t bottom = ExpectStackedRows(
        {"trackers", "rotaries", "fields", "bars", "fitall", "pages", "scrollingrow", "selectorrow", "panes"});
    EXPECT_EQ(bottom, kNuControls2GalleryHeight - 9) << "the panes take the rest";

    // Every control of the gallery, inside its row and never overlapping
    // the next one in the same row.
    struct Row {
        const char* row;
        std::vector<const char*> controls;
    };
    const Row inRows[] = {
        {"trackers", {"trackernumberLabel", "trackernumber", "trackerintegerLabel", "trackerinteger"}},
        {"trackers", {"trackerenumLabel", "trackerenum", "trackerintervalLabel", "trackerinterval"}},
        {"rotaries", {"knob0", "knob1", "rotator0", "rotator1"}},
        {"fields", {"switcher0", "switcher1", "valuebutton0", "valuebutton1"}},
        {"bars", {"hbar", "hzoom"}},
        {"scrollingrow", {"scrolling"}},
        {"selectorrow", {"selector"}},
        {"panes", {"vbar", "vzoom", "splitter"}},
    };
    for (const Row& row : inRows) {
        const NuRect area = RectOf(row.row);
        int32_t left = area.left;
        for (const char* id : row.controls) {
            SCOPED_TRACE(id);
            const NuRect r = RectOf(id);
            EXPECT_GE(r.left, left);
            EXPECT_GT(r.right, r.left);
            EXPECT_LE(r.right, area.right);
            EXPECT_GE(r.top, area.top);
            EXPECT_LE(r.bottom, area.bottom);
            left = r.right + 1;
        }
    }
    // The style's sizes: tracks, knobs and fields 18 or 34 high, bars 12 thick.
    const struct {
        const char* id;
        int32_t width;  // 0: stretched
        int32_t height;
    } sizes[] = {{"trackernumber", 0, 18}, {"trackerinterval", 0, 18}, {"knob0", 120, 34},
                 {"rotator1", 64, 48},     {"switcher1", 0, 18},       {"valuebutton0", 0, 18},
                 {"hbar", 0, 12},          {"hzoom", 0, 12},           {"vbar", 12, 0},
                 {"vzoom", 12, 0},         {"vector", 64, 64}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(size.id);
        const NuRect r = RectOf(size.id);
        if (size.width != 0) { EXPECT_EQ(r.right - r.left + 1, size.width); }
        if (size.height != 0) { EXPECT_EQ(r.bottom - r.top + 1, size.height); }
    }
    EXPECT_EQ(RectOf("switcher0").right - RectOf("switcher0").left, RectOf("valuebutton1").right - RectOf("valuebutton1").left)
        << "the fields share their row equally";

    // The switcher's step buttons sit at its right end, Down before Up.
    for (const char* id : {"switcher0", "switcher1"}) {
        auto& switcher = dynamic_cast<NuSwitcher&>(Find(id));
        const NuRect field = RectOf(id);
        const NuPoint up = switcher.GetUpButton()->GetPositionInRoot();
        const NuPoint down = switcher.GetDownButton()->GetPositionInRoot();
        EXPECT_EQ(up.x + switcher.GetUpButton()->GetEffectiveWidth() - 1, field.right) << id;
        EXPECT_LT(down.x, up.x) << id;
        EXPECT_GT(down.x, field.left + (field.right - field.left) / 2) << id;
    }
    // The zoomer's scroll bar ends where its buttons begin.
    auto& zoomer = dynamic_cast<NuZoomer&>(Find("hzoom"));
    const NuPoint zoomBar = zoomer.GetScrollBar()->GetPositionInRoot();
    EXPECT_EQ(zoomBar.x, RectOf("hzoom").left);
    EXPECT_LT(zoomBar.x + zoomer.GetScrollBar()->GetEffectiveWidth(), zoomer.GetZoomInButton()->GetPositionInRoot().x);
    EXPECT_EQ(zoomer.GetDefaultButton()->GetPositionInRoot().x + zoomer.GetDefaultButton()->GetEffectiveWidth() - 1,
              RectOf("hzoom").right);

    // Fit-all tabs share the row, overlapping by 2 with sides of 6; only
    // the selected tab's page is shown, below the tabs.
    auto& fitAll = dynamic_cast<NuTabSet&>(Find("fitall"));
    ASSERT_EQ(fitAll.GetItemCount(), 3);
    EXPECT_EQ(fitAll.GetTabRect(0).left, 0);
    EXPECT_EQ(fitAll.GetTabRect(1).left, fitAll.GetTabRect(0).right - NuControls2GalleryStyle::kTabOverlap);
    EXPECT_EQ(fitAll.GetTabRect(2).right, fitAll.GetEffectiveWidth() - 1);
    EXPECT_FALSE(Find("page0").IsVisible());
    EXPECT_TRUE(Find("page1").IsVisible());
    EXPECT_FALSE(Find("page2").IsVisible());
    EXPECT_EQ(RectOf("page1").right, RectOf("pages").right) << "the page takes the row";
    // The scrolling tab set shows its arrows and keeps the selected tab in
    // view between them.
    auto& scrolling = dynamic_cast<NuTabSet&>(Find("scrolling"));
    ASSERT_TRUE(scrolling.GetScrollLeftButton()->IsVisible());
    ASSERT_TRUE(scrolling.GetScrollRightButton()->IsVisible());
    const NuRect area = scrolling.GetTabArea();
    const NuRect selected = scrolling.GetTabRect(5);
    EXPECT_GE(selected.left, area.left);
    EXPECT_LE(selected.right, area.right);
    EXPECT_GT(scrolling.GetScrollOffset(), 0);
    // The selector's five choices in equal slots over its width.
    auto& selector = dynamic_cast<NuSelector&>(Find("selector"));
    ASSERT_EQ(selector.GetItemCount(), 5);
    EXPECT_EQ(selector.GetSelected(), kRangeUpOnly);
    EXPECT_EQ(selector.GetItemRect(4).right, selector.GetEffectiveWidth() - 1);

    // The splitter's cells: three to two across, two to three down, with
    // bars of 4 between them.
    const NuRect scroller = RectOf("scroller");
    const NuRect viewer = RectOf("viewer");
    const NuRect splitter = RectOf("splitter");
    EXPECT_EQ(scroller.left, splitter.left);
    EXPECT_EQ(scroller.top, splitter.top);
    EXPECT_EQ(viewer.left, scroller.right + 1 + NuControls2GalleryStyle::kSplitterSize);
    EXPECT_EQ(viewer.top, splitter.top);
    EXPECT_NEAR(double(scroller.right - scroller.left + 1) / (viewer.right - viewer.left + 1), 1.5, 0.05);
    const NuRect vertical = RectOf("vselector");
    EXPECT_EQ(vertical.left, viewer.left);
    EXPECT_EQ(vertical.top, viewer.bottom + 1 + NuControls2GalleryStyle::kSplitterSize);
    EXPECT_NEAR(vertical.bottom, splitter.bottom, 1) << "whole pixels of the band sizes";
    EXPECT_NEAR(double(viewer.bottom - viewer.top + 1) / (vertical.bottom - vertical.top + 1), 2.0 / 3.0, 0.05);
    // The vector editor keeps its size, centred in its cell.
    const NuRect vector = RectOf("vector");
    EXPECT_NEAR((vector.left + vector.right) / 2, (splitter.left + scroller.right) / 2, 1);
    EXPECT_GT(vector.top, scroller.bottom);
}

TEST_F(Gallery2, ControlsPaintTheirValues) {
    NuBitmap image;
    ASSERT_TRUE(system->RenderToBitmap(*root, image));
    ASSERT_EQ(image.GetWidth(), kNuControls2GalleryWidth);
    ASSERT_EQ(image.GetHeight(), kNuControls2GalleryHeight);
    const auto pixel = [&image](int32_t x, int32_t y) { return image.GetRow(y)[x]; };
    const NuColor* colors = NuControlsGalleryStyle::kColors;
    const uint32_t fill = Packed(colors[9]);
    const uint32_t trough = Packed(colors[8]);
    EXPECT_EQ(pixel(2, 2), Packed(kNuControlsGalleryBackground));

    // Tracks filled up to their values, an interval between its limits;
    // the pixels checked lie in the track's top rows, above the caption.
    const struct {
        const char* id;
        double from;  // filled from, in 0..1
        double to;
    } tracks[] = {{"trackernumber", 0.0, 0.625}, {"trackerinteger", 0.0, 0.2}, {"trackerenum", 0.0, 0.5},
                  {"trackerinterval", 0.25, 0.75}};
    for (const auto& track : tracks) {
        SCOPED_TRACE(track.id);
        const NuRect r = RectOf(track.id);
        const int32_t left = r.left + 1, right = r.right - 1, y = r.top + 2;
        const int32_t start = track.from > 0 ? NuControlValue::ValueBarRight(left, right, track.from) : left;
        const int32_t end = NuControlValue::ValueBarRight(left, right, track.to);
        EXPECT_EQ(pixel(start, y), fill);
        EXPECT_EQ(pixel(end, y), fill);
        EXPECT_EQ(pixel(end + 1, y), trough);
        if (start > left) { EXPECT_EQ(pixel(start - 1, y), trough); }
        EXPECT_EQ(pixel(r.left, y), Packed(colors[6])) << "frame";
    }
    // A knob's face below its centre (the pointer of -6 dB points up and
    // left); the rotator's caption strip is below its knob.
    const NuRect knob = RectOf("knob0");
    EXPECT_EQ(pixel(knob.left + 17, knob.top + 26), Packed(NuControls2GalleryStyle::kKnobFace));
    EXPECT_EQ(pixel(knob.left + 17 - 6, knob.top + 17 - 8), Packed(NuControls2GalleryStyle::kPointer)) << "pointer";
    const NuRect rotator = RectOf("rotator0");
    EXPECT_EQ(pixel(rotator.left + 32, rotator.top + 26), Packed(NuControls2GalleryStyle::kKnobFace));
    // The value button's faint bar (the shape colour at opacity 50) over
    // its field up to +18 of -24..24.
    const NuRect button = RectOf("valuebutton0");
    const int32_t barEnd = NuControlValue::ValueBarRight(button.left, button.right, 0.875);
    EXPECT_PRED2(Near, pixel(button.left + 3, button.top + 3), 0xFF424242u);
    EXPECT_EQ(pixel(barEnd + 2, button.top + 3), trough);

    // Thumbs where the bars' ranges put them: 30 of 0..100 with a page of
    // 20; the zoomed window from 40 over a page of 64 percent.
    struct Thumb {
        NuScrollBar* bar;
        bool horizontal;
    };
    auto& zoomer = dynamic_cast<NuZoomer&>(Find("hzoom"));
    for (const Thumb& t : {Thumb{&dynamic_cast<NuScrollBar&>(Find("hbar")), true}, Thumb{zoomer.GetScrollBar(), true},
                           Thumb{&dynamic_cast<NuScrollBar&>(Find("vbar")), false}}) {
        SCOPED_TRACE(NuToStdString(t.bar->GetID()));
        NuScrollBar& bar = *t.bar;
        const int32_t length = (t.horizontal ? bar.GetEffectiveWidth() : bar.GetEffectiveHeight()) - 2;
        int32_t start = 0, end = 0;
        NuControls2GalleryStyle::ThumbSpan(bar.GetMinimum(), bar.GetMaximum(), bar.GetPosition(), bar.GetPageSize(),
                                           length, start, end);
        EXPECT_EQ(bar.GetThumbStart(), start);
        EXPECT_EQ(bar.GetThumbEnd(), end);
        const NuPoint at = bar.GetPositionInRoot();
        const auto along = [&](int32_t offset) {
            return t.horizontal ? pixel(at.x + 1 + offset, at.y + 5) : pixel(at.x + 5, at.y + 1 + offset);
        };
        EXPECT_EQ(along(start), Packed(NuControls2GalleryStyle::kThumb));
        EXPECT_EQ(along(end), Packed(NuControls2GalleryStyle::kThumb));
        EXPECT_EQ(along(end + 1), trough);
        if (start > 0) { EXPECT_EQ(along(start - 1), trough); }
    }
    const NuRect hbar = RectOf("hbar");
    EXPECT_EQ(dynamic_cast<NuScrollBar&>(Find("hbar")).GetThumbStart(), 30 * (hbar.right - hbar.left - 1) / 101);

    // The selected fit-all tab stands taller than its neighbours.
    auto& fitAll = dynamic_cast<NuTabSet&>(Find("fitall"));
    const NuRect tab0 = InRoot("fitall", fitAll.GetTabRect(0));
    const NuRect tab1 = InRoot("fitall", fitAll.GetTabRect(1));
    EXPECT_EQ(pixel(tab1.left + 10, tab1.top), Packed(NuControls2GalleryStyle::kSelectedTab));
    EXPECT_EQ(pixel(tab0.left + 10, tab0.top), Packed(kNuControlsGalleryBackground));
    EXPECT_EQ(pixel(tab0.left + 10, tab0.top + 2), Packed(NuControls2GalleryStyle::kTab));
    // The splitter's bars between the cells.
    const NuRect scroller = RectOf("scroller");
    EXPECT_EQ(pixel(scroller.right + 2, scroller.top + 10), Packed(NuControls2GalleryStyle::kSplitterBar));
    EXPECT_EQ(pixel(scroller.left + 10, scroller.bottom + 2), Packed(NuControls2GalleryStyle::kSplitterBar));
    // The vector editor's needle along (0.6, 0.8) from its centre.
    const NuRect vector = RectOf("vector");
    const NuPoint centre{(vector.left + vector.right) / 2, (vector.top + vector.bottom) / 2};
    EXPECT_GT(pixel(centre.x + 9, centre.y + 12) & 0xFF, 0x90u) << "the needle, smoothed";
    EXPECT_EQ(pixel(centre.x - 9, centre.y - 12), Packed(kNuControlsGalleryBackground));
    EXPECT_EQ(pixel(centre.x + 24, centre.y + 32), Packed(kNuControlsGalleryBackground))
        << "the needle of (3, 4) ends on the circle";
    // The scroller's first box shows inside its scrolled area and nowhere
    // below its horizontal bar.
    const NuRect box = RectOf("scrolled0");
    EXPECT_EQ(pixel(box.left + 5, scroller.top + 5), 0xFFC04030u);
    const NuRect bar = RectOf("hscrollbar");
    for (int32_t y = bar.bottom + 1; y <= scroller.bottom; ++y)
        EXPECT_NE(pixel(box.left + 5, y), 0xFFC04030u) << y;

    // Text: light pixels inside the captions and titles.
    const auto lightPixels = [&image](const NuRect& r) { return LightPixels(image, r); };
    for (const char* id : {"trackernumber", "trackerenum", "switcher0", "switcher1", "valuebutton1", "page1",
                           "scrolling", "selector", "vselector", "viewer"})
        EXPECT_GT(lightPixels(RectOf(id)), 20) << id << " shows its text";
    // A switcher's text is centred in what its step buttons leave.
    for (const char* id : {"switcher0", "switcher1"}) {
        auto& switcher = dynamic_cast<NuSwitcher&>(Find(id));
        const NuRect field = RectOf(id);
        const int32_t buttons = switcher.GetDownButton()->GetPositionInRoot().x;
        int32_t first = field.right, last = field.left;
        for (int32_t y = field.top; y <= field.bottom; ++y)
            for (int32_t x = field.left; x < buttons; ++x)
                if ((pixel(x, y) & 0xFF) > 0xC0) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
        ASSERT_LT(first, last) << id;
        EXPECT_NEAR((first + last) / 2, (field.left + buttons - 1) / 2, 3) << id;
    }
    const NuRect knobText{knob.left + 36, knob.top, knob.right, knob.bottom};
    EXPECT_GT(lightPixels(knobText), 40) << "title and value beside the knob";
    const NuRect caption{rotator.left, rotator.bottom - 13, rotator.right, rotator.bottom};
    EXPECT_GT(lightPixels(caption), 20) << "the rotator's value below it";
}
