#include "ui/window/windows_module.h"

#include <cstdint>

#include "core/dynamic_library.h"
#include "core/exception.h"
#include "ui/text/system_font.h"
#include "ui/window/style.h"
#include "ui/window/window_system.h"
#include "ui/window/windows.h"

namespace {

int64_t Argument(const NuFunctionArguments* arguments) noexcept {
    return arguments != nullptr ? arguments->entries[1].value : 0;
}

// Takes the caller's window system, so that this library opens its windows
// in the loader's.
int64_t WindowsConfiguration(NuModule*, NuFunctionArguments* arguments) {
    NuSetWindows(reinterpret_cast<NuWindows*>(static_cast<intptr_t>(Argument(arguments))));
    return 0;
}

int64_t WindowsCreateStyle(NuModule* module, NuFunctionArguments* arguments) {
    const NuString name =
        NuString::FromNarrow(reinterpret_cast<const char*>(static_cast<intptr_t>(Argument(arguments))));
    NuStyle* style = static_cast<NuWindowsModule*>(module)->CreateStyle(name);
    return static_cast<int64_t>(reinterpret_cast<intptr_t>(style));
}

int64_t WindowsRegisterStyle(NuModule* module, NuFunctionArguments* arguments) {
    static_cast<NuWindowsModule*>(module)->RegisterStyle(Argument(arguments) != 0);
    return 0;
}

}  // namespace

NuWindowsModule::~NuWindowsModule() {
    if (NuWindows* windows = createdWindows_) {
        createdWindows_ = nullptr;
        delete windows;
        if (NuGetWindows() == windows)
            NuSetWindows(nullptr);
    }
    // The fonts were read with the FreeType library the base releases next.
    if (NuAreSubsystemsInitialised())
        NuSystemFont::Clear();
}

void NuWindowsModule::Initialize() {
    NuModule::Initialize();
    RegisterFunction("NuWindowsConfiguration", &WindowsConfiguration);
    RegisterFunction("NuWindowsCreateStyle", &WindowsCreateStyle);
    RegisterFunction("NuWindowsRegisterStyle", &WindowsRegisterStyle);
}

void NuWindowsModule::DLLLoaded(NuDynamicLibrary& library) {
    NuModule::DLLLoaded(library);
    NuGuardBoundary("NuWindowsModule::DLLLoaded", [&library] {
        NuWindows* windows = NuGetWindows();
        if (windows == nullptr)
            return;
        NuFunctionArguments arguments{};
        for (NuFunctionArgument& entry : arguments.entries)
            entry = NuFunctionArgument{1, 0};
        arguments.entries[1].value = static_cast<int64_t>(reinterpret_cast<intptr_t>(windows));
        library.CallFunction("NuWindowsConfiguration", &arguments);
    });
}

NuStyle* NuWindowsModule::CreateStyle(const NuString&) { return nullptr; }

void NuWindowsModule::RegisterStyle(bool) {}

void NuWindowsModule::CreateWindows(NuStyle* style, NuWindowSystem* windowSystem) {
    if (NuWindows* existing = NuGetWindows()) {
        // Not needed; the holder's own are never among them.
        if (style != existing->GetDefaultStyle())
            delete style;
        if (windowSystem != existing->GetWindowSystem())
            delete windowSystem;
        return;
    }
    auto* windows = new NuWindows(this, style, windowSystem);
    NuSetWindows(windows);
    createdWindows_ = windows;
}

NuWindows* NuWindowsModule::CreateWindows() {
    CreateWindows(nullptr, nullptr);
    return NuGetWindows();
}
