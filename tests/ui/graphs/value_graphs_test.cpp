// The graph base's colour and ranges, the vertical line graphs, the areas
// graph and the audio image graph.
#include <gtest/gtest.h>

#include <cmath>

#include "audio/audio_data.h"
#include "core/event_processor.h"
#include "tests/ui/graphs/graph_editor_fixture.h"
#include "ui/graphs/areas_graph.h"
#include "ui/graphs/audio_image_graph.h"
#include "ui/controls/zoomer.h"
#include "ui/graphs/line_graph.h"
#include "ui/values/unit_values.h"

using namespace nu_graphs_test;

// An own colour with alpha 0 counts as not set and the style's colour is used. The opacity then
// scales the alpha, and the result is kept within 1..255: 200 * 0.5 gives 100, and 100 * 4 = 400
// is cut to 255. The product is limited, not the opacity, since an opacity cut to 1 would leave
// 100. NaN ends at the lower bound.
TEST(GraphBase, ColourFollowsTheOwnColourOrTheStyleAndNeverLosesAllAlpha) {
    RecordingDrawer drawer;
    drawer.style = NuColor{10, 20, 30, 200};
    NuGraph graph;
    struct Case {
        NuColor own;
        float opacity;
        NuColor expected;
    } cases[] = {
        {{0, 0, 0, 0}, 1.0f, {10, 20, 30, 200}},     // style colour
        {{0, 0, 0, 0}, 0.5f, {10, 20, 30, 100}},
        {{1, 2, 3, 255}, 1.0f, {1, 2, 3, 255}},      // own colour
        {{1, 2, 3, 255}, 0.0f, {1, 2, 3, 1}},        // opacity 0: alpha 1
        {{1, 2, 3, 100}, 4.0f, {1, 2, 3, 255}},      // clamped
        {{1, 2, 3, 100}, NAN, {1, 2, 3, 1}},
    };
    for (const Case& c : cases) {
        graph.SetOwnColor(c.own);
        graph.SetOpacity(c.opacity);
        NuColor out{};
        graph.GetColor(out, nullptr, drawer);
        EXPECT_EQ(out.ToPixel(), c.expected.ToPixel()) << c.opacity;
    }
    // Starting values outside the expected result, so an output that is never written shows up.
    double a = 5, b = 5, y0 = 5, y1 = 5;
    graph.GetRanges(a, b, y0, y1);
    EXPECT_EQ((std::vector<double>{a, b, y0, y1}), (std::vector<double>{0, 1, 0, 1}));
    EXPECT_EQ(graph.GetGraphFlags(), NuGraph::kTakesInput | NuGraph::kVisible);
}

TEST(GraphBase, TheTransformMapsTheViewOntoTheArea) {
    Editor e(400, 200);  // area 41, 5, 394, 182
    NuGraphWithRangesBase<0, 1, 0, 1> graph;
    // The horizontal view becomes the right half of the range, 0.5 to 1.
    e.editor.GetZoomerX()->SetRange(0.0, 1.0, 0.5, 0.5, false);
    e.editor.OnZoomChange();
    // The graph takes its transform from the editor, so this has to follow the zoom change. The
    // value 0.5 then falls on the left edge 41, and 0.75 would fall halfway, at 217.5.
    graph.UpdateFromEditor(e.editor);
    EXPECT_DOUBLE_EQ(graph.ValueToPixelX(0.5), 41.0);
    EXPECT_DOUBLE_EQ(graph.ValueToPixelX(1.0), 394.0);
    // Pixels count downwards while values grow upwards, so 0 is at the bottom edge and 1 at the
    // top.
    EXPECT_DOUBLE_EQ(graph.ValueToPixelY(0.0), 182.0);
    EXPECT_DOUBLE_EQ(graph.ValueToPixelY(1.0), 5.0);
    EXPECT_DOUBLE_EQ(graph.PixelToValueX(394.0), 1.0);
    EXPECT_DOUBLE_EQ(graph.PixelToValueY(5.0), 1.0);
}

TEST(LineGraph, WithoutAValueItIsInert) {
    Editor e;
    NuLineGraphVertical<NuGraphWithRangesBase<0, 1, 0, 1>> line;
    e.editor.AddGraph(&line, false);
    e.Paint();
    // The count without a value is the baseline; the line's own contribution is the one line
    // beyond it.
    const size_t painted = e.drawer.lines.size();
    EXPECT_FALSE(line.ProcessEvent(e.editor, NuSystemEvent{NuSystemEvent::LeftDown, 41, 50}));
    EXPECT_EQ(line.GetCursor(e.editor, 41, 50), NuGraph::kNoCursor);
    double value = 0.0;
    // The line works on the caller's variable through this pointer. A value of 0 puts it on the
    // left edge, pixel 41, so the query at 43 is two pixels off and still hits.
    line.SetValue(&value);
    e.Paint();
    EXPECT_EQ(e.drawer.lines.size(), painted + 1) << "the line appears with a value";
    EXPECT_EQ(line.GetCursor(e.editor, 43, 50), 12);
}

TEST(LineGraph, ALogFrequencyLineDraggedPastTheRightEdgeStopsAt20kHz) {
    Editor e;  // area 41 .. 394
    NuLineGraphVerticalLogFrequency line;
    double value = 3.0;  // 1 kHz
    line.SetValue(&value);
    line.SetGraphFlag(decltype(line)::kWideLine, true);
    NotifyCounter changes;
    line.OnChange.AddMethodHandler(&changes, &NotifyCounter::OnNotify);
    e.editor.AddGraph(&line, false);
    // Position of the line in pixels, rounded to the nearest. The range spans three decades, so 1
    // kHz lies at about 0.566 of the 353 pixels: 41 + 199.9, which rounds to 241.
    const int32_t x = int32_t(std::floor(41 + 353 * (3.0 - NuLineGraphVerticalLogFrequency::kLogMinimum) / 3.0 + 0.5));
    EXPECT_FALSE(e.Send(NuSystemEvent::LeftDown, x + 4, 50)) << "4 pixels off misses";
    // Three pixels is the last distance that grabs the line. The press has to be accepted first,
    // because the moves below act on a line that is held.
    EXPECT_TRUE(e.Send(NuSystemEvent::LeftDown, x + 3, 50));
    // Pixel 600 is far beyond the right edge at 394. The drag goes on outside the area and the
    // value stops at the end of the range.
    EXPECT_TRUE(e.Send(NuSystemEvent::MouseMove, 600, 50));
    EXPECT_DOUBLE_EQ(value, NuLineGraphVerticalLogFrequency::kLogMaximum);
    e.Paint();
    EXPECT_EQ(e.editor.GetStatusText().IsEmpty(), false) << "the value is shown while dragging";
    EXPECT_EQ(e.drawer.Vertical().size() >= 3, true) << "a wide line";
    EXPECT_TRUE(e.Send(NuSystemEvent::MouseMove, -50, 50));
    EXPECT_DOUBLE_EQ(value, NuLineGraphVerticalLogFrequency::kLogMinimum);
    EXPECT_TRUE(e.Send(NuSystemEvent::LeftUp, -50, 50));
    // The release ended the drag, so a further move is no longer taken.
    EXPECT_FALSE(e.Send(NuSystemEvent::MouseMove, 200, 50));
    // Runs pending events before the counter is read. The count of 2 matches the two moves that
    // changed the value, one to each end.
    NuGetEventProcessor().ExecuteEvents();
    EXPECT_EQ(changes.count, 2);
    // The plain line maps the value to itself.
    NuLineGraphVertical<NuGraphWithRangesBase<0, 1, 0, 1>> plain;
    EXPECT_EQ(plain.ValueToPosition(0.3), 0.3);
    EXPECT_EQ(plain.PositionToValue(0.7), 0.7);
    // 9.0 lies above the logarithmic maximum. Without a limit the position would be about 2.57,
    // outside 0..1.
    EXPECT_DOUBLE_EQ(line.ValueToPosition(9.0), 1.0);
}

TEST(AreasGraph, MaximizedRowsFillTheHeight) {
    Editor e;  // area 41, 5, 394, 182
    NuAreasGraphT<NuValueFrequencyLog> areas;
    auto* item = new NuAreasGraphT<NuValueFrequencyLog>::Item();
    item->name = NuString("Bass");
    item->minimum.SetValue(NuLineGraphVerticalLogFrequency::kLogMinimum);
    item->maximum.SetValue(NuLineGraphVerticalLogFrequency::kLogMaximum);
    item->row = 3;
    item->height = 1;
    item->color = NuColor{0, 0, 200, 255};
    areas.GetItems().Add(item);
    // The item stands in row 3 with nothing below it. Maximizing ignores the empty rows and gives
    // the only area the whole height.
    areas.MaximizeRows = true;
    e.editor.AddGraph(&areas, false);
    e.Paint();
    ASSERT_EQ(e.drawer.fills.size(), 1u);
    const NuRect& r = e.drawer.fills[0];
    EXPECT_EQ((std::vector<int32_t>{r.left, r.top, r.right, r.bottom}), (std::vector<int32_t>{41, 5, 394, 182}));
    // The expression comes to 127, half of the item's alpha of 255 rounded down.
    EXPECT_EQ(e.drawer.fillColors[0].alpha, (256 * 127) >> 8) << "item alpha with the global alpha 0.5";
    const RecordedText& name = e.drawer.texts.back();  // after the axes
    EXPECT_EQ(name.text, NuString("Bass"));
    // The text box lies one pixel inside the area: 41 + 1 on the left and 182 - 1 at the bottom.
    EXPECT_EQ(name.rect.left, 42);
    EXPECT_EQ(name.rect.bottom, 181);
    // Without maximizing the rows stack from the bottom, 20 pixels each.
    areas.MaximizeRows = false;
    e.Paint();
    // Row 3 has three rows of 20 pixels beneath it, so it reaches from 182 - 60 = 122 up to 182 -
    // 80 = 102.
    EXPECT_EQ(e.drawer.fills[0].bottom, 182 - 60);
    EXPECT_EQ(e.drawer.fills[0].top, 182 - 80);
    // An unchecked item is left out of painting altogether.
    areas.GetItems()[0]->StoreCheck(0);
    e.Paint();
    EXPECT_TRUE(e.drawer.fills.empty());
}

TEST(AudioImageGraph, RendersForTheAreaAndFreesWithoutOne) {
    NuAudioData data;
    data.Create(1, 44100.0, 1000, true);
    for (int32_t i = 0; i < 1000; ++i)
        data.GetChannel(0)[i] = float(std::sin(i * 0.05));
    Editor e;
    NuAudioImageGraph graph;
    graph.SetAudioData(&data);
    e.editor.AddGraph(&graph, false);
    // Area edges are inclusive: 394 - 41 + 1 = 354 wide and 182 - 5 + 1 = 178 high. The picture
    // exists before the first Paint.
    EXPECT_EQ(graph.GetImage().GetWidth(), 354);
    EXPECT_EQ(graph.GetImage().GetHeight(), 178);
    e.Paint();
    ASSERT_EQ(e.drawer.stretched.size(), 1u);

    // An empty area frees the picture and paints nothing.
    e.Resize(40, 20);
    // The area's left edge at 41 already lies outside a width of 40, so no area remains.
    EXPECT_TRUE(graph.GetImage().IsEmpty());
    e.Paint();
    EXPECT_TRUE(e.drawer.stretched.empty());
}

TEST(AudioImageGraph, ANewSourceEmptiesTheBitmapInUse) {
    NuAudioData data;
    data.Create(2, 44100.0, 100, true);
    Editor e;
    NuAudioImageGraph graph;
    graph.SetAudioData(&data);
    e.editor.AddGraph(&graph, false);
    // The picture must be filled at this point, or the emptiness checked next would prove nothing.
    ASSERT_FALSE(graph.GetImage().IsEmpty());

    // Even the same data counts as a new source and drops the picture. A default reference selects
    // the graph's own bitmap, which stays empty until the next Paint.
    graph.SetSource(&data, NuBitmapRef());
    EXPECT_TRUE(graph.GetImageRef().UsesOwn());
    EXPECT_EQ(graph.GetImage().GetWidth(), 0);
    e.Paint();  // rendered at the area's size
    EXPECT_EQ(graph.GetImage().GetWidth(), 354);

    NuBitmap outside;
    outside.Create(NuSize{8, 8}, false);
    // An outside bitmap is used in place, not copied, and its 8 by 8 content is discarded on
    // assignment.
    graph.SetSource(&data, NuBitmapRef(&outside));
    EXPECT_EQ(&graph.GetImage(), &outside);
    EXPECT_TRUE(outside.IsEmpty());
    EXPECT_TRUE(graph.GetImageRef().IsAssigned());
    graph.SetSource(nullptr, NuBitmapRef());
    EXPECT_TRUE(graph.GetImageRef().UsesOwn());
    e.Paint();
    EXPECT_TRUE(e.drawer.stretched.empty()) << "no source: nothing drawn";
}
