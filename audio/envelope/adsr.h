#pragma once

#include <cstdint>

#include "audio/envelope/envelope.h"
#include "audio/envelope/envelope_computer.h"

class NuSynchronizer;

// An attack-decay-sustain-release envelope: the stage settings make the
// envelope points (or two drawn envelopes are joined when the custom shape
// is on), and the computer renders them. The owner's lock, when given,
// guards the update and every reader of the computer.
class NuADSR {
public:
    explicit NuADSR(NuSynchronizer* lock = nullptr) noexcept : lock_(lock) {}
    NuADSR(const NuADSR&) = delete;
    NuADSR& operator=(const NuADSR&) = delete;

    // Rebuilds the envelope and its computer from the settings, holding the
    // lock without time-out; throws NuException "Could not acquire mutex."
    // when the lock fails, or the computer's error for a bad point type in a
    // drawn envelope (the stage ends and the envelope are then new, the
    // computer the previous one).
    void UpdateEnvelope();

    NuSynchronizer* GetLock() const noexcept { return lock_; }
    // The stage end t1 ... t6 at index 0 ... 5; 0 outside.
    double GetStageEnd(int32_t index) const noexcept {
        return index >= 0 && index < kStageEndCount ? stageEnds_[index] : 0.0;
    }
    const NuEnvelope& GetEnvelope() const noexcept { return envelope_; }
    NuEnvelopeComputer& GetComputer() noexcept { return computer_; }

    // Stage lengths in time units (0..10), levels 0..1, shapes -1..1.
    double Delay = 0.0;
    double Attack = 0.0;
    double Hold = 0.0;
    double Decay = 0.0;
    double Release = 0.0;
    double Sustain = 0.0;
    double Smoothing = 0.0;
    double AttackShape = 0.0;
    double DecayShape = 0.0;
    double ReleaseShape = 0.0;
    // Multiplies every stage length; seconds unless the owner sets another.
    double TimeUnit = 1.0;
    // Use the two drawn envelopes instead of the stage model.
    uint8_t CustomShape = 0;
    // The drawn part before the release and the drawn release, x 0..1.
    NuEnvelope AttackDecayEnvelope;
    NuEnvelope ReleaseEnvelope;

private:
    static constexpr int32_t kStageEndCount = 6;
    // The fixed gap before the release, in time units.
    static constexpr double kReleaseGap = 0.05;

    void BuildStages();
    void BuildCustom();

    double stageEnds_[kStageEndCount] = {};
    NuEnvelope envelope_;
    NuEnvelopeComputer computer_;
    NuSynchronizer* lock_;
};
