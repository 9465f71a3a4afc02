#pragma once

#include <cstdint>

#include "core/string.h"

// Reads a width and a height written "{0},{1}"; when that does not give two
// integers, "{0};{1}". False (width and height unchanged) when neither does.
bool NuParseSize(const NuString& text, int32_t& width, int32_t& height);
