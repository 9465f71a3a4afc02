#include "core/dynamic_library.h"

#include "core/exception.h"
#include "core/module.h"

void NuDynamicLibrary::CheckLoaded() const {
    if (handle_ == nullptr)
        throw NuException(NuTranslate(NuString("Dynamic link library has not been loaded.")), kNuErrorGeneral);
}

int64_t NuDynamicLibrary::CallFunction(const char* name, NuFunctionArguments* arguments) const {
    CheckLoaded();
    if (module_ == nullptr)
        throw NuException(NuTranslate(NuString("The library does not support Korvell service access.")),
                          kNuErrorGeneral);
    return module_->CallFunction(name, arguments);
}
