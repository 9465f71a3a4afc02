/*
 * Drives an envelope graph inside a real editor with simulated mouse, wheel and key events and
 * checks what happens to the envelope's points. Positions are given in envelope units, turned into
 * pixels by PX and PY for the input, and turned back by VX and VY where an expected value depends
 * on the pixel that was hit. Fill sets up the points before most gestures, but it leaves point
 * limits, snapping and drawing mode as they are, so later steps of a test depend on what earlier
 * ones set. Change events are queued, so Drain has to run before event counters are read.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "tests/ui/graphs/envelope_rig.h"
#include "ui/values/enum_names.h"

using envelope_test::Drain;
using envelope_test::EnvelopeEditing;

namespace {

constexpr uint8_t kCtrl = NuSystemEvent::kControl;
constexpr uint8_t kShift = NuSystemEvent::kShift;

// End points fixed in x at 0.2 and 0.8, free points between.
void Fill(NuEnvelope& e, std::vector<std::pair<double, double>> inner) {
    // Pass inner in ascending x. Nothing here sorts, and the tests address points by index, with
    // the fixed ends first and last. The ends are fixed in x only, so they can still move up and
    // down.
    e.Points.DeleteAll();
    NuEnvelopePoint* first = e.Points.AddPoint(0.0, 0.2);
    first->Flags |= NuEnvelopePoint::kFixedX;
    for (auto& p : inner)
        e.Points.AddPoint(p.first, p.second);
    NuEnvelopePoint* last = e.Points.AddPoint(1.0, 0.8);
    last->Flags |= NuEnvelopePoint::kFixedX;
}

// Covers the curvature and smoothing fields too, because a NaN there would slip past tests that
// compare only positions. An empty envelope counts as finite.
bool AllFinite(const NuEnvelope& e) {
    for (const NuEnvelopePoint* p : e.Points) {
        if (!std::isfinite(p->x) || !std::isfinite(p->y) || !std::isfinite(p->c) || !std::isfinite(p->cx) ||
            !std::isfinite(p->SmoothX1) || !std::isfinite(p->SmoothX2))
            return false;
    }
    return true;
}

}  // namespace

TEST_F(EnvelopeEditing, TheEditorIs400By200AndItsPlottingAreaMapsTheEnvelope) {
    EXPECT_EQ(editor->GetWidth(), kWidth);
    EXPECT_EQ(editor->GetHeight(), kHeight);
    const NuRect& area = editor->GetGraphRect();
    ASSERT_TRUE(editor->HasPlottingArea());
    // Envelope y grows upwards while pixel rows grow downwards, so in the tests below a smaller
    // pixel y means a higher value.
    EXPECT_EQ(PX(0.0), area.left);
    EXPECT_EQ(PY(0.0), area.bottom);
}

TEST_F(EnvelopeEditing, EachDragModeChangesWhatItPicked) {
    // Mode 1: one point follows the mouse.
    Fill(Envelope(), {{0.5, 0.5}});
    Press(PX(0.5), PY(0.5));
    EXPECT_EQ(graph.GetDragMode(), 1);
    Move(PX(0.6), PY(0.7));
    // The mouse can only land on whole pixels, so the expected value is that of the pixel nearest
    // to 0.6, not 0.6 itself.
    EXPECT_NEAR(Point(1).x, VX(PX(0.6)), 1e-12);
    EXPECT_NEAR(Point(1).y, VY(PY(0.7)), 1e-12);
    Release(PX(0.6), PY(0.7));

    // Mode 2: a multiple selection moves together.
    Fill(Envelope(), {{0.3, 0.5}, {0.6, 0.5}});
    // The press below lands on one of two selected points. It must keep the selection and start a
    // group drag, where a press on an unselected point starts mode 1.
    Point(1).Flags |= NuEnvelopePoint::kSelected;
    Point(2).Flags |= NuEnvelopePoint::kSelected;
    const double y2 = Point(2).y;
    Press(PX(0.3), PY(0.5));
    EXPECT_EQ(graph.GetDragMode(), 2);
    Move(PX(0.3), PY(0.5) - 20);
    Release(PX(0.3), PY(0.5) - 20);
    EXPECT_NEAR(Point(1).y - 0.5, Point(2).y - y2, 1e-12);
    EXPECT_GT(Point(2).y, y2);

    // Mode 3: the curvature handle in the middle of the first segment.
    Fill(Envelope(), {{0.5, 0.6}});
    // The first segment runs from x 0 to 0.5, so its handle is at 0.25, on the curve itself.
    const double middle = 0.25;
    const double onCurve = Envelope().GetValue(middle);
    Press(PX(middle), PY(onCurve));
    EXPECT_EQ(graph.GetDragMode(), 3);
    Move(PX(middle), PY(onCurve) - 20);
    Release(PX(middle), PY(onCurve) - 20);
    EXPECT_NE(Point(0).c, 0.0);
    // However far the handle is pulled, the curvature stays within -1 .. 1.
    EXPECT_LE(std::fabs(Point(0).c), 1.0);

    // Mode 4: a segment moves both its ends by the same amount.
    Fill(Envelope(), {{0.5, 0.6}});
    // Far enough from the end point at 0 and the handle at 0.25 that the press hits the segment
    // itself.
    const double along = 0.1;
    const double there = Envelope().GetValue(along);
    const double before0 = Point(0).y;
    const double before1 = Point(1).y;
    Press(PX(along), PY(there));
    EXPECT_EQ(graph.GetDragMode(), 4);
    Move(PX(along), PY(there) - 10);
    Release(PX(along), PY(there) - 10);
    EXPECT_GT(Point(0).y, before0);
    // Point 0 takes part although it is fixed, because kFixedX holds only its x.
    EXPECT_NEAR(Point(0).y - before0, Point(1).y - before1, 1e-12);

    // Modes 5 and 6: left and right of a point on its row, beyond its
    // 6-pixel hit but within 9 pixels.
    for (int32_t side : {-1, 1}) {
        Fill(Envelope(), {{0.5, 0.5}});
        // With the sides unlocked each one changes alone, which the zero expected on the opposite
        // side relies on. The cast is needed because ~ yields an int.
        Point(1).Flags &= static_cast<uint8_t>(~NuEnvelopePoint::kLockSides);
        Press(PX(0.5) + 7 * side, PY(0.5));
        EXPECT_EQ(graph.GetDragMode(), side < 0 ? 5 : 6);
        Move(PX(0.5) + 40 * side, PY(0.5));
        Release(PX(0.5) + 40 * side, PY(0.5));
        EXPECT_GT(side < 0 ? Point(1).SmoothX1 : Point(1).SmoothX2, 0.0);
        EXPECT_EQ(side < 0 ? Point(1).SmoothX2 : Point(1).SmoothX1, 0.0);
    }

    // Mode 0: empty space starts the rubber band.
    Fill(Envelope(), {{0.5, 0.5}});
    Press(PX(0.4), PY(0.95));
    EXPECT_EQ(graph.GetDragMode(), 0);
    Release(PX(0.4), PY(0.95));
    EXPECT_TRUE(AllFinite(Envelope()));
}

TEST_F(EnvelopeEditing, TheRubberBandSelectsTheSamePointsDrawnEitherWay) {
    for (bool reversed : {false, true}) {
        Fill(Envelope(), {{0.3, 0.4}, {0.5, 0.5}, {0.7, 0.95}});
        // The band covers 0.25 .. 0.75 by 0.3 .. 0.9. The point at (0.7, 0.95) is inside in x but
        // above it in y, so it must stay unselected; this shows that both axes are tested.
        const int32_t x0 = PX(0.25), y0 = PY(0.9), x1 = PX(0.75), y1 = PY(0.3);
        if (reversed)
            Drag(x1, y1, x0, y0);
        else
            Drag(x0, y0, x1, y1);
        std::vector<bool> selected;
        for (int32_t i = 0; i < Count(); ++i)
            selected.push_back((Point(i).Flags & NuEnvelopePoint::kSelected) != 0);
        EXPECT_EQ(selected, (std::vector<bool>{false, true, true, false, false})) << reversed;
    }
    // Shift keeps the selection and adds the enclosed points.
    Drag(PX(0.65), PY(0.99), PX(0.75), PY(0.9), kShift);
    // Points 1 and 2 were still selected from the loop's last pass, and the small band encloses
    // only point 3. Finding both 1 and 3 selected therefore shows that Shift adds.
    EXPECT_TRUE((Point(1).Flags & NuEnvelopePoint::kSelected) != 0);
    EXPECT_TRUE((Point(3).Flags & NuEnvelopePoint::kSelected) != 0);
}

TEST_F(EnvelopeEditing, AShiftDragOf100PixelsMovesOnePercentAndANeighbourStopsTheDrag) {
    Fill(Envelope(), {{0.3, 0.5}, {0.6, 0.5}});
    const double x = Point(1).x;
    Press(PX(0.3), PY(0.5), kShift);
    // The way is covered in ten moves, so the reduced motion has to add up over them: 100 pixels
    // give 0.01, or 0.0001 per pixel.
    for (int32_t step = 1; step <= 10; ++step)
        Move(PX(0.3) + 10 * step, PY(0.5), kShift);
    Release(PX(0.3) + 100, PY(0.5), kShift);
    EXPECT_NEAR(Point(1).x - x, 0.01, 1e-12);

    // Dragged past the right neighbour, the point stays 1e-10 before it.
    Drag(PX(Point(1).x), PY(0.5), PX(0.9), PY(0.5));
    ASSERT_EQ(Count(), 4);
    // The tolerance is far below the gap of 1e-10, so a point placed exactly on its neighbour
    // would fail here. The gap keeps the x values distinct and in order.
    EXPECT_NEAR(Point(1).x, 0.6 - 1e-10, 1e-15);
    EXPECT_EQ(Point(2).x, 0.6);
}

TEST_F(EnvelopeEditing, DoubleClicksRemoveOrInsertWithinThePointLimits) {
    Fill(Envelope(), {{0.5, 0.5}});
    // Two ends and one free point make three, so a removal would go below the minimum.
    graph.MinPointCount = 3;
    Point(1).SmoothX1 = Point(1).SmoothX2 = 0.5;
    DoubleClick(PX(0.5), PY(0.5));
    EXPECT_EQ(Count(), 3) << "at the minimum the point stays";
    EXPECT_EQ(Point(1).SmoothX1, 0.0) << "its smoothing handle is zeroed instead";
    graph.MinPointCount = 0;
    Fill(Envelope(), {{0.5, 0.5}});
    DoubleClick(PX(0.5), PY(0.5));
    EXPECT_EQ(Count(), 2) << "removed";
    // This is the first point, which Fill marks kFixedX. With the minimum now 0, only that flag
    // can be what keeps it.
    DoubleClick(PX(0.0), PY(0.2));
    EXPECT_EQ(Count(), 2) << "a fixed point is not removed";
    DoubleClick(PX(0.5), PY(0.9));
    EXPECT_EQ(Count(), 3) << "inserted on empty space";
    graph.MaxPointCount = 3;
    DoubleClick(PX(0.3), PY(0.95));
    EXPECT_EQ(Count(), 3) << "at the maximum nothing is inserted";
    Fill(Envelope(), {});
    graph.MaxPointCount = 2;
    DoubleClick(PX(0.5), PY(0.9));
    EXPECT_EQ(Count(), 2) << "at the maximum nothing is inserted";
    // The same click that was refused at a limit of 2 now inserts, so the limit was the only thing
    // that stopped it.
    graph.MaxPointCount = 3;
    DoubleClick(PX(0.5), PY(0.9));
    EXPECT_EQ(Count(), 3);
    EXPECT_NEAR(Point(1).y, VY(PY(0.9)), 1e-12);
}

TEST_F(EnvelopeEditing, DeleteAndCtrlASpareFixedPointsAndCtrlRightDragErasesFreePointsOnly) {
    Fill(Envelope(), {{0.3, 0.5}, {0.5, 0.5}, {0.7, 0.5}});
    // Gives one inner point a flag on the other axis than the ends have; either flag has to
    // protect a point from deletion.
    Point(2).Flags |= NuEnvelopePoint::kFixedY;
    KeyUp(0x2E);
    EXPECT_EQ(Count(), 5) << "nothing selected: not handled";
    KeyUp(0x41, kCtrl);
    // Select all includes the fixed points. The Delete that follows skips them, so points 1 and 3
    // go and three remain.
    EXPECT_EQ(Envelope().Points.CountSelected(), 5);
    KeyUp(0x2E);
    ASSERT_EQ(Count(), 3);
    EXPECT_EQ(Point(1).x, 0.5);

    Fill(Envelope(), {{0.3, 0.5}, {0.5, 0.5}, {0.7, 0.5}});
    Point(2).Flags |= NuEnvelopePoint::kLocked;
    // Stands for the button being held during the moves. It is cleared before the release is sent,
    // as the button is up by then.
    held = NuSystemEvent::kRightButton;
    Send(NuSystemEvent::RightDown, PX(0.0), PY(0.5), kCtrl);
    // Steps of 4 pixels are smaller than the 6-pixel hit distance of a point, so the sweep cannot
    // jump over one.
    for (int32_t x = PX(0.0); x <= PX(1.0); x += 4)
        Send(NuSystemEvent::MouseMove, x, PY(0.5), kCtrl);
    held = 0;
    Send(NuSystemEvent::RightUp, PX(1.0), PY(0.5), kCtrl);
    Drain();
    ASSERT_EQ(Count(), 3);
    EXPECT_EQ(Point(0).x, 0.0);
    EXPECT_EQ(Point(1).x, 0.5);
    EXPECT_EQ(Point(2).x, 1.0);
}

TEST_F(EnvelopeEditing, AStrokeKeepsOnlyItsCornersAndSparesALockedNeighbour) {
    Fill(Envelope(), {});
    // Three nearly collinear positions moving right, then a corner.
    const int32_t y0 = PY(0.5);
    // The first four positions climb 10 pixels per tenth of x, so 0.3 and 0.4 lie on the line from
    // 0.2 to 0.5 and are dropped. The turn back down at 0.6 makes 0.5 a corner.
    Press(PX(0.2), y0, kCtrl);
    Move(PX(0.3), y0 - 10, kCtrl);
    Move(PX(0.4), y0 - 20, kCtrl);
    Move(PX(0.5), y0 - 30, kCtrl);
    Move(PX(0.6), y0, kCtrl);
    Release(PX(0.6), y0, kCtrl);
    Drain();
    const std::vector<int32_t> corners{PX(0.0), PX(0.2), PX(0.5), PX(0.6), PX(1.0)};
    ASSERT_EQ(Count(), 5);
    for (int32_t i = 0; i < Count(); ++i)
        EXPECT_LE(std::abs(PX(Point(i).x) - corners[size_t(i)]), 1) << i;

    // A locked point that the stroke passes and that then lies on the line
    // from the point before it to the next stroke position stays: the
    // corner rule spares fixed and locked points as drawing does.
    for (uint8_t flag : {NuEnvelopePoint::kLocked, NuEnvelopePoint::kFixedY, NuEnvelopePoint::kFixedX}) {
        SCOPED_TRACE(int(flag));
        Fill(Envelope(), {});
        const int32_t x0 = PX(0.0), y0 = PY(0.5);
        // Puts the first point exactly on a pixel row, so that the line built from it below is
        // straight and not merely close.
        Point(0).y = VY(y0);
        // The spared point is 60 pixels right of and 30 above the first point. The stroke then
        // goes to 2 * xL - x0 and 2 * yL - y0, which is 120 and 60 away, so the spared point is
        // the exact midpoint.
        const int32_t xL = x0 + 60, yL = y0 - 30;
        NuEnvelopePoint* spared = Envelope().Points.AddPoint(VX(xL), VY(yL));
        spared->Flags |= flag;
        // The point was added after the end point at x = 1 and has to be moved between the two
        // ends before the stroke starts.
        Envelope().SortPoints();
        Press(xL, yL, kCtrl);
        Move(2 * xL - x0, 2 * yL - y0, kCtrl);
        Release(2 * xL - x0, 2 * yL - y0, kCtrl);
        Drain();
        // Searches by address, because a new point drawn at the same place would look the same by
        // position.
        EXPECT_TRUE(std::find(Envelope().Points.begin(), Envelope().Points.end(), spared) != Envelope().Points.end());
        // The two ends, the spared point and the one the stroke added at its last position.
        EXPECT_EQ(Count(), 4);
    }
}

TEST_F(EnvelopeEditing, ACurvatureDragOnAFlatSegmentStoresNoNaN) {
    // "Stairs" takes its curvature from the handle's absolute position,
    // which a flat segment cannot give.
    Fill(Envelope(), {});
    Point(0).y = 0.5;
    Point(1).y = 0.5;
    Point(0).Type = NuEnvelopePoint::kTypeStairs;
    Point(0).c = 0.0;
    // The handle of c = 0 sits at the segment's middle.
    Press(PX(0.5), PY(0.5));
    ASSERT_EQ(graph.GetDragMode(), 3);
    Move(PX(0.5), PY(0.5) - 30);
    Release(PX(0.5), PY(0.5) - 30);
    // The drag is accepted but leaves the curvature as it was.
    EXPECT_EQ(Point(0).c, 0.0);
    EXPECT_TRUE(AllFinite(Envelope()));
    // A sloped segment still takes the handle's position.
    Point(1).y = 0.9;
    // Relies on c still being 0 after the flat drag: only then is the handle at half height, here
    // (0.5 + 0.9) / 2 = 0.7.
    const double hy = (Point(0).y + Point(1).y) / 2.0;
    Drag(PX(0.5), PY(hy), PX(0.5), PY(0.8));
    EXPECT_NE(Point(0).c, 0.0);
    EXPECT_TRUE(AllFinite(Envelope()));
}

TEST_F(EnvelopeEditing, TheWheelChangesSmoothingAndChangesQueueTheirEvents) {
    Fill(Envelope(), {{0.5, 0.5}});
    int32_t a = 0;
    envelope_test::EventCounter counter(graph.OnChangeA, a);
    // A wheel notch is 120, so 240 is two notches of 0.05 each. The mouse is right of the point,
    // yet both sides grow, and the whole message counts as one change.
    Send(NuSystemEvent::MouseWheel, PX(0.5) + 7, PY(0.5), 0, 240);
    Drain();
    EXPECT_NEAR(Point(1).SmoothX1, 0.1, 1e-12);
    EXPECT_NEAR(Point(1).SmoothX2, 0.1, 1e-12);
    EXPECT_EQ(a, 1);
    Envelope().DrawingMode = 1;
    Send(NuSystemEvent::MouseWheel, PX(0.5) + 7, PY(0.5), 0, 120);
    EXPECT_NEAR(Point(1).SmoothX1, 0.1, 1e-12) << "not in drawing mode";
}

TEST_F(EnvelopeEditing, SnappingTakesTheNearestGridPositionWithZeroAndOneAdded) {
    // The positions are given unsorted and without the ends. With 0 and 1 added the stops are 0,
    // 0.25, 0.5 and 1, so 0.1 goes to 0 and 0.6 to 0.5.
    editor->SetGridPositions({0.5, 0.25}, {0.5, 0.25});
    Envelope().SnapToGridX = 1;
    Envelope().SnapToGridY = 1;
    struct Case {
        double x, y;
        double snappedX, snappedY;
    };
    const Case cases[] = {{0.1, 0.9, 0.0, 1.0}, {0.9, 0.1, 1.0, 0.0}, {0.3, 0.45, 0.25, 0.5}, {0.6, 0.3, 0.5, 0.25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        // Without points each double click meets empty space and inserts; near an existing point
        // it could remove that instead.
        Envelope().Points.DeleteAll();
        DoubleClick(PX(c.x), PY(c.y));
        ASSERT_EQ(Count(), 1);
        EXPECT_EQ(Point(0).x, c.snappedX);
        EXPECT_EQ(Point(0).y, c.snappedY);
    }
    // Snapped drawing deletes nothing: the points in the stroke take its y.
    Fill(Envelope(), {{0.5, 0.5}});
    Press(PX(0.5), PY(0.9), kCtrl);
    Release(PX(0.5), PY(0.9), kCtrl);
    Drain();
    ASSERT_EQ(Count(), 3);
    // The mouse height of 0.9 snaps to 1.0, and the existing point takes that value while the
    // count stays at three.
    EXPECT_EQ(Point(1).y, 1.0);
}

TEST_F(EnvelopeEditing, WithoutImmediateNotificationADragAnnouncesOnceAtTheRelease) {
    graph.SetGraphFlag(NuEnvelopeGraphBase::kNotifyImmediately, false);
    int32_t a = 0;
    int32_t b = 0;
    envelope_test::EventCounter countA(graph.OnChangeA, a);
    envelope_test::EventCounter countB(graph.OnChangeB, b);
    Fill(Envelope(), {{0.5, 0.5}});
    Press(PX(0.5), PY(0.5));
    Move(PX(0.55), PY(0.6));
    Move(PX(0.6), PY(0.7));
    // Runs the queue in the middle of the drag, so a zero shows that the moves queued nothing, not
    // that events were still waiting.
    Drain();
    EXPECT_EQ(a, 0);
    Release(PX(0.6), PY(0.7));
    Drain();
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    // A rubber band changes no point and announces nothing.
    Drag(PX(0.1), PY(0.95), PX(0.2), PY(0.9));
    EXPECT_EQ(a, 1);
}

TEST_F(EnvelopeEditing, UnitOverridesBetween3And100ReplaceTheEditorsAxes) {
    struct Case {
        int32_t units;
        int32_t labels;  // 0: the editor's own axis
    };
    // Checks both sides of each limit. 101 comes after 100 on purpose useful order: the override
    // set for 100 has to be taken away again, not just left unset.
    for (const Case& c : {Case{2, 0}, Case{3, 3}, Case{100, 100}, Case{101, 0}, Case{0, 0}}) {
        SCOPED_TRACE(c.units);
        Envelope().OverrideUnitsX = c.units;
        Envelope().OverrideUnitsY = c.units;
        graph.UpdateFromEditor(*editor);
        for (NuAxisRenderer* renderer : {editor->xOverrideRenderer, editor->yOverrideRenderer}) {
            if (c.labels == 0) {
                EXPECT_EQ(renderer, nullptr);
                continue;
            }
            // The numbering starts at 1, not 0, so 3 units give three labels.
            auto* integers = dynamic_cast<NuAxisRendererIntegers*>(renderer);
            ASSERT_NE(integers, nullptr);
            EXPECT_EQ(integers->GetLabelCount(), c.labels);
            EXPECT_EQ(NuToStdString(integers->GetLabel(0).content->GetText()), "1");
        }
    }
}

TEST_F(EnvelopeEditing, TheCursorFollowsWhatLiesUnderTheMouse) {
    Fill(Envelope(), {{0.5, 0.5}});
    // Fill has already set kFixedX on this point, so it is now fixed in both directions.
    Point(0).Flags |= NuEnvelopePoint::kFixedY;
    struct Case {
        const char* what;
        int32_t x, y;
        uint8_t keys;
        int32_t cursor;
    };
    const Case cases[] = {
        {"a free point", PX(0.5), PY(0.5), 0, kStdCursorMove},
        {"a point fixed both ways", PX(0.0), PY(0.2), 0, kStdCursorArrowLR},
        {"a curvature handle", PX(0.25), PY(Envelope().GetValue(0.25)), 0, kStdCursorLink},
        {"a segment", PX(0.1), PY(Envelope().GetValue(0.1)), 0, kStdCursorArrowUD},
        {"empty space", PX(0.3), PY(0.95), 0, kStdCursorArrow},
        {"empty space with Ctrl", PX(0.3), PY(0.95), kCtrl, kStdCursorPen},
        {"Alt: no opinion", PX(0.5), PY(0.5), NuSystemEvent::kAlt, NuGraph::kNoCursor},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // GetCursor receives no event and so no modifier keys; they come from the key state, which
        // is replaced here for each case.
        NuSetKeyStateOverride(c.keys);
        EXPECT_EQ(graph.GetCursor(*editor, c.x, c.y), c.cursor);
    }
    // The override lasts beyond the loop, and a leftover Alt from the last case would make the
    // check below return no cursor. Drawing mode then shows the pen without Ctrl, even over a
    // point.
    NuSetKeyStateOverride(0);
    Envelope().DrawingMode = 1;
    EXPECT_EQ(graph.GetCursor(*editor, PX(0.5), PY(0.5)), kStdCursorPen);
}
