#pragma once

#include <atomic>
#include <cstdint>

#include "core/array.h"
#include "core/lock.h"
#include "core/memory_hooks.h"
#include "core/object.h"
#include "core/processor_features.h"
#include "core/string.h"
#include "io/console_stream.h"
#include "io/resource_container.h"

class NuDynamicLibrary;
class NuModule;
struct FT_LibraryRec_;

// The system's handle of a loaded library image: the HMODULE on Windows, an
// address inside the image elsewhere. Null stands for the process's main
// program.
using NuLibraryHandle = void*;

// One argument of a named function: kind 1 is a plain value (a pointer or a
// number), kind 2 a pointer to an object the caller deletes after the call.
struct NuFunctionArgument {
    int32_t kind;
    int64_t value;
};

// The four arguments of a named function; entry 1 carries the one read.
struct NuFunctionArguments {
    NuFunctionArgument entries[4];
};

using NuModuleFunction = int64_t (*)(NuModule* module, NuFunctionArguments* arguments);

// What a loader of the framework hands to a library it loaded: its memory
// functions, its global lock and the loaded library's path.
struct NuLoaderContext {
    const NuMemoryHooks* hooks;
    NuSynchronizer* globalLock;
    NuString path;
};

// The library's identity and services: its file, name and system handle,
// its resource store, the name of its documentation folder and a table of
// named functions another framework library can call.
class NuModule : public NuObject {
public:
    static constexpr int32_t kFunctionCapacity = 64;

    struct Function {
        const char* name;
        NuModuleFunction function;
    };

    // Opens COM for the thread and creates the FreeType library.
    NuModule();
    // Releases FreeType, the encoding tables and the translation table, and
    // COM when this module opened it on the destroying thread.
    ~NuModule() override;
    NuModule(const NuModule&) = delete;
    NuModule& operator=(const NuModule&) = delete;

    // Joins a freshly loaded framework library to this one (module_data.cpp).
    virtual void DLLLoaded(NuDynamicLibrary& library);
    // Path, built-in resources, name, and the resource file beside the
    // library when the built-in package gave nothing.
    virtual void Initialize();
    // Answers 0; nothing in the system asks more of it.
    virtual int64_t Query();
    // Reached through the named call "NuRegisterAllPlugins"; does nothing.
    virtual void RegisterAllPlugins(const NuString& text);

    // "NuRegisterAllPlugins" calls slot RegisterAllPlugins with entry 1 as
    // an 8-bit text and answers 0; any other name runs the first registered
    // function of that exact name; -1 when there is none.
    int64_t CallFunction(const char* name, NuFunctionArguments* arguments);
    // Appends a named function; the name must outlive the module. Throws
    // when the table is full.
    void RegisterFunction(const char* name, NuModuleFunction function);
    int32_t GetFunctionCount() const noexcept { return functionCount_; }
    const Function& GetFunction(int32_t index) const noexcept { return functions_[index]; }

    // Data folders and documentation texts (module_data.cpp).
    // <application data>/Korvell/<name>, created when missing.
    NuString GetDataPath(const NuString& name);
    // GetDataPath of the module's name.
    NuString GetDataPathCopy();
    // <application data>/Korvell/Data, created when missing.
    NuString GetGlobalDataPath();
    // The text of <global data>/<documentation folder>/<name>.txt; empty
    // when the file is missing or unreadable.
    NuString LoadDocumentation(const NuString& name);

    const NuString& GetPath() const noexcept { return path_; }
    void SetPath(const NuString& path) { path_ = path; }
    const NuString& GetName() const noexcept { return name_; }
    void SetName(const NuString& name) { name_ = name; }
    NuResourceContainer& GetResources() noexcept { return resources_; }
    NuConsoleStream& GetConsole() noexcept { return console_; }
    const NuString& GetDocumentationFolder() const noexcept { return documentationFolder_; }
    void SetDocumentationFolder(const NuString& folder) { documentationFolder_ = folder; }
    NuLibraryHandle GetInstance() const noexcept { return instance_; }
    void SetInstance(NuLibraryHandle instance) noexcept { instance_ = instance; }
    // Set when a host delivers events for processing (any thread).
    void MarkProcessingActive() noexcept { processingActive_.store(true, std::memory_order_release); }
    bool IsProcessingActive() const noexcept { return processingActive_.load(std::memory_order_acquire); }

private:
    NuString path_;
    NuString name_;
    NuResourceContainer resources_;
    Function functions_[kFunctionCapacity] = {};
    int32_t functionCount_ = 0;
    NuConsoleStream console_;
    NuString documentationFolder_;
    NuLibraryHandle instance_ = nullptr;
    std::atomic<bool> processingActive_{false};
    // COM is released only by the thread that opened it successfully.
    bool comOpened_ = false;
    uint32_t comThread_ = 0;
};

// The one module of the library; null while none exists.
NuModule* NuGetModuleInstance() noexcept;
// Publishes the module (the start-up code of the plug-in layer does this).
void NuSetModuleInstance(NuModule* module) noexcept;

// Loads the registered built-in resource package into the module's store.
// A failed load is swallowed; the store keeps what the load left.
void NuLoadGlobalResources();

// The library handle recorded when the library was attached; null before.
NuLibraryHandle NuGetLibraryHandle() noexcept;
void NuSetLibraryHandle(NuLibraryHandle handle) noexcept;
// The handle of the process's main program.
NuLibraryHandle NuGetMainProgramHandle() noexcept;
// The absolute path of a loaded image in path form; empty when the system
// cannot tell.
NuString NuGetLibraryFileName(NuLibraryHandle handle);

// Set by the module's constructor once COM and FreeType are up, cleared by
// its destructor.
bool NuAreSubsystemsInitialised() noexcept;
// The FreeType library of the module, for the font code; null without one.
FT_LibraryRec_* NuGetFreeTypeLibrary() noexcept;

// Copied by every control into one of its option bits; 1 once the plug-in's
// module is initialised.
uint8_t NuGetControlDefaultFlag() noexcept;
void NuSetControlDefaultFlag(uint8_t flag) noexcept;

// The documentation text files the documentation generator reads, filled by
// the module's initialisation.
NuArray<NuString>& NuGetDeveloperDocumentation();

// Shows a text in the system's message box (no owner, no caption, the
// exclamation icon); used only where the framework cannot show its own.
void NuShowSystemMessage(const NuString& text);
// Test seam: while set, messages go to the handler instead of the system.
using NuSystemMessageHandler = void (*)(const NuString& text);
void NuSetSystemMessageHandler(NuSystemMessageHandler handler) noexcept;
