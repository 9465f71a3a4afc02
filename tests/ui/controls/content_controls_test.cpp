// Statics, gradient panels, colour boxes, panels and the progress bar: their
// construction rules, measures, painting and repaint rectangles.
#include <gtest/gtest.h>

#include <cstring>

#include "io/xml_item.h"
#include "tests/ui/controls/controls_fixture.h"
#include "tests/ui/controls/controls_gallery.h"
#include "ui/controls/color_box.h"
#include "ui/controls/panel.h"
#include "ui/controls/panel_gradient.h"
#include "ui/controls/progress_bar.h"
#include "ui/controls/static.h"
#include "ui/graphics/bitmap.h"
#include "ui/input/system_event.h"

using namespace nu_controls_test;

namespace {

const NuColor* Colors() { return NuControlsGalleryStyle::kColors; }

// A window under the gallery style, rendered to a bitmap on demand.
class Painted : public ControlWindow {
protected:
    Painted() { root.SetStyle(&NuGetControlsGalleryStyle()); }
    const NuBitmap& Render() {
        Open();
        EXPECT_TRUE(system->RenderToBitmap(root, image));
        return image;
    }
    uint32_t Pixel(int32_t x, int32_t y) const { return image.GetRow(y)[x]; }
    NuBitmap image;
};

class CountingGradient : public NuPanelGradient {
public:
    using NuPanelGradient::NuPanelGradient;
    void NotifyChange() override { ++notified; }
    int notified = 0;
};

using ContentControlsTest = ControlWindow;

}  // namespace

TEST_F(ContentControlsTest, ConstructorsSetTypeTabStopCursorAndRatios) {
    NuStatic plain(&root, NuString("plain"), NuContentDataRef());
    NuStatic kept(&root, NuString("kept"), NuContentDataRef(), true);
    NuStaticMultiLine multi(&root, NuString("multi"), NuString("a b"), 16 | 8);
    NuPanelGradient gradient(&root, NuString("gradient"), NuContentDataRef());
    NuPanelGradientBlack black(&root, NuString("black"), NuContentDataRef(), 0xFF404040u, 0xFF000000u);
    NuColorBox box(&root, NuString("box"), NuContentDataRef());
    NuPanel framed(&root, NuString("framed"), true);
    NuPanel empty(&root, NuString("empty"), false);
    NuProgressBar bar(&root, NuString("bar"));
    const struct {
        NuControl* control;
        int32_t type;
        int32_t ratioX;
        int32_t ratioY;
    } rows[] = {
        {&plain, 5, 0, 100},      {&kept, 5, 100, 100}, {&multi, 5, 100, 100}, {&gradient, 1, 100, 100},
        {&black, 1, 100, 100},    {&box, 1, 0, 100},        {&framed, 3, 100, 100}, {&empty, 0, 100, 100}, {&bar, 16, 100, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(NuToStdString(row.control->GetID()));
        EXPECT_EQ(row.control->GetControlType(), row.type);
        EXPECT_FALSE(row.control->IsTabStop());
        EXPECT_TRUE(row.control->GetFlags().noRepaintOnPress);
        EXPECT_EQ(row.control->GetLayoutRatioX(), row.ratioX);
        EXPECT_EQ(row.control->GetLayoutRatioY(), row.ratioY);
    }
    NuContentDataRef content;
    multi.GetContent(content);
    EXPECT_EQ(content->GetTextLayoutFlags(), 8) << "the one-line bit is dropped";
    EXPECT_EQ(bar.GetStretchDirections(), NuControl::kStretchHorizontal);
}

TEST_F(ContentControlsTest, AColourBoxWithEmptyContentIsOneByOne) {
    NuColorBox empty(&root, NuString("empty"), NuContentDataRef());
    NuColorBox blank(&root, NuString("blank"), NuContentData::CreateFromString(NuString(), 24));
    NuColorBox sized(&root, NuString("sized"), SizedContent());
    for (NuColorBox* box : {&empty, &blank}) {
        int32_t w = 0, h = 0;
        box->GetMinimalSize(w, h);
        EXPECT_EQ(w, 1);
        EXPECT_EQ(h, 1);
    }
    int32_t w = 0, h = 0;
    sized.GetMinimalSize(w, h);
    EXPECT_EQ(w, 30);
    EXPECT_EQ(h, 12);
}

TEST_F(ContentControlsTest, AGradientPanelQueuesItsNotificationOnAPressAndLeavesItUnhandled) {
    CountingGradient gradient(&root, NuString("gradient"), NuContentDataRef());
    NuSystemEvent press;
    press.kind = NuSystemEvent::LeftDown;
    EXPECT_FALSE(gradient.ProcessEvent(press));
    EXPECT_EQ(gradient.notified, 1);
    NuSystemEvent move;
    move.kind = NuSystemEvent::MouseMove;
    gradient.ProcessEvent(move);
    EXPECT_EQ(gradient.notified, 1);
    EXPECT_EQ(gradient.GetCursor(1, 1), 0) << "the parent's cursor while it repaints nothing on a press";
    gradient.GetFlags().noRepaintOnPress = false;
    EXPECT_EQ(gradient.GetCursor(1, 1), NuPanelGradient::kCursorLink);
}

TEST_F(ContentControlsTest, ProgressPositionsAndHelp) {
    NuProgressBar bar(&root, NuString("bar"));
    EXPECT_DOUBLE_EQ(bar.GetPosition01(25.0), 0.25);
    EXPECT_DOUBLE_EQ(bar.GetPosition01(150.0), 1.5) << "not limited";
    bar.SetRange(5.0, 5.0, 3.0);
    EXPECT_DOUBLE_EQ(bar.GetCurrentPosition01(), 1.0) << "an empty range is full";
    const struct {
        double position;
        int32_t percent;
    } rows[] = {{0.104, 10}, {0.105, 11}, {0.1049, 10}, {-0.2, -20}, {1.0, 100}, {0.125, 13}, {0.124, 12}};
    for (const auto& row : rows)
        EXPECT_EQ(NuProgressBar::Percent(row.position), row.percent) << row.position;

    NuXMLItem item(NuString("progressbar"));
    item.SetAttribute(NuString("mmin"), NuString("-10"));
    item.SetAttribute(NuString("mmax"), NuString("1e1"));
    item.SetAttribute(NuString("value"), NuString("x"));
    bar.LoadFromXml(item);
    EXPECT_DOUBLE_EQ(bar.GetMinimum(), -10.0);
    EXPECT_DOUBLE_EQ(bar.GetMaximum(), 10.0);
    EXPECT_DOUBLE_EQ(bar.GetValue(), 0.0) << "no number reads as 0";

    EXPECT_TRUE(bar.HasTypeHelp());
    NuXMLItem help(NuString("help"));
    bar.GetHelpText(help);
    EXPECT_EQ(NuToStdString(help.GetAttribute(NuString("controlname"), NuString())), "Progress-bar");
    EXPECT_FALSE(help.HasAttribute(NuString("info")));
}

TEST_F(ContentControlsTest, ProgressMovesRepaintTheStripUnlessThePercentageChanges) {
    auto* bar = new NuProgressBar(&root, NuString("bar"));
    Open();
    root.LayoutWindow();
    bar->SetSize(101, 10);
    bar->SetPosition(10.2);
    const NuPoint at = bar->GetPositionInRoot();
    const struct {
        double to;
        NuRect region;
    } rows[] = {
        // 10.2 % to 10.4 %: x from 100 * 0.102 to 100 * 0.104.
        {10.4, {at.x + 10, at.y, at.x + 10, at.y + 9}},
        {10.6, {at.x, at.y, at.x + 100, at.y + 9}},
        {10.6, {0, 0, -1, -1}},
        {12.0, {at.x, at.y, at.x + 100, at.y + 9}},
    };
    for (const auto& row : rows) {
        system->ProcessMessages();
        ASSERT_LT(system->GetUpdateRegion(root).right, system->GetUpdateRegion(root).left);
        bar->SetPosition(row.to);
        const NuRect got = system->GetUpdateRegion(root);
        EXPECT_EQ(got.left, row.region.left) << row.to;
        EXPECT_EQ(got.top, row.region.top) << row.to;
        EXPECT_EQ(got.right, row.region.right) << row.to;
        EXPECT_EQ(got.bottom, row.region.bottom) << row.to;
    }
}

TEST_F(Painted, GradientRowsRunFromTopToBottomAndEdgesNarrowTheFill) {
    auto* flat = new NuPanelGradient(&root, NuString("flat"), NuContentDataRef());
    flat->SetColorIndices(5, 5);
    flat->SetPosition(0, 0);
    flat->SetSize(20, 20);
    auto* edged = new NuPanelGradient(&root, NuString("edged"), NuContentDataRef());
    edged->SetColors(0xFF000000u, 0xFFFFFFFFu);
    edged->SetEdge(0, 9);
    edged->SetEdge(2, 9, 0.5f);
    edged->SetPosition(40, 0);
    edged->SetSize(20, 21);
    root.SetWindowSizeSet(true);
    root.GetFlags().adaptSize = false;
    Render();
    EXPECT_PRED2(Near, Pixel(0, 0), Packed(Colors()[5]));
    EXPECT_PRED2(Near, Pixel(19, 19), Packed(Colors()[5])) << "equal colours paint a flat fill";
    const NuColor bar = Colors()[9];
    const NuColor half{uint8_t(bar.blue / 2), uint8_t(bar.green / 2), uint8_t(bar.red / 2), 255};
    EXPECT_PRED2(Near, Pixel(40, 10), Packed(bar)) << "the left edge";
    EXPECT_PRED2(Near, Pixel(50, 0), Packed(half)) << "the top edge at half brightness";
    EXPECT_PRED2(Near, Pixel(59, 1), 0xFF000000u) << "the fill starts below the top edge, black";
    // The last row comes near white (no right or bottom edge took it), the
    // middle row halfway.
    EXPECT_GE(Pixel(59, 20) & 0xFF, 0xF0u);
    EXPECT_GT(Pixel(59, 11) & 0xFF, 0x70u);
    EXPECT_LT(Pixel(59, 11) & 0xFF, 0x90u);
}

TEST_F(Painted, AColourBoxFillsInsideItsInsetAndPaintsNoEmptyCaption) {
    std::vector<NuRect> painted;
    auto* box = new NuColorBox(&root, NuString("box"), NuContentDataRef());
    box->SetColor(0xFF102030u);
    box->SetInset(3);
    box->SetPosition(10, 10);
    box->SetSize(20, 20);
    auto* half = new NuColorBox(&root, NuString("half"), SizedContent(&painted));
    half->SetColorIndex(0);
    half->SetOpacity(127);
    half->SetPosition(40, 10);
    half->SetSize(20, 20);
    root.SetWindowSizeSet(true);
    root.GetFlags().adaptSize = false;
    Render();
    EXPECT_EQ(Pixel(13, 13), 0xFF102030u);
    EXPECT_EQ(Pixel(26, 26), 0xFF102030u);
    EXPECT_NE(Pixel(12, 12), 0xFF102030u) << "outside the inset";
    // Opacity 127 of white over the black back buffer: about half.
    const uint32_t mixed = Pixel(45, 15);
    EXPECT_GT(mixed & 0xFF, 0x70u);
    EXPECT_LT(mixed & 0xFF, 0x80u);
    EXPECT_FALSE(painted.empty()) << "a box with content paints it";
}
