/*
 * Checks that NuWindowsModule::DLLLoaded hands the window system set by NuSetWindows to a library
 * through the module function NuWindowsConfiguration, under which the fixture registers a
 * recorder. The recorder leaves a call count and a copy of its arguments in two globals, which the
 * tests read after the call. Two further cases cover a missing window system and a library without
 * a handle, where the recorder must stay silent.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "core/dynamic_library.h"
#include "core/module.h"
#include "tests/core/test_environment.h"
#include "tests/ui/window/program_handle.h"
#include "ui/window/windows.h"
#include "ui/window/windows_module.h"

namespace {

int gCalls = 0;
NuFunctionArguments gArguments{};

int64_t RecordConfiguration(NuModule*, NuFunctionArguments* arguments) {
    ++gCalls;
    gArguments = *arguments;
    return 0;
}

// The loaded library's handle is the test program's, which exports no
// initialisation call, so the module set here stays. That module is this
// one: a library holds one module at a time.
class WindowsModuleJoinTest : public ::testing::Test {
protected:
    WindowsModuleJoinTest() : library(NuString("Other.dll"), NuTestProgramHandle()) {
        // The globals outlive a test, so a count left by the previous one would upset the
        // expectations of zero or one call.
        gCalls = 0;
        gArguments = NuFunctionArguments{};
        self.RegisterFunction("NuWindowsConfiguration", &RecordConfiguration);
        library.SetModule(&self);
    }
    ~WindowsModuleJoinTest() override { NuSetWindows(nullptr); }

    // Declared before the library so that it is destroyed after it, as the library has been given
    // its address.
    NuWindowsModule self;
    NuDynamicLibrary library;
};

TEST_F(WindowsModuleJoinTest, HandsItsWindowSystemToTheLoadedLibrary) {
    ASSERT_NE(library.GetHandle(), nullptr);
    NuWindows windows(&self);
    NuSetWindows(&windows);
    self.DLLLoaded(library);
    EXPECT_EQ(library.GetModule(), &self);
    ASSERT_EQ(gCalls, 1);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(gArguments.entries[i].kind, 1) << i;
    EXPECT_EQ(gArguments.entries[0].value, 0);
    EXPECT_EQ(gArguments.entries[1].value, static_cast<int64_t>(reinterpret_cast<intptr_t>(&windows)));
    EXPECT_EQ(gArguments.entries[2].value, 0);
    EXPECT_EQ(gArguments.entries[3].value, 0);
}

TEST_F(WindowsModuleJoinTest, WithoutAWindowSystemOnlyTheBaseJoins) {
    NuSetWindows(nullptr);
    self.DLLLoaded(library);
    EXPECT_EQ(library.GetModule(), &self);
    EXPECT_EQ(gCalls, 0);
}

TEST_F(WindowsModuleJoinTest, ALibraryThatIsNotLoadedIsLeftAlone) {
    NuWindows windows(&self);
    NuSetWindows(&windows);
    library.SetHandle(nullptr);
    self.DLLLoaded(library);
    EXPECT_EQ(gCalls, 0);
    EXPECT_EQ(library.GetModule(), &self);
}

}  // namespace
