#pragma once

#include <cstdint>

#include "core/string.h"

constexpr int32_t kNuSignalGeneratorFactoryShapeCount = 16;

// The names of the signal generator's factory shapes, filled once when the
// library starts; an entry may be empty. Indexes outside 0..15 give the
// empty text.
NuString NuGetSignalGeneratorShapeName(int32_t index);
// Sets one name (indexes outside 0..15 are ignored).
void NuSetSignalGeneratorShapeName(int32_t index, const NuString& name);
