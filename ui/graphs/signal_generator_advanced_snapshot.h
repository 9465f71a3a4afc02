#pragma once
// What the advanced settings window edits of a signal generator, taken when
// the window opens, so Cancel can put every field back: the custom sample
// with its depth, phase, skew, full skew, halve, the levels and phases of
// harmonics 2 to 8, both transformation envelopes and their switches.

#include <cstdint>

#include "audio/sample_array.h"
#include "audio/signal_generator.h"

class NuSignalGeneratorAdvancedSnapshot {
public:
    explicit NuSignalGeneratorAdvancedSnapshot(const NuSignalGenerator& generator);

    // Writes the fields back and recomputes the table.
    void Restore(NuSignalGenerator& generator) const;

    const NuSignalGeneratorOperations& GetOperations() const noexcept { return operations_; }

private:
    uint8_t customSamplePresent_;
    NuSampleArray customTable_;
    double customDepth_;
    NuSignalGeneratorOperations operations_;
};
