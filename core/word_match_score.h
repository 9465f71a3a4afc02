#pragma once

#include <cstdint>

#include "core/string.h"

// How well two names made of words agree: 2147483647 when the first name
// has no words or when all words of one name occur in the other (accents
// ignored, case counted); otherwise the sum of the squared lengths of the
// runs of consecutive words (case and accents ignored) that follow one
// another in both names, 0 when nothing matches. Words are the space-split,
// normalised pieces (a number joins the word before it).
int32_t NuWordMatchScore(const NuString& a, const NuString& b);
