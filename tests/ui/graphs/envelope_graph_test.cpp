/*
 * Checks the envelope graph without a surrounding window: its static helpers, the switch between
 * an owned and a lent envelope, saving and loading through XML, and change notification. Changes
 * go through the event queue, so a counter is meaningful only after Drain. The last test draws the
 * curve type pictures into bitmaps and inspects them pixel by pixel.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "audio/envelope/envelope.h"
#include "core/event_processor.h"
#include "io/xml_item.h"
#include "tests/ui/graphs/envelope_rig.h"
#include "ui/graphics/bitmap.h"
#include "ui/graphs/envelope_graph.h"
#include "ui/graphs/envelope_type_pictures.h"

using envelope_test::CountingListener;
using envelope_test::Drain;

TEST(EnvelopeGraphBase, EndPointsConstancyAndThePointWithCurvature) {
    NuEnvelope envelope;
    envelope.MinX = 1.5;
    envelope.MaxX = 4.5;
    // The x values come from the envelope's own range, here 1.5 and 4.5, so the range must be set
    // first. The y values are stored as given.
    NuEnvelopeGraphBase::AddEndPoints(envelope, -20.0, -40.0);
    ASSERT_EQ(envelope.Points.GetCount(), 2);
    for (int32_t i = 0; i < 2; ++i) {
        const NuEnvelopePoint& p = *envelope.Points[i];
        EXPECT_EQ(p.x, i == 0 ? 1.5 : 4.5);
        EXPECT_EQ(p.y, i == 0 ? -20.0 : -40.0);
        EXPECT_EQ(p.Flags, NuEnvelopePoint::kFixedX | NuEnvelopePoint::kLockSides | NuEnvelopePoint::kProportional);
        EXPECT_EQ(p.Type, 1);
    }
    const NuEnvelopePoint withCurvature(2.0, 0.5, -0.25);
    EXPECT_EQ(withCurvature.c, -0.25);
    EXPECT_EQ(withCurvature.cx, 0.0);
    EXPECT_EQ(withCurvature.Flags, 0x0C);

    struct Case {
        std::vector<double> ys;
        double value;
        bool constant;
    };
    // An empty list counts as constant for the value asked. The difference of 1e-49 from zero is
    // enough to say no, while 0.5 + 1e-51 rounds to exactly 0.5 in a double, so the last case
    // holds three equal values.
    const Case cases[] = {
        {{}, 3.0, true},
        {{0.0, 0.0}, 0.0, true},
        {{0.0, 1e-49}, 0.0, false},
        {{0.5, 0.5, 0.5 + 1e-51}, 0.5, true},
    };
    for (const Case& c : cases) {
        NuEnvelopePointList points;
        for (size_t i = 0; i < c.ys.size(); ++i)
            points.AddPoint(double(i), c.ys[i]);
        EXPECT_EQ(NuEnvelopeGraphBase::IsConstant(points, c.value), c.constant) << c.ys.size();
    }
}

TEST(EnvelopeGraphBase, OwnAndLentEnvelopes) {
    NuEnvelope lent;
    lent.Points.AddPoint(0.5, 0.5);
    {
        NuEnvelopeGraph graph;
        EXPECT_TRUE(graph.HasGraphFlag(NuEnvelopeGraphBase::kOwnsEnvelope));
        EXPECT_TRUE(graph.GetEnvelope().Points.IsEmpty());
        EXPECT_EQ(graph.GetEnvelope().MaxX, 1.0);
        EXPECT_EQ(graph.GetEnvelope().MaxY, 1.0);
        // Set by hand to stand for a drag in progress: changing the envelope must end it, since
        // the dragged point belongs to the old one.
        graph.SetGraphFlag(NuEnvelopeGraphBase::kDragging, true);
        graph.SetPoints(&lent, false);
        EXPECT_EQ(&graph.GetEnvelope(), &lent);
        EXPECT_FALSE(graph.HasGraphFlag(NuEnvelopeGraphBase::kOwnsEnvelope));
        EXPECT_FALSE(graph.HasGraphFlag(NuEnvelopeGraphBase::kDragging));
        graph.NewPoints();
        EXPECT_NE(&graph.GetEnvelope(), &lent);
        // Lent once more so that the graph is destroyed while it holds an envelope it doesn't own.
        // Its destructor must leave that one alone, and the checks after the block read it again.
        graph.SetPoints(&lent, false);
    }
    // The lent envelope outlives the graph untouched.
    ASSERT_EQ(lent.Points.GetCount(), 1);
    EXPECT_EQ(lent.Points[0]->x, 0.5);
}

TEST(EnvelopeGraph, StateIsTheEnvelopeAndDamagedPointsLoadAsASaneEnvelope) {
    NuEnvelopeGraph graph;
    NuEnvelope& e = graph.GetEnvelope();
    NuEnvelopeGraphBase::AddEndPoints(e, 0.25, 0.75);
    NuXMLItem empty(NuString("graph0"));
    // A graph without points still saves successfully and simply writes no sub-items.
    EXPECT_TRUE(NuEnvelopeGraph().SaveState(empty));
    EXPECT_EQ(empty.GetSubItemCount(), 0);

    NuXMLItem state(NuString("graph0"));
    ASSERT_TRUE(graph.SaveState(state));
    EXPECT_EQ(state.GetSubItemCount(), 2);
    NuEnvelopeGraph other;
    other.LoadState(state);
    ASSERT_EQ(other.GetEnvelope().Points.GetCount(), 2);
    EXPECT_EQ(other.GetEnvelope().Points[1]->y, 0.75);

    // Unreadable, non-finite, far-off and disordered points: the graph
    // shows only finite points inside the ranges, in order.
    NuXMLItem damaged(NuString("graph0"));
    // 1e400 is beyond the range of a double, "x" is no number, 0.2 comes after 0.7, (-3, 9) lies
    // outside the 0 to 1 ranges, and 0.7 occurs twice as a readable x. The pair (0.2, 0.5) is
    // valid in itself.
    const char* const values[][2] = {{"nan", "inf"}, {"1e400", "-1e400"}, {"0.7", "x"}, {"0.2", "0.5"},
                                     {"-3", "9"},     {"0.7", "0.1"}};
    for (const auto& v : values) {
        NuXMLItem* point = damaged.AddSubItem(NuString("Point"));
        point->SetAttribute(NuString("x"), NuString(v[0]));
        point->SetAttribute(NuString("y"), NuString(v[1]));
        point->SetAttribute(NuString("Type"), NuString("no such type"));
        point->SetAttribute(NuString("c"), NuString("1e999"));
    }
    other.LoadState(damaged);
    const NuEnvelopePointList& points = other.GetEnvelope().Points;
    // Without this check an empty result would pass, because the loop below would not run.
    ASSERT_GT(points.GetCount(), 0);
    for (int32_t i = 0; i < points.GetCount(); ++i) {
        SCOPED_TRACE(i);
        const NuEnvelopePoint& p = *points[i];
        // Written as comparisons that must hold, so a NaN fails too: each comparison with it is
        // false.
        EXPECT_TRUE(p.x >= 0.0 && p.x <= 1.0 && p.y >= 0.0 && p.y <= 1.0);
        EXPECT_TRUE(p.c >= -1.0 && p.c <= 1.0);
        if (i > 0) {
            // Strictly less, so the two points given at 0.7 may not both stay there.
            EXPECT_LT(points[i - 1]->x, p.x);
        }
    }
}

TEST(EnvelopeGraph, ChangeEventsAreQueuedAndReachTheListeners) {
    NuEnvelopeGraph graph;
    CountingListener listener;
    int32_t b = 0;
    envelope_test::EventCounter counter(graph.OnChangeB, b);
    graph.ConnectChanges(&listener);
    // Connected a second time on purpose: the listener is still called once per change.
    graph.ConnectChanges(&listener);
    graph.NotifyChange();
    EXPECT_EQ(listener.calls, 0) << "queued, not called";
    Drain();
    EXPECT_EQ(listener.calls, 1);
    EXPECT_EQ(b, 1);

    // Without NotifyImmediately the change waits for the release.
    graph.SetGraphFlag(NuEnvelopeGraphBase::kNotifyImmediately, false);
    // The change is remembered in kModified but no event goes out. An explicit NotifyChange is
    // still delivered, as the second counter shows by reaching 2 after the listener has been
    // disconnected.
    graph.SetModified(true);
    Drain();
    EXPECT_EQ(listener.calls, 1);
    EXPECT_TRUE(graph.HasGraphFlag(NuEnvelopeGraphBase::kModified));
    graph.DisconnectChanges(&listener);
    graph.NotifyChange();
    Drain();
    EXPECT_EQ(listener.calls, 1);
    EXPECT_EQ(b, 2);
}

TEST(EnvelopeGraph, TheGraphEmptiesTheEditorPointerOfItsAdaptersWhenItGoes) {
    NuSpecialEnvelopeGraph* holder = nullptr;
    {
        auto* graph = new NuEnvelopeGraph();
        holder = graph;
        // The graph is given the address of the holder, not its value, so that its destructor can
        // set the pointer to null and nobody keeps a dangling one.
        graph->SetEditorHolder(&holder);
        CountingListener listener;
        graph->ConnectChanges(&listener);
        // The listener is still connected at this point and goes out of scope only afterwards, so
        // the destructor runs with a live connection.
        delete graph;
    }
    EXPECT_EQ(holder, nullptr);
}

TEST(EnvelopeTypePictures, EveryTypeDrawsInsideItsSquareAndNothingOutsideTheTable) {
    const NuColor ink{0, 0, 255, 255};
    // The plain size and the sizes of the scales 1.5 and 2.0: the curve and
    // its line grow, the margins too.
    for (const int32_t size : {48, 72, 96}) {
        const double k = size / 48.0;
        // Starts one below the table and ends one past it. Those two types must still give a
        // bitmap of the right size, but without a curve.
        for (int32_t type = -1; type <= NuEnvelopePoint::kTypeCount; ++type) {
            SCOPED_TRACE(::testing::Message() << "size " << size << " type " << type);
            NuBitmap picture;
            if (size == 48)
                NuDrawEnvelopeTypePicture(picture, type, ink);
            else
                NuDrawEnvelopeTypePicture(picture, type, ink, size);
            ASSERT_EQ(picture.GetWidth(), size);
            ASSERT_EQ(picture.GetHeight(), size);
            int32_t inked = 0;
            int32_t outside = 0;
            for (int32_t y = 0; y < size; ++y) {
                for (int32_t x = 0; x < size; ++x) {
                    // The top byte is alpha, so a pixel counts as soon as it is not fully
                    // transparent.
                    if ((picture.GetRow(y)[x] >> 24) == 0)
                        continue;
                    ++inked;
                    // The margin at the left and top grows with the scale: column 0 at size 48,
                    // columns 0 and 1 at sizes 72 and 96.
                    if (x < k || y < k)
                        ++outside;
                }
            }
            const bool known = type >= 0 && type < NuEnvelopePoint::kTypeCount;
            // The threshold scales with the area: 40 pixels at size 48, 90 at 72 and 160 at 96.
            EXPECT_EQ(inked > 40 * k * k, known);
            EXPECT_EQ(outside, 0);
        }
        // "Stairs" rises at x = 1/4: its first riser is at column 13.5 of
        // 48, as wide as the line.
        NuBitmap stairs;
        NuDrawEnvelopeTypePicture(stairs, NuEnvelopePoint::kTypeStairs, ink, size);
        const int32_t row = static_cast<int32_t>(38 * k);
        // Truncated to column 13, 20 or 27 for the three sizes. The line may fall on either side
        // of that boundary, so the next check accepts ink in this column or the one before it.
        const int32_t riser = static_cast<int32_t>(13.5 * k);
        EXPECT_NE(stairs.GetRow(row)[riser - 1] | stairs.GetRow(row)[riser], 0u) << size;
        EXPECT_EQ(stairs.GetRow(row)[static_cast<int32_t>(30 * k)], 0u) << size;
        int32_t covered = 0;
        // Counts well covered pixels in five columns around the riser. At least 1, 1 and 2 are
        // needed at the three sizes, so a line that stays thin at double scale fails.
        for (int32_t x = riser - 2; x <= riser + 2; ++x)
            covered += (stairs.GetRow(row)[x] >> 24) > 100 ? 1 : 0;
        EXPECT_GE(covered, static_cast<int32_t>(k)) << size;
    }
}
