/*
 * Checks when the shared module comes into being and when it goes, by creating and dropping
 * NuFormatInstance objects and reading NuGetModuleInstance and the per-format counts after each
 * step. The first instance makes the module, later ones of either format join it, and it goes with
 * the last instance unless a loader holds it too. The tests rely on starting without a module,
 * which the first one asserts.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/module.h"
#include "plugin/format_instance.h"
#include "plugin/module_instance.h"
#include "tests/plugin/module_fixture.h"

namespace {

using ModuleLifeTest = NuModuleFixture;

TEST_F(ModuleLifeTest, BothFormatsShareOneModuleAndTheLastOneTakesItAway) {
    ASSERT_EQ(NuGetModuleInstance(), nullptr);
    auto vst2 = std::make_unique<NuFormatInstance>(NuPluginFormat::kVST2);
    NuModule* module = NuGetModuleInstance();
    ASSERT_NE(module, nullptr);
    auto vst3 = std::make_unique<NuFormatInstance>(NuPluginFormat::kVST3);
    // The same pointer as before means that the second format joined the existing module and made
    // none of its own.
    EXPECT_EQ(NuGetModuleInstance(), module);
    EXPECT_EQ(NuFormatInstance::GetCount(NuPluginFormat::kVST2), 1);
    EXPECT_EQ(NuFormatInstance::GetCount(NuPluginFormat::kVST3), 1);

    // The VST 2 count reaches zero; the VST 3 instance keeps the module.
    vst2.reset();
    EXPECT_EQ(NuFormatInstance::GetCount(NuPluginFormat::kVST2), 0);
    EXPECT_EQ(NuGetModuleInstance(), module);
    // Release is called by hand here, so the object is still alive while the counts are read. The
    // later reset then runs the destructor on an instance that has already given up its count,
    // which must not drop below zero.
    vst3->Release();
    EXPECT_EQ(NuFormatInstance::GetCount(NuPluginFormat::kVST3), 0);
    EXPECT_EQ(NuGetModuleInstance(), nullptr);
    // A second release (the destructor) changes nothing.
    vst3.reset();
    EXPECT_EQ(NuFormatInstance::GetCount(NuPluginFormat::kVST3), 0);

    // A new instance makes a new module.
    NuFormatInstance again(NuPluginFormat::kVST3);
    EXPECT_TRUE(again.IsCounted());
    EXPECT_NE(NuGetModuleInstance(), nullptr);
}

TEST_F(ModuleLifeTest, EitherOrderOfDestructionKeepsTheModuleWhileOneLives) {
    // Two VST 2 instances and one VST 3 instance. In the second order the VST 3 count is already
    // zero and one VST 2 instance alone has to hold the module.
    for (bool vst2First : {true, false}) {
        SCOPED_TRACE(vst2First);
        auto a = std::make_unique<NuFormatInstance>(NuPluginFormat::kVST2);
        auto b = std::make_unique<NuFormatInstance>(NuPluginFormat::kVST2);
        auto c = std::make_unique<NuFormatInstance>(NuPluginFormat::kVST3);
        NuModule* module = NuGetModuleInstance();
        ASSERT_NE(module, nullptr);
        if (vst2First) {
            a.reset();
            b.reset();
            EXPECT_EQ(NuGetModuleInstance(), module);
            c.reset();
        } else {
            c.reset();
            a.reset();
            EXPECT_EQ(NuGetModuleInstance(), module);
            b.reset();
        }
        EXPECT_EQ(NuGetModuleInstance(), nullptr);
    }
}

TEST_F(ModuleLifeTest, ALoaderKeepsTheModuleAfterTheLastInstance) {
    const NuMemoryHooks hooks = NuDefaultMemoryHooks();
    // The loader call comes before any instance, so the module checked below is the loader's. Both
    // instances end with the inner block, and the pointer must be unchanged afterwards.
    NuLoaderContext context{&hooks, nullptr, NuString("/tmp/loader/Test.dll")};
    ASSERT_NE(NuInitializeFromLoader(&context), 0);
    NuModule* module = NuGetModuleInstance();
    {
        NuFormatInstance vst2(NuPluginFormat::kVST2);
        NuFormatInstance vst3(NuPluginFormat::kVST3);
        EXPECT_EQ(NuGetModuleInstance(), module);
    }
    EXPECT_EQ(NuGetModuleInstance(), module);
}

}  // namespace

namespace {

TEST_F(ModuleLifeTest, ProcessingActiveMarkBelongsToOneModule) {
    NuFormatInstance first(NuPluginFormat::kVST2);
    NuModule* module = NuGetModuleInstance();
    ASSERT_NE(module, nullptr);
    EXPECT_FALSE(module->IsProcessingActive());
    module->MarkProcessingActive();
    // The second call shows that the mark is set and not toggled.
    module->MarkProcessingActive();
    EXPECT_TRUE(module->IsProcessingActive());
    // This was the only instance, so its module goes and the next instance makes a new one. The
    // old pointer must not be used from here on, which is why the module is fetched again below.
    first.Release();
    NuFormatInstance second(NuPluginFormat::kVST3);
    ASSERT_NE(NuGetModuleInstance(), nullptr);
    EXPECT_FALSE(NuGetModuleInstance()->IsProcessingActive());
}

}  // namespace
