// The test library loaded as a host loads a deliverable: its entries, the
// VST 2 and VST 3 instances they make, and the factory.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/file.h"
#include "core/module.h"
#include "plugin/product_protocol.h"
#include "plugin/vst2/vst2_interface.h"
#include "plugin/vst3/vst3_interface.h"
#include "tests/plugin/library_probe.h"

namespace {

using MainFunction = Vst2::AEffect* (*)(Vst2::HostCallback);
using FactoryFunction = Vst3::IPluginFactory* (*)();
using BoolFunction = bool (*)();
using ModuleEntryFunction = bool (*)(void*);
// The product interface is called through its own type (clang checks it).
using ProductFunction = NuPluginInterfaceFunction;

// Resolves the build's relative folder against the folder of the running program, so the working
// directory does not matter. Each leading "../" climbs one folder: from /b/tests/host, "../lib"
// gives /b/tests/lib. What remains after the climbs is appended unless it is empty or ".".
NuString TestLibraryPath() {
    NuString folder = NuFile::ExtractDirectory(NuGetLibraryFileName(NuGetMainProgramHandle()));
    std::string relative = NU_TEST_LIBRARY_FOLDER;
    while (relative.compare(0, 3, "../") == 0) {
        folder = NuFile::ExtractDirectory(folder);
        relative.erase(0, 3);
    }
    if (relative != "." && !relative.empty())
        folder = NuFile::CombinePath(folder, NuString::FromNarrow(relative.c_str()));
    NuString file("TonalignTest");
    file += NuLibraryProbe::LibrarySuffix();
    return NuFile::CombinePath(folder, file);
}

// The host's answer to audioMasterVersion; counts the calls.
Vst2::VstIntPtr gHostVersion = 2400;
int gVersionCalls = 0;

// This is the whole host the library sees: an opcode other than the version query is answered with
// 0.
Vst2::VstIntPtr HostCallback(Vst2::AEffect*, Vst2::VstInt32 opcode, Vst2::VstInt32, Vst2::VstIntPtr, void*, float) {
    if (opcode == Vst2::audioMasterVersion) {
        ++gVersionCalls;
        return gHostVersion;
    }
    return 0;
}

// Loads the library once for the whole suite, so the tests share one copy and its globals, and
// each has to give back the instances and references it takes. The members are static because the
// suite hooks run without a fixture object.
class EntryPointsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        path_ = new NuString(TestLibraryPath());
        library_ = NuLibraryProbe::Load(*path_);
    }
    static void TearDownTestSuite() {
        if (library_ != nullptr)
            NuLibraryProbe::Unload(library_);
        library_ = nullptr;
        delete path_;
        path_ = nullptr;
    }
    // A failed load is reported here, with the path, before a test looks up a symbol in a null
    // library.
    void SetUp() override { ASSERT_NE(library_, nullptr) << NuToStdString(*path_); }

    template <typename F>
    static F Find(const char* name) {
        // A name the library does not export comes back as null, which is why the tests assert on
        // the pointer before they call through it.
        return reinterpret_cast<F>(NuLibraryProbe::FindSymbol(library_, name));
    }

    static void* library_;
    static NuString* path_;
};

void* EntryPointsTest::library_ = nullptr;
NuString* EntryPointsTest::path_ = nullptr;

TEST_F(EntryPointsTest, AHostThatGivesNoVersionGetsNoInstance) {
    auto main = Find<MainFunction>("VSTPluginMain");
    ASSERT_NE(main, nullptr);
    gHostVersion = 0;
    gVersionCalls = 0;
    EXPECT_EQ(main(&HostCallback), nullptr);
    // The count shows that the entry did ask, once, and gave up because the answer was 0.
    EXPECT_EQ(gVersionCalls, 1);
    // The global outlives this test, and the side-by-side test relies on 2400 without setting it.
    gHostVersion = 2400;
    EXPECT_EQ(main(nullptr), nullptr);
}

TEST_F(EntryPointsTest, VSTPluginMainMakesAnInstanceThatCloseDestroys) {
    auto main = Find<MainFunction>("VSTPluginMain");
    ASSERT_NE(main, nullptr);
    gHostVersion = 2400;
    Vst2::AEffect* effect = main(&HostCallback);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->magic, 0x56737450);
    EXPECT_EQ(effect->uniqueID, Vst2::FourCharacters('T', 'a', 'T', 'S'));
    EXPECT_EQ(effect->numParams, 4);
    // A second instance is independent of the first.
    Vst2::AEffect* second = main(&HostCallback);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, effect);
    // Only the first effect is opened; the second is closed without effOpen. Both closes must
    // answer 1.
    effect->dispatcher(effect, Vst2::effOpen, 0, 0, nullptr, 0.0f);
    EXPECT_EQ(effect->dispatcher(effect, Vst2::effClose, 0, 0, nullptr, 0.0f), 1);
    EXPECT_EQ(second->dispatcher(second, Vst2::effClose, 0, 0, nullptr, 0.0f), 1);
}

TEST_F(EntryPointsTest, TheFactoryIsOneObjectWithOneMoreReferencePerCall) {
    auto getFactory = Find<FactoryFunction>("GetPluginFactory");
    ASSERT_NE(getFactory, nullptr);
    Vst3::IPluginFactory* first = getFactory();
    Vst3::IPluginFactory* second = getFactory();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    // Comparing the two answers with each other, and not with a fixed number, keeps the check
    // independent of how many references the factory already holds. If addRef answers 4, release
    // must answer 3.
    const Vst3::uint32 count = first->addRef();
    EXPECT_EQ(first->release(), count - 1);

    ASSERT_EQ(first->countClasses(), 1);
    Vst3::PClassInfo info;
    std::memset(&info, 0, sizeof info);
    ASSERT_EQ(first->getClassInfo(0, &info), Vst3::kResultOk);
    EXPECT_STREQ(info.name, "TonalignTest");
    EXPECT_STREQ(info.category, "Audio Module Class");
    const Vst3::Uid classId = VST3_UID(0xAA335F47u, 0x2E95EA61u, 0xFC240B87u, 0x07E64C92u);
    EXPECT_TRUE(classId.Matches(info.cid));

    // An instance through the factory, released without initialize.
    void* object = nullptr;
    ASSERT_EQ(first->createInstance(info.cid, Vst3::kIComponentIID.Data(), &object), Vst3::kResultOk);
    ASSERT_NE(object, nullptr);
    static_cast<Vst3::FUnknown*>(object)->release();
    // A wrong class gives nothing.
    object = reinterpret_cast<void*>(1);
    const Vst3::Uid other = VST3_UID(1, 2, 3, 4);
    // The out pointer goes in as a non-null dummy, so the null found afterwards was written by the
    // failing call. The dummy itself is never followed.
    EXPECT_NE(first->createInstance(other.Data(), Vst3::kIComponentIID.Data(), &object), Vst3::kResultOk);
    EXPECT_EQ(object, nullptr);

    // Both pointers name one object, but each getFactory call took its own reference, so two
    // releases are due.
    first->release();
    second->release();
}

TEST_F(EntryPointsTest, AVst2AndAVst3InstanceLiveSideBySide) {
    auto main = Find<MainFunction>("VSTPluginMain");
    auto getFactory = Find<FactoryFunction>("GetPluginFactory");
    ASSERT_NE(main, nullptr);
    ASSERT_NE(getFactory, nullptr);
    Vst3::IPluginFactory* factory = getFactory();
    Vst3::PClassInfo info;
    ASSERT_EQ(factory->getClassInfo(0, &info), Vst3::kResultOk);
    void* object = nullptr;
    ASSERT_EQ(factory->createInstance(info.cid, Vst3::kIComponentIID.Data(), &object), Vst3::kResultOk);
    // The cast holds because kIComponentIID was the interface asked for in createInstance.
    auto* component = static_cast<Vst3::IComponent*>(object);
    Vst2::AEffect* effect = main(&HostCallback);
    ASSERT_NE(effect, nullptr);
    // Either may go first; the other keeps working.
    EXPECT_EQ(effect->dispatcher(effect, Vst2::effClose, 0, 0, nullptr, 0.0f), 1);
    // These calls run after the VST 2 effect is gone, so they would show it if closing that effect
    // took down something both formats need.
    EXPECT_EQ(component->initialize(nullptr), Vst3::kResultOk);
    EXPECT_EQ(component->terminate(), Vst3::kResultOk);
    component->release();
    // Both earlier instances are gone by now; this one shows that the library can start again
    // while the factory is still held.
    Vst2::AEffect* again = main(&HostCallback);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->dispatcher(again, Vst2::effClose, 0, 0, nullptr, 0.0f), 1);
    factory->release();
}

TEST_F(EntryPointsTest, LoaderCallsDoNothingAndAnswerTrue) {
    auto init = Find<BoolFunction>("InitDll");
    auto exit = Find<BoolFunction>("ExitDll");
    ASSERT_NE(init, nullptr);
    ASSERT_NE(exit, nullptr);
    EXPECT_TRUE(init());
    EXPECT_TRUE(exit());
    // A second call, after exit, shows that the answer does not depend on being the first one.
    EXPECT_TRUE(init());
#if !defined(_WIN32)
    auto entry = Find<ModuleEntryFunction>("ModuleEntry");
    auto moduleExit = Find<BoolFunction>("ModuleExit");
    ASSERT_NE(entry, nullptr);
    ASSERT_NE(moduleExit, nullptr);
    EXPECT_TRUE(entry(library_));
    EXPECT_TRUE(moduleExit());
    EXPECT_EQ(Find<void*>("main"), nullptr);
#else
    // "main" is VSTPluginMain under a second name.
    EXPECT_EQ(Find<void*>("main"), Find<void*>("VSTPluginMain"));
    EXPECT_EQ(Find<void*>("ModuleEntry"), nullptr);
#endif
}

TEST_F(EntryPointsTest, TheProductInterfaceMakesAProductForOperationSeven) {
    auto product = Find<ProductFunction>("TonalignAudioEffectPluginInterface");
    ASSERT_NE(product, nullptr);
    // Without an object, operation 7 makes one and answers its address as a number.
    const int64_t object = product(nullptr, 7, nullptr);
    ASSERT_NE(object, 0);
    // Handing the object back with the same operation answers the same address, so no second
    // product is made. The step through intptr_t brings the 64-bit number to pointer width before
    // it becomes a pointer.
    EXPECT_EQ(product(reinterpret_cast<void*>(static_cast<intptr_t>(object)), 7, nullptr), object);
    EXPECT_EQ(product(nullptr, 3, nullptr), -1);
}

}  // namespace
