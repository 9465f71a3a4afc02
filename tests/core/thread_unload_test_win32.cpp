#include "core/thread.h"

#include <gtest/gtest.h>

#include <atomic>

#include "core/lock.h"
#include "tests/core/thread_probe.h"

// Under the loader lock a running thread cannot be awaited, so a stop while
// unloading ends even a body that never looks at its stop request.
TEST(NuThreadWin32, WhileUnloadingAStopTerminatesABodyThatIgnoresIt) {
    NuSemaphore entered;
    NuSemaphore never;
    NuProbeThread thread;
    thread.body = [&](NuProbeThread&) {
        entered.Unlock();
        never.Lock(kNuWaitForever);
        return 0;
    };
    thread.Start();
    thread.Resume();
    ASSERT_EQ(entered.Lock(30000), 0);
    NuSetUnloading(true);
    const bool stopped = thread.Stop(0);
    NuSetUnloading(false);
    EXPECT_TRUE(stopped);
    EXPECT_FALSE(thread.HasSystemThread());
    EXPECT_EQ(thread.finishes, 0);  // it never came back from its run
}

// A body ended while it holds one of our locks would leave it held for the
// unloading code that takes it next: the stop first gives the body a moment
// to reach its idle wait, where it holds none.
TEST(NuThreadWin32, WhileUnloadingABodyInsideALockIsEndedOnlyOnceItLetGo) {
    NuLock shared;
    NuSemaphore holding;
    NuProbeThread thread;
    thread.body = [&](NuProbeThread& self) {
        for (;;) {
            shared.Lock(kNuWaitForever);
            holding.Unlock();
            NuThread::Sleep(50);
            shared.Unlock();
            self.WaitForWake(kNuWaitForever);
        }
        return 0;
    };
    thread.Start();
    thread.Resume();
    ASSERT_EQ(holding.Lock(30000), 0);
    NuSetUnloading(true);
    const bool stopped = thread.Stop(0);
    NuSetUnloading(false);
    EXPECT_TRUE(stopped);
    EXPECT_FALSE(thread.HasSystemThread());
    ASSERT_EQ(shared.Lock(0), 0) << "the ended body left the lock held";
    shared.Unlock();
}
