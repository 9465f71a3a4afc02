#pragma once

#include <cstdint>

#include "plugin/vst2/vst2_interface.h"

// The build parameters that tell the four deliverables apart. Each
// deliverable links exactly one definition of NuGetEdition (editions/*.cpp).
//
// The two host identifiers are stored by hosts in their projects: once
// released they never change.
struct NuEdition {
    int32_t bandCount;     // equalizer bands: 10 in the full editions, 6 in the reduced
    bool linearPhase;      // linear-phase equalization instead of minimum phase
    bool multiParameters;  // multiparameters available
    bool metersPanel;      // the editor shows the meters panel
    const char* productName = nullptr;  // the plug-in's name for hosts and files
    int32_t vst2UniqueID = 0;           // Vst2::FourCharacters
    uint32_t vst3ClassID[4] = {};       // four words, laid out as interface identifiers are
};

const NuEdition& NuGetEdition() noexcept;
