#pragma once
// Part of a fuzz target: arbitrary bytes as a preset collection, made into
// the preset menu's rows, then every kind of menu result acted on and a
// step, a random pick and a Random click run over the same bytes as the
// collection file. Needs the headless environment (headless_environment.h)
// of its target. Aborts on a fault.
#include <cstddef>
#include <cstdint>

void NuFuzzPresetMenuAndStep(const uint8_t* data, size_t size);
