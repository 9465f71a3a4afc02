// The framework threads of the window system: how fast an event queued by a
// worker reaches its handler on the user-interface thread, what the two
// threads cost while idle, and how long the audio side holds the
// invalidator's lock while the invalidator thread and the handler contend.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <memory>
#include <thread>
#include <vector>

#include "core/event.h"
#include "core/event_processor.h"
#include "core/lock.h"
#include "ui/window/control.h"
#include "ui/window/control_invalidator.h"
#include "ui/window/message_loops.h"
#include "ui/window/window_system_headless.h"
#include "ui/window/windows.h"

namespace {

using Clock = std::chrono::steady_clock;

// Takes the vector by value so that sorting leaves the caller's order alone. The index is p times
// the count, rounded down: with 200 values, p = 0.5 picks index 100, and p = 1 would give 200,
// which is clamped to 199. An empty vector yields 0.
double Percentile(std::vector<double> values, double p) {
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const size_t at = std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size())));
    return values[at];
}

// Carries one round of the hand-over: the worker stores queued, and the handler measures against
// it and sets done. The vector has no lock, so only the handler may touch it while the loop runs;
// the benchmark reads it after the worker has been joined.
class Stamp : public NuEventTarget {
public:
    Stamp() { event.AddMethodHandler(this, &Stamp::Run); }
    void Run() {
        // The clock is read first, so storing the sample does not count towards the latency.
        const auto now = Clock::now();
        latencies.push_back(std::chrono::duration<double, std::micro>(now - queued.load()).count());
        // Set last, because the worker starts the next round as soon as it sees it.
        done = true;
    }
    NuEvent<NuOnNotifyParams, NuHandlerNoAdditionals> event;
    std::atomic<Clock::time_point> queued{};
    std::atomic<bool> done{false};
    std::vector<double> latencies;
};

// Worker queues, sets the pending flag; the user-interface thread waits in
// its queue and runs the events after each message.
void BM_QueueToHandlerThroughForceExecute(benchmark::State& state) {
    auto* system = new NuWindowSystemHeadless();
    NuWindows windows(nullptr, nullptr, system);
    // Publishes a local object globally, so the pointer has to be cleared again before this
    // function returns.
    NuSetWindows(&windows);
    Stamp stamp;
    constexpr int kRounds = 200;
    for (auto _ : state) {
        std::thread worker([&] {
            for (int i = 0; i < kRounds; ++i) {
                // The pause lets the user-interface thread go back to waiting, so each round
                // measures a real wake-up.
                std::this_thread::sleep_for(std::chrono::milliseconds(3));
                // Cleared before the event is queued. Done afterwards, it could wipe out the flag
                // of a fast handler and leave the worker polling forever.
                stamp.done = false;
                stamp.queued = Clock::now();
                NuOnNotifyParams params;
                stamp.event.Queue(NuGetEventProcessor(), params);
                // Comes after Queue, so that a thread woken by the flag finds the event already
                // there.
                NuWindows::SetForceExecutePending();
                // Polling delays only the start of the next round; the handler has taken its time
                // stamp by then.
                while (!stamp.done)
                    std::this_thread::sleep_for(std::chrono::microseconds(50));
            }
            // Ends the main loop after the last round; without it RunMainLoop would not return and
            // the join would never be reached.
            system->Quit();
        });
        system->RunMainLoop();
        worker.join();
    }
    state.counters["p50_us"] = Percentile(stamp.latencies, 0.5);
    state.counters["p99_us"] = Percentile(stamp.latencies, 0.99);
    NuSetWindows(nullptr);
}
// A single iteration already holds 200 rounds, and the percentiles are taken over those. Real time
// is used because the work consists mostly of waiting.
BENCHMARK(BM_QueueToHandlerThroughForceExecute)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same hand-over with a semaphore released straight by the worker.
void BM_QueueToHandlerThroughASemaphore(benchmark::State& state) {
    NuSemaphore wake;
    std::atomic<Clock::time_point> queued{};
    std::vector<double> latencies;
    constexpr int kRounds = 200;
    for (auto _ : state) {
        std::thread worker([&] {
            for (int i = 0; i < kRounds; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(3));
                // Stored before the release, so the woken thread reads this round's time. No reply
                // comes back, so the 3 ms pause alone keeps the rounds apart.
                queued = Clock::now();
                wake.Unlock();
            }
        });
        // Must run exactly as often as the worker releases; one wait too many would block forever.
        for (int i = 0; i < kRounds; ++i) {
            wake.Lock(kNuWaitForever);
            latencies.push_back(std::chrono::duration<double, std::micro>(Clock::now() - queued.load()).count());
        }
        worker.join();
    }
    state.counters["p50_us"] = Percentile(latencies, 0.5);
    state.counters["p99_us"] = Percentile(latencies, 0.99);
}
BENCHMARK(BM_QueueToHandlerThroughASemaphore)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Process CPU time while only the force-execute and invalidator threads run
// (goal: about 0).
void BM_IdleFrameworkThreads(benchmark::State& state) {
    auto* system = new NuWindowSystemHeadless();
    NuWindows windows(nullptr, nullptr, system);
    NuSetWindows(&windows);
    NuControl control;
    control.SetSize(100, 100);
    NuControlInvalidator invalidator(&control);
    double cpuMs = 0.0;
    for (auto _ : state) {
        // std::clock counts processor time rather than elapsed time, so the sleep of this thread
        // adds almost nothing. At 1,000,000 ticks per second, a difference of 10,000 ticks is 10
        // ms.
        const std::clock_t start = std::clock();
        std::this_thread::sleep_for(std::chrono::seconds(5));
        cpuMs = 1000.0 * static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
    }
    state.counters["cpu_ms_per_5s"] = cpuMs;
    // Detaches the control while it, the invalidator and the window system are all still alive.
    invalidator.SetControl(nullptr);
    NuSetWindows(nullptr);
}
BENCHMARK(BM_IdleFrameworkThreads)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The audio side's InvalidateWhole (lock, four integers, unlock) while the
// invalidator thread passes and the handler takes the rectangle.
void BM_InvalidatorLockHoldContended(benchmark::State& state) {
    auto* system = new NuWindowSystemHeadless();
    NuWindows windows(nullptr, nullptr, system);
    NuSetWindows(&windows);
    NuControl control;
    control.SetSize(100, 100);
    NuControlInvalidator invalidator(&control);
    std::atomic<bool> stop{false};
    // Plays the user-interface side without pausing, so the timed calls meet as much contention as
    // one thread can cause.
    std::thread handler([&] {
        while (!stop) {
            invalidator.OnInvalidateHandler();
            invalidator.Process();
        }
    });
    std::vector<double> holds;
    // Reserves room for all samples of the single iteration, so no reallocation disturbs the run.
    holds.reserve(200000);
    for (auto _ : state) {
        for (int i = 0; i < 200000; ++i) {
            const auto start = Clock::now();
            invalidator.InvalidateWhole();
            // The sample covers the whole call, including any wait for the lock and the cost of
            // reading the clock.
            holds.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        }
    }
    // The thread holds references to locals, so it must be stopped and joined before the
    // invalidator is detached or destroyed.
    stop = true;
    handler.join();
    state.counters["p99_us"] = Percentile(holds, 0.99);
    state.counters["max_us"] = holds.empty() ? 0.0 : *std::max_element(holds.begin(), holds.end());
    invalidator.SetControl(nullptr);
    NuSetWindows(nullptr);
    // Runs events still queued while the invalidator and the control exist; both are destroyed
    // when this function returns.
    NuGetEventProcessor().ExecuteEvents();
}
BENCHMARK(BM_InvalidatorLockHoldContended)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Baseline for the contended run: the same number of samples and the same statistics, with one
// thread and an otherwise unused lock. The clock overhead is included in both.
void BM_UncontendedLock(benchmark::State& state) {
    NuLock lock;
    std::vector<double> holds;
    holds.reserve(200000);
    for (auto _ : state) {
        for (int i = 0; i < 200000; ++i) {
            const auto start = Clock::now();
            lock.Lock(kNuWaitForever);
            lock.Unlock();
            holds.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        }
    }
    state.counters["p99_us"] = Percentile(holds, 0.99);
    state.counters["max_us"] = holds.empty() ? 0.0 : *std::max_element(holds.begin(), holds.end());
}
BENCHMARK(BM_UncontendedLock)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
