#pragma once
// The shape libraries every signal generator shares: 16 factory waveforms of
// one period, between which a generator's shape position blends, and 37 step
// shapes that fill the steps of its step sequence. Built once, then only read.

#include <cstdint>

#include "core/string.h"

constexpr int32_t kNuSignalGeneratorTableSize = 8192;
constexpr int32_t kNuSignalGeneratorWaveformCount = 16;
constexpr int32_t kNuSignalGeneratorStepShapeCount = 37;
constexpr int32_t kNuSignalGeneratorStepShapeSize = 1024;
// "Sine".
constexpr double kNuSignalGeneratorDefaultShapePosition = 5.0;

// Builds both libraries and their names on the first call (the waveform names
// go to the values' shape-name table); later calls return at once. Not
// locked: the first generator's constructor calls it.
void NuSignalGeneratorInitShapeTables();

// 8192 samples of factory waveform index; null outside 0..15 or before the
// tables are built.
const float* NuSignalGeneratorWaveform(int32_t index) noexcept;
// 1024 samples of step shape index; null outside 0..36 or before the tables
// are built.
const float* NuSignalGeneratorStepShape(int32_t index) noexcept;
// The step shape's name; index 37 and any other outside 0..36 give the empty
// text.
NuString NuSignalGeneratorStepShapeName(int32_t index);
// "Normal" for 0, "Harmonics" for 1, the empty text for any other index.
NuString NuSignalGeneratorModeName(int32_t mode);
