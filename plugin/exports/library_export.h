/*
 * Defines the export marker for the platform's compiler and declares the loader's entry with C
 * linkage.
 */
#pragma once

#include <cstdint>

#include "core/module.h"

// The one symbol each deliverable exports.
#if defined(_WIN32)
#define NU_LIBRARY_EXPORT __declspec(dllexport)
#else
#define NU_LIBRARY_EXPORT __attribute__((visibility("default")))
#endif

extern "C" NU_LIBRARY_EXPORT int64_t NuLibraryDLLInitialize(const NuLoaderContext* context);
