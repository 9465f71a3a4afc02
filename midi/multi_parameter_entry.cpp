/*
 * Builds, copies and resets one driven parameter's settings and evaluates its curve. The curve is
 * held twice, as the editable shape and as the evaluator built from it, so a change to the shape
 * reaches ShapeAt only after RebuildShape. Copies carry both along.
 */
#include "midi/multi_parameter_entry.h"

NuMultiParameterEntry::NuMultiParameterEntry() {
    shape.Points.AddPoint(0.0, 0.0);
    shape.Points.AddPoint(1.0, 1.0);
    // Built at once, so ShapeAt has a straight line to read before the first RebuildShape.
    shapeComputer.Build(shape);
    ResetBanks();
}

NuMultiParameterEntry::NuMultiParameterEntry(const NuMultiParameterEntry& other)
    : parameterIndex(other.parameterIndex),
      parameterName(other.parameterName),
      value(other.value),
      maxValue(other.maxValue),
      range(other.range),
      rangeMode(other.rangeMode),
      invert(other.invert),
      useFirstRange(other.useFirstRange),
      enabled(other.enabled),
      shapeEnabled(other.shapeEnabled),
      shape(other.shape),
      shapeComputer(other.shapeComputer),
      learnedMinimum(other.learnedMinimum),
      learnedMaximum(other.learnedMaximum),
      keptForLearning(other.keptForLearning) {
    // Bank values are not taken from other: the new entry has 0.5 in each slot. Assignment
    // differs, since it leaves the target's banks as they were.
    ResetBanks();
}

NuMultiParameterEntry& NuMultiParameterEntry::operator=(const NuMultiParameterEntry& other) {
    if (this == &other)
        return *this;
    // The copies that can throw come first, so a failure changes nothing.
    NuEnvelope shapeCopy(other.shape);
    NuEnvelopeComputer computerCopy(other.shapeComputer);
    NuString nameCopy(other.parameterName);
    shape = std::move(shapeCopy);
    shapeComputer = std::move(computerCopy);
    parameterName = std::move(nameCopy);
    parameterIndex = other.parameterIndex;
    value = other.value;
    maxValue = other.maxValue;
    range = other.range;
    rangeMode = other.rangeMode;
    invert = other.invert;
    useFirstRange = other.useFirstRange;
    enabled = other.enabled;
    shapeEnabled = other.shapeEnabled;
    learnedMinimum = other.learnedMinimum;
    learnedMaximum = other.learnedMaximum;
    keptForLearning = other.keptForLearning;
    return *this;
}

void NuMultiParameterEntry::AssignAll(const NuMultiParameterEntry& other) {
    *this = other;
    for (int32_t i = 0; i < kBankSlots; ++i)
        banks[i] = other.banks[i];
    interpolate = other.interpolate;
}

void NuMultiParameterEntry::RebuildShape() {
    NuEnvelopeComputer built;
    built.Build(shape);
    // Reached only when Build succeeded; an exception leaves with the local evaluator and the old
    // one stays in place.
    shapeComputer = std::move(built);
}

// Evaluating moves shapeComputer's position, so even reading the curve changes the entry and needs
// the multiparameter lock.
double NuMultiParameterEntry::ShapeAt(double x) noexcept {
    // The evaluator walks forward from its last position.
    shapeComputer.Rewind(x);
    return shapeComputer.GetValue(x);
}

void NuMultiParameterEntry::ResetBanks() noexcept {
    for (float& bank : banks)
        bank = 0.5f;
    interpolate = true;
}
