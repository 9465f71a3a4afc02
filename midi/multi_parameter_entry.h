#pragma once

#include <cstdint>

#include "audio/envelope/envelope.h"
#include "audio/envelope/envelope_computer.h"
#include "core/string.h"

// One parameter driven by a multiparameter: its target, the range mapping,
// the shape curve and the per-bank values. Guarded by the multiparameter
// lock.
struct NuMultiParameterEntry {
    // Banks 0 .. count - 1 are used; one more slot lets interpolation at the
    // value 1.0 read past the last bank with weight 0.
    static constexpr int32_t kBankSlots = 33;
    static constexpr double kDefaultValue = 0.5;
    static constexpr double kDefaultMaxValue = 0.5;
    static constexpr double kDefaultRange = 1.0;

    NuMultiParameterEntry();
    NuMultiParameterEntry(const NuMultiParameterEntry& other);
    // Every setting but the bank values and the interpolate flag.
    NuMultiParameterEntry& operator=(const NuMultiParameterEntry& other);
    ~NuMultiParameterEntry() = default;

    // Settings, bank values and the interpolate flag.
    void AssignAll(const NuMultiParameterEntry& other);
    // Rebuilds the evaluator from the shape; throws for a bad point type and
    // then leaves the old evaluator.
    void RebuildShape();
    // The shaped value at x (0..1); allocates nothing.
    double ShapeAt(double x) noexcept;
    void ResetBanks() noexcept;

    int32_t parameterIndex = 0;
    NuString parameterName;
    double value = kDefaultValue;
    double maxValue = kDefaultMaxValue;
    double range = kDefaultRange;
    int32_t rangeMode = 0;
    bool invert = false;
    bool useFirstRange = false;
    bool enabled = true;
    bool shapeEnabled = false;
    NuEnvelope shape;
    NuEnvelopeComputer shapeComputer;
    double learnedMinimum = -1.0;
    double learnedMaximum = -1.0;
    bool keptForLearning = false;
    float banks[kBankSlots];
    bool interpolate = true;
};
