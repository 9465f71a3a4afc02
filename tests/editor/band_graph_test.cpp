/*
 * Drives the equalizer's band graph with mouse and wheel input and compares the band values, the
 * parameter numbers sent out and the change announcements that result. Tests of whole edits go
 * through a page with a product and a viewer, while tests of drawing, hits and storage build a
 * graph on a list of their own. Painting has to come before hits are tested, because the radius
 * used for a hit is the one last drawn. The q of a band is a raw, inverted value: 0.0 reads as Q
 * 10 and 1.0 as Q 0, so a larger q is a wider band. The storage tests write points to XML items
 * and read them back, with damaged elements and with allocations refused part way.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "editor/band_point_images.h"
#include "core/lock.h"
#include "equalizer/band_filter_design.h"
#include "io/xml_item.h"
#include "tests/equalizer/edited_band.h"
#include "tests/editor/band_graph_page.h"
#include "tests/support/allocation_counter.h"

namespace {

using namespace nu_band_graph_test;

using Ints = std::vector<int32_t>;

// The band of the table and where it starts.
constexpr int32_t b = 5;
// A position on the x axis in the units of the list's range, kNuEqualizerFMin to kNuEqualizerFMax,
// not a pixel. The gain below is in dB, in a range of -24 to 24.
constexpr double f0 = 3.0;
constexpr double g0 = 0.0;

// Parameter numbers are 7 * band + offset. The cases show offset 0 for enabled, 1 for frequency, 2
// for gain and 3 for q, so band 5 sends 35 to 38.
TEST(BandGraphTest, EditsOfTheBandPointsAgainstARecordingHost) {
    // act sends the input and check reads what is left afterwards. State that exists only in the
    // middle of a gesture, such as the dragged point, has to be checked inside act.
    struct Case {
        const char* name;
        NuEdition edition;
        std::function<void(BandGraphPage&)> act;
        std::function<void(BandGraphPage&)> check;
    };
    const Case cases[] = {
        {"a drag moves frequency and gain, with one more announcement at the release", kFullLinear,
         [](BandGraphPage& p) { p.Drag(p.At(b), NuPoint{p.At(b).x + 40, p.At(b).y - 30}); },
         [](BandGraphPage& p) {
             // Worked out again from f0 and g0, because the band has moved by now and At(b) would
             // give its new place. The casts drop the fraction of the pixel.
             const NuPoint start{static_cast<int32_t>(p.graph->ValueToPixelX(f0)),
                                 static_cast<int32_t>(p.graph->ValueToPixelY(g0))};
             // The new value is that of the pixel the cursor ended on, so it can be compared
             // exactly with the page's own conversion of that pixel.
             EXPECT_EQ(p.Band(b).frequency, p.XAt(start.x + 40));
             EXPECT_EQ(p.Band(b).gain, p.YAt(start.y - 30));
             // Numbers 36 and 37, once each: the release announces the band again but sends no
             // parameter a second time.
             EXPECT_EQ(p.Sent(), (Ints{7 * b + 1, 7 * b + 2}));
             EXPECT_EQ(p.seen.changed, (Ints{b, b}));
             EXPECT_EQ(p.graph->GetSelectedBand(), -1);
         }},
        {"the same in a 6-band edition, where band 5 is the last", NuEdition{6, false, false, false},
         [](BandGraphPage& p) { p.Drag(p.At(b), NuPoint{p.At(b).x - 40, p.At(b).y + 30}); },
         [](BandGraphPage& p) {
             // Still 36 and 37: the step of 7 per band does not depend on how many bands the
             // edition has.
             EXPECT_EQ(p.Sent(), (Ints{7 * b + 1, 7 * b + 2}));
             EXPECT_EQ(p.seen.changed, (Ints{b, b}));
         }},
        {"Ctrl moves 0.0005 of the range per pixel from where the point is", kFullLinear,
         [](BandGraphPage& p) {
             // Taken before the press, since At(b) follows the band and would give another pixel
             // once the move has changed it.
             const NuPoint at = p.At(b);
             p.Send(NuSystemEvent::LeftDown, at, kCtrl);
             p.Send(NuSystemEvent::MouseMove, NuPoint{at.x + 10, at.y - 4}, kCtrl);
             p.Send(NuSystemEvent::LeftUp, NuPoint{at.x + 10, at.y - 4}, kCtrl);
         },
         [](BandGraphPage& p) {
             const double xr = kNuEqualizerFMax - kNuEqualizerFMin;
             // Ten pixels give 10 * 0.0005 = 0.005 of the x range, added to the old value instead
             // of being read from the cursor's pixel.
             EXPECT_EQ(p.Band(b).frequency, f0 + 10 * 0.0005 * xr);
             // Pixels grow downwards, so 4 pixels up raise the gain: 4 * 0.0005 * 48 = 0.096 dB,
             // with 48 the span from -24 to 24.
             EXPECT_EQ(p.Band(b).gain, g0 + 4 * 0.0005 * 48.0);
             EXPECT_EQ(p.Sent(), (Ints{7 * b + 1, 7 * b + 2}));
         }},
        {"Shift keeps x", kFullLinear,
         [](BandGraphPage& p) { p.Drag(p.At(b), NuPoint{p.At(b).x + 40, p.At(b).y - 30}, kShift); },
         [](BandGraphPage& p) {
             // Exactly the old value: x is left alone, not converted to a pixel and back, which
             // could change it slightly. Parameter 36 is therefore missing from the list below.
             EXPECT_EQ(p.Band(b).frequency, f0);
             EXPECT_NE(p.Band(b).gain, g0);
             EXPECT_EQ(p.Sent(), (Ints{7 * b + 2}));
         }},
        {"Alt keeps y", kFullLinear,
         [](BandGraphPage& p) {
             // Alt at the press is the viewer's zoom; it is held from the move on.
             const NuPoint at = p.At(b);
             // Pressed without a modifier so that the graph gets the press; the move reads the
             // modifier afresh.
             p.Send(NuSystemEvent::LeftDown, at);
             p.Send(NuSystemEvent::MouseMove, NuPoint{at.x + 40, at.y - 30}, kAlt);
             p.Send(NuSystemEvent::LeftUp, NuPoint{at.x + 40, at.y - 30}, kAlt);
         },
         [](BandGraphPage& p) {
             EXPECT_NE(p.Band(b).frequency, f0);
             EXPECT_EQ(p.Band(b).gain, g0);
             EXPECT_EQ(p.Sent(), (Ints{7 * b + 1}));
         }},
        {"a point dragged past the range ends on its limits", kFullLinear,
         [](BandGraphPage& p) {
             const NuPoint at = p.At(b);
             p.Send(NuSystemEvent::LeftDown, at);
             // Far to the left and far above, so the frequency ends at the lower limit and the
             // gain at the upper one.
             p.Send(NuSystemEvent::MouseMove, NuPoint{-4000, -4000});
             // Further out the point stays where it is, and nothing goes out.
             p.Send(NuSystemEvent::MouseMove, NuPoint{-5000, -5000});
             p.Send(NuSystemEvent::LeftUp, NuPoint{-5000, -5000});
         },
         [](BandGraphPage& p) {
             EXPECT_EQ(p.Band(b).frequency, kNuEqualizerFMin);
             EXPECT_EQ(p.Band(b).gain, 24.0);
             EXPECT_EQ(p.Sent(), (Ints{7 * b + 1, 7 * b + 2}));
             // One announcement for the first move and one for the release. The second move
             // changes no value and therefore adds none.
             EXPECT_EQ(p.seen.changed, (Ints{b, b}));
         }},
        {"a width drag changes q by 0.005 per pixel with the cursor pinned", kFullLinear,
         [](BandGraphPage& p) {
             // 20 pixels outside the point's right edge, so the press misses the point and takes
             // the width handle.
             const NuPoint h{p.At(b).x + p.graph->GetRadius() + 20, p.At(b).y};
             p.Send(NuSystemEvent::LeftDown, h);
             EXPECT_EQ(p.graph->GetDraggedWidth(), b);
             // Pinned back to h each time, so both moves count from there.
             p.Send(NuSystemEvent::MouseMove, NuPoint{h.x + 10, h.y});
             const NuPoint pinned = p.system->GetLastCursorMoveRequest();
             // The same position as before. Measured from the previous event it would be a move of
             // 0 pixels; measured from the pinned place it is 10 again.
             p.Send(NuSystemEvent::MouseMove, NuPoint{h.x + 10, h.y});
             EXPECT_EQ(p.system->GetCursorMoveRequestCount(), 2);
             EXPECT_EQ(p.system->GetLastCursorMoveRequest().x, pinned.x);
             EXPECT_EQ(p.system->GetLastCursorMoveRequest().y, pinned.y);
             p.Send(NuSystemEvent::LeftUp, h);
         },
         [](BandGraphPage& p) {
             const double q0 = p.graph->GetDefaultQ();
             // Added in two steps, as the drag does it, because a single 20 * 0.005 may differ in
             // the last bit of the double. In all q grows by 0.1.
             EXPECT_EQ(p.Band(b).q, (q0 + 10 * 0.005) + 10 * 0.005);
             EXPECT_EQ(p.Sent(), (Ints{7 * b + 3, 7 * b + 3}));
             // Two moves and the release make three announcements, but only the moves change q, so
             // parameter 38 goes out twice.
             EXPECT_EQ(p.seen.changed, (Ints{b, b, b}));
         }},
        {"with Ctrl 0.0005 per pixel, and a handle taken on the left widens to the left", kFullLinear,
         [](BandGraphPage& p) {
             // On the left side the sign of the movement is turned round: 10 pixels to the left
             // add 10 * 0.0005 = 0.005 to q, as 10 to the right would on the other side.
             const NuPoint h{p.At(b).x - p.graph->GetRadius() - 20, p.At(b).y};
             p.Send(NuSystemEvent::LeftDown, h, kCtrl);
             p.Send(NuSystemEvent::MouseMove, NuPoint{h.x - 10, h.y}, kCtrl);
             p.Send(NuSystemEvent::LeftUp, h, kCtrl);
         },
         [](BandGraphPage& p) { EXPECT_EQ(p.Band(b).q, p.graph->GetDefaultQ() + 10 * 0.0005); }},
        {"where pinning is refused the last position becomes the current one", kFullLinear,
         [](BandGraphPage& p) {
             // With the cursor left where it is, counting from h again would add the first 10
             // pixels twice.
             p.system->SetCursorMovesRefused(true);
             const NuPoint h{p.At(b).x + p.graph->GetRadius() + 20, p.At(b).y};
             p.Send(NuSystemEvent::LeftDown, h);
             p.Send(NuSystemEvent::MouseMove, NuPoint{h.x + 10, h.y});
             // Only the 2 pixels since the last event count, so q grows by 0.05 and then by 0.01,
             // not by 0.05 and 0.06.
             p.Send(NuSystemEvent::MouseMove, NuPoint{h.x + 12, h.y});
             p.Send(NuSystemEvent::LeftUp, NuPoint{h.x + 12, h.y});
         },
         [](BandGraphPage& p) {
             EXPECT_EQ(p.Band(b).q, (p.graph->GetDefaultQ() + 10 * 0.005) + 2 * 0.005);
             // A refusal does not stop the requests: each of the two moves asks again.
             EXPECT_EQ(p.system->GetCursorMoveRequestCount(), 2);
         }},
        {"the wheel changes q by 0.025 per step, 0.0005 with Ctrl", kFullLinear,
         [](BandGraphPage& p) {
             // A wheel delta of 120 is one step, so 240 adds 2 * 0.025 = 0.05. The Ctrl step after
             // it goes the other way and takes off 0.0005.
             EXPECT_TRUE(p.SendToGraph(NuSystemEvent::MouseWheel, p.At(b), 0, 240));
             EXPECT_TRUE(p.SendToGraph(NuSystemEvent::MouseWheel, p.At(b), kCtrl, -120));
         },
         [](BandGraphPage& p) {
             EXPECT_EQ(p.Band(b).q, (p.graph->GetDefaultQ() + 2 * 0.025) - 0.0005);
             EXPECT_EQ(p.Sent(), (Ints{7 * b + 3, 7 * b + 3}));
         }},
        {"the wheel over a type without Q is not handled", kFullLinear,
         [](BandGraphPage& p) {
             // Type 5 has no Q, so the event must come back unhandled and q must keep its default.
             p.Only(b, f0, g0, 5);
             EXPECT_FALSE(p.SendToGraph(NuSystemEvent::MouseWheel, p.At(b), 0, 120));
         },
         [](BandGraphPage& p) {
             EXPECT_EQ(p.Band(b).q, p.graph->GetDefaultQ());
             EXPECT_TRUE(p.Sent().empty());
         }},
        {"a double-click toggles a point", kFullLinear,
         [](BandGraphPage& p) { p.Send(NuSystemEvent::LeftDoubleClick, p.At(b)); },
         [](BandGraphPage& p) {
             // The page's band starts enabled, so the toggle turns it off. Parameter 35 alone goes
             // out, as the position and the width stay as they were.
             EXPECT_EQ(p.Band(b).enabled, 0);
             EXPECT_EQ(p.Sent(), (Ints{7 * b}));
         }},
        {"a double-click on an empty place enables the nearest disabled band there and drags it", kFullLinear,
         [](BandGraphPage& p) {
             // Band 9 is the nearest one to a high frequency at -12 dB.
             const NuPoint at{static_cast<int32_t>(p.graph->ValueToPixelX(4.2)),
                              static_cast<int32_t>(p.graph->ValueToPixelY(-12.0))};
             // Values off their defaults, so that the check can tell a band that was reset on
             // enabling from one that was merely switched on.
             p.Band(9).q = 0.2;
             p.Band(9).type = 2;
             p.Band(9).order = 3;
             p.product.GetEqualizer().GetAutomationAdapter().ResetLastSent();
             p.Send(NuSystemEvent::LeftDoubleClick, at);
             EXPECT_EQ(p.Band(9).enabled, 1);
             EXPECT_EQ(p.Band(9).frequency, p.XAt(at.x));
             EXPECT_EQ(p.Band(9).gain, p.YAt(at.y));
             // The double-click itself begins the drag, so the move below needs no press before
             // it.
             EXPECT_EQ(p.graph->GetDraggedPoint(), 9);
             p.Send(NuSystemEvent::MouseMove, NuPoint{at.x - 20, at.y});
             p.Send(NuSystemEvent::LeftUp, NuPoint{at.x - 20, at.y});
         },
         [](BandGraphPage& p) {
             const BandPoint& n = p.Band(9);
             // The click's x worked out again, as the band has since been dragged 20 pixels to the
             // left.
             const int32_t x = static_cast<int32_t>(p.graph->ValueToPixelX(4.2));
             EXPECT_EQ(n.frequency, p.XAt(x - 20));
             EXPECT_EQ(n.q, p.graph->GetDefaultQ());
             EXPECT_EQ(n.type, 0);
             EXPECT_EQ(n.order, 0);
             const Ints sent = p.Sent();
             // Looks for each number instead of comparing the whole list, so the order of the
             // numbers and repeats through the drag do not matter.
             for (int32_t parameter : {0, 1, 2, 3, 4})
                 EXPECT_NE(std::find(sent.begin(), sent.end(), 7 * 9 + parameter), sent.end()) << parameter;
         }},
        {"with every point enabled a double-click on an empty place is not handled", kFullLinear,
         [](BandGraphPage& p) {
             // Leaves no disabled band that the double-click could enable. These direct writes
             // send nothing themselves, so the list of sent parameters must stay empty.
             for (int32_t i = 0; i < 10; ++i)
                 p.Band(i).enabled = 1;
             EXPECT_FALSE(p.SendToGraph(NuSystemEvent::LeftDoubleClick, NuPoint{p.At(b).x + 100, p.At(b).y + 60}));
         },
         [](BandGraphPage& p) { EXPECT_TRUE(p.Sent().empty()); }},
        {"a right click on a point raises the point menu with its band", kFullLinear,
         [](BandGraphPage& p) {
             // Press and release fall on the same point, which is what raises the menu. A release
             // on the width handle, as in the next case, resets Q instead.
             p.Send(NuSystemEvent::RightDown, p.At(b));
             p.Send(NuSystemEvent::RightUp, p.At(b));
         },
         [](BandGraphPage& p) {
             EXPECT_EQ(p.seen.menus, (Ints{b}));
             EXPECT_TRUE(p.Sent().empty());
         }},
        {"a right press on a point released on its width handle resets Q to 1/sqrt(2)", kFullMinimum,
         [](BandGraphPage& p) {
             p.Band(b).q = 0.1;
             p.product.GetEqualizer().GetAutomationAdapter().ResetLastSent();
             p.Send(NuSystemEvent::RightDown, p.At(b));
             p.Send(NuSystemEvent::RightUp, NuPoint{p.At(b).x + p.graph->GetRadius() + 20, p.At(b).y});
         },
         [](BandGraphPage& p) {
             // The raw form of Q 0.7071. It lies near 1.0 because the raw scale runs backwards
             // from Q 10 at 0.0 to Q 0 at 1.0.
             EXPECT_NEAR(p.Band(b).q, 0.8746168546108518, 1e-13);
             EXPECT_TRUE(p.seen.menus.empty());
             EXPECT_EQ(p.Sent(), (Ints{7 * b + 3}));
         }},
    };
    // Every case gets a page of its own, so no band value, drag or record carries over to the
    // next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BandGraphPage page(c.edition);
        page.Only(b, f0, g0);
        // Drops what the setup recorded, so that the exact lists in check hold only what act
        // caused.
        page.Forget();
        // The width handle cases place their press relative to the radius, so a radius of 0 would
        // make their positions meaningless. A failure here ends the whole test, not just this
        // case.
        ASSERT_GT(page.graph->GetRadius(), 0);
        c.act(page);
        c.check(page);
    }
}

TEST(BandGraphTest, PointsDrawWithTheirImagesAndDisabledOnesFaded) {
    BandGraphPage page(kFullLinear);
    page.Only(2, 2.0, 6.0);
    page.Band(7).enabled = 0;
    // Forgets earlier drawing, so the indices below count from the first blit of this one paint.
    page.drawer.ClearPoints();
    page.graph->Paint(*page.viewer, page.drawer);
    ASSERT_NE(NuBandPointImage(0), nullptr);
    ASSERT_GT(NuBandPointImage(0)->GetWidth(), 0);
    // Every band once, the last first, so the first is on top.
    ASSERT_EQ(page.drawer.blits.size(), 10u);
    EXPECT_EQ(page.graph->GetRadius(), NuBandPointImage(0)->GetWidth() / 2);
    // Drawing runs from band 9 down to band 0, so band 2 is blit 7 and blit 0 is band 9.
    const size_t band2 = 10 - 1 - 2;
    EXPECT_EQ(page.drawer.blitAlphas[band2], 200);
    // Band 9 is disabled, and integer division gives 10200 / 256 = 39.
    EXPECT_EQ(page.drawer.blitAlphas[0], 200 * 51 / 256);
    // Centred on the point, rounded half up.
    const NuRect& r = page.drawer.blits[band2];
    // Adding 0.5 before floor moves a half up: 100.5 becomes 101, where a plain cast would give
    // 100.
    const int32_t x = static_cast<int32_t>(std::floor(page.graph->ValueToPixelX(2.0) + 0.5));
    EXPECT_EQ(r.left + NuBandPointImage(2)->GetWidth() / 2, x);
    // The numbered circles stand in for images only when there are none, never in addition to
    // them.
    EXPECT_TRUE(page.drawer.circles.empty());
}

TEST(BandGraphTest, WithoutImagesPointsAreNumberedCirclesOfRadiusFive) {
    NuPullPointList<BandPoint> list;
    list.SetRanges(kNuEqualizerFMin, kNuEqualizerFMax, -24.0, 24.0);
    // Point 0 is enabled and uses Q, point 1 is disabled, and point 2 is enabled with type 5,
    // which has no Q. Only point 0 may therefore get width handles.
    for (int32_t i = 0; i < 3; ++i) {
        BandPoint& p = list.Add();
        p.frequency = 2.0 + i * 0.5;
        p.enabled = i != 1 ? 1 : 0;
        p.q = 0.5;
        p.type = i == 2 ? 5 : 0;
    }
    NuPullPointGraph<BandPoint> graph(list, 10.0);
    nu_graphs_test::Editor editor(600, 300);
    editor.editor.AddGraph(&graph, true);
    // Gives the graph the editor's plot before it is painted or asked to convert values to pixels.
    graph.UpdateFromEditor(editor.editor);
    PointDrawer drawer;
    graph.Paint(editor.editor, drawer);
    ASSERT_EQ(drawer.circles.size(), 3u);
    for (const auto& c : drawer.circles)
        EXPECT_EQ(c.r, 5);
    // Numbers 3, 2, 1 from the last to the first.
    ASSERT_EQ(drawer.texts.size(), 3u);
    EXPECT_EQ(drawer.texts[0].text, NuString("3"));
    EXPECT_EQ(drawer.texts[2].text, NuString("1"));
    EXPECT_EQ(drawer.texts[2].flags, 25);
    // Style colour 200,200,200 inverted; the disabled circle at pa * 51/256.
    EXPECT_EQ(drawer.circleColors[2].red, 55);
    // Index 2 is the point drawn last, which is point 0. 200 * 221 / 256 is 172 after truncation,
    // and the factor 256 / 256 leaves it at 172.
    EXPECT_EQ(drawer.circleColors[2].alpha, (255 + 1) * (200 * 221 / 256) / 256);
    // Truncated after each division: 200 * 51 / 256 = 39, then 39 * 221 / 256 = 33. Multiplying
    // everything first could round differently.
    EXPECT_EQ(drawer.circleColors[1].alpha, (255 + 1) * ((200 * 51 / 256) * 221 / 256) / 256);
    // Handles (two bars, two caps) only on the enabled point that uses Q.
    EXPECT_EQ(drawer.fills.size(), 4u);
    // For q 0.5 this is 20 + 5 + 10 = 35 pixels from the centre: the part that grows with q, the
    // radius and a fixed margin. The first bar runs from the point's edge at x + 5 to x + 34.
    const int32_t w = static_cast<int32_t>(std::lround(0.5 * 40 + 5 + 10));
    const int32_t x = static_cast<int32_t>(std::floor(graph.ValueToPixelX(2.0) + 0.5));
    EXPECT_EQ(drawer.fills[0].left, x + 5);
    EXPECT_EQ(drawer.fills[0].right, x + w - 1);
    EXPECT_EQ(drawer.fills[0].top, 0 + static_cast<int32_t>(std::floor(graph.ValueToPixelY(0.0) + 0.5)) - 1);

    // A style of scale 2 doubles the sizes, and the hit tests take the
    // radius drawn.
    struct DoubleDrawer : PointDrawer {
        // The scale comes from the drawer handed to Paint, so the same graph can be drawn at
        // another size without being told beforehand.
        int32_t ScaleX(int32_t v) override { return 2 * v; }
        int32_t ScaleY(int32_t v) override { return 2 * v; }
    } doubled;
    graph.Paint(editor.editor, doubled);
    ASSERT_EQ(doubled.circles.size(), 3u);
    EXPECT_EQ(doubled.circles[2].r, 10);
    EXPECT_EQ(graph.GetRadius(), 10);
    // 40 + 10 + 20 = 70, twice the 35 above. x is used again unchanged, as the style's scale does
    // not move the point.
    const int32_t w2 = static_cast<int32_t>(std::lround(0.5 * 80 + 10 + 20));
    EXPECT_EQ(doubled.fills[0].right, x + w2 - 1);
    EXPECT_EQ(doubled.fills[0].bottom - doubled.fills[0].top, 4);
    // The hit tests truncate where the paint rounds.
    const int32_t px = static_cast<int32_t>(graph.ValueToPixelX(2.0));
    const int32_t py = static_cast<int32_t>(graph.ValueToPixelY(0.0));
    // The radius itself still counts as a hit: 10 pixels from the centre is on the point, 11 is
    // off it.
    EXPECT_EQ(graph.HitTestPoint(px + 10, py), 0);
    EXPECT_EQ(graph.HitTestPoint(px + 11, py), -1);
    // The handle is taken up to 100 pixels beside the point's edge.
    EXPECT_EQ(graph.HitTestWidthHandle(px + 10 + 100, py, false), 0);
    EXPECT_EQ(graph.HitTestWidthHandle(px + 10 + 101, py, false), -1);
}

TEST(BandGraphTest, HiddenAndDeafWhileTheCurveIsHidden) {
    BandGraphPage page(kFullLinear);
    page.Only(b, f0, g0);
    EXPECT_TRUE(page.graph->IsInteractive());
    // The draw mode takes the viewer's clicks for the source curve.
    page.product.drawingMode = true;
    // The mode alone changes nothing on the graph. The product has to pass its state on, and the
    // viewer has to flush it to its elements, before visibility is read.
    page.product.UpdateAnalysisState(true);
    page.viewer->FlushElementStates();
    EXPECT_FALSE(page.graph->IsVisibleGraph());
    EXPECT_EQ(page.viewer->GetShapeGraph(0)->IsVisibleGraph(), false);
    // On a visible graph this double-click would turn the band off, so a band that is still
    // enabled shows that the input was not taken.
    page.Send(NuSystemEvent::LeftDoubleClick, page.At(b));
    EXPECT_EQ(page.Band(b).enabled, 1);
    page.product.drawingMode = false;
    page.product.UpdateAnalysisState(true);
    page.viewer->FlushElementStates();
    EXPECT_TRUE(page.graph->IsVisibleGraph());
}

// With the auto-listen mode on, the filters play the pressed band alone
// until the release, or until the editor goes.
TEST(BandGraphTest, ThePressedBandIsTheAutoListenBand) {
    // The two ways a press can end: the button comes up, or the editor is taken down while it is
    // still held.
    for (const bool closeEditor : {false, true}) {
        SCOPED_TRACE(closeEditor ? "editor closed during the press" : "released");
        BandGraphPage page(kFullMinimum);
        // Off 0 dB, where a band designs a section of its own.
        page.Only(b, f0, 3.0);
        NuProductEqualizer& eq = page.product.GetEqualizer();
        // A second band with a gain of its own, so the section count can tell both bands playing
        // from one playing alone.
        page.Band(2).enabled = 1;
        page.Band(2).gain = 6.0;
        *eq.GetAutoListenFlag() = 1;
        // The bands and the flag were written directly, so the filters have to be told before the
        // sections are counted. With no band pressed, both still play.
        eq.OnBandsChanged();
        const int32_t both = eq.GetSectionCount();
        ASSERT_EQ(both, 2);
        const NuPoint at = page.At(b);
        page.Send(NuSystemEvent::LeftDown, at);
        EXPECT_EQ(*eq.GetAutoListenBand(), b);
        page.Send(NuSystemEvent::MouseMove, NuPoint{at.x + 5, at.y - 5});
        // The count must drop already during the drag, while the pressed band is played alone.
        EXPECT_LT(eq.GetSectionCount(), both);
        if (closeEditor) {
            // The contents are released before the page's children are destroyed. No release event
            // ever arrives here, so closing the editor has to clear the band itself.
            NuReleaseProductEditorContents(page.product);
            page.root.DestroyChildren(0);
        } else {
            page.Send(NuSystemEvent::LeftUp, NuPoint{at.x + 5, at.y - 5});
        }
        // -1 means that no band is singled out, and the section count below returns to that of
        // both bands.
        EXPECT_EQ(*eq.GetAutoListenBand(), -1);
        EXPECT_EQ(eq.GetSectionCount(), both);
    }
}

TEST(BandGraphTest, CursorAndHelp) {
    BandGraphPage page(kFullLinear);
    page.Only(b, f0, g0);
    const NuPoint at = page.At(b);
    const int32_t r = page.graph->GetRadius();
    struct Case {
        const char* name;
        NuPoint point;
        int32_t cursor;
    };
    const Case cases[] = {
        {"on a point", at, NuBandGraph::kCursorMove},
        {"on a width handle", NuPoint{at.x + r + 30, at.y}, NuBandGraph::kCursorArrowLeftRight},
        {"on nothing", NuPoint{at.x + r + 30, at.y + 3 * r}, NuGraph::kNoCursor},
    };
    for (const Case& c : cases)
        EXPECT_EQ(page.graph->GetCursor(*page.viewer, c.point.x, c.point.y), c.cursor) << c.name;
    // During a width drag the pinned cursor is hidden.
    page.Send(NuSystemEvent::LeftDown, NuPoint{at.x + r + 30, at.y});
    // Position 0, 0 is nowhere near the handle: while a drag is on, the drag decides the cursor
    // and the position does not.
    EXPECT_EQ(page.graph->GetCursor(*page.viewer, 0, 0), NuBandGraph::kCursorHollow);
    // The drag's value label: the band's Q.
    page.drawer.ClearPoints();
    // The label is set while painting, so the status text can only be read after this call.
    page.graph->Paint(*page.viewer, page.drawer);
    EXPECT_EQ(page.viewer->GetStatusText(), NuString("Q\n0.71"));
    page.Send(NuSystemEvent::LeftUp, NuPoint{at.x + r + 30, at.y});
    page.Send(NuSystemEvent::LeftDown, at);
    EXPECT_EQ(page.graph->GetCursor(*page.viewer, 0, 0), NuBandGraph::kCursorMove);
    page.Send(NuSystemEvent::LeftUp, at);

    // The label of a width drag.
    BandPoint band;
    band.q = page.graph->GetDefaultQ();
    EXPECT_EQ(page.graph->GetWidthText(band), NuString("Q\n0.71"));
    // Raw 0.0 is the narrow end of the scale and shows the highest Q, 10.
    band.q = 0.0;
    EXPECT_EQ(page.graph->GetWidthText(band), NuString("Q\n10.00"));

    NuXMLItem help;
    page.graph->GetHelpText(help);
    ASSERT_EQ(help.GetSubItemCount(), 4);
    EXPECT_EQ(help.GetSubItemAt(3)->GetText(),
              NuString("<control>Right mouse button</control> can be used to change filter type of a band."));
}

}  // namespace

namespace {

// Points on top of each other, tested on a list of the graph's own.
TEST(BandGraphTest, OverlappingPointsAndTheNearestDisabledOne) {
    // All points of a case lie on one spot, and hit is the index the graph must choose from the
    // enabled flags alone.
    struct Case {
        const char* name;
        std::vector<uint8_t> enabled;
        int32_t hit;
    };
    const Case cases[] = {
        {"the enabled one wins over a disabled one before it", {0, 1, 0}, 1},
        {"among enabled ones the earlier", {0, 1, 1}, 1},
        {"only disabled ones: the last", {0, 0, 0}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NuPullPointList<BandPoint> list;
        list.SetRanges(kNuEqualizerFMin, kNuEqualizerFMax, -24.0, 24.0);
        for (uint8_t on : c.enabled) {
            BandPoint& p = list.Add();
            p.frequency = 3.0;
            p.enabled = on;
        }
        NuPullPointGraph<BandPoint> graph(list, 10.0);
        nu_graphs_test::Editor editor(600, 300);
        editor.editor.AddGraph(&graph, true);
        PointDrawer drawer;
        // Sets the radius that the hit test below relies on.
        graph.Paint(editor.editor, drawer);
        const int32_t x = static_cast<int32_t>(graph.ValueToPixelX(3.0));
        const int32_t y = static_cast<int32_t>(graph.ValueToPixelY(0.0));
        // Two pixels off the centre on each axis, well inside the radius of 5, so the choice
        // depends on the order and the flags and not on the distance.
        EXPECT_EQ(graph.HitTestPoint(x + 2, y - 2), c.hit);
        EXPECT_EQ(graph.FindPointAt(x, y), &list[c.hit]);
    }

    // A double-click on an empty place: of two disabled points equally near
    // the earlier comes; an enabled nearer one does not count.
    NuPullPointList<BandPoint> list;
    list.SetRanges(kNuEqualizerFMin, kNuEqualizerFMax, -24.0, 24.0);
    const double at[3] = {2.0, 3.0, 4.0};
    const uint8_t on[3] = {1, 0, 0};
    for (int32_t i = 0; i < 3; ++i) {
        BandPoint& p = list.Add();
        p.frequency = at[i];
        p.enabled = on[i];
    }
    NuPullPointGraph<BandPoint> graph(list, 10.0);
    nu_graphs_test::Editor editor(600, 300);
    editor.editor.AddGraph(&graph, true);
    PointDrawer drawer;
    graph.Paint(editor.editor, drawer);
    // Half way between 3 and 4, 12 dB up; the enabled point at 2 is off
    // the click too.
    const double mid = graph.ValueToPixelX(3.5);
    const int32_t x = static_cast<int32_t>(mid);
    // Truncating x moved the click slightly off 3.5, which would leave the two distances unequal.
    // The last point is set as far right of the click as point 1 is left of it: a click at 3.49
    // puts it at 3.98, with 0.49 on both sides.
    list[2].frequency = 3.0 + 2.0 * (graph.PixelToValueX(x) - 3.0);
    // 12 dB above the points, so the click hits none of them and the search for a disabled one
    // begins.
    EXPECT_TRUE(editor.Send(NuSystemEvent::LeftDoubleClick, x, static_cast<int32_t>(graph.ValueToPixelY(12.0))));
    EXPECT_EQ(list[1].enabled, 1);
    EXPECT_EQ(list[2].enabled, 0);
    EXPECT_EQ(graph.GetDraggedPoint(), 1);
}

// --- SavePoints and LoadPoints, tested directly.

NuPullPointList<BandPoint>& Ranged(NuPullPointList<BandPoint>& list) {
    list.SetRanges(kNuEqualizerFMin, kNuEqualizerFMax, -24.0, 24.0);
    return list;
}

// Every field a point stores, with the storage's precision.
void ExpectSamePoint(const BandPoint& a, const BandPoint& b, int32_t index) {
    SCOPED_TRACE(index);
    EXPECT_NEAR(a.frequency, b.frequency, 1e-12);
    EXPECT_NEAR(a.gain, b.gain, 1e-12);
    EXPECT_EQ(a.enabled, b.enabled);
    // Compared as Q and not raw, because the stored attribute is a Q and the conversion both ways
    // costs some precision.
    EXPECT_NEAR(NuQFromRaw(a.q, 10.0), NuQFromRaw(b.q, 10.0), 1e-6);
    EXPECT_EQ(a.type, b.type);
    EXPECT_EQ(a.order, b.order);
    EXPECT_EQ(a.left, b.left);
    EXPECT_EQ(a.right, b.right);
    EXPECT_NEAR(a.harmonicsDepth, b.harmonicsDepth, 1e-12);
    EXPECT_EQ(a.harmonicsMaxCount, b.harmonicsMaxCount);
    EXPECT_NEAR(a.harmonicsSemitones, b.harmonicsSemitones, 1e-12);
    for (int32_t k = 0; k < BandPoint::kHarmonicCount; ++k)
        EXPECT_EQ(a.harmonicEnabled[k], b.harmonicEnabled[k]) << k;
    EXPECT_EQ(a.harmonicsLinear, b.harmonicsLinear);
}

TEST(BandGraphTest, SavedPointsLoadBackAsTheyWere) {
    NuPullPointList<BandPoint> scratch;
    // Built only to ask for the default q, which the plain point needs.
    NuPullPointGraph<BandPoint> defaults(Ranged(scratch), 10.0);
    BandPoint plain;
    plain.frequency = 3.0;
    plain.enabled = 1;
    plain.q = defaults.GetDefaultQ();
    BandPoint odd = NuEditedBand();
    // Switches that are off must come back as off, so one side and the last harmonic of the edited
    // band are cleared.
    odd.right = 0;
    odd.harmonicEnabled[15] = 0;
    // Alternates plain and edited points and gives each its own place, so a swapped or repeated
    // point shows up. For 14 points the gains run from -20 to 19, inside the range, and nothing is
    // limited.
    auto spread = [&](int32_t n) {
        std::vector<BandPoint> points;
        for (int32_t i = 0; i < n; ++i) {
            BandPoint p = i % 2 == 0 ? plain : odd;
            p.frequency = 1.5 + 0.2 * i;
            p.gain = -20.0 + 3.0 * i;
            points.push_back(p);
        }
        return points;
    };
    const struct {
        const char* what;
        std::vector<BandPoint> points;
    } cases[] = {
        {"the default point", {plain}},
        {"every attribute off its default", {odd}},
        {"fewer points than bands", spread(3)},
        {"more points than bands", spread(14)},
        {"no points", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        NuPullPointList<BandPoint> source;
        Ranged(source);
        for (const BandPoint& p : c.points)
            source.Add() = p;
        NuPullPointGraph<BandPoint> saver(source, 10.0);
        NuXMLItem item(NuString("graph"));
        EXPECT_TRUE(saver.SavePoints(item));
        ASSERT_EQ(item.GetSubItemCount(), static_cast<int32_t>(c.points.size()));
        for (int32_t i = 0; i < item.GetSubItemCount(); ++i)
            EXPECT_EQ(NuToStdString(item.GetSubItemAt(i)->GetNameRef()), "point");

        // Into a graph whose list holds ten bands of other values.
        NuPullPointList<BandPoint> target;
        Ranged(target);
        // Points that must all disappear: a load replaces the list, so afterwards it counts 0, 1,
        // 3 or 14 points, not 10.
        for (int32_t i = 0; i < 10; ++i) {
            BandPoint& p = target.Add();
            p.frequency = 4.0;
            p.gain = 9.0;
            p.type = 8;
        }
        NuPullPointGraph<BandPoint> loader(target, 10.0);
        loader.LoadPoints(item);
        ASSERT_EQ(target.GetCount(), static_cast<int32_t>(c.points.size()));
        for (int32_t i = 0; i < target.GetCount(); ++i)
            ExpectSamePoint(target[i], c.points[static_cast<size_t>(i)], i);
    }
}

TEST(BandGraphTest, ADamagedPointKeepsTheDefaultsOfWhatItCannotReadAndNothingElseIsLost) {
    NuPullPointList<BandPoint> list;
    Ranged(list);
    // Old points that the load has to replace. None of them may shine through where an element
    // lacks an attribute.
    for (int32_t i = 0; i < 4; ++i) {
        BandPoint& p = list.Add();
        p.frequency = 2.0 + 0.5 * i;
        p.gain = i;
        p.type = i;
    }
    // Declared before the graph, which is given its address, and therefore destroyed after it.
    NuMutex lock;
    NuPullPointGraph<BandPoint> graph(list, 10.0);
    graph.SetPointLock(&lock);

    // A damaged element: its unreadable fields keep the new point's
    // defaults, the rest comes into the ranges; its neighbours load as
    // written.
    NuXMLItem item(NuString("graph"));
    auto add = [&](const char* name, std::initializer_list<std::pair<const char*, const char*>> attributes) {
        NuXMLItem* child = item.AddSubItem(NuString(name));
        for (const auto& a : attributes)
            child->SetAttribute(NuString(a.first), NuString(a.second));
    };
    // Carries no enabled attribute, yet the point must come out enabled.
    add("point", {{"x", "3"}, {"y", "6"}, {"q", "2"}, {"type", "HighPass"}});
    add("point", {{"x", "abc"},
                  {"y", "99"},
                  {"q", "nan"},
                  {"type", "Bogus"},
                  {"Order", "-3"},
                  {"Harmonics.MaxCount", "999"},
                  {"Harmonics.Semitones", "inf"}});
    add("other", {{"x", "1"}});
    add("point", {});
    graph.LoadPoints(item);
    ASSERT_EQ(list.GetCount(), 3) << "only the \"point\" children";
    EXPECT_DOUBLE_EQ(list[0].frequency, 3.0);
    EXPECT_DOUBLE_EQ(list[0].gain, 6.0);
    EXPECT_EQ(list[0].enabled, 1);
    // The attribute holds Q 2 while the field holds the raw form, so it is converted before
    // comparing.
    EXPECT_NEAR(NuQFromRaw(list[0].q, 10.0), 2.0, 1e-9);
    const BandPoint& damaged = list[1];
    EXPECT_DOUBLE_EQ(damaged.frequency, kNuEqualizerFMin);
    EXPECT_DOUBLE_EQ(damaged.gain, 24.0);
    EXPECT_EQ(damaged.enabled, 1);
    // An unreadable q keeps the default, unlike a missing one, which gives 1.0 in the last point.
    EXPECT_DOUBLE_EQ(damaged.q, graph.GetDefaultQ());
    EXPECT_EQ(damaged.type, 0);
    EXPECT_EQ(damaged.order, 0);
    // A number that can be read is brought to the nearest limit, here 999 to 16, while the
    // infinite semitones keep their default of 12.
    EXPECT_EQ(damaged.harmonicsMaxCount, 16);
    EXPECT_DOUBLE_EQ(damaged.harmonicsSemitones, 12.0);
    EXPECT_EQ(damaged.left, 1);
    EXPECT_EQ(damaged.right, 1);
    // An element of nothing: a missing q reads as Q 0, the widest band.
    EXPECT_EQ(list[2].q, 1.0);
    EXPECT_DOUBLE_EQ(list[2].frequency, kNuEqualizerFMin);

    // An item without "point" children leaves an empty list.
    NuXMLItem none(NuString("graph"));
    // Differs from the name looked for by one letter, so names must match in full.
    none.AddSubItem(NuString("points"));
    graph.LoadPoints(none);
    EXPECT_EQ(list.GetCount(), 0);
}

TEST(BandGraphTest, ALoadThatFailsPartWayLeavesTheLiveListAsItWas) {
    // Without control over operator new no allocation can be made to fail, and the loop below
    // would prove nothing.
    if (!NuAllocationCounter::CanRefuse())
        GTEST_SKIP() << "the sanitizers keep their own operator new";
    NuPullPointList<BandPoint> list;
    Ranged(list);
    std::vector<BandPoint> live;
    for (int32_t i = 0; i < 4; ++i) {
        BandPoint& p = list.Add();
        p.frequency = 2.0 + 0.5 * i;
        p.gain = -3.0 * i;
        p.type = i;
        p.order = i;
        live.push_back(p);
    }
    NuMutex lock;
    NuPullPointGraph<BandPoint> graph(list, 10.0);
    graph.SetPointLock(&lock);
    NuXMLItem item(NuString("graph"));
    // Positions, gains, type and order all differ from the live points, so even one element
    // written into the live list too early would be noticed.
    const char* const written[3] = {"2.25", "3.25", "4.25"};
    for (int32_t i = 0; i < 3; ++i) {
        NuXMLItem* child = item.AddSubItem(NuString("point"));
        child->SetAttribute(NuString("x"), NuString(written[i]));
        child->SetAttribute(NuString("y"), NuString::FromInteger(10 + i));
        child->SetAttribute(NuString("type"), NuString("HighPass"));
        child->SetAttribute(NuString("Order"), NuString("7"));
    }

    // Each allocation of the load refused in turn, the first of the first
    // element to the last of the last, until one load gets through.
    int64_t refusals = 0;
    // Starts at 0 and moves the failing allocation one further each round. The points must survive
    // every failed load, as the next round begins from the same list.
    for (int64_t n = 0;; ++n) {
        SCOPED_TRACE(n);
        bool threw = false;
        NuAllocationCounter::RefuseNth(n);
        try {
            graph.LoadPoints(item);
        } catch (...) {
            threw = true;
        }
        // Read before the counter is switched off on the next line. Switching off comes before any
        // expectation, because those allocate too.
        const bool refused = NuAllocationCounter::HasRefused();
        NuAllocationCounter::RefuseNth(-1);
        // The load needed no more than n allocations, so it ran to its end and the list now holds
        // the loaded points.
        if (!refused) {
            EXPECT_FALSE(threw);
            break;
        }
        ++refusals;
        EXPECT_TRUE(threw) << "a refused allocation reaches the caller";
        ASSERT_EQ(list.GetCount(), 4);
        for (int32_t i = 0; i < 4; ++i)
            ExpectSamePoint(list[i], live[static_cast<size_t>(i)], i);
        // Ends the test if the load keeps being refused, where the loop would otherwise run
        // forever.
        ASSERT_LT(n, 100000) << "the load never got through";
    }
    EXPECT_GT(refusals, 3) << "at least one allocation of each element";
    // The one successful load replaced the four live points with the three written ones.
    ASSERT_EQ(list.GetCount(), 3);
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(list[i].frequency, 2.25 + i);
        EXPECT_DOUBLE_EQ(list[i].gain, 10.0 + i);
        EXPECT_EQ(list[i].order, 7);
    }
}

}  // namespace
