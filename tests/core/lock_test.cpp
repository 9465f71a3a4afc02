/*
 * Exercises the locks, the guards that hold them for a scope, the per-thread slot, the loop
 * counter and the thread and clock helpers. Lock answers 0 when it acquires and 1 when it does
 * not, so the tests read ownership from those results. A re-entrant lock admits its holder again,
 * so contention has to be probed from a second thread, through OnOtherThread. The guards run
 * mainly against RecordingSynchronizer, which makes a failed lock possible without real
 * contention. The global lock test replaces process-wide state and puts the default back before
 * its local synchronizers go away.
 */
#include "core/lock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <thread>

#include "core/exception.h"
#include "core/message_loop_counter.h"
#include "core/scoped_lock.h"
#include "tests/core/wait_until.h"

namespace {

// Runs f on another thread and returns its result.
template <typename F>
auto OnOtherThread(F f) -> decltype(f()) {
    // The result type must be default-constructible and assignable, so f cannot return void.
    decltype(f()) result{};
    // Capturing by reference is sound because join comes before the return; join also makes the
    // write to result visible here. An exception that left f would end the process, so f has to
    // catch its own.
    std::thread t([&] { result = f(); });
    t.join();
    return result;
}

// Records the calls it gets and answers Lock with a chosen result.
class RecordingSynchronizer : public NuSynchronizer {
public:
    explicit RecordingSynchronizer(int32_t answer = 0) : answer_(answer) {}
    int32_t Lock(int32_t timeoutMs) override {
        // The call is counted even when the answer is a failure, so locks tells attempts, not
        // acquisitions.
        ++locks;
        lastTimeout = timeoutMs;
        return answer_;
    }
    void Unlock() override { ++unlocks; }

    int locks = 0;
    int unlocks = 0;
    int32_t lastTimeout = 0;

private:
    int32_t answer_;
};

void ExpectFailure(const NuException& e, const char* message) {
    EXPECT_EQ(e.GetMessageText(), NuString(message));
    EXPECT_EQ(e.GetCode(), 0);
    EXPECT_TRUE(e.GetContext().IsEmpty());
}

}  // namespace

TEST(NuLock, IsReentrantAndTryOnlyWithTimeOutZero) {
    NuLock lock;
    ASSERT_EQ(lock.Lock(kNuWaitForever), 0);
    ASSERT_EQ(lock.Lock(0), 0);  // the holder may take it again
    EXPECT_EQ(OnOtherThread([&] { return lock.Lock(0); }), 1);
    // Two acquisitions need two Unlocks: after this one the count is 1 and other threads are still
    // shut out.
    lock.Unlock();
    EXPECT_EQ(OnOtherThread([&] { return lock.Lock(0); }), 1);  // still held once
    lock.Unlock();
    EXPECT_EQ(OnOtherThread([&] {
                  const int32_t r = lock.Lock(0);
                  // The thread that took the lock must give it back itself before it ends, and
                  // only if it did take it.
                  if (r == 0)
                      lock.Unlock();
                  return r;
              }),
              0);
}

TEST(NuLock, AnyOtherTimeOutWaitsWithoutLimit) {
    NuLock lock;
    ASSERT_EQ(lock.Lock(kNuWaitForever), 0);
    std::atomic<bool> done{false};
    // -5 is neither of the results 0 and 1, so a waiter that never stored its result shows up.
    std::atomic<int32_t> result{-5};
    std::thread waiter([&] {
        result = lock.Lock(100);
        done = true;
        lock.Unlock();
    });
    // Well past the 100 ms; a lock that honoured it would have given up.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_FALSE(done.load());
    // Must come before the join: the waiter can't finish while this thread holds the lock.
    lock.Unlock();
    waiter.join();
    EXPECT_EQ(result.load(), 0);
}

TEST(NuMutex, IsReentrantAndHonoursTimeOuts) {
    NuMutex mutex;
    ASSERT_TRUE(mutex.HasHandle());
    ASSERT_EQ(mutex.Lock(kNuWaitForever), 0);
    ASSERT_EQ(mutex.Lock(0), 0);
    EXPECT_EQ(OnOtherThread([&] { return mutex.Lock(0); }), 1);
    // Unlike NuLock, a mutex gives up after a non-zero time-out and answers 1.
    EXPECT_EQ(OnOtherThread([&] { return mutex.Lock(30); }), 1);
    mutex.Unlock();
    mutex.Unlock();
    EXPECT_EQ(OnOtherThread([&] {
                  const int32_t r = mutex.Lock(30);
                  if (r == 0)
                      mutex.Unlock();
                  return r;
              }),
              0);
}

TEST(NuMutex, WithoutHandleIsAlwaysAvailable) {
    NuMutex mutex{NuMutex::NoHandle{}};
    EXPECT_FALSE(mutex.HasHandle());
    EXPECT_EQ(mutex.Lock(0), 0);
    // Succeeds although this thread has just locked the mutex too: without a handle nothing is
    // held, so nothing excludes.
    EXPECT_EQ(OnOtherThread([&] { return mutex.Lock(0); }), 0);
    mutex.Unlock();

    NuMutex closed;
    closed.Close();
    EXPECT_FALSE(closed.HasHandle());
    // Even an unlimited wait returns at once with 0 after Close.
    EXPECT_EQ(closed.Lock(kNuWaitForever), 0);
    closed.Unlock();
}

TEST(NuMutex, AbandonedMutexCountsAsAcquired) {
    NuMutex mutex;
    // The thread ends while it still owns the mutex, and the join makes sure of that before the
    // next Lock.
    std::thread([&] { ASSERT_EQ(mutex.Lock(kNuWaitForever), 0); }).join();
    EXPECT_EQ(mutex.Lock(0), 0);
    mutex.Unlock();
    // One Unlock was enough, so the ended thread's acquisition left no extra count behind.
    EXPECT_EQ(OnOtherThread([&] {
                  const int32_t r = mutex.Lock(0);
                  if (r == 0)
                      mutex.Unlock();
                  return r;
              }),
              0);  // released properly this time
}

TEST(NuSemaphore, CountsReleasesAndWakesAWaiter) {
    NuSemaphore semaphore;
    // A new semaphore has no counts, so both a poll and a short wait fail.
    EXPECT_EQ(semaphore.Lock(0), 1);
    EXPECT_EQ(semaphore.Lock(20), 1);
    semaphore.Unlock();
    semaphore.Unlock();
    // Releases made while nobody waits are kept: two Unlocks allow two Locks, and the third
    // answers 1.
    EXPECT_EQ(semaphore.Lock(0), 0);
    EXPECT_EQ(semaphore.Lock(0), 0);
    EXPECT_EQ(semaphore.Lock(0), 1);

    std::atomic<int32_t> result{-5};
    std::thread waiter([&] { result = semaphore.Lock(kNuWaitForever); });
    // The waiter may or may not be asleep yet. Either order works, since the count stays until it
    // is taken.
    semaphore.Unlock();
    waiter.join();
    EXPECT_EQ(result.load(), 0);
    EXPECT_EQ(semaphore.Lock(0), 1);  // the waiter took the one release

    semaphore.Close();
    // A closed semaphore refuses with 1, where a closed mutex answers 0.
    EXPECT_EQ(semaphore.Lock(0), 1);
    semaphore.Unlock();  // harmless without a handle
}

TEST(NuSemaphore, TimedWaitsTakeCountsPostedWhileTheyWait) {
    // Two threads hand a plain value to and fro, each posting while the
    // other waits with a time-out. The value lets the thread sanitizer check
    // that a count taken carries what was written before its post.
    NuSemaphore ping;
    NuSemaphore pong;
    int value = 0;
    constexpr int kRounds = 200;
    std::atomic<int> partnerRounds{0};
    std::atomic<bool> stop{false};
    std::thread partner([&] {
        // stop is read after ping.Lock returns, so a partner woken by the final post sees it and
        // leaves without touching value.
        for (int i = 0; i < kRounds && ping.Lock(60000) == 0 && !stop; ++i) {
            ++value;
            ++partnerRounds;
            pong.Unlock();
        }
    });
    int rounds = 0;
    for (; rounds < kRounds; ++rounds) {
        // Written while the partner is waiting for ping; the post below hands value over, and pong
        // hands it back.
        ++value;
        ping.Unlock();
        if (pong.Lock(60000) != 0)
            break;
    }
    if (rounds < kRounds) {
        // Set before the post, or the partner could wake, miss it and run another round.
        stop = true;
        ping.Unlock();  // ends a partner still waiting
    }
    partner.join();
    EXPECT_EQ(rounds, kRounds);
    EXPECT_EQ(partnerRounds.load(), kRounds);
    // Both sides add one per round, so 200 rounds give 400.
    EXPECT_EQ(value, 2 * kRounds);
}

TEST(NuThreadLocalIndex, KeepsOneValuePerThread) {
    NuThreadLocalIndex slot;
    EXPECT_NE(slot.GetIndex(), NuThreadLocalIndex::kNone);
    EXPECT_EQ(slot.GetValue(), 0u);
    slot.SetValue(0xDEADBEEFu);
    // The new thread starts from 0 and not from this thread's value, and the 7 it stores stays its
    // own.
    EXPECT_EQ(OnOtherThread([&] {
                  const uint32_t first = slot.GetValue();
                  slot.SetValue(7);
                  return first;
              }),
              0u);
    EXPECT_EQ(slot.GetValue(), 0xDEADBEEFu);
    slot.SetValue(0);
}

TEST(NuLocker, LocksAndUnlocksOnceAndThrowsOnFailure) {
    RecordingSynchronizer ok;
    {
        NuLocker guard(&ok, 250);
        EXPECT_EQ(ok.locks, 1);
        EXPECT_EQ(ok.lastTimeout, 250);
        EXPECT_EQ(ok.unlocks, 0);
    }
    EXPECT_EQ(ok.unlocks, 1);

    { NuLocker empty(nullptr, kNuWaitForever); }  // neither locks nor unlocks

    RecordingSynchronizer busy(1);
    try {
        // The constructor throws, so no guard exists and no destructor runs; that is why unlocks
        // stays 0 below.
        NuLocker guard(&busy, 0);
        FAIL() << "no exception";
    } catch (const NuException& e) {
        ExpectFailure(e, "Could not acquire mutex.");
    }
    EXPECT_EQ(busy.locks, 1);
    EXPECT_EQ(busy.unlocks, 0);
}

TEST(NuLocker, FailsOnAMutexHeldElsewhere) {
    NuMutex mutex;
    std::atomic<bool> held{false};
    std::atomic<bool> release{false};
    std::thread holder([&] {
        mutex.Lock(kNuWaitForever);
        held = true;
        NuTestWaitUntil([&] { return release.load(); });
        mutex.Unlock();
    });
    // Without this wait the guard below could get the mutex before the holder does.
    ASSERT_TRUE(NuTestWaitUntil([&] { return held.load(); }));
    EXPECT_THROW(NuLocker(&mutex, 0), NuException);
    // Must precede the join, because the holder keeps the mutex until it sees this.
    release = true;
    holder.join();
    NuLocker guard(&mutex, kNuWaitForever);
}

TEST(NuScopedLock, LocksUnlocksAndThrowsOnFailure) {
    RecordingSynchronizer ok;
    {
        NuScopedLock guard(ok, kNuWaitForever);
        EXPECT_EQ(ok.locks, 1);
        EXPECT_EQ(ok.lastTimeout, kNuWaitForever);
    }
    EXPECT_EQ(ok.unlocks, 1);

    RecordingSynchronizer busy(1);
    try {
        NuScopedLock guard(busy, kNuWaitForever);
        FAIL() << "no exception";
    } catch (const NuException& e) {
        ExpectFailure(e, "Could not acquire mutex.");
    }
    EXPECT_EQ(busy.unlocks, 0);
}

TEST(NuGlobalLocker, TakesTheCurrentGlobalLockReentrantly) {
    EXPECT_EQ(NuGetGlobalLock(), static_cast<NuSynchronizer*>(&NuDefaultGlobalLock()));
    {
        NuGlobalLocker outer;
        NuGlobalLocker inner;  // the default lock is re-entrant
        EXPECT_EQ(OnOtherThread([] { return NuDefaultGlobalLock().Lock(0); }), 1);
    }
    EXPECT_EQ(OnOtherThread([] {
                  const int32_t r = NuDefaultGlobalLock().Lock(0);
                  if (r == 0)
                      NuDefaultGlobalLock().Unlock();
                  return r;
              }),
              0);

    RecordingSynchronizer loaders;
    // The global lock is now a pointer to a local object, so it has to be replaced before loaders
    // goes out of scope.
    NuSetGlobalLock(&loaders);
    EXPECT_EQ(NuGetGlobalLock(), &loaders);
    {
        NuGlobalLocker guard;
        EXPECT_EQ(loaders.locks, 1);
        EXPECT_EQ(loaders.lastTimeout, kNuWaitForever);
        // Replaced meanwhile: the guard still releases the lock it took.
        NuSetGlobalLock(nullptr);
    }
    EXPECT_EQ(loaders.unlocks, 1);
    EXPECT_EQ(NuGetGlobalLock(), static_cast<NuSynchronizer*>(&NuDefaultGlobalLock()));

    RecordingSynchronizer failing(1);
    NuSetGlobalLock(&failing);
    { NuGlobalLocker guard; }  // a failure is not examined
    NuSetGlobalLock(nullptr);
    EXPECT_EQ(failing.locks, 1);
    // Unlike NuLocker, this guard doesn't throw when Lock answers 1, and its destructor calls
    // Unlock all the same.
    EXPECT_EQ(failing.unlocks, 1);
}

TEST(NuMessageLoopCounter, CountsSectionsAndRefusesOtherThreadsChecks) {
    NuMessageLoopOwner owner;
    const auto checkElsewhere = [&] {
        return OnOtherThread([&] {
            // Caught inside the thread, so the refusal comes back as 1 and a pass as 0.
            try {
                NuMessageLoopCounter check(owner, true);
                return 0;
            } catch (const NuException& e) {
                ExpectFailure(e, "MessageLoopCounter not available.");
                return 1;
            }
        });
    };
    EXPECT_EQ(checkElsewhere(), 0);  // no counted section
    {
        NuMessageLoopCounter outer(owner, false);
        EXPECT_EQ(owner.loopCount, 1);
        EXPECT_EQ(owner.loopThread, NuCurrentThreadId());
        {
            NuMessageLoopCounter inner(owner, false);
            EXPECT_EQ(owner.loopCount, 2);
            // With true the counter only checks: it passes on the loop thread and leaves the count
            // at 2.
            NuMessageLoopCounter check(owner, true);  // the loop thread itself
            EXPECT_EQ(owner.loopCount, 2);
        }
        EXPECT_EQ(owner.loopCount, 1);
        EXPECT_EQ(checkElsewhere(), 1);
    }
    EXPECT_EQ(owner.loopCount, 0);
    EXPECT_EQ(checkElsewhere(), 0);
}

TEST(NuPlatform, ThreadIdsDifferAndTheClockAdvances) {
    const uint32_t mine = NuCurrentThreadId();
    EXPECT_NE(mine, 0u);
    EXPECT_EQ(NuCurrentThreadId(), mine);
    EXPECT_NE(OnOtherThread([] { return NuCurrentThreadId(); }), mine);
    const uint32_t start = NuMillisecondClock();
    // Unsigned 32-bit subtraction stays right when the clock wraps: from 0xFFFFFFFE to 3 is 5.
    EXPECT_TRUE(NuTestWaitUntil([&] { return NuMillisecondClock() - start >= 5u; }));
    NuYieldProcessor();
}
