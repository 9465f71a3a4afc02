#include "core/resource_package.h"

#include <atomic>

#include "core/resource_package_layout.h"

// Generated into the build tree by tools/gen_resource_package.py.
extern const uint8_t kNuBuiltInResourcePackageData[kNuBuiltInResourcePackageSize];

namespace {

std::atomic<const uint8_t*> gRegisteredData{kNuBuiltInResourcePackageData};
std::atomic<int32_t> gRegisteredSize{static_cast<int32_t>(sizeof(kNuBuiltInResourcePackageData))};

}  // namespace

NuResourcePackage NuGetBuiltInResourcePackage() noexcept {
    return {kNuBuiltInResourcePackageData, static_cast<int32_t>(sizeof(kNuBuiltInResourcePackageData))};
}

NuResourcePackage NuGetRegisteredResourcePackage() noexcept {
    return {gRegisteredData.load(), gRegisteredSize.load()};
}

void NuRegisterResourcePackage(const void* data, int32_t size) noexcept {
    gRegisteredData.store(static_cast<const uint8_t*>(data));
    gRegisteredSize.store(data ? size : 0);
}

void NuRegisterBuiltInResourcePackage() noexcept {
    NuRegisterResourcePackage(kNuBuiltInResourcePackageData, static_cast<int32_t>(sizeof(kNuBuiltInResourcePackageData)));
}
