/*
 * Keeps one program-wide table of shape names that both functions reach by a bounds-checked index;
 * it has no lock, so fill it before threads read it.
 */
#include "ui/values/signal_generator_shape_names.h"

namespace {

NuString gShapeNames[kNuSignalGeneratorFactoryShapeCount];

}  // namespace

NuString NuGetSignalGeneratorShapeName(int32_t index) {
    if (index < 0 || index >= kNuSignalGeneratorFactoryShapeCount) return NuString();
    return gShapeNames[index];
}

void NuSetSignalGeneratorShapeName(int32_t index, const NuString& name) {
    if (index < 0 || index >= kNuSignalGeneratorFactoryShapeCount) return;
    gShapeNames[index] = name;
}
