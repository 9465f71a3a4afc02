/*
 * Shares one factory pointer across threads, null until set.
 */
#include "equalizer/product/product_editor_factory.h"

#include <atomic>

namespace {
std::atomic<const NuProductEditorFactory*> gFactory{nullptr};
}

const NuProductEditorFactory* NuSetProductEditorFactory(const NuProductEditorFactory* factory) noexcept {
    // Reads and replaces in one step, so no concurrent install slips between.
    return gFactory.exchange(factory);
}

const NuProductEditorFactory* NuGetProductEditorFactory() noexcept { return gFactory.load(); }
