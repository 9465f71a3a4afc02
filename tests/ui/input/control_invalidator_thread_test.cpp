/*
 * Runs the invalidator thread against clients that count its passes. Clients are registered first,
 * then Start and Resume set the thread going, and a semaphore tells the test when a second pass
 * has been made. Stopping is tried both explicitly and through the destructor.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "core/exception.h"
#include "core/lock.h"
#include "ui/input/control_invalidator_thread.h"

namespace {

// Signals each pass of the thread.
class CountingClient : public NuControlInvalidatorThread::Client {
public:
    // Runs on the invalidator thread while the test reads the counter, hence the atomic. Comparing
    // with == releases the semaphore once, however many passes follow.
    void Process() override {
        if (++passes == 2)
            secondPass.Unlock();
    }
    std::atomic<int> passes{0};
    NuSemaphore secondPass;
};

}  // namespace

TEST(ControlInvalidatorThreadTest, TheLibrarysThreadIsBuiltButNotStarted) {
    NuControlInvalidatorThread& thread = NuGetControlInvalidatorThread();
    EXPECT_EQ(&thread, &NuGetControlInvalidatorThread());
    EXPECT_FALSE(thread.HasSystemThread());
    EXPECT_EQ(thread.GetClientCount(), 0);
}

TEST(ControlInvalidatorThreadTest, ARunningThreadProcessesEveryClientUntilStopped) {
    NuControlInvalidatorThread thread;
    CountingClient first;
    CountingClient second;
    thread.Register(&first);
    thread.Register(&second);
    EXPECT_EQ(thread.GetClientCount(), 2);
    thread.Start();
    thread.Resume();
    // Two passes: the thread came back after its period.
    ASSERT_EQ(second.secondPass.Lock(60000), 0);
    EXPECT_GE(first.passes.load(), 2);
    thread.SignalStop();
    EXPECT_TRUE(thread.Stop(kNuWaitForever));

    thread.Unregister(&first);
    EXPECT_EQ(thread.GetClientCount(), 1);
    // The first Unregister removed the client, so a repeated one is an error and not ignored.
    EXPECT_THROW(thread.Unregister(&first), NuException);
    thread.Unregister(&second);
}

TEST(ControlInvalidatorThreadTest, DestroyingARunningThreadStopsItFirst) {
    // Declared outside the block so that it outlives the thread that calls it.
    CountingClient client;
    {
        NuControlInvalidatorThread thread;
        thread.Register(&client);
        thread.Start();
        thread.Resume();
        ASSERT_EQ(client.secondPass.Lock(60000), 0);
    }
    const int passes = client.passes.load();
    EXPECT_GE(passes, 2);
}
