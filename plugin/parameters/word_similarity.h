#pragma once

#include <cstdint>

#include "core/string.h"

// How alike two texts are by their blank-separated words (compared without
// case and accents): 2147483647 when every word of one occurs in the other,
// otherwise the sum of the squared lengths of the runs of consecutive words
// of a that also follow one another in b; 0 when no word matches.
int32_t NuWordSimilarity(const NuString& a, const NuString& b);
