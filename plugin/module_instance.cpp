#include "plugin/module_instance.h"

#include <memory>

#include "core/exception.h"
#include "core/scoped_lock.h"
#include "core/thread.h"
#include "plugin/module.h"
#include "primitives/dispatch/cpu_level.h"

namespace {

// Guarded by the start-up lock.
int32_t gUsers = 0;
bool gLoaderHolds = false;

NuLock& StartupLock() {
    static NuLock lock;
    return lock;
}

// Built with the first module, so torn down before every object that
// existed earlier: a module still alive when the process ends goes while
// the statics it uses are intact, even where exit runs the teardowns before
// the library's unload handler.
struct LateDetach {
    ~LateDetach() {
        if (NuGetModuleInstance() != nullptr)
            NuLibraryDetach();
    }
};

void EnsureLocked() {
    if (NuGetModuleInstance() != nullptr)
        return;
    NuModule* module = NuCreateModuleInstance();
    if (module == nullptr)
        return;
    NuLoadGlobalResources();
    module->Initialize();
}

}  // namespace

NuModule* NuCreateModuleInstance() {
    return NuGuardBoundary<NuModule*>("NuCreateModuleInstance", nullptr, []() -> NuModule* {
        static LateDetach lateDetach;
        std::unique_ptr<Module> module(new Module());
        NuSetModuleInstance(module.get());
        const NuLibraryHandle handle = NuGetLibraryHandle();
        module->SetInstance(handle != nullptr ? handle : NuGetMainProgramHandle());
        return module.release();
    });
}

void NuDestroyModuleInstance() {
    NuGuardBoundary("NuDestroyModuleInstance", [] {
        if (NuModule* module = NuGetModuleInstance()) {
            delete module;
            NuSetModuleInstance(nullptr);
        }
    });
}

void NuEnsureModuleInstance() {
    NuScopedLock lock(StartupLock(), kNuWaitForever);
    EnsureLocked();
}

NuModule* NuAddModuleUser() {
    NuScopedLock lock(StartupLock(), kNuWaitForever);
    EnsureLocked();
    NuModule* module = NuGetModuleInstance();
    if (module != nullptr)
        ++gUsers;
    return module;
}

void NuRemoveModuleUser() {
    NuScopedLock lock(StartupLock(), kNuWaitForever);
    if (gUsers <= 0)
        return;
    if (--gUsers == 0)
        NuDestroyModuleInstance();
}

int32_t NuGetModuleUserCount() {
    NuScopedLock lock(StartupLock(), kNuWaitForever);
    return gUsers;
}

int64_t NuInitializeFromLoader(const NuLoaderContext* context) {
    return NuGuardBoundary<int64_t>("NuLibraryDLLInitialize", 0, [context]() -> int64_t {
        if (context == nullptr)
            throw NuException(NuString("The loader context is missing."), kNuErrorInvalidArgument);
        if (context->hooks != nullptr)
            NuSetMemoryHooks(*context->hooks);
        NuSetGlobalLock(context->globalLock);

        NuScopedLock lock(StartupLock(), kNuWaitForever);
        NuModule* module = NuGetModuleInstance();
        if (module == nullptr) {
            module = NuCreateModuleInstance();
            if (module == nullptr)
                return 0;
            module->SetPath(context->path);
            module->Initialize();
        }
        // The loader keeps the module until the library is unloaded, so the
        // last plug-in instance must not take it away.
        if (!gLoaderHolds) {
            gLoaderHolds = true;
            ++gUsers;
        }
        return static_cast<int64_t>(reinterpret_cast<intptr_t>(module));
    });
}

bool NuLibraryAttach(NuLibraryHandle handle) {
    try {
        NuInitializeProcessorFeatureFlags();
        NuSPDetectCPU();
        NuSetLibraryHandle(handle);
        return true;
    } catch (...) {
        try {
            NuShowSystemMessage(NuString("Fatal exception occured. Please contact the developer."));
        } catch (...) {
        }
        return false;
    }
}

void NuLibraryDetach() {
    NuSetUnloading(true);
    NuDestroyModuleInstance();
    // Nobody holds the module any more; the start-up lock may be gone
    // already when this runs late, so the counts are reset without it.
    gUsers = 0;
    gLoaderHolds = false;
}
