/*
 * Times an uncontended read hold of the reader-writer lock, an uncontended lock and unlock of the
 * plain lock, and the quick sort on random integers. Each lock is local to its benchmark and used
 * by one thread, so no waiting is measured. The sort gets a fresh unsorted copy in every
 * iteration, filled while timing is paused.
 */
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "core/array.h"
#include "core/erw_lock.h"
#include "core/lock.h"
#include "core/quick_sort.h"

// The GUI lock is taken around every paint and change of a control.
static void BM_ERWLockUncontendedRead(benchmark::State& state) {
    NuERWLock lock;
    for (auto _ : state) {
        NuSyncLocker guard(&lock, NuERWLock::kRead | NuSynchronizationObject::kNoYieldOnRelease, kNuWaitForever);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ERWLockUncontendedRead);

static void BM_LockUncontended(benchmark::State& state) {
    NuLock lock;
    for (auto _ : state) {
        lock.Lock(kNuWaitForever);
        lock.Unlock();
    }
}
BENCHMARK(BM_LockUncontended);

static void BM_QuickSortRandomInts(benchmark::State& state) {
    // The fixed seed yields the same integers in each run, which keeps sort times comparable.
    std::mt19937 random(1);
    std::vector<int> input(static_cast<size_t>(state.range(0)));
    for (int& v : input)
        v = static_cast<int>(random());
    for (auto _ : state) {
        state.PauseTiming();
        NuArray<int> values;
        for (int v : input)
            values.Append(v);
        state.ResumeTiming();
        // The upper bound is inclusive. The comparison avoids a - b, which could overflow on
        // full-range integers.
        NuQuickSort(values, 0, values.GetCount() - 1, [](const int& a, const int& b) { return a > b ? 1 : (a < b ? -1 : 0); });
        benchmark::DoNotOptimize(values.GetItems());
    }
}
BENCHMARK(BM_QuickSortRandomInts)->Arg(1000)->Arg(100000);
