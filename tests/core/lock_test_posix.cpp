// Signals against the semaphore's waits, seen through the kernel's view of
// the waiting thread (/proc), so that each signal is known to have arrived
// while the thread slept.
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <string>
#include <thread>

#include "core/lock.h"
#include "tests/core/wait_until.h"

namespace {

// A handler for SIGUSR1 without SA_RESTART, so that a wait it interrupts
// returns EINTR; the former handler comes back afterwards.
class InterruptingSignal {
public:
    InterruptingSignal() {
        struct sigaction action {};
        action.sa_handler = [](int) {};
        sigemptyset(&action.sa_mask);
        sigaction(SIGUSR1, &action, &former_);
    }
    ~InterruptingSignal() { sigaction(SIGUSR1, &former_, nullptr); }
    InterruptingSignal(const InterruptingSignal&) = delete;
    InterruptingSignal& operator=(const InterruptingSignal&) = delete;

private:
    struct sigaction former_ {};
};

// The value of a field of the thread's status, empty once it has ended.
std::string StatusField(uint32_t tid, const std::string& name) {
    std::ifstream status("/proc/self/task/" + std::to_string(tid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.compare(0, name.size() + 1, name + ":") == 0)
            return line.substr(line.find_first_not_of(" \t", name.size() + 1));
    return {};
}

bool IsSleeping(uint32_t tid) {
    return StatusField(tid, "State").compare(0, 1, "S") == 0;
}

bool IsSignalPending(uint32_t tid) {
    const std::string pending = StatusField(tid, "SigPnd");
    return !pending.empty() && (std::stoull(pending, nullptr, 16) >> (SIGUSR1 - 1) & 1) != 0;
}

// A thread that takes one count with the given time-out.
struct Waiter {
    explicit Waiter(NuSemaphore& semaphore, int32_t timeoutMs)
        : thread([this, &semaphore, timeoutMs] {
              tid = NuCurrentThreadId();
              result = semaphore.Lock(timeoutMs);
              ended = true;
          }) {}

    // Waits until the thread sleeps, then signals it and waits until the
    // signal has been delivered. False when the wait ended first.
    bool Interrupt() {
        if (!NuTestWaitUntil([&] { return ended || (tid != 0 && IsSleeping(tid)); }) || ended)
            return false;
        pthread_kill(thread.native_handle(), SIGUSR1);
        return NuTestWaitUntil([&] { return !IsSignalPending(tid); });
    }

    std::atomic<uint32_t> tid{0};
    std::atomic<int32_t> result{-5};
    std::atomic<bool> ended{false};
    std::thread thread;
};

}  // namespace

TEST(NuSemaphore, WaitsInterruptedBySignalsGoOnWaiting) {
    const InterruptingSignal signal;
    for (const int32_t timeoutMs : {kNuWaitForever, 60000}) {
        SCOPED_TRACE(timeoutMs);
        NuSemaphore semaphore;
        Waiter waiter(semaphore, timeoutMs);
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(waiter.Interrupt()) << "interrupt " << i;
        semaphore.Unlock();
        waiter.thread.join();
        EXPECT_EQ(waiter.result.load(), 0);
    }
}

TEST(NuSemaphore, ATimedWaitThatSignalsKeepInterruptingEndsAtItsTime) {
    // The signals come much faster than the time-out: a wait that began its
    // time-out again after each would not end while they come.
    const InterruptingSignal signal;
    NuSemaphore semaphore;
    Waiter waiter(semaphore, 200);
    int interrupts = 0;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!waiter.ended && std::chrono::steady_clock::now() < giveUp)
        interrupts += waiter.Interrupt() ? 1 : 0;
    EXPECT_TRUE(waiter.ended.load());
    waiter.thread.join();
    EXPECT_EQ(waiter.result.load(), 1);  // timed out, no count
    EXPECT_GT(interrupts, 0);
}
