/*
 * Pins down the rules for envelope points, the list that owns them, and the envelope's sorting and
 * validation, using small hand-built envelopes. AddPoints fills a list in the order given, so a
 * test can start from equal, reversed or out-of-range positions. SortPoints and Validate then
 * rearrange that list in place, and the outcome is read back through Xs or through the y values,
 * which tell points with equal x apart. Validate clamps to the ranges, moves free points away from
 * their neighbours and sorts last.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "audio/envelope/envelope.h"
#include "core/exception.h"
#include "envelope_test_support.h"

namespace {

constexpr uint8_t kBothFixed = NuEnvelopePoint::kFixedX | NuEnvelopePoint::kFixedY;

// Gives the positions in list order as exact doubles, so one comparison checks order and values
// without a tolerance.
std::vector<double> Xs(const NuEnvelope& envelope) {
    std::vector<double> xs;
    for (const NuEnvelopePoint* p : envelope.Points)
        xs.push_back(p->x);
    return xs;
}

TEST(EnvelopePoint, NewPointDefaults) {
    NuEnvelopePoint p;
    EXPECT_EQ(p.x, 0.0);
    EXPECT_EQ(p.y, 0.0);
    // 0x0C contains the bit 0x04, which locks the two smoothing sides together, so a new point
    // uses SmoothX1 on both.
    EXPECT_EQ(p.Flags, 0x0C);
    EXPECT_EQ(p.cx, 0.0);
    EXPECT_EQ(p.c, 0.0);
    EXPECT_EQ(p.SmoothX1, 0.0);
    EXPECT_EQ(p.SmoothX2, 0.0);
    // Type numbers start at 0 but the mode names at 1, so type 1 is "Mode 2".
    EXPECT_EQ(p.Type, 1);
    EXPECT_EQ(p.SmoothingType, 0);

    NuEnvelope envelope;
    EXPECT_EQ(envelope.Points.GetCount(), 0);
    EXPECT_EQ(envelope.MinX, 0.0);
    EXPECT_EQ(envelope.MaxX, 1.0);
    EXPECT_EQ(envelope.MinY, 0.0);
    EXPECT_EQ(envelope.MaxY, 1.0);
    EXPECT_EQ(envelope.DrawingMode + envelope.SnapToGridX + envelope.SnapToGridY + envelope.StoreRanges, 0);
    EXPECT_EQ(envelope.OverrideUnitsX, 0);
    EXPECT_EQ(envelope.OverrideUnitsY, 0);
}

TEST(EnvelopePoint, TypeTablesAndNames) {
    const char* names[] = {"Mode 1", "Mode 2", "Mode 3", "Free 1",    "Double 1", "Smooth 1",
                           "Smooth 2", "Stairs", "Pulses", "Saw", "Triangles", "Sines"};
    const uint32_t flags[] = {6, 6, 6, 3, 6, 4, 4, 2, 2, 2, 2, 2};
    // The array position is the type number: the names, the flags and the reverse lookup all have
    // to agree on the same order.
    for (int32_t t = 0; t < 12; ++t) {
        EXPECT_STREQ(NuEnvelopePoint::GetTypeName(t), names[t]);
        ASSERT_NE(NuEnvelopePoint::GetPointType(t), nullptr);
        EXPECT_EQ(NuEnvelopePoint::GetPointType(t)->flags, flags[t]) << t;
        EXPECT_EQ(NuEnvelopePoint::TypeFromName(NuString(names[t])), t);
    }
    EXPECT_STREQ(NuEnvelopePoint::GetPointType(5)->description, NuEnvelopePoint::GetPointType(6)->description);
    EXPECT_STREQ(NuEnvelopePoint::GetPointType(7)->description,
                 "Stairs-like image, curvature controls number of stairs.");
    EXPECT_EQ(NuEnvelopePoint::GetTypeName(-1), nullptr);
    EXPECT_EQ(NuEnvelopePoint::GetTypeName(12), nullptr);
    EXPECT_EQ(NuEnvelopePoint::GetPointType(12), nullptr);
    EXPECT_STREQ(NuEnvelopePoint::GetSmoothingTypeName(0), "Mode 1");
    EXPECT_STREQ(NuEnvelopePoint::GetSmoothingTypeName(1), "Mode 2");
    EXPECT_EQ(NuEnvelopePoint::GetSmoothingTypeName(2), nullptr);
    EXPECT_STREQ(NuEnvelopePoint::GetSmoothingTypeDescription(1), "Faster, but can give unnecessary curving.");

    EXPECT_EQ(NuEnvelopePoint::TypeFromName(NuString("sines")), 11);
    EXPECT_EQ(NuEnvelopePoint::TypeFromName(NuString("TRIANGLES")), 10);
    EXPECT_EQ(NuEnvelopePoint::TypeFromName(NuString(u"S\u00EDnes")), 11);  // accents are ignored too
    // An unknown name gives 0, which is also the number of "Mode 1", so a caller cannot tell the
    // two apart. The whole name has to match: one trailing space is enough to miss.
    EXPECT_EQ(NuEnvelopePoint::TypeFromName(NuString("Bogus")), 0);
    EXPECT_EQ(NuEnvelopePoint::TypeFromName(NuString("")), 0);
    EXPECT_EQ(NuEnvelopePoint::TypeFromName(NuString("Sines ")), 0);
    EXPECT_EQ(NuEnvelopePoint::SmoothingTypeFromName(NuString("mode 2")), 1);
    EXPECT_EQ(NuEnvelopePoint::SmoothingTypeFromName(NuString("Mode 3")), 0);
}

// The expected pairs fit 64 * c * c rounded to an integer: 0.19 gives 2.31 and so 2, 0.2 gives
// 2.56 and so 3. The sign of c drops out. RepetitionCount differs only in raising 0 to 1, as for c
// = 0.05, so that there is at least one repetition.
TEST(EnvelopePoint, RepetitionCountsRoundHalvesUp) {
    struct Case {
        double c;
        int32_t rounded;
        int32_t count;
    } cases[] = {{0.0, 0, 1}, {0.1, 1, 1}, {0.25, 4, 4}, {0.5, 16, 16}, {-0.5, 16, 16}, {1.0, 64, 64},
                 {0.19, 2, 2}, {0.2, 3, 3}, {0.05, 0, 1}};
    for (const Case& k : cases) {
        EXPECT_EQ(NuEnvelopePoint::RoundedRepetitions(k.c), k.rounded) << k.c;
        EXPECT_EQ(NuEnvelopePoint::RepetitionCount(k.c), k.count) << k.c;
    }
    // A huge c must not come out negative when it is turned into a 32-bit integer, and NaN needs a
    // defined result.
    EXPECT_GT(NuEnvelopePoint::RoundedRepetitions(1e30), 0);
    EXPECT_EQ(NuEnvelopePoint::RoundedRepetitions(std::nan("")), 0);
}

// The capacity doubles when a fifth point no longer fits in 4 and shrinks again as points go: 8 to
// 4 at four points, then 4 to 2 at two.
TEST(EnvelopePointList, GrowthFollowsTheContainerRule) {
    NuEnvelope envelope;
    for (int i = 0; i < 4; ++i)
        envelope.Points.AddPoint(i * 0.1, 0.0);
    EXPECT_EQ(envelope.Points.GetCapacity(), 4);
    envelope.Points.AddPoint(0.5, 0.0);
    EXPECT_EQ(envelope.Points.GetCapacity(), 8);
    envelope.Points.Delete(4);
    EXPECT_EQ(envelope.Points.GetCapacity(), 4);
    envelope.Points.Delete(0);
    envelope.Points.Delete(0);
    EXPECT_EQ(envelope.Points.GetCount(), 2);
    EXPECT_EQ(envelope.Points.GetCapacity(), 2);
    // Deleting index 0 twice leaves the points added for i = 2 and 3. The long literal is what 3 *
    // 0.1 yields in double precision.
    EXPECT_EQ(Xs(envelope), (std::vector<double>{0.2, 0.30000000000000004}));
}

TEST(EnvelopePointList, DeleteOutOfRangeThrowsAndKeepsTheList) {
    NuEnvelope envelope;
    envelope.Points.AddPoint(0.1, 0.0);
    envelope.Points.AddPoint(0.2, 0.0);
    // With two points, -1 and 2 are the nearest invalid indexes on either side; 2 equals the
    // count.
    for (int32_t bad : {-1, 2, 100}) {
        try {
            envelope.Points.Delete(bad);
            FAIL() << "no exception for " << bad;
        } catch (const NuException& e) {
            EXPECT_EQ(NuToStdString(e.GetMessageText()), "Index out of range.");
        }
    }
    EXPECT_EQ(Xs(envelope), (std::vector<double>{0.1, 0.2}));
    double left = 0, right = 0;
    EXPECT_THROW(envelope.Points.GetSmoothingSpan(2, left, right), NuException);
}

TEST(EnvelopePointList, DeleteWithKeepHandsThePointBack) {
    NuEnvelope envelope;
    NuEnvelopePoint* p = envelope.Points.AddPoint(0.1, 0.0);
    // The second argument takes the point out of the list without destroying it, so p can still be
    // read below and has to be deleted by hand.
    envelope.Points.Delete(0, true);
    EXPECT_EQ(envelope.Points.GetCount(), 0);
    EXPECT_EQ(p->x, 0.1);  // still alive: the caller owns it now
    delete p;
}

TEST(EnvelopePointList, InsertSortedGoesBeforeTheFirstLargerX) {
    NuEnvelope envelope;
    AddPoints(envelope, {{0.0, 0.0}, {0.5, 0.0}, {1.0, 0.0}});
    EXPECT_EQ(envelope.Points.InsertSorted(new NuEnvelopePoint(0.25, 1.0)), 1);
    EXPECT_EQ(envelope.Points.InsertSorted(new NuEnvelopePoint(2.0, 1.0)), 4);
    EXPECT_EQ(envelope.Points.InsertSorted(new NuEnvelopePoint(-1.0, 1.0)), 0);
    // An equal x goes after the points already there.
    NuEnvelopePoint* same = new NuEnvelopePoint(0.5, 7.0);
    // The list is now -1, 0, 0.25, 0.5, 1, 2. The first x larger than 0.5 is the 1 at index 4, so
    // the new point lands there, behind its equal.
    EXPECT_EQ(envelope.Points.InsertSorted(same), 4);
    EXPECT_EQ(envelope.Points[4], same);
    EXPECT_EQ(Xs(envelope), (std::vector<double>{-1.0, 0.0, 0.25, 0.5, 0.5, 1.0, 2.0}));
}

TEST(EnvelopePointList, SelectionAndDeleteSelected) {
    NuEnvelope envelope;
    AddPoints(envelope, {{0.0, 0.0, 1, 0, 0, 0, 0, NuEnvelopePoint::kFixedX},
                         {0.2, 0.0},
                         {0.4, 0.0, 1, 0, 0, 0, 0, NuEnvelopePoint::kLocked},
                         {0.6, 0.0, 1, 0, 0, 0, 0, NuEnvelopePoint::kFixedY},
                         {0.8, 0.0}});
    EXPECT_EQ(envelope.Points.CountSelected(), 0);
    // Selecting ignores the other flags, so fixed and locked points are counted too; they differ
    // only on deletion.
    envelope.Points.SelectAll();
    EXPECT_EQ(envelope.Points.CountSelected(), 5);
    envelope.Points.DeleteSelected();
    // Fixed points stay; the locked one is deleted like the free ones.
    EXPECT_EQ(Xs(envelope), (std::vector<double>{0.0, 0.6}));
    // The two survivors, one fixed in x and one in y, are still selected after the deletion.
    EXPECT_EQ(envelope.Points.CountSelected(), 2);
    envelope.Points.DeselectAll();
    EXPECT_EQ(envelope.Points.CountSelected(), 0);
    // Deselecting clears nothing but the selection bit, which leaves the point with exactly the
    // flag it was created with.
    EXPECT_EQ(envelope.Points[0]->Flags, NuEnvelopePoint::kFixedX);
}

// A span reaches halfway to each neighbour: for x = 1 between 0 and 3 that is 0.5 to 2. An end
// point has one neighbour and mirrors that half gap, so x = 3 gets 2 to 4. With kProportional both
// sides take the smaller half gap, here 0.5, giving 0.5 to 1.5.
TEST(EnvelopePointList, SmoothingSpans) {
    NuEnvelope envelope;
    AddPoints(envelope, {{0.0, 0.0, 1, 0, 0, 0, 0, 0}, {1.0, 0.0, 1, 0, 0, 0, 0, 0}, {3.0, 0.0, 1, 0, 0, 0, 0, 0}});
    struct Case {
        int32_t index;
        uint8_t flags;
        double left, right;
    } cases[] = {
        {0, 0, -0.5, 0.5}, {1, 0, 0.5, 2.0}, {2, 0, 2.0, 4.0},
        {0, NuEnvelopePoint::kProportional, -0.5, 0.5}, {1, NuEnvelopePoint::kProportional, 0.5, 1.5},
        {2, NuEnvelopePoint::kProportional, 2.0, 4.0},
    };
    for (const Case& k : cases) {
        envelope.Points[k.index]->Flags = k.flags;
        double left = 0, right = 0;
        envelope.Points.GetSmoothingSpan(k.index, left, right);
        EXPECT_DOUBLE_EQ(left, k.left) << k.index << " " << int(k.flags);
        EXPECT_DOUBLE_EQ(right, k.right) << k.index << " " << int(k.flags);
    }
}

TEST(EnvelopePointList, AppendCopiesAndEnvelopeCopiesAreDeep) {
    NuEnvelope a;
    AddPoints(a, {{0.0, 0.1}, {0.5, 0.2}});
    NuEnvelope b = a;
    // Changing the copy must not reach the original, so the envelope copy has to duplicate the
    // points and not just their pointers.
    b.Points[0]->y = 9.0;
    EXPECT_EQ(a.Points[0]->y, 0.1);
    b.Points.AppendCopies(a.Points);
    ASSERT_EQ(b.Points.GetCount(), 4);
    EXPECT_NE(b.Points[2], a.Points[0]);
    EXPECT_EQ(b.Points[3]->x, 0.5);
    // The list is appended to itself. The number of points to copy has to be fixed beforehand,
    // since the list grows during the copying; 4 become 8, and index 4 is a copy of index 0 with
    // its y of 9.
    b.Points.AppendCopies(b.Points);
    EXPECT_EQ(b.Points.GetCount(), 8);
    EXPECT_EQ(b.Points[4]->y, 9.0);
}

TEST(EnvelopePointList, RescaleY) {
    NuEnvelope flat;
    AddPoints(flat, {{0.0, 0.3}, {0.5, 0.3}, {1.0, 0.3}});
    // With equal values the span is 0 and would be divided by, so the points are left as they are.
    flat.Points.RescaleY(0.0, 1.0);
    for (const NuEnvelopePoint* p : flat.Points)
        EXPECT_EQ(p->y, 0.3);

    NuEnvelope e;
    AddPoints(e, {{0.0, 0.5}, {0.5, 0.2}, {1.0, 0.7}});
    e.Points.RescaleY(0.0, 1.0);
    EXPECT_EQ(e.Points[0]->y, 0.5);  // the first point keeps its value
    // The values lie between 0.2 and 0.7, a span of 0.5, so 0.2 maps to 0 and 0.7 to 1.
    EXPECT_DOUBLE_EQ(e.Points[1]->y, 0.0);
    EXPECT_DOUBLE_EQ(e.Points[2]->y, 1.0);
    // (y - smallest + minimum) * range / span, as the ADSR expects it.
    NuEnvelope f;
    AddPoints(f, {{0.0, 0.0}, {0.5, 0.2}, {1.0, 0.4}});
    f.Points.RescaleY(1.0, 3.0);
    // The minimum is added before scaling, so 0.2 becomes 1.2 * 2 / 0.4 = 6.
    EXPECT_DOUBLE_EQ(f.Points[1]->y, (0.2 + 1.0) * 2.0 / 0.4);
}

// At equal x a point jumps ahead only if it is fixed in both directions and the one before it is
// not. One fixed direction on each point does not count, and otherwise equal points keep their
// order.
TEST(EnvelopeSort, OrdersByXStablyAndPutsDoublyFixedFirst) {
    struct Case {
        uint8_t first, second;
        bool exchanged;
    } cases[] = {{0, kBothFixed, true}, {kBothFixed, kBothFixed, false}, {0, 0, false},
                 {kBothFixed, 0, false}, {NuEnvelopePoint::kFixedX, NuEnvelopePoint::kFixedY, false}};
    for (const Case& k : cases) {
        NuEnvelope e;
        NuEnvelopePoint* a = AddPoint(e, {0.5, 1.0, 1, 0, 0, 0, 0, k.first});
        NuEnvelopePoint* b = AddPoint(e, {0.5, 2.0, 1, 0, 0, 0, 0, k.second});
        e.SortPoints();
        // The pointers are compared, as sorting moves the same point objects and makes no copies.
        EXPECT_EQ(e.Points[0], k.exchanged ? b : a) << int(k.first) << "/" << int(k.second);
        EXPECT_EQ(e.Points[1], k.exchanged ? a : b);
    }

    NuEnvelope e;
    AddPoints(e, {{0.9, 0.0}, {0.1, 1.0}, {0.5, 2.0}, {0.1, 3.0}, {0.3, 4.0}, {0.0, 5.0}});
    e.SortPoints();
    EXPECT_EQ(Xs(e), (std::vector<double>{0.0, 0.1, 0.1, 0.3, 0.5, 0.9}));
    EXPECT_EQ(e.Points[1]->y, 1.0);  // equal points keep their order
    EXPECT_EQ(e.Points[2]->y, 3.0);
}

TEST(EnvelopeValidate, ClampsSeparatesAndSorts) {
    NuEnvelope e;
    AddPoints(e, {{-0.5, -1.0}, {0.3, 0.5}, {0.3, 2.0}, {2.0, 0.5}});
    e.Validate();
    ASSERT_EQ(e.Points.GetCount(), 4);
    EXPECT_EQ(e.Points[0]->x, 0.0);
    // Two free points share x = 0.3, and the earlier one gives way by 1e-10 to the left. The outer
    // points are only clamped.
    EXPECT_EQ(e.Points[1]->x, 0.3 - 1e-10);
    EXPECT_EQ(e.Points[2]->x, 0.3);
    EXPECT_EQ(e.Points[3]->x, 1.0);
    EXPECT_EQ(e.Points[0]->y, 0.0);
    EXPECT_EQ(e.Points[2]->y, 1.0);
}

TEST(EnvelopeValidate, FreePointPushedPastTheRangeIsDeleted) {
    NuEnvelope e;
    // The free point follows a fixed one at the same x and would have to move right, beyond MaxX =
    // 1. As there is no room it is dropped, and the fixed point with y = 0.5 remains.
    AddPoints(e, {{0.0, 0.0}, {1.0, 0.5, 1, 0, 0, 0, 0, NuEnvelopePoint::kFixedX}, {1.0, 0.7}});
    e.Validate();
    ASSERT_EQ(e.Points.GetCount(), 2);
    EXPECT_EQ(e.Points[1]->y, 0.5);

    // Pushed below MinX by its successor.
    NuEnvelope f;
    AddPoints(f, {{0.0, 0.1}, {0.0, 0.2, 1, 0, 0, 0, 0, NuEnvelopePoint::kLocked}});
    f.Validate();
    ASSERT_EQ(f.Points.GetCount(), 1);
    EXPECT_EQ(f.Points[0]->y, 0.2);
}

TEST(EnvelopeValidate, ThreePointsAtOnePlaceAfterALockedOneEndInOrder) {
    // The middle one is pushed past the locked one by its successor.
    NuEnvelope e;
    AddPoints(e, {{0.5, 0.1, 1, 0, 0, 0, 0, NuEnvelopePoint::kLocked}, {0.5, 0.2}, {0.5, 0.3}});
    e.Validate();
    ASSERT_EQ(e.Points.GetCount(), 3);
    for (int32_t i = 1; i < e.Points.GetCount(); ++i)
        EXPECT_LE(e.Points[i - 1]->x, e.Points[i]->x) << i;
    // The point with y = 0.2 now has a smaller x than the locked one, so only the sort after the
    // separation restores ascending order: y runs 0.2, 0.1, 0.3.
    EXPECT_EQ(e.Points[0]->y, 0.2);
    EXPECT_EQ(e.Points[1]->y, 0.1);
}

TEST(EnvelopeValidate, FixedAndLockedPointsAreOnlyClamped) {
    NuEnvelope e;
    // Equal x values are tolerated here because neither point may be moved apart. Being locked
    // does not exempt a point from the range, so 7 still becomes 1.
    AddPoints(e, {{0.5, 0.0, 1, 0, 0, 0, 0, NuEnvelopePoint::kFixedX},
                  {0.5, 0.0, 1, 0, 0, 0, 0, NuEnvelopePoint::kLocked},
                  {7.0, 0.0, 1, 0, 0, 0, 0, NuEnvelopePoint::kLocked}});
    e.Validate();
    EXPECT_EQ(Xs(e), (std::vector<double>{0.5, 0.5, 1.0}));
}

TEST(EnvelopeValidate, OutOfOrderListIsSortedAfterSeparation) {
    NuEnvelope e;
    AddPoints(e, {{0.8, 0.0, 1, 0, 0, 0, 0, NuEnvelopePoint::kFixedX}, {0.2, 0.0, 1, 0, 0, 0, 0, NuEnvelopePoint::kFixedX},
                  {0.5, 0.0}});
    e.Validate();
    EXPECT_EQ(Xs(e), (std::vector<double>{0.2, 0.5, 0.8}));
    // Not-a-number positions clamp to the range's lower end.
    NuEnvelope n;
    AddPoints(n, {{std::nan(""), std::nan("")}, {0.5, 0.5}});
    n.Validate();
    EXPECT_EQ(n.Points[0]->x, 0.0);
    EXPECT_EQ(n.Points[0]->y, 0.0);
}

}  // namespace
