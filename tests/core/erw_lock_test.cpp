/*
 * Checks the lock that many readers or one writer can hold, with nested holds, upgrades from read
 * to write and timeouts, and the scope guard NuSyncLocker built on it. Holds belong to threads, so
 * the tests use helper threads to see the lock as others do. ProbedLock counts refused attempts,
 * and the tests wait on those counts to reach a known state before they go on. Most tests end by
 * checking that all counters are back at zero, which shows that each hold and each waiting entry
 * was given back.
 */
#include "core/erw_lock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "core/exception.h"
#include "tests/core/wait_until.h"

namespace {

constexpr uint32_t kRead = NuERWLock::kRead;
constexpr uint32_t kWrite = NuERWLock::kWrite;

// Counts the refused attempts per mode, so tests can see that a thread is
// really waiting instead of guessing with sleeps.
class ProbedLock : public NuERWLock {
public:
    std::atomic<int> readRefusals{0};
    std::atomic<int> writeRefusals{0};

protected:
    // The decision of the base class is passed on unchanged. A waiting thread asks again and
    // again, so a growing count means that it is still being refused.
    bool CanAcquire(uint32_t mode) override {
        const bool ok = NuERWLock::CanAcquire(mode);
        if (!ok)
            ++(mode == kRead ? readRefusals : writeRefusals);
        return ok;
    }
};

// Compares all four counters, including those of waiting writers, so an attempt that gave up but
// left its waiting entry behind is noticed.
bool SameCounters(const NuERWLock::Counters& a, const NuERWLock::Counters& b) {
    return a.readers == b.readers && a.writers == b.writers && a.waitingWriters == b.waitingWriters &&
           a.readsOfWaitingWriters == b.readsOfWaitingWriters;
}

bool IsFree(const NuERWLock& lock) {
    return SameCounters(lock.GetCounters(), NuERWLock::Counters{0, 0, 0, 0});
}

// Tries the mode once from another thread and gives back what it got.
int32_t TryElsewhere(NuERWLock& lock, uint32_t mode) {
    // Acquire answers 0 when the mode was obtained and 1 when it was not. The start value is
    // neither, so it cannot pass for an answer.
    int32_t result = -5;
    std::thread t([&] {
        // A timeout of 0 makes one attempt without waiting. A mode that was obtained is released
        // on the same thread, since a release from another thread would not count.
        result = lock.Acquire(mode, 0);
        if (result == 0)
            lock.Release(mode);
    });
    // The join also makes it correct to read the plain int written by the other thread.
    t.join();
    return result;
}

// A thread that holds a mode until told to let go.
class Holder {
public:
    Holder(NuERWLock& lock, uint32_t mode) : lock_(lock) {
        // Started in the constructor body and not in the initializer list: held_ and release_ are
        // declared after thread_ and would not be initialized yet when the thread reads them.
        thread_ = std::thread([this, mode] {
            lock_.Acquire(mode, kNuWaitForever);
            held_ = true;
            NuTestWaitUntil([this] { return release_.load(); }, 120000);
            // Must run on the thread that acquired the mode, which is why Finish only sets a flag
            // and does not release the lock itself.
            lock_.Release(mode);
        });
        // The constructor waits here for the hold, so the lock is normally taken by the time a
        // test gets its Holder.
        NuTestWaitUntil([this] { return held_.load(); });
    }
    ~Holder() { Finish(); }
    // Can be called more than once: after the first join the thread is no longer joinable. The
    // destructor relies on this when a test has already called it.
    void Finish() {
        release_ = true;
        if (thread_.joinable())
            thread_.join();
    }

private:
    // Only a reference, so the lock must be declared before the Holder and outlive it.
    NuERWLock& lock_;
    std::thread thread_;
    std::atomic<bool> held_{false};
    std::atomic<bool> release_{false};
};

}  // namespace

TEST(NuERWLock, WriteHolderTakesReadAndWriteAgainAndFreesLast) {
    NuERWLock lock;
    ASSERT_EQ(lock.Acquire(kWrite, kNuWaitForever), 0);
    EXPECT_EQ(lock.Acquire(kRead, 0), 0);
    EXPECT_EQ(lock.Acquire(kWrite, 0), 0);
    EXPECT_EQ(lock.GetThreadWrites(), 2);
    EXPECT_EQ(lock.GetThreadReads(), 1);
    EXPECT_EQ(TryElsewhere(lock, kRead), 1);

    // The holds are released in a different order than they were taken. The lock counts reads and
    // writes separately, so one write hold is still left after these two calls.
    lock.Release(kWrite);
    lock.Release(kRead);
    EXPECT_EQ(TryElsewhere(lock, kRead), 1);  // one write hold left
    EXPECT_EQ(TryElsewhere(lock, kWrite), 1);
    lock.Release(kWrite);
    EXPECT_TRUE(IsFree(lock));
    EXPECT_EQ(lock.GetThreadWrites(), 0);
    EXPECT_EQ(TryElsewhere(lock, kWrite), 0);
}

TEST(NuERWLock, ManyReadersShareTheLock) {
    NuERWLock lock;
    ASSERT_EQ(lock.Acquire(kRead, kNuWaitForever), 0);
    EXPECT_EQ(TryElsewhere(lock, kRead), 0);
    // The shared read hold of this thread is enough to refuse a writer elsewhere.
    EXPECT_EQ(TryElsewhere(lock, kWrite), 1);
    lock.Release(kRead);
    EXPECT_TRUE(IsFree(lock));
}

TEST(NuERWLock, LoneReaderUpgradesAtOnce) {
    NuERWLock lock;
    ASSERT_EQ(lock.Acquire(kRead, kNuWaitForever), 0);
    EXPECT_EQ(lock.Acquire(kWrite, 0), 0);
    // An upgrade adds a write hold and keeps the read hold, so both counters are 1 and both modes
    // must be released.
    const NuERWLock::Counters held = lock.GetCounters();
    EXPECT_EQ(held.readers, 1);
    EXPECT_EQ(held.writers, 1);
    EXPECT_EQ(held.waitingWriters, 0);
    EXPECT_EQ(held.readsOfWaitingWriters, 0);
    lock.Release(kWrite);
    lock.Release(kRead);
    EXPECT_TRUE(IsFree(lock));
}

TEST(NuERWLock, RecursiveReadSucceedsWhileAWriterWaits) {
    ProbedLock lock;
    ASSERT_EQ(lock.Acquire(kRead, kNuWaitForever), 0);
    std::atomic<bool> wrote{false};
    std::thread writer([&] {
        lock.Acquire(kWrite, kNuWaitForever);
        wrote = true;
        lock.Release(kWrite);
    });
    // A refused write shows that the writer has tried and is now waiting. Without this the read
    // below might run before the writer has asked.
    ASSERT_TRUE(NuTestWaitUntil([&] { return lock.writeRefusals.load() > 0; }));
    EXPECT_EQ(lock.GetCounters().waitingWriters, 1);

    EXPECT_EQ(lock.Acquire(kRead, 0), 0);  // a holder may always read again
    EXPECT_EQ(lock.GetThreadReads(), 2);
    lock.Release(kRead);
    // The inner read hold is gone, but the outer one still keeps the writer out.
    EXPECT_FALSE(wrote.load());
    lock.Release(kRead);
    writer.join();
    EXPECT_TRUE(wrote.load());
    EXPECT_TRUE(IsFree(lock));
}

TEST(NuERWLock, WaitingWriterKeepsNewReadersOut) {
    ProbedLock lock;
    ASSERT_EQ(lock.Acquire(kRead, kNuWaitForever), 0);

    std::atomic<bool> writerHolds{false};
    std::atomic<bool> releaseWriter{false};
    std::atomic<bool> readerSawWriter{false};
    std::atomic<bool> readerGotIn{false};
    std::thread writer([&] {
        lock.Acquire(kWrite, kNuWaitForever);
        writerHolds = true;
        NuTestWaitUntil([&] { return releaseWriter.load(); });
        // Cleared before the release, so a reader that gets in properly finds it false. A reader
        // that finds it true was inside together with the writer.
        writerHolds = false;
        lock.Release(kWrite);
    });
    ASSERT_TRUE(NuTestWaitUntil([&] { return lock.writeRefusals.load() > 0; }));

    // A new reader is refused at once while the writer waits ...
    const NuERWLock::Counters before = lock.GetCounters();
    int32_t attempt = -5;
    std::thread([&] { attempt = lock.Acquire(kRead, 0); }).join();
    EXPECT_EQ(attempt, 1);
    // An attempt that was refused must leave no trace in the counters.
    EXPECT_TRUE(SameCounters(lock.GetCounters(), before));

    // ... and a patient one gets in only after the writer has come and gone.
    const int refusedSoFar = lock.readRefusals.load();
    std::thread reader([&] {
        lock.Acquire(kRead, kNuWaitForever);
        // Taken while the read hold is in place; after the release the value would prove nothing.
        readerSawWriter = writerHolds.load();
        readerGotIn = true;
        lock.Release(kRead);
    });
    // The count from before the thread started is the baseline, so a rise can only come from the
    // patient reader.
    ASSERT_TRUE(NuTestWaitUntil([&] { return lock.readRefusals.load() > refusedSoFar; }));
    EXPECT_FALSE(readerGotIn.load());

    lock.Release(kRead);
    ASSERT_TRUE(NuTestWaitUntil([&] { return writerHolds.load(); }));
    // Sampled again now that the writer is inside. A further refusal shows that the reader is kept
    // out by the active writer as well, not just by the waiting one.
    const int refusedWhileWriting = lock.readRefusals.load();
    ASSERT_TRUE(NuTestWaitUntil([&] { return lock.readRefusals.load() > refusedWhileWriting; }));
    EXPECT_FALSE(readerGotIn.load());
    releaseWriter = true;
    writer.join();
    reader.join();
    EXPECT_TRUE(readerGotIn.load());
    EXPECT_FALSE(readerSawWriter.load());
    EXPECT_TRUE(IsFree(lock));
}

// Two readers that both ask for write would wait forever if each needed the other's read hold to
// go first. The first upgrade is therefore granted while the other reader is itself waiting for
// write, and the second has to wait until the first has given up its read hold too.
TEST(NuERWLock, OfTwoUpgradingReadersTheSecondWaitsForTheFirstsReadToGo) {
    ProbedLock lock;
    std::atomic<int> readersIn{0};
    std::atomic<int> writesGranted{0};
    std::atomic<int> laterGrantsWhileFirstStillReads{0};

    const auto body = [&] {
        lock.Acquire(kRead, kNuWaitForever);
        ++readersIn;
        // Both threads must hold read before either asks for write; otherwise one could finish its
        // upgrade alone.
        NuTestWaitUntil([&] { return readersIn.load() == 2; });
        lock.Acquire(kWrite, kNuWaitForever);
        // The old value of the counter tells the threads apart: 0 for the first grant, 1 for the
        // second.
        const int order = writesGranted++;
        if (order == 0) {
            // The other reader must be waiting for write meanwhile.
            NuTestWaitUntil([&] { return lock.GetCounters().waitingWriters == 1; });
            lock.Release(kWrite);
            // Two more refusals are needed because an attempt may already have been under way when
            // the write hold was released. The second one surely started after it.
            const int refused = lock.writeRefusals.load();
            // Let the other try at least twice with only our read hold left.
            NuTestWaitUntil([&] { return lock.writeRefusals.load() >= refused + 2; });
            // Subtracts this thread's own grant, so 0 means the other thread was not let in while
            // the read hold remained.
            laterGrantsWhileFirstStillReads = writesGranted.load() - 1;
            lock.Release(kRead);
        } else {
            lock.Release(kWrite);
            lock.Release(kRead);
        }
    };
    std::thread a(body);
    std::thread b(body);
    a.join();
    b.join();
    EXPECT_EQ(writesGranted.load(), 2);
    EXPECT_EQ(laterGrantsWhileFirstStillReads.load(), 0);
    EXPECT_TRUE(IsFree(lock));
}

TEST(NuSyncLocker, TimedOutGuardThrowsAndLeavesCountersUnchanged) {
    NuERWLock lock;
    Holder writer(lock, kWrite);
    const NuERWLock::Counters before = lock.GetCounters();
    ASSERT_EQ(before.writers, 1);

    for (const uint32_t mode : {kRead, kWrite}) {
        // 0 gives up at once and 15 waits first. Both paths must undo what they recorded.
        for (const int32_t timeout : {0, 15}) {
            try {
                NuSyncLocker guard(&lock, mode, timeout);
                ADD_FAILURE() << "acquired mode " << mode;
            } catch (const NuException& e) {
                EXPECT_EQ(e.GetMessageText(), NuString("Could not acquire emulated synchronization object."));
                EXPECT_EQ(e.GetCode(), 0);
                EXPECT_TRUE(e.GetContext().IsEmpty());
            }
            // A writer that timed out must no longer count as waiting, or it would keep new
            // readers out for good.
            EXPECT_TRUE(SameCounters(lock.GetCounters(), before));
            EXPECT_EQ(lock.GetThreadReads(), 0);
            EXPECT_EQ(lock.GetThreadWrites(), 0);
        }
    }
    // The writer lives until the end of the test, so it must be told to finish before the lock can
    // be free.
    writer.Finish();
    EXPECT_TRUE(IsFree(lock));
}

TEST(NuSyncLocker, GuardsForItsScopeAndAcceptsNull) {
    NuERWLock lock;
    {
        NuSyncLocker read(&lock, kRead, kNuWaitForever);
        // The mode word may carry flags beside the mode; this one must still count as a single
        // write hold.
        NuSyncLocker write(&lock, kWrite | NuSynchronizationObject::kNoYieldOnRelease, kNuWaitForever);
        EXPECT_EQ(lock.GetThreadReads(), 1);
        EXPECT_EQ(lock.GetThreadWrites(), 1);
        // Without a lock the guard does nothing, and neither the constructor nor the destructor
        // may fail.
        NuSyncLocker empty(nullptr, kWrite, 0);
    }
    EXPECT_TRUE(IsFree(lock));
    // The top four bits of the mode word are not part of the mode.
    {
        NuSyncLocker read(&lock, 0xF0000000u | kRead, kNuWaitForever);
        EXPECT_EQ(lock.GetThreadReads(), 1);
        EXPECT_EQ(lock.GetThreadWrites(), 0);
    }
    EXPECT_TRUE(IsFree(lock));
}

TEST(NuERWLock, ReleaseWithoutAHoldIsIgnored) {
    NuERWLock lock;
    lock.Release(kRead);
    lock.Release(kWrite);
    EXPECT_TRUE(IsFree(lock));
    ASSERT_EQ(lock.Acquire(kRead, 0), 0);
    std::thread([&] { lock.Release(kRead); }).join();  // not that thread's hold
    // The hold of this thread is still there after the foreign release.
    EXPECT_EQ(lock.GetCounters().readers, 1);
    lock.Release(kRead);
    EXPECT_TRUE(IsFree(lock));
}

TEST(NuERWLock, StressKeepsWritersExclusive) {
    NuERWLock lock;
    int shared = 0;  // written only under write, read under read
    std::atomic<int> inside{0};
    std::atomic<bool> overlap{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 300; ++i) {
                // The thread's index shifts the turn, so the four threads do not all write in the
                // same round.
                if ((i + t) % 3 == 0) {
                    NuSyncLocker guard(&lock, kWrite, kNuWaitForever);
                    // fetch_add gives the number of writers that were inside before, so anything
                    // but 0 means two at once.
                    if (inside.fetch_add(1) != 0)
                        overlap = true;
                    ++shared;
                    inside.fetch_sub(1);
                } else {
                    NuSyncLocker guard(&lock, kRead, kNuWaitForever);
                    // A nested read must succeed even when a writer has begun to wait since the
                    // first one; otherwise the two would block each other.
                    NuSyncLocker again(&lock, kRead, kNuWaitForever);
                    // Being volatile, the copy is really made, so the shared value is read under
                    // the lock.
                    volatile int seen = shared;
                    (void)seen;
                    if ((i % 7) == 0) {
                        // Upgrade while reading.
                        NuSyncLocker up(&lock, kWrite, kNuWaitForever);
                        // Reached with two read holds and a write hold. Several threads may try
                        // this upgrade at once, which is the case the test with two upgrading
                        // readers takes apart.
                        ++shared;
                    }
                }
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_FALSE(overlap.load());
    EXPECT_TRUE(IsFree(lock));
    EXPECT_GT(shared, 0);
}
