#pragma once

#include <cstdint>

// The build parameters that tell the four deliverables apart. Each
// deliverable links exactly one definition of NuGetEdition (editions/*.cpp).
struct NuEdition {
    int32_t bandCount;     // equalizer bands: 10 in the full editions, 6 in the reduced
    bool linearPhase;      // linear-phase equalization instead of minimum phase
    bool multiParameters;  // multiparameters available
    bool metersPanel;      // the editor shows the meters panel
};

const NuEdition& NuGetEdition() noexcept;
