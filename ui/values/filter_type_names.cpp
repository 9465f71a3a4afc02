/*
 * Resolves stored filter type names to their positions in one table, 0 to 8, through the shared
 * hash record.
 */
#include "ui/values/filter_type_names.h"

namespace {

const char* const kFilterTypes[] = {"Peak",     "LowShelf",  "HighShelf", "LowPass", "HighPass",
                                    "LowPass6", "HighPass6", "BandPass",  "Notch"};

}  // namespace

const NuEnumIdentifierHash<9> NuFilterTypeNames(kFilterTypes, 0);

int32_t NuFilterTypeFromText(const NuString& text) noexcept { return NuFilterTypeNames.Parse(text); }
