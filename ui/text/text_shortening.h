#pragma once

#include <cstdint>

#include "core/string.h"

class NuFont;

// A one-line text for a field `width` pixels wide: the text itself when it
// fits, else as much of its beginning as leaves room for an ellipsis, so
// what shows is never cut and keeps its words in order; nothing where not
// even the ellipsis fits. Null font: the text.
NuString NuShortenTextToWidth(NuFont* font, const NuString& text, int32_t width);
