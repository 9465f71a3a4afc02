// Base-10 logarithm and the power of two vectors at the detected processor
// level, accurate and A11 forms, in elements per nanosecond, beside the same
// loop over the C library's log10f and powf. Vectors of 1024 elements.

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "primitives/dispatch/cpu_level.h"
#include "primitives/vmath/vmath.h"

namespace {

// The lambdas below use this constant directly, so it must match the length of the buffers that
// Run allocates.
constexpr int32_t kN = 1024;

void SetRate(benchmark::State& state)
{
    state.counters["elem_per_ns"] =
        benchmark::Counter(double(kN) * double(state.iterations()) * 1e-9, benchmark::Counter::kIsRate);
    state.SetLabel("level " + std::to_string(NuSPCPULevel()));
}

// The seed is a parameter so that two vectors can be drawn from different sequences. With equal
// seeds, bases and exponents would rise and fall together.
std::vector<float> Inputs(float lo, float hi, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> d(lo, hi);
    std::vector<float> v(kN);
    for (float& f : v)
        f = d(rng);
    return v;
}

void EnsureDetected()
{
    static const bool once = (NuSPDetectCPU(), true);
    (void)once;
}

// One signature serves both function families: the callable gets two inputs and an output, and the
// logarithms leave the second input unnamed.
template <typename Fn>
void Run(benchmark::State& state, Fn fn)
{
    EnsureDetected();
    // Positive x suits the logarithm and also powers with fractional exponents. The extremes,
    // 1000^8 = 1e24 and 1000^-8 = 1e-24, are still normal floats. Both vectors are filled before
    // timing starts, so the unused y costs the logarithm runs nothing.
    const std::vector<float> x = Inputs(1e-3f, 1e3f, 1), y = Inputs(-8.0f, 8.0f, 2);
    std::vector<float> dst(kN);
    for (auto _ : state) {
        fn(x.data(), y.data(), dst.data());
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    SetRate(state);
}

void BM_Log10(benchmark::State& s) { Run(s, [](const float* a, const float*, float* d) { NuVectorLog10(a, d, kN); }); }
void BM_Log10A11(benchmark::State& s)
{
    Run(s, [](const float* a, const float*, float* d) { NuVectorLog10A11(a, d, kN); });
}
void BM_Log10f(benchmark::State& s)
{
    Run(s, [](const float* a, const float*, float* d) {
        for (int32_t i = 0; i < kN; ++i)
            d[i] = log10f(a[i]);
    });
}
void BM_Pow(benchmark::State& s) { Run(s, [](const float* a, const float* b, float* d) { NuVectorPow(a, b, d, kN); }); }
void BM_PowA11(benchmark::State& s)
{
    Run(s, [](const float* a, const float* b, float* d) { NuVectorPowA11(a, b, d, kN); });
}
void BM_Powf(benchmark::State& s)
{
    // Bases and exponents are paired by index, and both change from element to element.
    Run(s, [](const float* a, const float* b, float* d) {
        for (int32_t i = 0; i < kN; ++i)
            d[i] = powf(a[i], b[i]);
    });
}

BENCHMARK(BM_Log10);
BENCHMARK(BM_Log10A11);
BENCHMARK(BM_Log10f);
BENCHMARK(BM_Pow);
BENCHMARK(BM_PowA11);
BENCHMARK(BM_Powf);

} // namespace
