#pragma once

#include <cstdint>

#include "core/string.h"
#include "ui/values/enum_identifier_hash.h"

// The stored names of the equalizer's filter types, by value: "Peak",
// "LowShelf", "HighShelf", "LowPass", "HighPass", "LowPass6", "HighPass6",
// "BandPass", "Notch".
extern const NuEnumIdentifierHash<9> NuFilterTypeNames;

// The filter type a band's stored "type" names (case and accents ignored,
// whole names only); an empty or unknown name gives 0, a peak filter.
int32_t NuFilterTypeFromText(const NuString& text) noexcept;
