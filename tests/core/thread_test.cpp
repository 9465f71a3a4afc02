/*
 * Takes NuThread through its life cycle: suspended start, resume, timed and endless stops,
 * destruction, self-deletion and stops while unloading. Most tests give a NuProbeThread a lambda
 * body, call Start and then Resume, and read its counters once Stop has returned true, when the
 * system thread is gone. Where the body must have reached a certain point first, semaphores or
 * atomic flags tell the test so, rather than a sleep. The NuThreadProc tests call the thread
 * procedure directly on the test's own thread, which lets them see its return value and an exit
 * code no stop has reset.
 */
#include "core/thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <thread>

#include "core/event_processor.h"
#include "core/exception.h"
#include "core/lock.h"
#include "tests/core/thread_probe.h"
#include "tests/core/wait_until.h"

namespace {

// Bounds waits that normally end quickly, so a hand-over that never comes fails the test after 30
// seconds, where kNuWaitForever would hang it.
constexpr int32_t kGenerousMs = 30000;

// Body that reports it has begun, then blocks until the test lets it end.
struct Gate {
    NuSemaphore entered;
    NuSemaphore release;
    std::atomic<bool> left{false};

    // The returned function keeps a pointer to this gate, so the gate must outlive the thread:
    // tests declare it before the thread object, which is then destroyed first.
    std::function<int32_t(NuProbeThread&)> Body(int32_t result = 7) {
        return [this, result](NuProbeThread&) {
            entered.Unlock();
            release.Lock(kNuWaitForever);
            // Set only after release was obtained, so a true value proves that the body got past
            // its block.
            left = true;
            return result;
        };
    }
};

// Body that waits for its period until a stop is requested.
int32_t UntilStopped(NuProbeThread& thread) {
    // The request is tested again after each wake-up or each 1000 ms period, whichever comes
    // first.
    while (!thread.IsStopRequested())
        thread.WaitForWake(1000);
    return 3;
}

void ExpectMessage(const NuException& e, const char* message) {
    EXPECT_EQ(e.GetMessageText(), NuString(message));
    EXPECT_EQ(e.GetCode(), 0);
}

}  // namespace

TEST(NuThread, PriorityTableGivesNamesAndSystemPriorities) {
    const struct {
        int32_t index;
        const char* name;
        int32_t system;
    } table[] = {{0, "Idle", -15}, {1, "Lowest", -2}, {2, "Low", -1}, {3, "Normal", 0},
                 {4, "High", 1},   {5, "Highest", 2}, {6, "Critical", 15}};
    for (const auto& row : table) {
        EXPECT_STREQ(NuThread::GetPriorityName(row.index), row.name);
        EXPECT_EQ(NuThread::GetSystemPriority(row.index), row.system) << row.name;
    }
    // One past the last index and one before the first: both give null, not a neighbouring entry.
    EXPECT_EQ(NuThread::GetPriorityName(7), nullptr);
    EXPECT_EQ(NuThread::GetPriorityName(-1), nullptr);
}

TEST(NuThread, NeverStartedStopsAtOnceAndChangesNothing) {
    NuProbeThread thread;
    EXPECT_FALSE(thread.HasSystemThread());
    // -2 is the code an object holds while no run has stored a result.
    EXPECT_EQ(thread.GetExitCode(), -2);
    EXPECT_TRUE(thread.Stop(0));
    EXPECT_TRUE(thread.Stop(kNuWaitForever));
    EXPECT_FALSE(thread.HasSystemThread());
    EXPECT_EQ(thread.runs, 0);
}

TEST(NuThread, StartingTwiceRunsOneSystemThread) {
    NuProbeThread thread;
    std::atomic<uint32_t> bodyThread{0};
    thread.body = [&](NuProbeThread&) {
        bodyThread = NuCurrentThreadId();
        return 5;
    };
    thread.Start();
    thread.Start();
    thread.SetPriority(NuThread::kNormal);  // starts again: nothing new
    EXPECT_TRUE(thread.HasSystemThread());
    EXPECT_EQ(thread.runs, 0);  // created suspended
    thread.Resume();
    // No SignalStop comes first, because Stop alone lets a resumed body run to its end. A request
    // set here could reach the thread before its body began and leave runs at 0.
    ASSERT_TRUE(thread.Stop(kGenerousMs));
    EXPECT_EQ(thread.runs, 1);
    EXPECT_EQ(thread.finishes, 1);
    EXPECT_EQ(thread.exitCodeAtFinish, 5);  // Run's result, stored before OnFinished
    // A different id proves that the body ran on a thread of its own, not inside Resume or Stop.
    EXPECT_NE(bodyThread.load(), NuCurrentThreadId());
    EXPECT_EQ(thread.GetExitCode(), -2);  // every stop resets it
    EXPECT_FALSE(thread.HasSystemThread());

    // A stopped object can be started again.
    thread.Start();
    thread.Resume();
    ASSERT_TRUE(thread.Stop(kGenerousMs));
    // The counter belongs to the object and adds up over restarts: one run from each start.
    EXPECT_EQ(thread.runs, 2);
}

TEST(NuThread, StopRequestedBeforeResumeSkipsTheBody) {
    NuProbeThread thread;
    thread.Start();
    // The request is looked at before Run is called, so both Run and OnFinished are skipped once
    // the thread is resumed.
    thread.SignalStop();
    thread.Resume();
    ASSERT_TRUE(thread.Stop(kGenerousMs));
    EXPECT_EQ(thread.runs, 0);
    EXPECT_EQ(thread.finishes, 0);
    EXPECT_FALSE(thread.IsStopRequested());  // cleared by the stop
}

TEST(NuThread, StopOfANeverResumedThreadWithStopRequestEndsIt) {
    // Without a resume the suspended thread would never end; a stop that
    // finds the request set lets it run into the request.
    NuProbeThread thread;
    thread.Start();
    thread.SignalStop();
    ASSERT_TRUE(thread.Stop(kNuWaitForever));
    EXPECT_EQ(thread.runs, 0);
    {
        // No stop is requested here, so StopAndWait in the destructor has to get the suspended
        // thread to its end by itself.
        NuProbeThread destroyedSuspended;
        destroyedSuspended.Start();
    }
    SUCCEED();  // the destructor did not hang
}

TEST(NuThread, StopThatTimesOutKeepsHandleAndALaterStopWaits) {
    Gate gate;
    NuProbeThread thread;
    thread.body = gate.Body();
    thread.Start();
    thread.Resume();
    // The body must be inside its block before the stop is requested; otherwise the request could
    // skip the body and Stop(0) might succeed.
    ASSERT_EQ(gate.entered.Lock(kGenerousMs), 0);

    thread.SignalStop();
    // The body waits on the gate and never looks at the request, so neither a plain poll nor a 1
    // ms wait can see it end.
    EXPECT_FALSE(thread.Stop(0));
    EXPECT_FALSE(thread.Stop(1));
    EXPECT_TRUE(thread.HasSystemThread());
    EXPECT_TRUE(thread.IsStopRequested());  // kept for the next stop
    EXPECT_FALSE(gate.left);

    // The gate has to open before the endless stop, which would otherwise wait for a body that
    // waits for this thread.
    gate.release.Unlock();
    ASSERT_TRUE(thread.Stop(kNuWaitForever));
    EXPECT_TRUE(gate.left);
    EXPECT_EQ(thread.finishes, 1);
    EXPECT_FALSE(thread.HasSystemThread());
    EXPECT_FALSE(thread.IsStopRequested());
}

namespace {
// Tells the test when its destructor has begun, before it waits.
class DestroyedProbe : public NuProbeThread {
public:
    explicit DestroyedProbe(std::atomic<bool>& destroying) : destroying_(destroying) {}
    // Runs before the base destructor, so the flag is up before any waiting starts. The base then
    // calls StopAndWait again, with the thread already ended.
    ~DestroyedProbe() override {
        destroying_ = true;
        StopAndWait();
    }

private:
    // A reference to the test's flag, which is still read while or after this object is destroyed
    // and so must outlive it.
    std::atomic<bool>& destroying_;
};
}  // namespace

TEST(NuThread, DestructorWaitsForABodyAfterATimedOutStop) {
    Gate gate;
    std::atomic<bool> destroying{false};
    auto thread = std::make_unique<DestroyedProbe>(destroying);
    thread->body = gate.Body();
    thread->Start();
    thread->Resume();
    ASSERT_EQ(gate.entered.Lock(kGenerousMs), 0);
    EXPECT_FALSE(thread->Stop(0));

    // The test thread is blocked inside reset, so another thread has to open the gate. It does so
    // only after destruction has begun, which makes gate.left a proof that the destructor waited.
    std::thread releaser([&] {
        if (NuTestWaitUntil([&] { return destroying.load(); }))
            gate.release.Unlock();
    });
    thread.reset();
    // The destructor came back only after the body had left.
    EXPECT_TRUE(gate.left);
    // A std::thread that is still joinable when destroyed ends the program, and the lambda uses
    // locals of this test.
    releaser.join();
}

TEST(NuThread, DestructorStopsARunningBody) {
    std::atomic<bool> destroying{false};
    std::atomic<bool> looping{false};
    std::atomic<bool> sawStop{false};
    auto thread = std::make_unique<DestroyedProbe>(destroying);
    thread->body = [&](NuProbeThread& self) {
        looping = true;
        const int32_t result = UntilStopped(self);
        sawStop = true;
        return result;
    };
    thread->Start();
    thread->Resume();
    // Without this wait the destructor's stop request could arrive before the body began, and
    // sawStop would stay false.
    ASSERT_TRUE(NuTestWaitUntil([&] { return looping.load(); }));
    thread.reset();
    EXPECT_TRUE(sawStop);
}

TEST(NuThread, SignalStopWakesABodyWaitingForItsPeriod) {
    NuProbeThread thread;
    std::atomic<int> rounds{0};
    thread.body = [&](NuProbeThread& self) {
        while (!self.IsStopRequested()) {
            ++rounds;
            self.WaitForWake(kNuWaitForever);  // only a wake-up ends this wait
        }
        return 0;
    };
    thread.Start();
    thread.Resume();
    ASSERT_TRUE(NuTestWaitUntil([&] { return rounds.load() > 0; }));
    // The request may fall between the body's check and its wait. The wake-up then stays pending
    // and ends that wait at once, so it is not lost.
    thread.SignalStop();
    EXPECT_TRUE(thread.Stop(kNuWaitForever));
    EXPECT_EQ(thread.finishes, 1);
}

TEST(NuThread, WakeUpStaysPendingOnlyWhileNotConsumed) {
    NuProbeThread thread;  // used on this thread only, never started
    EXPECT_FALSE(thread.WaitForWake(0));
    thread.Wake();
    EXPECT_TRUE(thread.WaitForWake(0));
    EXPECT_FALSE(thread.WaitForWake(0));  // consumed

    // With consuming off, a successful wait puts the wake-up back, so a single Wake satisfies any
    // number of waits.
    thread.SetWakeConsumed(false);
    thread.Wake();
    EXPECT_TRUE(thread.WaitForWake(0));
    EXPECT_TRUE(thread.WaitForWake(0));  // released again after each wait
    // Switching back does not drop the wake-up still pending: one more wait succeeds and uses it
    // up, the next finds nothing.
    thread.SetWakeConsumed(true);
    EXPECT_TRUE(thread.WaitForWake(0));
    EXPECT_FALSE(thread.WaitForWake(0));
}

TEST(NuThreadProc, NuExceptionFromRunGivesMinusOneAndStillFinishes) {
    NuProbeThread thread;
    thread.body = [](NuProbeThread&) -> int32_t { throw NuException(NuString("body failed"), 0); };
    // The result -1 comes back as an unsigned 32-bit value, hence 0xFFFFFFFF.
    EXPECT_EQ(NuThreadProc(&thread), 0xFFFFFFFFu);
    EXPECT_EQ(thread.runs, 1);
    EXPECT_EQ(thread.finishes, 1);
    EXPECT_EQ(thread.GetExitCode(), -2);  // keeps its previous value
}

TEST(NuThreadProc, OtherExceptionGivesMinusOneWithoutFinishing) {
    NuProbeThread thread;
    // An exception not derived from NuException is caught as well, but OnFinished is then left
    // out.
    thread.body = [](NuProbeThread&) -> int32_t { throw std::runtime_error("not ours"); };
    EXPECT_EQ(NuThreadProc(&thread), 0xFFFFFFFFu);
    EXPECT_EQ(thread.runs, 1);
    EXPECT_EQ(thread.finishes, 0);
}

TEST(NuThreadProc, ReturnsRunResultOrZeroWhenStopWasRequested) {
    NuProbeThread thread;
    thread.body = [](NuProbeThread&) { return 42; };
    EXPECT_EQ(NuThreadProc(&thread), 42u);
    // The code can still be read here because no Stop has reset it to -2.
    EXPECT_EQ(thread.GetExitCode(), 42);

    NuProbeThread stopped;
    stopped.SignalStop();
    EXPECT_EQ(NuThreadProc(&stopped), 0u);
    EXPECT_EQ(stopped.runs, 0);
    EXPECT_EQ(stopped.finishes, 0);
}

TEST(NuThreadProc, ExceptionFromOnFinishedGivesMinusOne) {
    class FailingFinish : public NuThread {
    protected:
        int32_t Run() override { return 9; }
        void OnFinished() override { throw NuException(NuString("finish failed"), 0); }
    } thread;
    EXPECT_EQ(NuThreadProc(&thread), 0xFFFFFFFFu);
    // Run's 9 was stored before OnFinished threw, so it survives although the procedure returns
    // -1.
    EXPECT_EQ(thread.GetExitCode(), 9);
}

namespace {
// Plain fields are enough: the handler runs inside ExecuteEvents, on the same thread that reads
// them.
class Listener : public NuEventTarget {
public:
    void OnNotify(NuOnThreadNotifyParams* params) {
        ++calls;
        sender = params->sender;
        processor = params->processor;
    }
    int calls = 0;
    void* sender = nullptr;
    NuEventProcessor* processor = nullptr;
};

class CountingNotification : public NuThreadNotification {
public:
    void Queued() override { ++queued; }
    std::atomic<int> queued{0};
};
}  // namespace

TEST(NuThread, FinishNotificationIsQueuedForTheUserInterfaceThread) {
    NuEventProcessor& processor = NuGetEventProcessor();
    // Clears events and the pending flag that earlier tests may have left, so the checks below see
    // only what this thread queues.
    processor.ExecuteEvents();
    NuTakeEventsPending();

    Listener listener;
    CountingNotification notification;
    NuProbeThread thread;
    thread.OnThreadNotify.AddMethodHandler(&listener, &Listener::OnNotify);
    thread.SetNotification(&notification);
    thread.Start();
    thread.Resume();
    ASSERT_TRUE(thread.Stop(kNuWaitForever));

    EXPECT_EQ(notification.queued, 1);
    EXPECT_TRUE(NuTakeEventsPending());
    EXPECT_EQ(listener.calls, 0);  // nothing runs until the queue is executed
    processor.ExecuteEvents();
    EXPECT_EQ(listener.calls, 1);
    EXPECT_EQ(listener.sender, static_cast<void*>(&thread));
    EXPECT_EQ(listener.processor, &processor);
}

TEST(NuThread, SetPriorityStartsSuspendedAndAppliesThePriority) {
    NuProbeThread thread;
    // The start value equals neither platform's idle priority, so a body that never ran cannot
    // pass the comparison.
    std::atomic<int32_t> seen{12345};
    thread.body = [&](NuProbeThread&) {
        seen = NuTestCurrentThreadPriority();
        return 0;
    };
    thread.SetPriority(NuThread::kIdle);
    EXPECT_TRUE(thread.HasSystemThread());
    EXPECT_EQ(thread.runs, 0);
    thread.Resume();
    ASSERT_TRUE(thread.Stop(kNuWaitForever));
    EXPECT_EQ(seen.load(), NuTestIdlePriority());
}

TEST(NuThread, SetPriorityOutsideTheTableIsRefused) {
    NuProbeThread thread;
    try {
        // The table ends at index 6, so 7 is the first value refused.
        thread.SetPriority(7);
        FAIL() << "no exception";
    } catch (const NuException& e) {
        ExpectMessage(e, "Could not set thread priority.");
    }
    EXPECT_TRUE(thread.HasSystemThread());  // started all the same, and usable
    thread.Resume();
    EXPECT_TRUE(thread.Stop(kNuWaitForever));
    EXPECT_EQ(thread.runs, 1);
}

TEST(NuThread, StopFromTheBodyItselfDoesNotWaitForItself) {
    NuProbeThread thread;
    // Three outcomes stay apart: -1 if the body never ran, 0 for a refused stop, 1 for a
    // successful one.
    std::atomic<int> result{-1};
    thread.body = [&](NuProbeThread& self) {
        result = self.Stop(kNuWaitForever) ? 1 : 0;
        return 0;
    };
    thread.Start();
    thread.Resume();
    // The refused inner stop leaves the system thread in place, so this outer one can still wait
    // for it.
    ASSERT_TRUE(thread.Stop(kNuWaitForever));
    EXPECT_EQ(result.load(), 0);
}

namespace {
// Derives from NuThread directly because NuProbeThread's destructor calls StopAndWait, and here
// the destructor runs on the very thread that would be awaited.
class SelfDeleting : public NuThread {
public:
    explicit SelfDeleting(std::atomic<int>& destroyed) : destroyed_(destroyed) {}
    ~SelfDeleting() override { ++destroyed_; }

protected:
    int32_t Run() override { return 1; }

private:
    std::atomic<int>& destroyed_;
};
}  // namespace

TEST(NuThread, AutoDeleteObjectDeletesItselfAfterItsRun) {
    std::atomic<int> destroyed{0};
    auto* thread = new SelfDeleting(destroyed);
    thread->SetAutoDelete(true);
    thread->Start();
    thread->Resume();
    // From here the object belongs to its own thread.
    EXPECT_TRUE(NuTestWaitUntil([&] { return destroyed.load() == 1; }));
}

TEST(NuThread, WhileUnloadingAStopEndsTheThreadAndForgetsIt) {
    // Where the platform ends the body from outside, it must hold nothing
    // then: it waits for a wake-up when the stop comes.
    NuSemaphore entered;
    NuProbeThread thread;
    thread.body = [&](NuProbeThread& self) {
        entered.Unlock();
        while (!self.IsStopRequested())
            self.WaitForWake(kNuWaitForever);
        return 3;
    };
    thread.Start();
    thread.Resume();
    ASSERT_EQ(entered.Lock(kGenerousMs), 0);
    // The flag is global, so it is cleared again before any check, and a failing one cannot leave
    // it set for later tests.
    NuSetUnloading(true);
    // No stop was requested and the timeout is 0, yet this succeeds. Outside unloading, Stop(0) on
    // a blocked body returns false.
    const bool stopped = thread.Stop(0);
    NuSetUnloading(false);
    EXPECT_TRUE(stopped);
    EXPECT_FALSE(thread.HasSystemThread());
    EXPECT_EQ(thread.GetExitCode(), -2);
    EXPECT_FALSE(thread.IsStopRequested());
}

// Checks only that both calls come back; how long they take is not measured.
TEST(NuThread, SleepReturns) {
    NuThread::Sleep(0);
    NuThread::Sleep(1);
    SUCCEED();
}
