#pragma once

#include <cstdint>

#include "core/string.h"

// A parameter's full name ("group - group - own words") made to fit a host's
// short name field, so that the names of one plug-in stay distinct there.
// Names that fit stay as they are. Longer ones lose, in this order, as long
// as they are too long: the number repeated at the end of the own words
// ("Enable 6" after "band 6"), the words before a group's number but its
// last ("Equalizer band 6" becomes "Band 6"), the groups without a number
// before one with a number ("Bands - "), long group words (to their
// capitals, "MP" for "MultiParameter", or their initial and "."), the own
// words before the last one (the same way; only in names with groups), the
// other group words; what is still too long is cut.
NuString NuShortParameterName(const NuString& name, int32_t limit);
