#pragma once

#include "core/color.h"

// The relative luminance of a colour (sRGB, 0 to 1) and the contrast ratio
// of two colours (1 to 21), alpha ignored: how readable text is on a field.
double NuRelativeLuminance(const NuColor& color);
double NuContrastRatio(const NuColor& a, const NuColor& b);
