#include "plugin/format_instance.h"

#include <atomic>

#include "plugin/module_instance.h"

namespace {

std::atomic<int32_t> gCounts[2] = {{0}, {0}};

std::atomic<int32_t>& CountOf(NuPluginFormat format) noexcept {
    return gCounts[format == NuPluginFormat::kVST3 ? 1 : 0];
}

}  // namespace

NuFormatInstance::NuFormatInstance(NuPluginFormat format) : format_(format) {
    if (NuAddModuleUser() == nullptr)
        return;
    CountOf(format_).fetch_add(1, std::memory_order_acq_rel);
    counted_ = true;
}

NuFormatInstance::~NuFormatInstance() { Release(); }

void NuFormatInstance::Release() noexcept {
    if (!counted_)
        return;
    counted_ = false;
    CountOf(format_).fetch_sub(1, std::memory_order_acq_rel);
    // The module counts every holder of either format, so it outlives this
    // format's last adapter while the other format still has one.
    try {
        NuRemoveModuleUser();
    } catch (...) {
    }
}

int32_t NuFormatInstance::GetCount(NuPluginFormat format) noexcept {
    return CountOf(format).load(std::memory_order_acquire);
}
