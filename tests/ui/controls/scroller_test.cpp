// The scroller's bars over its container, its minimal size, the wheel and
// the description; the viewer's text size.
#include "ui/controls/scroller.h"

#include <algorithm>
#include <cmath>

#include "core/content_data.h"
#include "core/event_processor.h"
#include "io/xml_item.h"
#include "tests/ui/controls/controls_fixture.h"
#include "tests/ui/controls/controls_fixtures.h"
#include "ui/controls/container.h"
#include "ui/controls/scroll_bar.h"
#include "ui/controls/static.h"
#include "ui/input/system_event.h"
#include "ui/window/layout.h"

namespace {

using Scroller = ControlsTest;

// Both bars get this thickness, so each visible one takes exactly 12 pixels off the scroller's
// outer size.
constexpr int32_t kBar = 12;

// Bars of a known thickness, the scroller sized to a given visible area.
void Prepare(NuScroller& scroller, int32_t visibleWidth, int32_t visibleHeight) {
    // The thicknesses must be in place before the caller runs Layout, which subtracts them from
    // the outer size to get the scrolled area.
    scroller.GetHorizontalBar()->SetSize(10, kBar);
    scroller.GetVerticalBar()->SetSize(kBar, 10);
    // A bar counts only while it is visible, so call this after bar visibility is settled. A 200 x
    // 100 area with both bars gives 212 x 112; with the vertical bar alone it gives 212 x 100.
    scroller.SetSize(visibleWidth + (scroller.GetVerticalBar()->IsVisible() ? kBar : 0),
                     visibleHeight + (scroller.GetHorizontalBar()->IsVisible() ? kBar : 0));
}

// A positive value turns towards the start of the range and a negative one towards its end; 120 is
// worth one step of the bar, 16 pixels in the tests below.
NuSystemEvent Wheel(int32_t value) {
    NuSystemEvent event;
    event.kind = NuSystemEvent::MouseWheel;
    event.value = value;
    return event;
}

// Content of 300 x 80 in an area of 200 x 100 overflows in one direction only, so a single layout
// shows both the scrolling and the fitting case.
TEST_F(Scroller, AWideContentScrollsHorizontallyAndDisablesTheVerticalBar) {
    NuScroller scroller(nullptr, NuString("s"), NuScroller::kHorizontalBar | NuScroller::kVerticalBar, 3);
    Prepare(scroller, 200, 100);
    scroller.GetContainer()->SetMinimalSize(300, 80);
    // Layout carries the container's minimal size into the bars' ranges; until it has run, the
    // bars know nothing of the new content.
    scroller.Layout();
    const NuRect area = scroller.GetScrolledRect();
    // The rectangle's right and bottom edges are inclusive, hence the + 1 for a width or a height.
    ASSERT_EQ(area.right - area.left + 1, 200);
    ASSERT_EQ(area.bottom - area.top + 1, 100);
    NuScrollBar* h = scroller.GetHorizontalBar();
    NuScrollBar* v = scroller.GetVerticalBar();
    EXPECT_EQ(h->GetMinimum(), 0);
    EXPECT_EQ(h->GetMaximum(), 299) << "the content's last pixel";
    EXPECT_EQ(h->GetPageSize(), 200);
    EXPECT_TRUE(h->IsEnabledFlag());
    // For the fitting direction the maximum equals the page size, 100, and not the last pixel as
    // it does for the overflowing one. The bar rests at 0 and is disabled.
    EXPECT_EQ(v->GetMaximum(), 100);
    EXPECT_EQ(v->GetPageSize(), 100);
    EXPECT_EQ(v->GetPosition(), 0);
    EXPECT_FALSE(v->IsEnabledFlag());
    // In each direction the container takes the larger of content and area: 300 against 200
    // across, 100 against 80 down.
    EXPECT_EQ(scroller.GetContainer()->GetWidth(), 300);
    EXPECT_EQ(scroller.GetContainer()->GetHeight(), 100);

    // A scroll moves the container by minus the position and survives the
    // next layout.
    // At the end the content's last column meets the area's right edge.
    h->End(false);
    // The furthest position leaves one full page: 299 - 200 + 1 = 100. The container then starts
    // 100 pixels left of the area, and its 300 columns end on the area's last one.
    scroller.Layout();
    EXPECT_EQ(h->GetPosition(), 100);
    EXPECT_EQ(scroller.GetContainer()->GetX() + scroller.GetContainer()->GetWidth() - 1, area.right);
    h->SetPosition(60, false);
    scroller.Layout();
    EXPECT_EQ(h->GetPosition(), 60);
    // The shift is the negated bar position, so adding it to the area's corner places the
    // container.
    EXPECT_EQ(scroller.GetPositionShift().x, -60);
    EXPECT_EQ(scroller.GetContainer()->GetX(), area.left - 60);
    EXPECT_EQ(scroller.GetPositionShift().y, 0);
    // The container shows only inside the scrolled area, never under the
    // bars: its visible part, moved into the scroller, lies within it.
    NuContainer& container = *scroller.GetContainer();
    container.Layout();
    // The visible rectangle is in the container's own coordinates. At position 60 columns 60 to
    // 259 show, and adding the container's x, area.left - 60, brings them back to the area's
    // edges.
    const NuRect shown = container.GetVisibleRect();
    EXPECT_EQ(shown.left + container.GetX(), area.left);
    EXPECT_EQ(shown.right + container.GetX(), area.right);
    EXPECT_EQ(shown.bottom + container.GetY(), area.bottom);
    // The clip to the scrolled area applies to the container alone; a bar lies outside that area
    // and must keep its full thickness, rows 0 to 11.
    h->Layout();
    EXPECT_EQ(h->GetVisibleRect().bottom, kBar - 1) << "the bars themselves are not cut";

    // A content that shrinks below the area disables the bar instead of
    // hiding it.
    scroller.GetContainer()->SetMinimalSize(150, 80);
    // The old position of 60 is no longer valid for content of 150 in 200, so this layout has to
    // bring the shift back to 0 and stretch the container to the area.
    scroller.Layout();
    EXPECT_TRUE(h->IsVisible());
    EXPECT_FALSE(h->IsEnabledFlag());
    EXPECT_EQ(scroller.GetPositionShift().x, 0);
    EXPECT_EQ(scroller.GetContainer()->GetWidth(), 200);
}

// The test style with a caption band of 14 pixels over a captioned control.
class CaptionBandStyle : public ControlsTestStyle {
public:
    static constexpr int32_t kBand = 14;
    // Moves the top edge down by the band for captioned controls and leaves the rectangle of
    // others alone. It has to agree with ClientToWindowSize, which adds the same band.
    void ExcludeCaption(NuControl* control, NuRect& rect) override {
        if (control->GetCaptionType() != 0)
            rect.top += kBand;
    }
    // The reverse of ExcludeCaption: a client height of 100 becomes 114 outside with a caption and
    // stays 100 without one. The width is the same in both cases.
    void ClientToWindowSize(NuControl* control, int32_t width, int32_t height, int32_t& outerWidth,
                            int32_t& outerHeight, bool) override {
        outerWidth = width;
        outerHeight = height + (control->GetCaptionType() != 0 ? kBand : 0);
    }
    // Collapsed, a captioned control keeps its band as height and asks for no width; one without a
    // caption shrinks to nothing.
    void GetCollapsedSize(NuControl* control, int32_t& width, int32_t& height) override {
        width = 0;
        height = control->GetCaptionType() != 0 ? kBand : 0;
    }
};

// Each test with the caption band style installed.
class ScrollerCaption : public ::testing::Test {
protected:
    // The constructor body runs after the member is built, so the global pointer is set to a
    // complete object.
    ScrollerCaption() { NuSetWindows(&windows); }
    // Resets the global pointer before the member is destroyed, so nothing can reach a dead object
    // through it afterwards.
    ~ScrollerCaption() override { NuSetWindows(nullptr); }
    NuWindows windows{nullptr, new CaptionBandStyle(), new NuWindowSystemHeadless()};
};

// A caption band stays clear: the bars and the content start below it.
TEST_F(ScrollerCaption, ACaptionedScrollerShowsItsContentBelowTheCaption) {
    NuScroller scroller(nullptr, NuString("s"), NuScroller::kVerticalBar, 3);
    Prepare(scroller, 200, 100);
    scroller.GetContainer()->SetMinimalSize(150, 300);
    scroller.Layout();
    // The area without a caption is the yardstick: the outer size stays fixed from here on, so the
    // band must come off the area, 100 - 14 = 86 rows, and off the bar's page as well.
    const int32_t bare = scroller.GetScrolledRect().bottom - scroller.GetScrolledRect().top + 1;
    scroller.SetCaption(NuString("Caption"), 1);
    scroller.Layout();
    const NuRect below = scroller.GetLayoutArea();
    ASSERT_EQ(below.top, CaptionBandStyle::kBand);
    const NuRect area = scroller.GetScrolledRect();
    EXPECT_EQ(area.top, below.top);
    EXPECT_EQ(scroller.GetContainer()->GetY(), below.top);
    EXPECT_GE(scroller.GetVerticalBar()->GetY(), below.top);
    EXPECT_EQ(area.bottom - area.top + 1, bare - below.top);
    EXPECT_EQ(scroller.GetVerticalBar()->GetPageSize(), bare - below.top);
}

TEST_F(Scroller, AHiddenBarGivesTheContentsMinimumAndNoScrolling) {
    NuScroller scroller(nullptr, NuString("s"), NuScroller::kHorizontalBar | NuScroller::kVerticalBar, 3);
    NuXMLItem description(NuString("scroller"));
    // The scroller is built with both bars, and the attribute then hides one. The horizontal bar
    // has no attribute here and stays shown.
    description.SetAttribute(NuString("vscrollbar"), NuString("0"));
    scroller.LoadFromXml(description);
    EXPECT_FALSE(scroller.GetVerticalBar()->IsVisible());
    EXPECT_TRUE(scroller.GetHorizontalBar()->IsVisible());
    scroller.GetContainer()->SetMinimalSize(300, 80);
    int32_t width = 0, height = 0;
    // A direction with a bar can scroll and so asks for 0. With the vertical bar hidden, the
    // height has to hold the content's 80 in full.
    scroller.GetMinimalSize(width, height);
    EXPECT_EQ(width, 0) << "a shown bar lets the width shrink";
    EXPECT_EQ(height, 80);

    // Runs after the description was loaded, so only the horizontal bar adds its thickness: the
    // outer size is 200 x 112.
    Prepare(scroller, 200, 100);
    scroller.Layout();
    EXPECT_EQ(scroller.GetContainer()->GetHeight(), 100) << "sized to the visible area";
    EXPECT_EQ(scroller.GetContainer()->GetWidth(), 300);

    // 256 is 0x100, whose low byte is 0, so the value counts as hidden although the number is not
    // zero.
    description.SetAttribute(NuString("vscrollbar"), NuString("256"));
    scroller.LoadFromXml(description);
    EXPECT_FALSE(scroller.GetVerticalBar()->IsVisible()) << "only the low byte counts";
}

// Content that no bar scrolls is shown whole beside the other bar: its
// minimum counts the gap the bars' layout leaves before that bar.
TEST_F(Scroller, ContentNoBarScrollsFitsBesideTheGapBeforeTheOtherBar) {
    // Each pass shows one bar alone, so the direction under test is the other one: the width
    // beside a vertical bar, the height above a horizontal one.
    for (const int32_t bars : {NuScroller::kVerticalBar, NuScroller::kHorizontalBar}) {
        SCOPED_TRACE(bars);
        NuScroller scroller(nullptr, NuString("s"), bars, 3);
        auto* corner = dynamic_cast<NuLayoutCorner*>(scroller.GetLayoutAt(0));
        ASSERT_NE(corner, nullptr);
        corner->SetSpace(3);
        // The layout may arrange a larger gap than the space asked for, so the expected sizes use
        // the value it reports and not the 3.
        const int32_t gap = corner->GetArrangedGap();
        ASSERT_GE(gap, 3);
        scroller.GetContainer()->SetMinimalSize(300, 80);
        int32_t width = 0, height = 0;
        scroller.GetMinimalSize(width, height);
        const bool vertical = bars == NuScroller::kVerticalBar;
        EXPECT_EQ(width, vertical ? 300 + gap : 0);
        EXPECT_EQ(height, vertical ? 0 : 80 + gap);
        // Given that beside the bar, the scrolled area holds the content.
        Prepare(scroller, vertical ? width : 200, vertical ? 100 : height);
        // With the vertical bar, the outer width is 300 + gap + 12. Layout takes the bar and the
        // gap away again and leaves exactly the content's 300.
        scroller.Layout();
        const NuRect& area = scroller.GetScrolledRect();
        if (vertical)
            EXPECT_EQ(area.right - area.left + 1, 300);
        else
            EXPECT_EQ(area.bottom - area.top + 1, 80);
    }
}

TEST_F(Scroller, TheWheelGoesToTheVerticalBarShownOrNot) {
    for (int32_t bars : {NuScroller::kVerticalBar, NuScroller::kHorizontalBar}) {
        NuScroller scroller(nullptr, NuString("s"), bars, 3);
        NuScrollBar* v = scroller.GetVerticalBar();
        // The range is set directly and no layout follows, since a layout would derive it anew
        // from the container. Position 500 is far from both ends, so clamping can't hide a wrong
        // step.
        v->SetRange(0, 1000, 500, 100, false);
        // One notch upwards moves back by one step, 500 to 484, even in the pass where the
        // vertical bar is not shown.
        EXPECT_TRUE(scroller.ProcessEvent(Wheel(120)));
        EXPECT_EQ(v->GetPosition(), 500 - 16) << bars;
        EXPECT_EQ(scroller.GetHorizontalBar()->GetStep(), 16);
    }
}

TEST_F(Scroller, TheViewerHoldsItsTextInTheContainer) {
    NuViewer viewer(nullptr, NuString("v"), NuContentData::CreateFromText("A short note.", 0), false);
    NuStaticMultiLine* text = viewer.GetStatic();
    ASSERT_NE(text, nullptr);
    // The text has to be both child and client control of the container: as a child it moves with
    // the scroll, as the client control it gives the container its size.
    EXPECT_EQ(text->GetParent(), viewer.GetContainer());
    EXPECT_EQ(viewer.GetContainer()->GetClientControl(), text);
    EXPECT_TRUE(text->IsPlastic());
    EXPECT_EQ(text->GetMinClientWidth(), 200);
    EXPECT_TRUE(viewer.GetVerticalBar()->IsVisible());
    EXPECT_FALSE(viewer.GetHorizontalBar()->IsVisible());
    EXPECT_EQ(viewer.GetControlType(), 3);
}

}  // namespace

namespace {

TEST_F(Scroller, AViewerSizedToANarrowTextTakesTheScreensProportions) {
    // Natural size 30 x 12; the height at a width w is 360 / w.
    NuViewer viewer(nullptr, NuString("v"), nu_controls_test::SizedContent(), true);
    const NuRect screen = NuControl::GetWorkArea(nullptr);
    const int32_t sw = (screen.right - screen.left + 1) / 2;
    const int32_t sh = (screen.bottom - screen.top + 1) / 2;
    // Precondition of this case: the text's natural width of 30 is below half the screen's width.
    ASSERT_LT(30, sw);
    // The text covers 360 square pixels, so w * h = 360 and w / h = sw / sh give w = sqrt(360 * sw
    // / sh), with a quarter of sw as the lower limit. For halves of 800 x 450 the root is 25, so
    // the limit of 200 wins.
    const int32_t w = std::max(sw / 4, static_cast<int32_t>(std::sqrt(12.0 * 30.0 * sw / sh)));
    EXPECT_EQ(viewer.GetStatic()->GetMinClientWidth(), w);
    EXPECT_EQ(viewer.GetStatic()->GetMinClientHeight(), 360 / w);
    EXPECT_EQ(viewer.GetMinClientWidth(), w);
    EXPECT_EQ(viewer.GetMinClientHeight(), 360 / w);
}

}  // namespace

namespace {

using ScrollerWindow = nu_controls_test::ControlWindow;

TEST_F(ScrollerWindow, AWheelTurnMovesTheContainerThroughTheRelayout) {
    auto* scroller = new NuScroller(&root, NuString("s"), NuScroller::kVerticalBar, 3);
    scroller->SetLayoutRatio(100, 100);
    root.SetClientControl(scroller);
    auto* tall = new NuControl(scroller->GetContainer(), NuString("tall"));
    tall->SetMinClientSize(50, 1000);
    scroller->GetContainer()->SetClientControl(tall);
    // The scroller and its content must be in the tree by now, because opening the window gives
    // the first layout, and the bar's range comes from it.
    Open();
    NuScrollBar* v = scroller->GetVerticalBar();
    ASSERT_TRUE(v->IsEnabledFlag());
    EXPECT_EQ(v->GetMaximum(), 999);
    EXPECT_EQ(scroller->GetContainer()->GetHeight(), 1000);
    const int32_t top = scroller->GetContainer()->GetY();
    // Two notches downwards from 0 make two steps of 16, so the position becomes 32.
    EXPECT_TRUE(scroller->ProcessEvent(Wheel(-240)));
    // The container's new place is checked only once the queued events have run, as the relayout
    // passes through them.
    NuGetEventProcessor().ExecuteEvents();
    EXPECT_EQ(v->GetPosition(), 32);
    EXPECT_EQ(scroller->GetContainer()->GetY(), top - 32);
    EXPECT_EQ(tall->GetHeight(), 1000);
}

}  // namespace

namespace {

// A collapsed captioned scroller in a column takes its caption band alone,
// and the control below it follows right under the band.
TEST_F(ScrollerCaption, ACollapsedScrollerInAColumnShowsOnlyItsCaption) {
    NuContainer column(nullptr, NuString("column"));
    auto* layout = new NuLayoutVertical(&column);
    auto* scroller = new NuScroller(&column, NuString("s"), NuScroller::kVerticalBar, 3);
    scroller->SetCaption(NuString("Caption"), 1);
    scroller->GetFlags().collapsable = true;
    scroller->SetSize(200, 120);
    // A vertical ratio of 0 keeps the scroller at its own height of 120, while the control below,
    // with 100, takes the rest of the column.
    scroller->SetLayoutRatio(100, 0);
    layout->AddControl(scroller);
    auto* below = new NuContainer(&column, NuString("below"));
    below->SetLayoutRatio(100, 100);
    layout->AddControl(below);
    column.SetSize(200, 300);

    scroller->SetCollapsed(true);
    // The column has to be laid out again after each change of state; that layout moves the lower
    // control from 120 to 14 pixels below the scroller's top and later back.
    column.Layout();
    EXPECT_EQ(scroller->GetEffectiveHeight(), CaptionBandStyle::kBand);
    EXPECT_EQ(below->GetY(), scroller->GetY() + CaptionBandStyle::kBand);
    // Open again, it has its own height back.
    scroller->SetCollapsed(false);
    column.Layout();
    EXPECT_EQ(scroller->GetEffectiveHeight(), 120);
    EXPECT_EQ(below->GetY(), scroller->GetY() + 120);
}

}  // namespace
