/*
 * Loads each built plug-in library through the system's loader and checks what loading,
 * initialising and unloading do to the process. The helpers turn a deliverable's name into its
 * path and take folder listings that can be compared before and after. Each test then goes through
 * NuLibraryProbe in the same order: load, find the exported NuLibraryDLLInitialize, call it with a
 * loader context where a module is wanted, unload, and ask whether the library is still mapped.
 * The hooks and the lock in that context are the test program's own, so both sides work with the
 * same ones.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/file.h"
#include "core/file_system.h"
#include "core/lock.h"
#include "core/memory_hooks.h"
#include "core/module.h"
#include "core/string_list.h"
#include "tests/plugin/library_probe.h"
#include "tests/plugin/module_fixture.h"

namespace {

std::string Std(const NuString& text) { return NuToStdString(text); }

using InitializeFunction = int64_t (*)(const NuLoaderContext*);

const char* const kDeliverables[] = {"TonalignLinearPhase", "Tonalign", "TonalignLinearPhaseMini", "TonalignMini"};

// The deliverables' build folder, found from the test program's own.
NuString EditionsFolder() {
    NuString folder = NuFile::ExtractDirectory(NuGetLibraryFileName(NuGetMainProgramHandle()));
    std::string relative = NU_EDITIONS_FOLDER;
    // Each leading "../" becomes one step up from the program's folder. A value of
    // "../../editions", for example, goes up twice and leaves "editions" to be appended.
    while (relative.compare(0, 3, "../") == 0) {
        folder = NuFile::ExtractDirectory(folder);
        relative.erase(0, 3);
    }
    return NuFile::CombinePath(folder, NuString::FromNarrow(relative.c_str()));
}

NuString DeliverablePath(const char* name) {
    NuString file = NuString::FromNarrow(name);
    file += NuLibraryProbe::LibrarySuffix();
    return NuFile::CombinePath(EditionsFolder(), file);
}

// Every entry below a folder, as sorted text.
std::vector<std::string> Listing(const NuString& folder) {
    std::vector<std::string> names;
    // A missing folder lists as empty, so a before-and-after comparison also works where the
    // folder does not exist yet.
    if (!NuFile::IsDirectory(folder))
        return names;
    NuStringList found;
    NuFile::FindFiles(true, true, NuString(), folder, false, found, nullptr, nullptr);
    for (int32_t i = 0; i < found.GetCount(); ++i)
        names.push_back(Std(found[i]));
    // The listings are compared element by element, so the order in which the file system returns
    // entries must not count.
    std::sort(names.begin(), names.end());
    return names;
}

// The maker's folder without window-state files: test programs running
// beside this one show and hide windows, which write theirs there, and a
// library loaded without an instance opens no window.
std::vector<std::string> MakerListing(const NuString& folder) {
    std::vector<std::string> names = Listing(folder);
    const std::string suffix = ".winstate";
    names.erase(std::remove_if(names.begin(), names.end(),
                               [&](const std::string& name) {
                                   // The length test has to come first: for a name shorter than
                                   // the nine characters of the suffix the subtraction would wrap
                                   // round, and compare would throw for a position past the end.
                                   return name.size() >= suffix.size() &&
                                          name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
                               }),
                names.end());
    return names;
}

// The maker's folder the loaded library would use: the real one, not the
// test program's redirected root (the library has its own file layer).
NuString RealMakerFolder() {
    const NuString root = NuFileSystem::GetApplicationDataRoot();
    // The root is state of the whole process. It is emptied only for the lookup, and a NuException
    // is swallowed so that the line restoring the root is still reached; the returned folder is
    // then empty.
    NuFileSystem::SetApplicationDataRoot(NuString());
    NuString folder;
    try {
        folder = NuFile::GetSystemPath(kNuPathUserData);
    } catch (const NuException&) {
    }
    NuFileSystem::SetApplicationDataRoot(root);
    return folder;
}

class LibraryLoaderTest : public NuModuleFixture {};

}  // namespace

// Takes thread count and folder listings before the load and compares them again after the unload,
// so whatever a library starts or writes on its own shows as a difference.
TEST_F(LibraryLoaderTest, LoadingAndUnloadingWithoutInstanceStartsNothingAndLeavesNothing) {
    const NuString maker = RealMakerFolder();
    for (const char* name : kDeliverables) {
        SCOPED_TRACE(name);
        const NuString path = DeliverablePath(name);
        ASSERT_TRUE(NuFile::Exists(path)) << Std(path);
        const std::vector<std::string> folderBefore = Listing(NuFile::ExtractDirectory(path));
        const std::vector<std::string> makerBefore = MakerListing(maker);
        const int32_t threads = NuLibraryProbe::CountThreads();
        // The probe returns -1 when it cannot count. Without this check two failed counts would
        // compare equal and the thread checks below would pass without having measured anything.
        ASSERT_GT(threads, 0);

        void* library = NuLibraryProbe::Load(path);
        ASSERT_NE(library, nullptr);
        EXPECT_EQ(NuLibraryProbe::CountThreads(), threads) << "loading started a thread";
        EXPECT_NE(NuLibraryProbe::FindSymbol(library, "NuLibraryDLLInitialize"), nullptr);
        // Nothing of the framework leaves the library but that one export.
        EXPECT_EQ(NuLibraryProbe::FindSymbol(library, "NuGetModuleInstance"), nullptr);
        // The same function under the name that GCC and Clang give it in C++: 19 is the length of
        // the name and the final v stands for an empty parameter list.
        EXPECT_EQ(NuLibraryProbe::FindSymbol(library, "_Z19NuGetModuleInstancev"), nullptr);
        NuLibraryProbe::Unload(library);

        EXPECT_FALSE(NuLibraryProbe::IsLoaded(path)) << "the library stayed in memory";
        EXPECT_EQ(NuLibraryProbe::CountThreads(), threads);
        EXPECT_EQ(Listing(NuFile::ExtractDirectory(path)), folderBefore);
        EXPECT_EQ(MakerListing(maker), makerBefore);
    }
}

TEST_F(LibraryLoaderTest, InitialisingALoadedLibraryGivesItsOneModuleUntilItIsUnloaded) {
    // Declared outside the loop, so the address put into each context stays valid until after that
    // library is unloaded.
    const NuMemoryHooks hooks = NuGetMemoryHooks();
    for (const char* name : kDeliverables) {
        SCOPED_TRACE(name);
        const NuString path = DeliverablePath(name);
        const int32_t threads = NuLibraryProbe::CountThreads();
        void* library = NuLibraryProbe::Load(path);
        ASSERT_NE(library, nullptr);
        auto initialize = reinterpret_cast<InitializeFunction>(NuLibraryProbe::FindSymbol(library, "NuLibraryDLLInitialize"));
        ASSERT_NE(initialize, nullptr);

        const NuLoaderContext context{&hooks, NuGetGlobalLock(), path};
        // The module's address comes back as a 64-bit integer, so it goes through intptr_t before
        // it becomes a pointer again.
        const int64_t module = initialize(&context);
        ASSERT_NE(module, 0);
        EXPECT_EQ(initialize(&context), module) << "a second call returns the same module";
        EXPECT_EQ(NuLibraryProbe::CountThreads(), threads);

        // Same framework, same layout: the loader may read the module.
        const NuModule& loaded = *reinterpret_cast<const NuModule*>(static_cast<intptr_t>(module));
        // Everything read through this reference has to be read before the unload below, which
        // takes away both the object and the library's code.
        EXPECT_EQ(Std(loaded.GetName()), name);
        EXPECT_EQ(Std(loaded.GetPath()), Std(path));
        EXPECT_EQ(Std(loaded.GetDocumentationFolder()), "DocEffects");
        EXPECT_EQ(loaded.GetFunctionCount(), 3);

        // Unloading destroys the module with everything it holds.
        NuLibraryProbe::Unload(library);
        EXPECT_FALSE(NuLibraryProbe::IsLoaded(path));
        EXPECT_EQ(NuLibraryProbe::CountThreads(), threads);
    }
}

// Keeps all the libraries loaded at the same time, because only then do different addresses prove
// that the modules are separate; after an unload an address could be used again.
TEST_F(LibraryLoaderTest, EveryLoadedLibraryHasItsOwnModule) {
    const NuMemoryHooks hooks = NuGetMemoryHooks();
    std::vector<void*> libraries;
    std::vector<int64_t> modules;
    for (const char* name : kDeliverables) {
        const NuString path = DeliverablePath(name);
        void* library = NuLibraryProbe::Load(path);
        ASSERT_NE(library, nullptr) << name;
        libraries.push_back(library);
        auto initialize = reinterpret_cast<InitializeFunction>(NuLibraryProbe::FindSymbol(library, "NuLibraryDLLInitialize"));
        ASSERT_NE(initialize, nullptr);
        const NuLoaderContext context{&hooks, NuGetGlobalLock(), path};
        modules.push_back(initialize(&context));
    }
    for (std::size_t i = 0; i < modules.size(); ++i) {
        SCOPED_TRACE(kDeliverables[i]);
        ASSERT_NE(modules[i], 0);
        const NuModule& module = *reinterpret_cast<const NuModule*>(static_cast<intptr_t>(modules[i]));
        EXPECT_EQ(Std(module.GetName()), kDeliverables[i]);
        // Comparing with the earlier modules only is enough to cover every pair once: 0 + 1 + 2 +
        // 3 = 6 comparisons for four libraries.
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_NE(modules[i], modules[j]);
    }
    for (void* library : libraries)
        NuLibraryProbe::Unload(library);
    // A loop of its own, so that all handles are released before the first question is asked.
    for (const char* name : kDeliverables)
        EXPECT_FALSE(NuLibraryProbe::IsLoaded(DeliverablePath(name))) << name;
}
