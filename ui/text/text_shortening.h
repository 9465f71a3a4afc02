#pragma once

#include <cstdint>

#include "core/string.h"

class NuFont;

// A one-line text for a field `width` pixels wide: the text itself when it
// fits; else the text without its units (the words without a digit, as
// "dB" in "+6.0 dB") when that fits; else its beginning followed by an
// ellipsis, so what shows is never cut on the left. Null font: the text.
NuString NuShortenTextToWidth(NuFont* font, const NuString& text, int32_t width);
