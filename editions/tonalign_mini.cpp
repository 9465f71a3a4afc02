#include "editions/edition.h"

const NuEdition& NuGetEdition() noexcept {
    static constexpr NuEdition kEdition{6, false, false, false};
    return kEdition;
}
