#pragma once
// The fixed random state and clock of the fuzz targets (fixed_draws.cpp),
// for what a target sets up before its first input.
void NuFuzzFixClockAndDraws();
