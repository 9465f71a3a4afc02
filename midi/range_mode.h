#pragma once

#include <cstdint>

#include "ui/values/enum_names.h"

// The mapping of a source value x (-1..+1) onto the part of a parameter's
// normalised range that a controller record or a multiparameter entry
// sweeps. `mode` is an NuRangeMode (ui/values/enum_names.h); any other mode
// gives `value`. The result is not clamped.
double NuApplyRangeMode(double x, const double& value, const double& maxValue, const double& range, int32_t mode,
                        bool invert) noexcept;

// The value names of NuRangeMode, in value order; empty outside the table.
NuString NuRangeModeName(int32_t mode) noexcept;
