/*
 * Builds an envelope curve from the ADSR settings and passes it to the computer that evaluates it.
 * UpdateEnvelope picks either the classic stages or the custom shapes; both builders fill
 * stageEnds_ with cumulative times and envelope_ with points.
 */
#include "audio/envelope/adsr.h"

#include <cmath>

#include "core/lock.h"

namespace {

NuEnvelopePoint* AddStagePoint(NuEnvelope& envelope, double x, double y, double c, double s1, double s2) {
    NuEnvelopePoint* p = envelope.Points.AddPoint(x, y);
    p->Type = NuEnvelopePoint::kTypeMode2;
    p->SmoothingType = NuEnvelopePoint::kSmoothingMode1;
    p->Flags = 0;
    p->cx = 0.0;
    p->c = c;
    p->SmoothX1 = s1;
    p->SmoothX2 = s2;
    return p;
}

}  // namespace

void NuADSR::UpdateEnvelope() {
    // Held across the rebuild and computer_.Build, because the builders change shared members
    // without locking themselves.
    NuLocker locker(lock_, kNuWaitForever);
    if (CustomShape != 0)
        BuildCustom();
    else
        BuildStages();
    computer_.Build(envelope_);
}

void NuADSR::BuildStages() {
    const double u = TimeUnit;
    double* t = stageEnds_;
    t[0] = u * Delay;
    t[1] = t[0] + u * Attack;
    t[2] = t[1] + u * Hold;
    t[3] = t[2] + u * Decay;
    t[4] = t[3] + u * kReleaseGap;
    t[5] = t[4] + u * Release;

    envelope_.Points.DeleteAll();
    AddStagePoint(envelope_, 0.0, 0.0, -AttackShape, 0.0, 0.0);
    if (t[0] > 0.0)
        AddStagePoint(envelope_, t[0], 0.0, -AttackShape, Smoothing, Smoothing);
    AddStagePoint(envelope_, t[1], 1.0, DecayShape, Smoothing, Smoothing);
    // Without a hold time this point would fall on the attack's end, so it is left out.
    if (t[1] < t[2] - 1e-20)
        AddStagePoint(envelope_, t[2], 1.0, DecayShape, Smoothing, Smoothing);
    // At a sustain of 1 the curve simply stays level until t[4], so no decay point is needed.
    if (std::fabs(Sustain - 1.0) >= 1e-50)
        AddStagePoint(envelope_, t[3], Sustain, 0.0, Smoothing, 0.0);
    AddStagePoint(envelope_, t[4], Sustain, ReleaseShape, 0.0, 0.0);
    AddStagePoint(envelope_, t[5], 0.0, 0.0, 0.0, 0.0);
    envelope_.MinX = 0.0;
    envelope_.MaxX = t[5];
}

void NuADSR::BuildCustom() {
    const double u = TimeUnit;
    double* t = stageEnds_;
    t[0] = 0.0;
    t[1] = t[2] = t[3] = u * Attack;
    t[4] = t[3] + u * kReleaseGap;
    const double r = u * Release;
    t[5] = t[4] + r;

    envelope_ = AttackDecayEnvelope;
    // Point times are fractions of the attack time here: with t[1] = 2, x = 0.5 becomes 1.
    for (NuEnvelopePoint* p : envelope_.Points)
        p->x *= t[1];
    envelope_.MinX = 0.0;
    envelope_.MaxX = t[5];

    NuEnvelope release;
    release.MinY = ReleaseEnvelope.MinY;
    release.MaxY = ReleaseEnvelope.MaxY;
    release.MinX = ReleaseEnvelope.MinX * r;
    release.MaxX = ReleaseEnvelope.MaxX * r;
    release.Points.AppendCopies(ReleaseEnvelope.Points);
    for (NuEnvelopePoint* p : release.Points)
        p->x = p->x * r + t[4];

    const int32_t ownCount = envelope_.Points.GetCount();
    const int32_t releaseCount = release.Points.GetCount();
    // Scales the release to start where the attack-decay part ends: an end of 0.5 and a release
    // start of 1 give k = 0.5. A release starting at about 0 is left unscaled, avoiding a division
    // by zero.
    if (ownCount > 0 && releaseCount > 0 && std::fabs(release.Points[0]->y) >= 1e-50) {
        const double k = envelope_.Points[ownCount - 1]->y / release.Points[0]->y;
        release.MinY *= k;
        release.MaxY *= k;
        for (NuEnvelopePoint* p : release.Points)
            p->y *= k;
    }
    release.Points.RescaleY(release.MinY, release.MaxY);
    envelope_.Points.AppendCopies(release.Points);
    envelope_.Validate();
}
