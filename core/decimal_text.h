#pragma once

#include <cstdint>

#include "core/string.h"

// The leading decimal number of a text, read as atof reads it but the same
// whatever the C runtime's locale: leading white space, an optional sign,
// digits with an optional "." and an optional exponent. Hexadecimal numbers,
// "inf" and "nan" are not numbers; a text that does not begin with a number
// gives 0 ("0x10" gives 0). A number too large for a double gives an
// infinity of its sign, one too small 0. Only ASCII characters count.
double NuDecimalTextToDouble(const NuString& text);
double NuDecimalTextToDouble(const char* text);

// The whole text as one number of that form with white space around it,
// optionally followed by the unit (case of A-Z ignored, white space before it
// allowed). False, with the number untouched, for anything else: no number,
// other text after it, a number too large for a double.
bool NuReadDecimalText(const NuString& text, double& number, const NuString& unit = NuString());
