#include "editions/edition.h"

const NuEdition& NuGetEdition() noexcept {
    static constexpr NuEdition kEdition{6, true, false, false};
    return kEdition;
}
