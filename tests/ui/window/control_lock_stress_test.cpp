// One window's GUI lock under three threads: two user-interface threads that
// read and upgrade to write inside their reads, and an update thread that
// writes and reads inside its writes. The shared pair below is plain memory:
// a lost exclusion shows as a torn pair here and as a race under the thread
// sanitizer.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "core/erw_lock.h"
#include "ui/window/control.h"
#include "ui/window/window.h"

namespace {

constexpr int kRounds = 2000;

struct Shared {
    // Written only under the write lock.
    int64_t first = 0;
    int64_t second = 0;
    // Threads inside a read section that are not waiting for an upgrade.
    std::atomic<int> activeReaders{0};
    std::atomic<int> writersInside{0};
    std::atomic<int> tornReads{0};
    std::atomic<int> sharedWrites{0};
};

class Worker {
public:
    Worker(NuWindow& window, NuControl& control, Shared& shared)
        : lock_(&window.GetGUILock()), control_(control), shared_(shared) {}

    void Write(int64_t value) {
        NuSyncLocker hold(lock_, NuERWLock::kWrite, kNuWaitForever);
        if (shared_.writersInside.fetch_add(1) != 0 || shared_.activeReaders.load() != 0)
            shared_.sharedWrites.fetch_add(1);
        shared_.first = value;
        // The control's own setter nests one more write hold.
        control_.SetFont(static_cast<int32_t>(value & 0xFF));
        shared_.second = value;
        shared_.writersInside.fetch_sub(1);
    }

    void Read() {
        if (shared_.first != shared_.second)
            shared_.tornReads.fetch_add(1);
    }

    // Read, read again, upgrade to write inside, then read on.
    void UserInterfaceRound(int64_t value) {
        NuSyncLocker outer(lock_, NuERWLock::kRead, kNuWaitForever);
        shared_.activeReaders.fetch_add(1);
        Read();
        {
            NuSyncLocker inner(lock_, NuERWLock::kRead, kNuWaitForever);
            Read();
        }
        shared_.activeReaders.fetch_sub(1);
        Write(value);
        shared_.activeReaders.fetch_add(1);
        Read();
        shared_.activeReaders.fetch_sub(1);
    }

    // Write with a read and a second write nested inside.
    void UpdateRound(int64_t value) {
        NuSyncLocker outer(lock_, NuERWLock::kWrite, kNuWaitForever);
        Read();
        {
            NuSyncLocker inner(lock_, NuERWLock::kRead, kNuWaitForever);
            Read();
            Write(value);
        }
        Read();
    }

private:
    NuERWLock* lock_;
    NuControl& control_;
    Shared& shared_;
};

}  // namespace

TEST(ControlLockStressTest, NestedReadsWritesAndUpgradesKeepExclusionWithoutDeadlock) {
    NuWindow window(nullptr, NuString("stress"));
    NuWindow::Create(window, nullptr, NuString("stress"), 0, 0, 0, 100, 100);
    NuControl* control = new NuControl(&window, NuString("target"));
    Shared shared;
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t) {
        threads.emplace_back([&, t] {
            Worker worker(window, *control, shared);
            for (int i = 0; i < kRounds; ++i)
                worker.UserInterfaceRound(int64_t(t + 1) * 1000000 + i);
        });
    }
    threads.emplace_back([&] {
        Worker worker(window, *control, shared);
        for (int i = 0; i < kRounds; ++i)
            worker.UpdateRound(int64_t(9) * 1000000 + i);
    });
    for (std::thread& thread : threads)
        thread.join();

    EXPECT_EQ(shared.tornReads.load(), 0);
    EXPECT_EQ(shared.sharedWrites.load(), 0);
    const NuERWLock::Counters counters = window.GetGUILock().GetCounters();
    EXPECT_EQ(counters.readers, 0);
    EXPECT_EQ(counters.writers, 0);
    EXPECT_EQ(counters.waitingWriters, 0);
    EXPECT_EQ(counters.readsOfWaitingWriters, 0);
    EXPECT_EQ(shared.first, shared.second);
}

TEST(ControlLockStressTest, HoldsNestInEitherModeOnOneThread) {
    NuWindow window(nullptr, NuString("nest"));
    NuWindow::Create(window, nullptr, NuString("nest"), 0, 0, 0, 10, 10);
    NuERWLock& lock = window.GetGUILock();
    {
        NuSyncLocker read(&lock, NuERWLock::kRead, kNuWaitForever);
        {
            NuSyncLocker upgrade(&lock, NuERWLock::kWrite, kNuWaitForever);
            NuSyncLocker again(&lock, NuERWLock::kWrite, kNuWaitForever);
            NuSyncLocker readInWrite(&lock, NuERWLock::kRead, kNuWaitForever);
            EXPECT_EQ(lock.GetThreadWrites(), 2);
            EXPECT_EQ(lock.GetThreadReads(), 2);
        }
        EXPECT_EQ(lock.GetThreadWrites(), 0);
        EXPECT_EQ(lock.GetThreadReads(), 1);
    }
    EXPECT_EQ(lock.GetThreadReads(), 0);
    // A control of a window without a lock takes nothing.
    NuControl loose;
    loose.SetFont(2);
    EXPECT_EQ(loose.GetFont(), 2);
}
