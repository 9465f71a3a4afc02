#pragma once

#include "core/string.h"

// Percent-encodes a text for URLs and form data: a-z, A-Z and 0-9 pass,
// every other character becomes "%" and two upper-case hexadecimal digits
// of the low 8 bits of its code (a space gives %20). Never fails.
NuString NuURLEncode(NuString text);

// Resolves a relative redirect location against the current request path
// (the path's directory is the text before its last backslash or, without
// one, its last slash; leading "../" of the location climb out of it).
// A location that starts with "/" is already a whole path and is returned
// as it is. Never fails.
NuString NuCombineURLPath(NuString path, NuString location);
