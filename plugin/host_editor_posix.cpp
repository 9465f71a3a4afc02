/*
 * Offers no editor until AllowHeadless(true) sets a process-wide flag.
 */
#include "plugin/host_editor.h"

#include <atomic>

namespace {
// Relaxed access suffices because the flag publishes no other data.
std::atomic<bool> gHeadlessAllowed{false};
}

bool NuHostEditor::IsOffered() noexcept { return gHeadlessAllowed.load(std::memory_order_relaxed); }

void NuHostEditor::AllowHeadless(bool allow) noexcept { gHeadlessAllowed.store(allow, std::memory_order_relaxed); }
