/*
 * Checks where a module places its data folders and documentation texts, and how a dynamic library
 * is joined to a module. The data tests work below a scratch folder: they write files by hand,
 * then ask the module for paths or texts and compare. The library tests go through the stages a
 * library passes, from no handle, to a handle without a module, to a module that answers calls by
 * name. A fake library that reports what it was given shows what joining hands over.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/dynamic_library.h"
#include "core/exception.h"
#include "core/file.h"
#include "core/file_system.h"
#include "core/lock.h"
#include "core/memory_hooks.h"
#include "core/module.h"
#include "io/file_stream.h"
#include "tests/core/scratch_folder.h"
#include "tests/core/test_environment.h"
#include "tests/core/test_library_loader.h"

namespace {

NuString U(const char* text) { return NuString::FromNarrow(text); }

void WriteFile(const NuString& path, const std::string& bytes) {
    // The parent folders are made first, so a test can name a file several levels below a folder
    // that does not exist yet.
    NuFile::CreatePath(NuFile::ExtractDirectory(path));
    NuStdFileStream out;
    out.Open(path, NuStdFileStream::kWrite | NuStdFileStream::kCreate);
    out.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    out.Close();
}

// A module named as the smallest edition, under a scratch application-data
// root.
class ModuleDataTest : public ::testing::Test {
protected:
    ModuleDataTest() {
        module.SetName(U("TonalignMini"));
        // The expected folder is put together from the scratch root by hand, so the first test can
        // compare it with what GetSystemPath reports.
        maker = NuFile::CombinePath(NuFile::CombinePath(scratch.GetPath(), NuFile::GetSystemPathName(kNuPathUserData)),
                                    U("Korvell"));
    }

    // Declared first and therefore destroyed last, after the module that works inside it.
    NuScratchFolder scratch;
    NuModule module;
    NuString maker;
};

TEST_F(ModuleDataTest, DataFoldersLieUnderTheMakersFolderAndAreCreated) {
    EXPECT_EQ(maker, NuFile::GetSystemPath(kNuPathUserData));
    // Asking for the system path creates nothing; the folders appear when the module is asked for
    // them.
    EXPECT_FALSE(NuFile::Exists(maker));

    const NuString global = module.GetGlobalDataPath();
    EXPECT_EQ(global, maker + U("/Data"));
    EXPECT_TRUE(NuFile::IsDirectory(global));

    const NuString own = module.GetDataPathCopy();
    EXPECT_EQ(own, maker + U("/TonalignMini"));
    EXPECT_TRUE(NuFile::IsDirectory(own));
    // Asking again finds the folder there.
    EXPECT_EQ(module.GetDataPathCopy(), own);

    // One call creates both missing levels, Presets and User.
    EXPECT_EQ(module.GetDataPath(U("Presets/User")), maker + U("/Presets/User"));
    EXPECT_TRUE(NuFile::IsDirectory(maker + U("/Presets/User")));
    // The empty name is the maker's folder itself.
    EXPECT_EQ(module.GetDataPath(NuString()), maker);
}

TEST_F(ModuleDataTest, AFolderThatCannotBeCreatedStillGivesItsPath) {
    // A plain file in the place of the parent makes it impossible to create Inner. The caller
    // still gets the path and no exception, so a returned path is no proof that the folder exists.
    WriteFile(maker + U("/Blocked"), "a file where a folder should be");
    EXPECT_EQ(module.GetDataPath(U("Blocked/Inner")), maker + U("/Blocked/Inner"));
    EXPECT_FALSE(NuFile::Exists(maker + U("/Blocked/Inner")));

    NuFile::CreatePath(maker);
    WriteFile(maker + U("/Data"), "x");
    EXPECT_EQ(module.GetGlobalDataPath(), maker + U("/Data"));
    EXPECT_FALSE(NuFile::IsDirectory(maker + U("/Data")));
    // With a file where the global folder belongs there is nothing to read below it, and the
    // result is an empty text, not an exception.
    EXPECT_TRUE(module.LoadDocumentation(U("FPresets")).IsEmpty());
}

TEST_F(ModuleDataTest, DocumentationTextsAreReadFromTheDocumentationFolder) {
    EXPECT_EQ(module.GetDocumentationFolder(), U("Doc"));
    module.SetDocumentationFolder(U("DocEffects"));
    const NuString folder = maker + U("/Data/DocEffects");
    // The carriage return is dropped on reading: the 20 characters written here come back as 19.
    WriteFile(folder + U("/FPresets.txt"), "Presets\r\nare stored\n");
    WriteFile(folder + U("/Empty.txt"), "");
    // Both files exist, so a loader that left out the extension when the name already had one
    // would return "one ending" and be noticed.
    WriteFile(folder + U("/Twice.txt.txt"), "two endings");
    WriteFile(folder + U("/Twice.txt"), "one ending");

    EXPECT_EQ(module.LoadDocumentation(U("FPresets")), U("Presets\nare stored\n"));
    EXPECT_TRUE(module.LoadDocumentation(U("Empty")).IsEmpty());
    // The extension is always appended.
    EXPECT_EQ(module.LoadDocumentation(U("Twice.txt")), U("two endings"));
    // Another folder name reads elsewhere.
    module.SetDocumentationFolder(U("Doc"));
    EXPECT_TRUE(module.LoadDocumentation(U("FPresets")).IsEmpty());
}

TEST_F(ModuleDataTest, MissingOrDamagedDocumentationReadsAsEmpty) {
    module.SetDocumentationFolder(U("DocEffects"));
    const NuString folder = maker + U("/Data/DocEffects");
    EXPECT_TRUE(module.LoadDocumentation(U("FAGC")).IsEmpty());
    EXPECT_TRUE(NuFile::IsDirectory(maker + U("/Data"))) << "the global folder is made on the way";

    // A folder in the place of the file cannot be read as one.
    NuFile::CreatePath(folder + U("/FMultiParameter.txt"));
    EXPECT_TRUE(module.LoadDocumentation(U("FMultiParameter")).IsEmpty());

    // Binary garbage is read as text without harm: control bytes are dropped.
    std::string garbage;
    // Since 37 is odd, i * 37 runs through all 256 byte values in every 256 steps, so the 4096
    // bytes hold each value 16 times, zero and the other control bytes included.
    for (int i = 0; i < 4096; ++i)
        garbage.push_back(static_cast<char>((i * 37) & 0xFF));
    WriteFile(folder + U("/DTAGS.txt"), garbage);
    const NuString text = module.LoadDocumentation(U("DTAGS"));
    for (int32_t i = 0; i < text.GetLength(); ++i) {
        const char16_t c = text.GetChar(i);
        ASSERT_TRUE(c >= 32 || c == u'\n' || c == u'\t') << i;
    }
}

TEST(DynamicLibrary, CallsNeedALoadedLibraryWithAModule) {
    NuDynamicLibrary library(U("C:/x/Other.dll"));
    NuFunctionArguments arguments{};
    try {
        // The handle is checked before the module, so a library that lacks both reports that it is
        // not loaded.
        library.CallFunction("NuRegisterAllPlugins", &arguments);
        FAIL() << "no exception";
    } catch (const NuException& e) {
        EXPECT_EQ(e.GetMessageText(), U("Dynamic link library has not been loaded."));
        EXPECT_EQ(e.GetCode(), 0);
    }
    EXPECT_THROW(library.CheckLoaded(), NuException);

    // The running program's own handle counts as loaded, which gets past the first check and
    // exposes the second one, for the missing module.
    library.SetHandle(NuTestMainProgramHandle());
    EXPECT_NO_THROW(library.CheckLoaded());
    try {
        library.CallFunction("NuRegisterAllPlugins", &arguments);
        FAIL() << "no exception";
    } catch (const NuException& e) {
        EXPECT_EQ(e.GetMessageText(), U("The library does not support Korvell service access."));
        EXPECT_EQ(e.GetCode(), 0);
    }

    NuModule other;
    // Returns entry 1 unchanged, so the 42 stored there below must come back as the result of the
    // call.
    other.RegisterFunction("Answer", [](NuModule*, NuFunctionArguments* a) -> int64_t { return a->entries[1].value; });
    library.SetModule(&other);
    arguments.entries[1] = NuFunctionArgument{1, 42};
    EXPECT_EQ(library.CallFunction("Answer", &arguments), 42);
    // An unknown name gives -1 and no exception, so callers have to check the result.
    EXPECT_EQ(library.CallFunction("Unregistered", &arguments), -1);
    arguments.entries[1] = NuFunctionArgument{1, 0};
    // This name gives 0 and not -1, although the test itself registered only Answer.
    EXPECT_EQ(library.CallFunction("NuRegisterAllPlugins", &arguments), 0);
}

TEST(DynamicLibrary, JoiningALibraryThatIsNotLoadedStopsThere) {
    NuModule module;
    NuDynamicLibrary library(U("C:/x/Other.dll"));
    // Without a handle, joining returns quietly and leaves the library as it was.
    module.DLLLoaded(library);
    EXPECT_EQ(library.GetModule(), nullptr);
    EXPECT_EQ(library.GetHandle(), nullptr);
}

TEST(DynamicLibrary, JoiningALibraryWithoutTheExportLeavesItsModuleNull) {
    NuModule module;
    // The test program stands in for a library that is loaded but lacks the export that joining
    // looks for.
    NuDynamicLibrary library(U("self"), NuTestMainProgramHandle());
    ASSERT_NE(library.GetHandle(), nullptr);
    module.DLLLoaded(library);
    EXPECT_EQ(library.GetModule(), nullptr);
    EXPECT_THROW(library.CallFunction("Anything", nullptr), NuException);
}

TEST(DynamicLibrary, JoiningHandsOverHooksLockAndPath) {
    void* handle = NuTestLoadFakeLibrary();
    ASSERT_NE(handle, nullptr);
    {
        // The inner scope ends the module and the library object before the handle is unloaded,
        // while the fake library's code is still in memory.
        NuModule module;
        const NuString path = U("/somewhere/FakeLibrary.dll");
        NuDynamicLibrary library(path, handle);
        module.DLLLoaded(library);

        using RecordFunction = const void* (*)(int32_t*, const void**, const void**, int32_t*);
        // This export writes what the fake library received through the four pointers and returns
        // the module it answered with, so the test can compare both sides.
        auto record = reinterpret_cast<RecordFunction>(library.FindExport("NuTestFakeLibraryRecord"));
        ASSERT_NE(record, nullptr);
        int32_t calls = 0;
        int32_t pathLength = 0;
        const void* allocate = nullptr;
        const void* lock = nullptr;
        const void* answer = record(&calls, &allocate, &lock, &pathLength);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(allocate, reinterpret_cast<const void*>(NuGetMemoryHooks().allocate));
        EXPECT_EQ(lock, static_cast<const void*>(NuGetGlobalLock()));
        EXPECT_EQ(pathLength, path.GetLength());
        // The library's answer becomes its module.
        ASSERT_NE(answer, nullptr);
        EXPECT_EQ(static_cast<const void*>(library.GetModule()), answer);
    }
    NuTestUnloadLibrary(handle);
}

}  // namespace
