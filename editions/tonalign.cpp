#include "editions/edition.h"

const NuEdition& NuGetEdition() noexcept {
    static constexpr NuEdition kEdition{10, false, true, true};
    return kEdition;
}
