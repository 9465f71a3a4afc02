// Magnitude, phase, window and threshold at every processor level, in
// elements per nanosecond, beside a plain scalar loop of the same work and
// memcpy of the same bytes (the memory-bandwidth bound).

#include <benchmark/benchmark.h>
#include <xmmintrin.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "bench/separated_buffer.h"
#include "primitives/dispatch/catalogue.h"
#include "primitives/dispatch/cpu_level.h"

namespace {

// Reported as elements per second with SI prefixes: "1.6G/s" is 1.6 elements per ns.
void SetRate(benchmark::State& state, int64_t elements)
{
    state.counters["elements"] =
        benchmark::Counter(double(elements) * double(state.iterations()), benchmark::Counter::kIsRate);
}

// Forces the run's level; skips the run when this processor lacks it.
bool ForceLevel(benchmark::State& state, int32_t level)
{
    NuSPForceCPULevel(0);
    NuSPDetectCPU();
    if (level > NuSPCPULevel()) {
        state.SkipWithError("level not supported by this processor");
        return false;
    }
    NuSPForceCPULevel(level);
    return true;
}

// Windowing the same vector again and again walks its samples through the
// subnormal range; flush-to-zero (as on a host's audio thread) keeps
// microcode assists out of the timing.
class FlushToZero {
public:
    FlushToZero() : m_saved(_mm_getcsr()) { _mm_setcsr(m_saved | 0x8040u); }
    ~FlushToZero() { _mm_setcsr(m_saved); }

private:
    unsigned m_saved;
};

std::vector<float> Signal(size_t n)
{
    std::vector<float> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = std::sin(0.001f * float(i)) * 100.0f + 0.25f;
    return v;
}

void BM_Magnitude(benchmark::State& state)
{
    const int32_t n = int32_t(state.range(1));
    if (!ForceLevel(state, int32_t(state.range(0))))
        return;
    const std::vector<float> src = Signal(2 * n);
    std::vector<float> dst(n);
    for (auto _ : state) {
        NuVectorMagnitude(src.data(), dst.data(), n);
        benchmark::DoNotOptimize(dst.data());
    }
    SetRate(state, n);
}

void BM_MagnitudeScalar(benchmark::State& state)
{
    const int32_t n = int32_t(state.range(0));
    const std::vector<float> src = Signal(2 * n);
    std::vector<float> dst(n);
    for (auto _ : state) {
        for (int32_t i = 0; i < n; ++i)
            dst[i] = std::sqrt(src[2 * i] * src[2 * i] + src[2 * i + 1] * src[2 * i + 1]);
        benchmark::DoNotOptimize(dst.data());
    }
    SetRate(state, n);
}

void BM_Phase(benchmark::State& state)
{
    const int32_t n = int32_t(state.range(1));
    if (!ForceLevel(state, int32_t(state.range(0))))
        return;
    const std::vector<float> src = Signal(2 * n);
    std::vector<float> dst(n);
    for (auto _ : state) {
        NuVectorPhase(src.data(), dst.data(), n);
        benchmark::DoNotOptimize(dst.data());
    }
    SetRate(state, n);
}

void BM_PhaseScalar(benchmark::State& state)
{
    const int32_t n = int32_t(state.range(0));
    const std::vector<float> src = Signal(2 * n);
    std::vector<float> dst(n);
    for (auto _ : state) {
        for (int32_t i = 0; i < n; ++i)
            dst[i] = std::atan2(src[2 * i + 1], src[2 * i]);
        benchmark::DoNotOptimize(dst.data());
    }
    SetRate(state, n);
}

void BM_WindowBlackman(benchmark::State& state)
{
    FlushToZero ftz;
    const int32_t n = int32_t(state.range(1));
    if (!ForceLevel(state, int32_t(state.range(0))))
        return;
    std::vector<float> v = Signal(n);
    for (auto _ : state) {
        NuWindowBlackman(v.data(), n);
        benchmark::DoNotOptimize(v.data());
    }
    SetRate(state, n);
}

void BM_WindowHann(benchmark::State& state)
{
    FlushToZero ftz;
    const int32_t n = int32_t(state.range(1));
    if (!ForceLevel(state, int32_t(state.range(0))))
        return;
    std::vector<float> v = Signal(n);
    for (auto _ : state) {
        NuWindowHann(v.data(), n);
        benchmark::DoNotOptimize(v.data());
    }
    SetRate(state, n);
}

// A plain loop that multiplies by a precomputed Blackman table.
void BM_WindowScalar(benchmark::State& state)
{
    FlushToZero ftz;
    const int32_t n = int32_t(state.range(0));
    std::vector<float> v = Signal(n), w(n);
    for (int32_t k = 0; k < n; ++k)
        w[k] = float(0.42 - 0.5 * std::cos(6.283185307179586 * k / (n - 1)) +
                     0.08 * std::cos(12.566370614359172 * k / (n - 1)));
    for (auto _ : state) {
        for (int32_t k = 0; k < n; ++k)
            v[k] *= w[k];
        benchmark::DoNotOptimize(v.data());
    }
    SetRate(state, n);
}

void BM_Threshold(benchmark::State& state)
{
    const int32_t n = int32_t(state.range(1));
    if (!ForceLevel(state, int32_t(state.range(0))))
        return;
    std::vector<float> v = Signal(n);
    for (auto _ : state) {
        NuVectorThreshold(v.data(), n, -50.0f);
        benchmark::DoNotOptimize(v.data());
    }
    SetRate(state, n);
}

void BM_ThresholdScalar(benchmark::State& state)
{
    const int32_t n = int32_t(state.range(0));
    std::vector<float> v = Signal(n);
    for (auto _ : state) {
        for (int32_t i = 0; i < n; ++i)
            v[i] = v[i] > -50.0f ? v[i] : -50.0f;
        benchmark::DoNotOptimize(v.data());
    }
    SetRate(state, n);
}

// memcpy of n floats: the machine's memory-copy speed for the same length,
// between buffers apart in the 4 KiB sense (see separated_buffer.h).
void BM_Memcpy(benchmark::State& state)
{
    const int32_t n = int32_t(state.range(0));
    const std::vector<float> signal = Signal(n);
    NuSeparatedBuffer src(size_t(n), 0), dst(size_t(n), 2);
    std::memcpy(src.data(), signal.data(), sizeof(float) * n);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), sizeof(float) * n);
        benchmark::DoNotOptimize(dst.data());
    }
    SetRate(state, n);
}

void LevelsAndLengths(benchmark::internal::Benchmark* b)
{
    for (int64_t level = 0; level <= 4; ++level)
        for (int64_t n : {1024, 65536, 1 << 22})
            b->Args({level, n});
}

void Lengths(benchmark::internal::Benchmark* b)
{
    for (int64_t n : {1024, 65536, 1 << 22})
        b->Arg(n);
}

} // namespace

BENCHMARK(BM_Magnitude)->Apply(LevelsAndLengths);
BENCHMARK(BM_MagnitudeScalar)->Apply(Lengths);
BENCHMARK(BM_Phase)->Apply(LevelsAndLengths);
BENCHMARK(BM_PhaseScalar)->Apply(Lengths);
BENCHMARK(BM_WindowBlackman)->Apply(LevelsAndLengths);
BENCHMARK(BM_WindowHann)->Apply(LevelsAndLengths);
BENCHMARK(BM_WindowScalar)->Apply(Lengths);
BENCHMARK(BM_Threshold)->Apply(LevelsAndLengths);
BENCHMARK(BM_ThresholdScalar)->Apply(Lengths);
BENCHMARK(BM_Memcpy)->Apply(Lengths);
