#pragma once

#include <gtest/gtest.h>

#include "core/lock.h"
#include "core/memory_hooks.h"
#include "core/module.h"
#include "core/resource_package.h"
#include "core/thread.h"
#include "plugin/module_instance.h"
#include "tests/core/test_environment.h"
#include "tests/plugin/test_edition.h"
#include "ui/window/windows.h"

// Every test begins and ends without a module, with the library's own
// memory functions, global lock and built-in package.
class NuModuleFixture : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }

    static void Reset() {
        // The module goes first as at a host's last release, its threads
        // stopped and waited for. Ending them from outside is the library's
        // unloading, and a thread ended inside a system call (under Wine)
        // leaves that call's locks held for the next test.
        NuSetUnloading(false);
        NuDestroyModuleInstance();
        NuLibraryDetach();
        NuSetUnloading(false);
        NuSetMemoryHooks(NuDefaultMemoryHooks());
        NuSetGlobalLock(nullptr);
        NuRegisterBuiltInResourcePackage();
        NuSetWindows(nullptr);
        NuSetSystemMessageHandler(nullptr);
        NuSetLibraryHandle(nullptr);
        NuTestEdition() = NuEdition{6, false, false, false};
    }
};
