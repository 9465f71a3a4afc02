// Copy and multiply-add at every processor level, in elements per
// nanosecond, beside a plain scalar loop of the same work and memcpy of the
// same bytes (the memory-bandwidth bound). The copy references use buffers
// apart in the 4 KiB sense (see separated_buffer.h).

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/separated_buffer.h"
#include "primitives/dispatch/catalogue.h"
#include "primitives/dispatch/cpu_level.h"

namespace {

// kIsRate divides the counter by the elapsed seconds, and the factor 1e-9 turns that into a rate
// per nanosecond. With n = 1024, 1,000,000 iterations give 1.024; over half a second that reports
// 2.048 elements per nanosecond.
void SetRate(benchmark::State& state, int64_t elements)
{
    state.counters["elem_per_ns"] =
        benchmark::Counter(double(elements) * double(state.iterations()) * 1e-9, benchmark::Counter::kIsRate);
}

// Forces the run's level; skips it when this processor lacks the level.
bool ForceLevel(benchmark::State& state, int32_t level)
{
    // Levels are forced process-wide, so an earlier run may have left a lower one in place. Reset
    // and detection therefore come before the comparison below.
    NuSPResetProcessorState();
    NuSPDetectCPU();
    if (level > NuSPCPULevel()) {
        // SkipWithError only marks the run and does not leave the function. Callers must return on
        // false, before they reach their timed loop.
        state.SkipWithError("level not supported by this processor");
        return false;
    }
    NuSPForceCPULevel(level);
    return true;
}

// The modulo keeps the values bounded however long the vector is: with scale 1e-3 they run from
// 0.5 to about 1.499 and start again every 1000 elements.
std::vector<float> Ramp(size_t n, float scale)
{
    std::vector<float> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = scale * float(i % 1000) + 0.5f;
    return v;
}

// A ramp at its own page position.
void FillRamp(NuSeparatedBuffer& v, size_t n, float scale, int32_t position)
{
    // Reset has to come first because it gives the buffer its length; callers pass buffers that
    // were constructed empty.
    v.Reset(n, position);
    for (size_t i = 0; i < n; ++i)
        v[i] = scale * float(i % 1000) + 0.5f;
}

void BM_Copy(benchmark::State& state)
{
    const int32_t n = int32_t(state.range(1));
    if (!ForceLevel(state, int32_t(state.range(0))))
        return;
    // Source and destination take positions 0 and 2, as in the other copy benchmarks here, so
    // their rates can be compared.
    NuSeparatedBuffer src, dst(size_t(n), 2);
    FillRamp(src, size_t(n), 1.0f, 0);
    for (auto _ : state) {
        NuVectorCopy(src.data(), dst.data(), n);
        // Makes the compiler treat the written memory as observed, so it cannot drop the stores of
        // a pass whose result nobody reads.
        benchmark::ClobberMemory();
    }
    SetRate(state, n);
}

void BM_CopyScalarLoop(benchmark::State& state)
{
    const int32_t n = int32_t(state.range(0));
    NuSeparatedBuffer src, dst(size_t(n), 2);
    FillRamp(src, size_t(n), 1.0f, 0);
    for (auto _ : state) {
        const float* s = src.data();
        float* d = dst.data();
        benchmark::DoNotOptimize(s);
        for (int32_t i = 0; i < n; ++i)
            d[i] = s[i];
        benchmark::ClobberMemory();
    }
    SetRate(state, n);
}

void BM_Memcpy(benchmark::State& state)
{
    const int32_t n = int32_t(state.range(0));
    NuSeparatedBuffer src, dst(size_t(n), 2);
    FillRamp(src, size_t(n), 1.0f, 0);
    for (auto _ : state) {
        // Four is the size of a float in bytes.
        std::memcpy(dst.data(), src.data(), size_t(n) * 4);
        benchmark::ClobberMemory();
    }
    SetRate(state, n);
}

void BM_AddProduct(benchmark::State& state)
{
    const int32_t n = int32_t(state.range(1));
    if (!ForceLevel(state, int32_t(state.range(0))))
        return;
    const auto a = Ramp(size_t(n), 1e-3f), b = Ramp(size_t(n), 2e-3f);
    // The accumulator is not cleared between passes. Element 0 grows by 0.5 * 0.5 = 0.25 each
    // time, so the inputs stay fixed while the sums rise.
    std::vector<float> acc(size_t(n), 0.0f);
    for (auto _ : state) {
        NuVectorAddProduct(a.data(), b.data(), acc.data(), n);
        benchmark::ClobberMemory();
    }
    SetRate(state, n);
}

void BM_AddProductScalarLoop(benchmark::State& state)
{
    const int32_t n = int32_t(state.range(0));
    const auto a = Ramp(size_t(n), 1e-3f), b = Ramp(size_t(n), 2e-3f);
    std::vector<float> acc(size_t(n), 0.0f);
    for (auto _ : state) {
        const float* x = a.data();
        const float* y = b.data();
        float* z = acc.data();
        benchmark::DoNotOptimize(x);
        for (int32_t i = 0; i < n; ++i)
            z[i] = z[i] + x[i] * y[i];
        benchmark::ClobberMemory();
    }
    SetRate(state, n);
}

// The memory traffic of a multiply-add: three vectors read, one written.
void BM_AddProductMemcpyBound(benchmark::State& state)
{
    const int32_t n = int32_t(state.range(0));
    // The destination sits at position 0 and the sources at 1, 2 and 3, so no two of the four
    // buffers share a position.
    NuSeparatedBuffer sources[3], dst(size_t(n), 0);
    for (int32_t k = 0; k < 3; ++k)
        FillRamp(sources[k], size_t(n), 1.0f, k + 1);
    for (auto _ : state) {
        for (const NuSeparatedBuffer& src : sources)
            std::memcpy(dst.data(), src.data(), size_t(n) * 4);
        benchmark::ClobberMemory();
    }
    // Counts n once per pass, not 3n, so the figure stands directly beside the multiply-add rates.
    SetRate(state, n);
}

// As floats these are 4 KiB, 256 KiB and 16 MiB per vector.
const std::vector<int64_t> kLengths = {1024, 65536, 1 << 22};

void LevelArgs(benchmark::internal::Benchmark* b)
{
    // The level goes first and the length second, because the benchmarks read them as range(0) and
    // range(1). Levels the processor lacks are registered too and skipped at run time by
    // ForceLevel.
    for (int64_t level = 0; level < NuSPLevelCount; ++level)
        for (int64_t n : kLengths)
            b->Args({level, n});
}

void LengthArgs(benchmark::internal::Benchmark* b)
{
    // Here the length is the only argument, so the reference loops read it as range(0).
    for (int64_t n : kLengths)
        b->Arg(n);
}

} // namespace

BENCHMARK(BM_Copy)->Apply(LevelArgs)->ArgNames({"level", "n"});
BENCHMARK(BM_CopyScalarLoop)->Apply(LengthArgs)->ArgName("n");
BENCHMARK(BM_Memcpy)->Apply(LengthArgs)->ArgName("n");
BENCHMARK(BM_AddProduct)->Apply(LevelArgs)->ArgNames({"level", "n"});
BENCHMARK(BM_AddProductScalarLoop)->Apply(LengthArgs)->ArgName("n");
BENCHMARK(BM_AddProductMemcpyBound)->Apply(LengthArgs)->ArgName("n");
