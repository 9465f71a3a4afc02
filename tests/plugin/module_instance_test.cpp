/*
 * Checks who creates the library's one module, who keeps it and what ends it. Three routes lead to
 * it: plug-in instances counted by NuAddModuleUser and NuRemoveModuleUser, the direct create,
 * ensure and destroy calls, and a loader's call with a context. All of them work on the same
 * process-wide state, namely the instance pointer, the user count, the memory hooks, the global
 * lock and the unloading flag. The tests therefore depend on the fixture's reset before and after
 * each one.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>

#include "core/lock.h"
#include "core/memory_hooks.h"
#include "core/module.h"
#include "core/resource_package_layout.h"
#include "plugin/edition_images.h"
#include "plugin/module_instance.h"
#include "tests/plugin/module_fixture.h"
#include "ui/window/windows.h"

namespace {

std::string Std(const NuString& text) { return NuToStdString(text); }

class ModuleInstanceTest : public NuModuleFixture {};

// A loader's memory functions: they serve from the heap and count.
std::atomic<int> gLoaderAllocations{0};
// Only this function counts. A reallocation that raises the counter must therefore have gone
// through the table's allocate entry. The counter is atomic because other threads may allocate as
// well.
void* LoaderAllocate(std::size_t size) {
    ++gLoaderAllocations;
    return NuMemoryAllocate(size);
}
void LoaderRelease(void* pointer) { NuMemoryRelease(pointer); }
void* LoaderReallocate(void* pointer, std::size_t size) { return NuMemoryReallocate(pointer, size); }
// Fills both spare places of the table, so that the test can tell from the address that they were
// taken over too.
void LoaderSpare() {}

// A loader's global lock, counting its uses.
class LoaderLock : public NuSynchronizer {
public:
    int32_t Lock(int32_t timeout) override {
        // Counted before waiting, so an attempt that times out counts as well.
        ++locks;
        return lock.Lock(timeout);
    }
    void Unlock() override { lock.Unlock(); }
    std::atomic<int> locks{0};
    NuLock lock;
};

}  // namespace

TEST_F(ModuleInstanceTest, TwoInstancesShareOneModuleAndTheLastOneDestroysIt) {
    NuModule* first = NuAddModuleUser();
    ASSERT_NE(first, nullptr);
    // The name serves as a mark on the object: a module made again would carry its default name,
    // even if it happened to get the same address.
    first->SetName(NuString("marker"));
    EXPECT_EQ(NuAddModuleUser(), first) << "the second instance finds the module";
    EXPECT_EQ(NuGetModuleUserCount(), 2);
    EXPECT_EQ(Std(first->GetName()), "marker") << "nothing was made again";
    EXPECT_EQ(first->GetResources().GetResourceCount(), kNuBuiltInResourceCount);

    NuRemoveModuleUser();
    // One of two users has gone, so the count is 1 and the module has to stay.
    EXPECT_EQ(NuGetModuleInstance(), first);
    NuRemoveModuleUser();
    EXPECT_EQ(NuGetModuleInstance(), nullptr);
    EXPECT_FALSE(NuAreSubsystemsInitialised());
    // One removal more than there were additions; it must neither fail nor make the count
    // negative, or the next user would start from a wrong number.
    NuRemoveModuleUser();
    EXPECT_EQ(NuGetModuleUserCount(), 0) << "never below zero";

    NuModule* third = NuAddModuleUser();
    ASSERT_NE(third, nullptr);
    // Tested by name and not by address, since the new module may well be placed where the old one
    // was.
    EXPECT_EQ(Std(third->GetName()), "plugin_tests") << "a fresh module";
    EXPECT_EQ(Std(third->GetDocumentationFolder()), "DocEffects");
    EXPECT_TRUE(NuAreSubsystemsInitialised());
    EXPECT_NE(NuGetFreeTypeLibrary(), nullptr);
    EXPECT_EQ(third->GetResources().GetResourceCount(), kNuBuiltInResourceCount);
    NuRemoveModuleUser();
    EXPECT_EQ(NuGetModuleInstance(), nullptr);
}

TEST_F(ModuleInstanceTest, EnsureCreatesTheModuleOnce) {
    NuEnsureModuleInstance();
    NuModule* module = NuGetModuleInstance();
    ASSERT_NE(module, nullptr);
    module->SetName(NuString("marker"));
    NuEnsureModuleInstance();
    EXPECT_EQ(NuGetModuleInstance(), module);
    EXPECT_EQ(Std(module->GetName()), "marker");
    NuDestroyModuleInstance();
    EXPECT_EQ(NuGetModuleInstance(), nullptr);
    // Destroying when there is no module has to be harmless, because the fixture does so around
    // every test.
    NuDestroyModuleInstance();
}

TEST_F(ModuleInstanceTest, TheModuleGetsTheLibraryHandleOrTheMainProgramsHandle) {
    NuModule* module = NuCreateModuleInstance();
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(NuGetModuleInstance(), module);
    // The fixture has set the library handle to null, and in that case the main program's handle
    // is taken.
    EXPECT_EQ(module->GetInstance(), NuGetMainProgramHandle());
    NuDestroyModuleInstance();

    // Stands in for a library handle. Being static, it lies inside the program's image, which an
    // address on the stack would not.
    static const char kInsideTheProgram = 0;
    NuSetLibraryHandle(const_cast<char*>(&kInsideTheProgram));
    module = NuCreateModuleInstance();
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module->GetInstance(), &kInsideTheProgram);
    NuDestroyModuleInstance();
}

TEST_F(ModuleInstanceTest, LoaderInitialisationReturnsOneModuleAndSwapsHooksAndLock) {
    LoaderLock firstLock;
    LoaderLock secondLock;
    const NuMemoryHooks hooks{&LoaderAllocate, &LoaderRelease, &LoaderReallocate, &LoaderSpare, &LoaderSpare};
    const NuLoaderContext context{&hooks, &firstLock, NuString("C:/x/TonalignMini.dll")};

    const int64_t first = NuInitializeFromLoader(&context);
    ASSERT_NE(first, 0);
    auto* module = reinterpret_cast<NuModule*>(static_cast<intptr_t>(first));
    EXPECT_EQ(module, NuGetModuleInstance());
    EXPECT_EQ(NuGetGlobalLock(), &firstLock);
    EXPECT_EQ(NuGetMemoryHooks().allocate, &LoaderAllocate);
    EXPECT_EQ(NuGetMemoryHooks().release, &LoaderRelease);
    EXPECT_EQ(NuGetMemoryHooks().reallocate, &LoaderReallocate);
    EXPECT_EQ(NuGetMemoryHooks().spare1, &LoaderSpare);
    EXPECT_EQ(NuGetMemoryHooks().spare2, &LoaderSpare);
    // The library's reallocation allocates through the table it was given.
    const int before = gLoaderAllocations.load();
    // Reallocating a null pointer is a plain allocation, so exactly one call to the table's
    // allocate is expected.
    void* block = NuHookReallocate(nullptr, 16);
    EXPECT_EQ(gLoaderAllocations.load(), before + 1);
    NuHookRelease(block);
    // Queued work serialises on the loader's lock.
    const int locksBefore = firstLock.locks.load();
    { NuGlobalLocker guard; }
    EXPECT_EQ(firstLock.locks.load(), locksBefore + 1);
    // Initialisation puts the system's own path of the image in place of
    // the loader's text.
    EXPECT_EQ(Std(module->GetName()), "plugin_tests");
    EXPECT_EQ(module->GetFunctionCount(), 3);

    module->SetName(NuString("marker"));
    // The second context differs in hooks, lock and path. Hooks and lock are replaced although the
    // module already exists, while the path has no effect on it.
    const NuMemoryHooks defaults = NuDefaultMemoryHooks();
    const NuLoaderContext again{&defaults, &secondLock, NuString("C:/y/Other.dll")};
    EXPECT_EQ(NuInitializeFromLoader(&again), first);
    EXPECT_EQ(Std(module->GetName()), "marker") << "the second call makes nothing";
    EXPECT_EQ(NuGetGlobalLock(), &secondLock);
    EXPECT_EQ(NuGetMemoryHooks().allocate, defaults.allocate);

    // The loader holds the module: the plug-in instances do not take it away.
    EXPECT_EQ(NuAddModuleUser(), module);
    NuRemoveModuleUser();
    EXPECT_EQ(NuGetModuleInstance(), module);

    NuLibraryDetach();
    EXPECT_EQ(NuGetModuleInstance(), nullptr);
    // Both locks are locals of this test, so the global lock must not point to one of them after
    // the end. Null selects the built-in lock again.
    NuSetGlobalLock(nullptr);
}

TEST_F(ModuleInstanceTest, LoaderInitialisationWithoutContextFails) {
    EXPECT_EQ(NuInitializeFromLoader(nullptr), 0);
    EXPECT_EQ(NuGetModuleInstance(), nullptr);
    // A refused call leaves the lock as it was, here the default one.
    EXPECT_EQ(NuGetGlobalLock(), &NuDefaultGlobalLock());
}

TEST_F(ModuleInstanceTest, DetachWithoutModuleOnlySetsUnloading) {
    ASSERT_FALSE(NuIsUnloading());
    NuLibraryDetach();
    EXPECT_TRUE(NuIsUnloading());
    EXPECT_EQ(NuGetModuleInstance(), nullptr);
    // The detach leaves the flag set, so it is cleared by hand before modules are made again.
    NuSetUnloading(false);

    NuAddModuleUser();
    NuAddModuleUser();
    // Unloading does not wait for the users: with two still registered the module goes and the
    // count drops to 0.
    NuLibraryDetach();
    EXPECT_TRUE(NuIsUnloading());
    EXPECT_EQ(NuGetModuleInstance(), nullptr);
    EXPECT_EQ(NuGetModuleUserCount(), 0);
}

TEST_F(ModuleInstanceTest, AttachReadsTheProcessorAndRecordsTheHandle) {
    static const char kInsideTheProgram = 0;
    EXPECT_TRUE(NuLibraryAttach(const_cast<char*>(&kInsideTheProgram)));
    EXPECT_EQ(NuGetLibraryHandle(), &kInsideTheProgram);
    bool sse = false;
    bool sse2 = false;
    // Reads the processor a second time and compares, so the test holds on any machine whatever
    // the processor supports.
    NuReadProcessorFlags(sse, sse2);
    EXPECT_EQ(NuHasSSE(), sse);
    EXPECT_EQ(NuHasSSE2(), sse2);
#if defined(__x86_64__)
    // SSE and SSE2 belong to the base instruction set of x86-64, so here the flags must be true
    // and not merely equal.
    EXPECT_TRUE(NuHasSSE());
    EXPECT_TRUE(NuHasSSE2());
#endif
}

TEST_F(ModuleInstanceTest, LoadTimeImagesAreEmptyAndFollowTheEdition) {
    // The test program is a reduced edition: six band points.
    NuList<NuBitmap, 2>& images = NuGetBandPointImages();
    ASSERT_EQ(images.GetCount(), 6);
    for (NuBitmap* image : images) {
        EXPECT_TRUE(image->IsEmpty());
        EXPECT_EQ(image->GetWidth(), 0);
        EXPECT_EQ(image->GetHeight(), 0);
    }
    // Each index must have an image object of its own, not one shared empty bitmap.
    EXPECT_NE(&NuGetEditorIcon(0), &NuGetEditorIcon(1));
    EXPECT_NE(&NuGetEditorIcon(1), &NuGetEditorIcon(2));
    EXPECT_TRUE(NuGetEditorIcon(2).IsEmpty());
    // Valid indices are 0 to 2; the next one is refused with an exception.
    EXPECT_THROW(NuGetEditorIcon(3), NuException);
}
