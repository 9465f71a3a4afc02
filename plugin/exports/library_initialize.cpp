/*
 * Hands the loader's context to NuInitializeFromLoader and returns its result unchanged.
 */
#include "core/module.h"
#include "plugin/exports/library_export.h"
#include "plugin/module_instance.h"

extern "C" NU_LIBRARY_EXPORT int64_t NuLibraryDLLInitialize(const NuLoaderContext* context) {
    return NuInitializeFromLoader(context);
}
