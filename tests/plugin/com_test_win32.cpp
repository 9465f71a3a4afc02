#include <gtest/gtest.h>

#include <objbase.h>
#include <windows.h>

#include <thread>

#include "core/module.h"
#include "tests/plugin/module_fixture.h"

namespace {

class ComTest : public NuModuleFixture {};

// S_OK when the thread had no COM open, S_FALSE when it had; balanced here.
HRESULT ProbeCOM() {
    const HRESULT result = CoInitialize(nullptr);
    if (SUCCEEDED(result))
        CoUninitialize();
    return result;
}

}  // namespace

TEST_F(ComTest, TheModuleClosesTheCOMItOpenedOnItsThread) {
    HRESULT whileOpen = E_FAIL;
    HRESULT afterwards = E_FAIL;
    std::thread([&] {
        auto* module = new NuModule();
        whileOpen = ProbeCOM();
        delete module;
        afterwards = ProbeCOM();
    }).join();
    EXPECT_EQ(whileOpen, S_FALSE);
    EXPECT_EQ(afterwards, S_OK);
}

TEST_F(ComTest, AModuleDestroyedOnAnotherThreadLeavesThatThreadsCOMAlone) {
    NuModule* module = nullptr;
    NuSemaphore created;
    NuSemaphore destroyed;
    HRESULT afterwards = E_FAIL;
    std::thread owner([&] {
        module = new NuModule();
        created.Unlock();
        destroyed.Lock(kNuWaitForever);
        // Still open: the other thread's destruction did not close it.
        afterwards = ProbeCOM();
        CoUninitialize();
    });
    created.Lock(kNuWaitForever);
    // This thread never opened COM: closing it here would unbalance it.
    const HRESULT before = ProbeCOM();
    delete module;
    const HRESULT after = ProbeCOM();
    destroyed.Unlock();
    owner.join();
    EXPECT_EQ(before, S_OK);
    EXPECT_EQ(after, S_OK);
    EXPECT_EQ(afterwards, S_FALSE);
}
