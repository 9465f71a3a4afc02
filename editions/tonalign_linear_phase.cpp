#include "editions/edition.h"

const NuEdition& NuGetEdition() noexcept {
    static constexpr NuEdition kEdition{10, true, true, true};
    return kEdition;
}
