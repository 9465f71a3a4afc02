#pragma once

#include <cstdint>

// The package of images every deliverable carries in its own image (the
// bytes come from tools/gen_resource_package.py at build time), and the
// block that NuLoadGlobalResources loads into the module's store.

struct NuResourcePackage {
    const uint8_t* data;
    int32_t size;
};

// The package compiled into the library: the default style and 28 images
// (sizes in the generated core/resource_package_layout.h).
NuResourcePackage NuGetBuiltInResourcePackage() noexcept;

// The registered block; the built-in package from load on. A null data
// pointer means none is registered.
NuResourcePackage NuGetRegisteredResourcePackage() noexcept;
// Registers another block (tests); the bytes must outlive every load of them.
void NuRegisterResourcePackage(const void* data, int32_t size) noexcept;
// Registers the built-in package again.
void NuRegisterBuiltInResourcePackage() noexcept;
