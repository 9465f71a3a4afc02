/*
 * Checks how an ADSR turns its settings into envelope points, either from stage times and levels
 * or, with CustomShape set, from two drawn envelopes joined together. Settings take effect only
 * when UpdateEnvelope runs; points, stage ends and the attached computer are read after it.
 * Further tests show that the update runs under the owner's lock and changes nothing if the lock
 * fails. The last test covers the text that describes a point's shape.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "audio/envelope/adsr.h"
#include "audio/envelope/envelope.h"
#include "core/exception.h"
#include "core/lock.h"
#include "core/string.h"
#include "envelope_test_support.h"

namespace {

using XY = std::pair<double, double>;

std::vector<XY> Points(const NuEnvelope& envelope) {
    std::vector<XY> out;
    for (const NuEnvelopePoint* p : envelope.Points)
        out.emplace_back(p->x, p->y);
    return out;
}

void ExpectPoints(const NuEnvelope& envelope, const std::vector<XY>& expected) {
    const std::vector<XY> got = Points(envelope);
    // Stops the helper when the counts differ, before the loop could index past the shorter list.
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].first, expected[i].first, 1e-12) << "point " << i;
        EXPECT_NEAR(got[i].second, expected[i].second, 1e-12) << "point " << i;
    }
}

// Sets the six stage values only; time unit, shapes, smoothing and CustomShape keep what they had.
void SetStages(NuADSR& adsr, double delay, double attack, double hold, double decay, double sustain,
               double release) {
    adsr.Delay = delay;
    adsr.Attack = attack;
    adsr.Hold = hold;
    adsr.Decay = decay;
    adsr.Sustain = sustain;
    adsr.Release = release;
}

TEST(ADSR, StageModelPoints) {
    struct Case {
        const char* name;
        double delay, attack, hold, decay, sustain, release;
        std::vector<XY> points;
    };
    // The sustain level is held for 0.05 before the release: in the first row decay ends at 2,
    // release starts at 2.05 and ends at 3.05. With full sustain a point at 2 would only repeat
    // the level 1, so it is left out.
    const Case cases[] = {
        {"plain", 0, 1, 0, 1, 0.5, 1, {{0, 0}, {1, 1}, {2, 0.5}, {2.05, 0.5}, {3.05, 0}}},
        {"full sustain leaves out t4", 0, 1, 0, 1, 1.0, 1, {{0, 0}, {1, 1}, {2.05, 1}, {3.05, 0}}},
        {"delay adds its point", 0.2, 1, 0, 1, 0.5, 1,
         {{0, 0}, {0.2, 0}, {1.2, 1}, {2.2, 0.5}, {2.25, 0.5}, {3.25, 0}}},
        {"hold adds a second top", 0, 1, 0.5, 1, 0.5, 1,
         {{0, 0}, {1, 1}, {1.5, 1}, {2.5, 0.5}, {2.55, 0.5}, {3.55, 0}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        NuADSR adsr;
        SetStages(adsr, k.delay, k.attack, k.hold, k.decay, k.sustain, k.release);
        adsr.UpdateEnvelope();
        ExpectPoints(adsr.GetEnvelope(), k.points);
        EXPECT_EQ(adsr.GetEnvelope().MinX, 0.0);
        EXPECT_DOUBLE_EQ(adsr.GetEnvelope().MaxX, k.points.back().first);
        EXPECT_DOUBLE_EQ(adsr.GetStageEnd(5), k.points.back().first);
    }
}

TEST(ADSR, StagePointsCarryShapesAndSmoothing) {
    NuADSR adsr;
    SetStages(adsr, 0.2, 1, 0.5, 1, 0.5, 1);
    adsr.AttackShape = 0.3;
    adsr.DecayShape = -0.4;
    adsr.ReleaseShape = 0.6;
    adsr.Smoothing = 0.25;
    adsr.UpdateEnvelope();
    struct Expect {
        double c, s1, s2;
    };
    // The attack shape 0.3 appears negated on the first two points, the decay shape on both tops,
    // and the release shape where the release starts. Smoothing is absent on the first point and
    // reaches only the first side of the point that ends the decay.
    const Expect expected[] = {{-0.3, 0, 0},   {-0.3, 0.25, 0.25}, {-0.4, 0.25, 0.25}, {-0.4, 0.25, 0.25},
                               {0, 0.25, 0},   {0.6, 0, 0},        {0, 0, 0}};
    const NuEnvelope& envelope = adsr.GetEnvelope();
    ASSERT_EQ(envelope.Points.GetCount(), 7);
    for (int32_t i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        const NuEnvelopePoint& p = *envelope.Points[i];
        EXPECT_EQ(p.Type, NuEnvelopePoint::kTypeMode2);
        EXPECT_EQ(p.SmoothingType, 0);
        EXPECT_EQ(p.Flags, 0);
        EXPECT_EQ(p.cx, 0.0);
        EXPECT_DOUBLE_EQ(p.c, expected[i].c);
        EXPECT_DOUBLE_EQ(p.SmoothX1, expected[i].s1);
        EXPECT_DOUBLE_EQ(p.SmoothX2, expected[i].s2);
    }
}

TEST(ADSR, TimeUnitScalesEveryStage) {
    NuADSR adsr;
    SetStages(adsr, 0, 1, 0, 1, 0.5, 1);
    adsr.TimeUnit = 2.0;
    adsr.UpdateEnvelope();
    // The short sustain piece is scaled too: 0.05 becomes 0.1, so the release starts at 4.1.
    ExpectPoints(adsr.GetEnvelope(), {{0, 0}, {2, 1}, {4, 0.5}, {4.1, 0.5}, {6.1, 0}});
}

TEST(ADSR, ComputerFollowsEveryUpdate) {
    NuADSR adsr;
    SetStages(adsr, 0, 1, 0, 1, 0.5, 1);
    adsr.UpdateEnvelope();
    // The reference is taken once and used again after the second update, so the computer must
    // remain the same object.
    NuEnvelopeComputer& computer = adsr.GetComputer();
    EXPECT_NEAR(computer.GetValue(1.0), 1.0, 1e-9);
    // 2.02 lies on the flat piece between 2 and 2.05, where the value is the sustain level.
    EXPECT_NEAR(computer.GetValue(2.02), 0.5, 1e-9);
    // A new sustain replaces the curve: the computer reads the new level.
    adsr.Sustain = 0.25;
    adsr.UpdateEnvelope();
    computer.Rewind(0.0);
    EXPECT_NEAR(computer.GetValue(2.02), 0.25, 1e-9);
    // Far beyond the last point the value stays at the final level.
    EXPECT_NEAR(computer.GetValue(1e300), 0.0, 1e-9);
}

TEST(ADSR, CustomShapeJoinsTheDrawnEnvelopes) {
    NuADSR adsr;
    adsr.CustomShape = 1;
    adsr.Attack = 2.0;
    adsr.Release = 1.0;
    adsr.Delay = 5.0;  // no part in the custom shape
    AddPoints(adsr.AttackDecayEnvelope, {{0, 0}, {0.5, 1}, {1, 0.5}});
    // The drawn release starts at 1 and is scaled to start at 0.5.
    AddPoints(adsr.ReleaseEnvelope, {{0, 1}, {0.5, 0.4}, {1, 0}});
    adsr.UpdateEnvelope();
    EXPECT_EQ(adsr.GetStageEnd(0), 0.0);
    EXPECT_DOUBLE_EQ(adsr.GetStageEnd(1), 2.0);
    // Attack and decay are drawn as one curve, so Attack stretches both and stage ends 1 and 3
    // coincide: x = 0.5 lands at 1 and x = 1 at 2.
    EXPECT_DOUBLE_EQ(adsr.GetStageEnd(3), 2.0);
    EXPECT_DOUBLE_EQ(adsr.GetStageEnd(4), 2.05);
    EXPECT_DOUBLE_EQ(adsr.GetStageEnd(5), 3.05);
    const NuEnvelope& envelope = adsr.GetEnvelope();
    EXPECT_EQ(envelope.MinX, 0.0);
    EXPECT_DOUBLE_EQ(envelope.MaxX, 3.05);
    // The release copy is scaled by k = 0.5 (y bounds 0..0.5, which its
    // points already span), stretched by the release time and moved to t5.
    ExpectPoints(envelope, {{0, 0}, {1, 1}, {2, 0.5}, {2.05, 0.5}, {2.55, 0.2}, {3.05, 0}});
    // The drawn envelopes themselves are untouched.
    ExpectPoints(adsr.ReleaseEnvelope, {{0, 1}, {0.5, 0.4}, {1, 0}});
    EXPECT_NEAR(adsr.GetComputer().GetValue(1.0), 1.0, 1e-9);
}

TEST(ADSR, CustomShapeIsValidatedIntoOrder) {
    NuADSR adsr;
    adsr.CustomShape = 1;
    adsr.Attack = 1.0;
    adsr.Release = 1.0;
    AddPoints(adsr.AttackDecayEnvelope, {{0, 0}, {1, 0.5}});
    // A release point drawn beyond its range is clamped into the envelope.
    AddPoints(adsr.ReleaseEnvelope, {{0, 1}, {5, 0}});
    adsr.UpdateEnvelope();
    const std::vector<XY> got = Points(adsr.GetEnvelope());
    // An empty list would pass the loop below without testing anything.
    ASSERT_FALSE(got.empty());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_GE(got[i].first, 0.0);
        EXPECT_LE(got[i].first, adsr.GetEnvelope().MaxX);
        if (i > 0) {
            // Strictly less: two points may not share the same x.
            EXPECT_LT(got[i - 1].first, got[i].first);
        }
    }
}

TEST(ADSR, CustomShapeWithoutPointsGivesAnEmptyCurve) {
    NuADSR adsr;
    adsr.CustomShape = 1;
    adsr.Attack = 1.0;
    adsr.UpdateEnvelope();
    EXPECT_EQ(adsr.GetEnvelope().Points.GetCount(), 0);
}

TEST(ADSR, UpdateHoldsTheOwnersLock) {
    NuLock lock;
    NuADSR adsr(&lock);
    SetStages(adsr, 0, 1, 0, 1, 0.5, 1);
    // Taken before the thread starts, so the update cannot get in first.
    ASSERT_EQ(lock.Lock(kNuWaitForever), 0);
    std::thread writer([&] { adsr.UpdateEnvelope(); });
    // The update cannot finish while another thread holds the lock.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // A writer that has not even started also leaves 0 points, so a slow machine cannot make this
    // check fail. Holding the lock also keeps this read apart from the update.
    EXPECT_EQ(adsr.GetEnvelope().Points.GetCount(), 0);
    lock.Unlock();
    // The thread has to be finished before its result is read without the lock.
    writer.join();
    EXPECT_EQ(adsr.GetEnvelope().Points.GetCount(), 5);
}

class FailingLock : public NuSynchronizer {
public:
    // Any result other than 0 means the lock was not obtained.
    int32_t Lock(int32_t) override { return 1; }
    void Unlock() override {}
};

TEST(ADSR, LockFailureChangesNothing) {
    FailingLock lock;
    NuADSR adsr(&lock);
    SetStages(adsr, 0, 1, 0, 1, 0.5, 1);
    try {
        adsr.UpdateEnvelope();
        FAIL() << "no exception";
    } catch (const NuException& e) {
        EXPECT_EQ(NuToStdString(e.GetMessageText()), "Could not acquire mutex.");
    }
    EXPECT_EQ(adsr.GetEnvelope().Points.GetCount(), 0);
    // The stage ends are untouched as well, so the lock must be taken before the first of them is
    // computed.
    EXPECT_EQ(adsr.GetStageEnd(5), 0.0);
}

TEST(EnvelopePoint, ShapeTexts) {
    using P = NuEnvelopePoint;
    struct Case {
        int32_t type;
        double c, cx;
        const char* text;
    };
    // Percentages round halves upward, hence 13 for 12.5 but -12 for -12.5. The counts fit 64 * c
    // * c with a minimum of 1: 0.25 gives 4, 0.5 gives 16, and 0.1 gives 0.64 and so 1. The sign
    // of c drops out, and unknown types give an empty text.
    const Case cases[] = {
        {P::kTypeMode1, 0.25, 0, "25%"},
        {P::kTypeMode2, -0.5, 0, "-50%"},
        {P::kTypeMode3, 0.125, 0, "13%"},   // 12.5 rounds up
        {P::kTypeMode3, -0.125, 0, "-12%"}, // -12.5 rounds up as well
        {P::kTypeDouble1, 1.0, 0, "100%"},
        {P::kTypeFree1, -0.25, 0.5, "50% x -25%"},
        {P::kTypeSmooth1, 0.5, 0, ""},
        {P::kTypeSmooth2, 0.5, 0, ""},
        {P::kTypeStairs, 0.25, 0, "4 stairs"},
        {P::kTypeStairs, 0.1, 0, "1 stair"},
        {P::kTypeStairs, 0.0, 0, "1 stair"},
        {P::kTypePulses, 0.5, 0, "16 pulses"},
        {P::kTypePulses, 0.1, 0, "1 pulse"},
        {P::kTypeSaw, 1.0, 0, "64 teeth"},
        {P::kTypeSaw, 0.1, 0, "1 tooth"},
        {P::kTypeTriangles, 0.25, 0, "4 triangles"},
        {P::kTypeTriangles, 0.1, 0, "1 triangle"},
        {P::kTypeSines, -0.25, 0, "4 waves"},
        {P::kTypeSines, 0.1, 0, "1 wave"},
        {12, 0.5, 0, ""},
        {-1, 0.5, 0, ""},
        {P::kTypeMode1, std::nan(""), 0, "0%"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        NuEnvelopePoint p;
        p.Type = k.type;
        p.c = k.c;
        p.cx = k.cx;
        EXPECT_EQ(NuToStdString(p.GetShapeText()), k.text);
    }
}

}  // namespace
