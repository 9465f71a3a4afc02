#include "core/module.h"

#include <atomic>
#include <cstring>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "core/exception.h"
#include "core/file.h"
#include "core/file_system.h"
#include "core/module_platform.h"
#include "core/resource_package.h"
#include "io/encoding.h"
#include "io/file_stream.h"
#include "io/memory_stream.h"

namespace {

std::atomic<NuModule*> gModule{nullptr};
std::atomic<NuLibraryHandle> gLibraryHandle{nullptr};
std::atomic<bool> gSubsystemsInitialised{false};
std::atomic<FT_Library> gFreeType{nullptr};
// Modules may nest (a test program's module and a window's own): FreeType
// is made by the first and released by the last, so no font outlives it
// and no library is lost.
std::atomic<int32_t> gModules{0};
std::atomic<uint8_t> gControlDefaultFlag{0};
std::atomic<NuSystemMessageHandler> gMessageHandler{nullptr};

constexpr char kRegisterAllPlugins[] = "NuRegisterAllPlugins";

// The text an 8-bit argument points to; null counts as empty. The text
// belongs to the caller, so it is copied.
NuString ArgumentText(const NuFunctionArguments* arguments) {
    if (arguments == nullptr)
        return NuString();
    return NuString::FromNarrow(reinterpret_cast<const char*>(static_cast<intptr_t>(arguments->entries[1].value)));
}

}  // namespace

NuModule::NuModule() : documentationFolder_("Doc") {
    NuGuardBoundary("InitNuLibrarySubSystems", [this] {
        comOpened_ = NuModulePlatform::OpenCOM();
        comThread_ = NuCurrentThreadId();
        if (gModules.fetch_add(1, std::memory_order_acq_rel) == 0) {
            FT_Library library = nullptr;
            if (FT_Init_FreeType(&library) != 0)
                library = nullptr;
            gFreeType.store(library, std::memory_order_release);
        }
        gSubsystemsInitialised.store(true, std::memory_order_release);
    });
}

NuModule::~NuModule() {
    NuGuardBoundary("NuModule::NuModule", [this] {
        if (gModules.fetch_sub(1, std::memory_order_acq_rel) == 1 &&
            gSubsystemsInitialised.exchange(false, std::memory_order_acq_rel)) {
            // The system font list, which the font code fills from FreeType,
            // is emptied by the window-system module before this runs.
            if (FT_Library library = gFreeType.exchange(nullptr, std::memory_order_acq_rel))
                FT_Done_FreeType(library);
        }
        NuEncoding::ReleaseTables();
        NuDestroyTranslationTable();
        // Uninitialising on another thread would unbalance that thread's COM.
        if (comOpened_ && comThread_ == NuCurrentThreadId()) {
            comOpened_ = false;
            NuModulePlatform::CloseCOM();
        }
    });
}

void NuModule::Initialize() {
    NuGuardBoundary("NuModule::Initialize", [this] {
        path_ = NuFileSystem::MakeAbsolutePath(NuGetLibraryFileName(instance_));
        NuLoadGlobalResources();
        if (name_.IsEmpty())
            name_ = NuFile::GetNameWithoutExtension(path_);
        if (resources_.GetAttributeCount() == 0 && resources_.GetSubItemCount() == 0 && !path_.IsEmpty()) {
            const NuString file = NuFile::ChangeExtension(path_, NuString("nurf"));
            if (NuFile::Exists(file)) {
                NuStdFileStream stream;
                stream.Open(file, NuStdFileStream::kRead);
                resources_.LoadFromStream(stream);
                stream.Close();
            }
        }
    });
}

int64_t NuModule::Query() { return 0; }

void NuModule::RegisterAllPlugins(const NuString&) {}

int64_t NuModule::CallFunction(const char* name, NuFunctionArguments* arguments) {
    if (name == nullptr)
        return -1;
    if (std::strcmp(name, kRegisterAllPlugins) == 0) {
        RegisterAllPlugins(ArgumentText(arguments));
        return 0;
    }
    for (int32_t i = 0; i < functionCount_; ++i) {
        if (std::strcmp(functions_[i].name, name) == 0)
            return functions_[i].function(this, arguments);
    }
    return -1;
}

void NuModule::RegisterFunction(const char* name, NuModuleFunction function) {
    if (functionCount_ >= kFunctionCapacity)
        throw NuException(NuString("The module's function table is full."), kNuErrorGeneral);
    functions_[functionCount_++] = Function{name, function};
}

NuModule* NuGetModuleInstance() noexcept { return gModule.load(std::memory_order_acquire); }

void NuSetModuleInstance(NuModule* module) noexcept { gModule.store(module, std::memory_order_release); }

void NuLoadGlobalResources() {
    NuGuardBoundary("NuLoadGlobalResources", [] {
        NuModule* module = NuGetModuleInstance();
        if (module == nullptr)
            return;
        const NuResourcePackage package = NuGetRegisteredResourcePackage();
        // The bytes live as long as the library: the stream borrows them.
        NuMemoryStream stream;
        if (package.data != nullptr)
            stream.AttachData(package.data, package.size);
        module->GetResources().LoadFromMemory(stream);
    });
}

NuLibraryHandle NuGetLibraryHandle() noexcept { return gLibraryHandle.load(std::memory_order_acquire); }

void NuSetLibraryHandle(NuLibraryHandle handle) noexcept { gLibraryHandle.store(handle, std::memory_order_release); }

NuLibraryHandle NuGetMainProgramHandle() noexcept { return NuModulePlatform::MainProgramHandle(); }

NuString NuGetLibraryFileName(NuLibraryHandle handle) { return NuModulePlatform::LibraryFileName(handle); }

bool NuAreSubsystemsInitialised() noexcept { return gSubsystemsInitialised.load(std::memory_order_acquire); }

FT_LibraryRec_* NuGetFreeTypeLibrary() noexcept { return gFreeType.load(std::memory_order_acquire); }

uint8_t NuGetControlDefaultFlag() noexcept { return gControlDefaultFlag.load(std::memory_order_acquire); }

void NuSetControlDefaultFlag(uint8_t flag) noexcept { gControlDefaultFlag.store(flag, std::memory_order_release); }

NuArray<NuString>& NuGetDeveloperDocumentation() {
    static NuArray<NuString> list;
    return list;
}

void NuShowSystemMessage(const NuString& text) {
    if (NuSystemMessageHandler handler = gMessageHandler.load(std::memory_order_acquire)) {
        handler(text);
        return;
    }
    NuModulePlatform::ShowMessage(text);
}

void NuSetSystemMessageHandler(NuSystemMessageHandler handler) noexcept {
    gMessageHandler.store(handler, std::memory_order_release);
}
