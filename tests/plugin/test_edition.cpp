#include "tests/plugin/test_edition.h"

NuEdition& NuTestEdition() noexcept {
    static NuEdition edition{6, false, false, false};
    return edition;
}

const NuEdition& NuGetEdition() noexcept { return NuTestEdition(); }
