#pragma once
// How an editor or viewer is told which signal generator to show: a record
// that points at itself asks for an own generator (a copy of the record's
// value when it holds one), any other pointer names a generator shown in
// place.

#include <cstdint>

#include "audio/signal_generator.h"

struct NuSignalGeneratorReference {
    NuSignalGeneratorReference() noexcept : generator(&value) {}
    explicit NuSignalGeneratorReference(NuSignalGenerator* shown) noexcept : generator(shown) {}
    NuSignalGeneratorReference(const NuSignalGeneratorReference&) = delete;
    NuSignalGeneratorReference& operator=(const NuSignalGeneratorReference&) = delete;

    bool PointsAtItself() const noexcept { return generator == &value; }

    // The generator to show: own (set from the record when it points at
    // itself) or the record's.
    NuSignalGenerator* Resolve(NuSignalGenerator& own) const {
        if (!PointsAtItself())
            return generator;
        if (hasValue != 0)
            own = value;
        return &own;
    }

    NuSignalGenerator value;
    NuSignalGenerator* generator;
    uint8_t hasValue = 0;
};
