/*
 * Copies the edited fields at construction and assigns them back together under the generator's
 * lock, so a thread holding that lock never meets a mix of old and restored fields.
 */
#include "ui/graphs/signal_generator_advanced_snapshot.h"

#include "core/lock.h"

NuSignalGeneratorAdvancedSnapshot::NuSignalGeneratorAdvancedSnapshot(const NuSignalGenerator& generator)
    : customSamplePresent_(generator.CustomSamplePresent),
      customTable_(generator.CustomTable),
      customDepth_(generator.CustomDepth),
      operations_(generator.Operations) {}

void NuSignalGeneratorAdvancedSnapshot::Restore(NuSignalGenerator& generator) const {
    {
        // A host thread may be recomputing the table from these.
        NuLocker lock(generator.GetLock(), kNuWaitForever);
        generator.CustomSamplePresent = customSamplePresent_;
        generator.CustomTable = customTable_;
        generator.CustomDepth = customDepth_;
        generator.Operations = operations_;
    }
    // Runs after the lock scope has closed, on the restored fields.
    generator.ComputeWaveTable();
}
