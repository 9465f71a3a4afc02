/*
 * Adds entries to a container's list and removes them again, each under the GUI write lock.
 */
#include "ui/controls/container.h"

#include "core/erw_lock.h"

void NuContainer::AddEntry(NuContainerEntry* entry) {
    NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
    entries_.Add(entry);
}

void NuContainer::RemoveControl(NuContainerEntry* entry) {
    NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
    for (int32_t i = 0; i < entries_.GetCount(); ++i) {
        if (entries_[i] == entry) {
            entries_.DeleteAt(i);
            // Runs with the write lock still held.
            Actualise();
            return;
        }
    }
}
