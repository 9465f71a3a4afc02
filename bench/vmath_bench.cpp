// Vector mathematics at the detected processor level, accurate and A11
// forms, in elements per nanosecond, beside the same loop over the C
// library's float functions. Vectors of 1024 elements, the callers' size.

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "primitives/dispatch/cpu_level.h"
#include "primitives/vmath/vmath.h"

namespace {

// Every buffer has this length and every kernel call is passed it, so one constant changes them
// all together.
constexpr int32_t kN = 1024;
constexpr float kExponent = 1.6817929f; // 4^0.375, as the pitch detection raises its curve

void SetRate(benchmark::State& state)
{
    state.counters["elem_per_ns"] =
        benchmark::Counter(double(kN) * double(state.iterations()) * 1e-9, benchmark::Counter::kIsRate);
    state.SetLabel("level " + std::to_string(NuSPCPULevel()));
}

// The fixed seed yields the same numbers for the same range on every call, so the accurate, A11
// and C library forms of a function work on identical data.
std::vector<float> Inputs(float lo, float hi)
{
    std::mt19937 rng(1);
    std::uniform_real_distribution<float> d(lo, hi);
    std::vector<float> v(kN);
    for (float& f : v)
        f = d(rng);
    return v;
}

void EnsureDetected()
{
    // A static local is initialised only once, on the first call, so detection runs a single time
    // however many benchmarks are run. The comma expression exists to give the initialiser a
    // value.
    static const bool once = (NuSPDetectCPU(), true);
    (void)once;
}

// Taking the callable as a template parameter lets the compiler inline the lambda, which matters
// for the C library loops. The caller chooses lo and hi so that the function is defined over the
// whole range.
template <typename Fn>
void RunUnary(benchmark::State& state, Fn fn, float lo, float hi)
{
    EnsureDetected();
    const std::vector<float> src = Inputs(lo, hi);
    std::vector<float> dst(kN);
    for (auto _ : state) {
        fn(src.data(), dst.data());
        // Passing the pointer out makes the buffer reachable from outside as far as the compiler
        // knows; together with the clobber below, this keeps the writes to dst alive.
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    SetRate(state);
}

// ---- Logarithm ----
void BM_Ln(benchmark::State& s) { RunUnary(s, [](const float* a, float* b) { NuVectorLn(a, b, kN); }, 1e-3f, 1e4f); }
// The range starts above zero because the logarithm is not finite there. All three logarithm runs
// share it.
void BM_LnA11(benchmark::State& s) { RunUnary(s, [](const float* a, float* b) { NuVectorLnA11(a, b, kN); }, 1e-3f, 1e4f); }
void BM_Logf(benchmark::State& s)
{
    RunUnary(s, [](const float* a, float* b) { for (int i = 0; i < kN; ++i) b[i] = logf(a[i]); }, 1e-3f, 1e4f);
}

// ---- Exponential ----
void BM_Exp(benchmark::State& s) { RunUnary(s, [](const float* a, float* b) { NuVectorExp(a, b, kN); }, -20.0f, 20.0f); }
// Both ends stay within normal floats: exp(20) is about 4.9e8 and exp(-20) about 2.1e-9, so
// neither overflow nor subnormal results enter the timing.
void BM_ExpA11(benchmark::State& s) { RunUnary(s, [](const float* a, float* b) { NuVectorExpA11(a, b, kN); }, -20.0f, 20.0f); }
void BM_Expf(benchmark::State& s)
{
    RunUnary(s, [](const float* a, float* b) { for (int i = 0; i < kN; ++i) b[i] = expf(a[i]); }, -20.0f, 20.0f);
}

// ---- Sine and cosine (two results per element) ----
template <typename Fn>
void RunSinCos(benchmark::State& state, Fn fn)
{
    EnsureDetected();
    // Thirty radians is nearly five full turns either way, so the arguments go well beyond a
    // single period.
    const std::vector<float> src = Inputs(-30.0f, 30.0f);
    std::vector<float> s(kN), c(kN);
    for (auto _ : state) {
        fn(src.data(), s.data(), c.data());
        benchmark::DoNotOptimize(s.data());
        benchmark::DoNotOptimize(c.data());
        benchmark::ClobberMemory();
    }
    // One element here means one input: a pass counts 1024 although it writes 2048 results.
    SetRate(state);
}
void BM_SinCos(benchmark::State& s) { RunSinCos(s, [](const float* a, float* x, float* y) { NuVectorSinCos(a, x, y, kN); }); }
void BM_SinCosA11(benchmark::State& s) { RunSinCos(s, [](const float* a, float* x, float* y) { NuVectorSinCosA11(a, x, y, kN); }); }
void BM_SinfCosf(benchmark::State& s)
{
    // The reference makes two separate library calls per element, where the vector forms deliver
    // both results from one call.
    RunSinCos(s, [](const float* a, float* x, float* y) {
        for (int i = 0; i < kN; ++i) {
            x[i] = sinf(a[i]);
            y[i] = cosf(a[i]);
        }
    });
}

// ---- Square root ----
void BM_Sqrt(benchmark::State& s) { RunUnary(s, [](const float* a, float* b) { NuVectorSqrt(a, b, kN); }, 0.0f, 1e6f); }
// Zero is allowed as an input, but negative values are kept out because their root would be NaN.
void BM_SqrtA11(benchmark::State& s) { RunUnary(s, [](const float* a, float* b) { NuVectorSqrtA11(a, b, kN); }, 0.0f, 1e6f); }
void BM_Sqrtf(benchmark::State& s)
{
    RunUnary(s, [](const float* a, float* b) { for (int i = 0; i < kN; ++i) b[i] = sqrtf(a[i]); }, 0.0f, 1e6f);
}

// ---- Power with a constant exponent ----
void BM_PowConst(benchmark::State& s)
{
    // The bases are positive, as a fractional exponent requires. The largest result, 1000 raised
    // to kExponent, is about 1.1e5, far from overflow.
    RunUnary(s, [](const float* a, float* b) { NuVectorPowConst(a, kExponent, b, kN); }, 1e-3f, 1e3f);
}
void BM_PowConstA11(benchmark::State& s)
{
    RunUnary(s, [](const float* a, float* b) { NuVectorPowConstA11(a, kExponent, b, kN); }, 1e-3f, 1e3f);
}
void BM_Powf(benchmark::State& s)
{
    RunUnary(s, [](const float* a, float* b) { for (int i = 0; i < kN; ++i) b[i] = powf(a[i], kExponent); }, 1e-3f, 1e3f);
}

} // namespace

BENCHMARK(BM_Ln);
BENCHMARK(BM_LnA11);
BENCHMARK(BM_Logf);
BENCHMARK(BM_Exp);
BENCHMARK(BM_ExpA11);
BENCHMARK(BM_Expf);
BENCHMARK(BM_SinCos);
BENCHMARK(BM_SinCosA11);
BENCHMARK(BM_SinfCosf);
BENCHMARK(BM_Sqrt);
BENCHMARK(BM_SqrtA11);
BENCHMARK(BM_Sqrtf);
BENCHMARK(BM_PowConst);
BENCHMARK(BM_PowConstA11);
BENCHMARK(BM_Powf);
