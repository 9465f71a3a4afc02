// A stand-in for another framework library: it exports the initialisation
// call and records what its loader handed over.
#include <cstdint>

#include "core/module.h"

#if defined(_WIN32)
#define NU_FAKE_EXPORT __declspec(dllexport)
#else
#define NU_FAKE_EXPORT __attribute__((visibility("default")))
#endif

namespace {

struct Record {
    int32_t calls;
    const void* allocate;
    const void* globalLock;
    int32_t pathLength;
};

Record gRecord{};
// Stands in for the loaded library's module; never used as one.
int gModule = 0;

}  // namespace

extern "C" NU_FAKE_EXPORT int64_t NuLibraryDLLInitialize(const NuLoaderContext* context) {
    ++gRecord.calls;
    gRecord.allocate = reinterpret_cast<const void*>(context->hooks->allocate);
    gRecord.globalLock = context->globalLock;
    gRecord.pathLength = context->path.GetLength();
    return static_cast<int64_t>(reinterpret_cast<intptr_t>(&gModule));
}

// What the last initialisation was given; returns the module it answered.
extern "C" NU_FAKE_EXPORT const void* NuTestFakeLibraryRecord(int32_t* calls, const void** allocate,
                                                              const void** globalLock, int32_t* pathLength) {
    *calls = gRecord.calls;
    *allocate = gRecord.allocate;
    *globalLock = gRecord.globalLock;
    *pathLength = gRecord.pathLength;
    return &gModule;
}
