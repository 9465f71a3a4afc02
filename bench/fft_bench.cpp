// Forward and inverse real FFT of N = 256 .. 65536 points at the chosen
// processor level beside FFTW's single-precision real transforms (planned
// with FFTW_MEASURE), both in place on the same buffer. Every iteration
// first restores the input with a copy, so a plain copy of the same bytes is
// measured too; the table at the end gives the median time ratio per size
// over repetitions, raw and with the copy taken off.
//
// The level is the one detected at start-up; NU_FFT_BENCH_LEVEL=0..4 forces one.

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench/median_reporter.h"
#include "bench/separated_buffer.h"
#include "primitives/dispatch/cpu_level.h"
#include "primitives/fft/fft.h"

namespace {

constexpr int32_t kMinOrder = 8;
constexpr int32_t kMaxOrder = 16;

int32_t ChosenLevel()
{
    static const int32_t level = [] {
        if (const char* forced = std::getenv("NU_FFT_BENCH_LEVEL")) {
            const int32_t l = std::atoi(forced);
            if (l >= 0 && l <= NuSPCPULevel())
                NuSPForceCPULevel(l);
        }
        return NuSPCPULevel();
    }();
    return level;
}

// N + 2 floats: FFTW's in-place real transform needs room for N/2 + 1 bins.
// The work buffer starts a page and the input half a page further on, so
// the restoring copy is not slowed by 4 KiB aliasing (see separated_buffer.h).
struct Buffers {
    explicit Buffers(int32_t order)
        : n(size_t(1) << order),
          raw(static_cast<float*>(fftwf_malloc((n + 2) * sizeof(float) + NuSeparatedBuffer::kPage))),
          data(reinterpret_cast<float*>((reinterpret_cast<uintptr_t>(raw) + NuSeparatedBuffer::kPage - 1) &
                                        ~uintptr_t(NuSeparatedBuffer::kPage - 1))),
          input(n + 2, 2)
    {
        uint32_t s = 12345;
        for (size_t i = 0; i < n; ++i) {
            s = s * 1664525u + 1013904223u;
            input[i] = float(int32_t(s >> 8) - (1 << 23)) / float(1 << 23);
        }
        input[n] = input[n + 1] = 0.0f;
        Restore();
    }
    ~Buffers() { fftwf_free(raw); }
    Buffers(const Buffers&) = delete;
    Buffers& operator=(const Buffers&) = delete;

    void Restore() { std::memcpy(data, input.data(), (n + 2) * sizeof(float)); }

    size_t n;
    float* raw;
    float* data;
    NuSeparatedBuffer input;
};

void SetSize(benchmark::State& state, size_t n)
{
    state.counters["N"] = double(n);
}

void BM_Copy(benchmark::State& state)
{
    Buffers b(int32_t(state.range(0)));
    for (auto _ : state) {
        b.Restore();
        benchmark::DoNotOptimize(b.data);
        benchmark::ClobberMemory();
    }
    SetSize(state, b.n);
}

void NuRun(benchmark::State& state, bool forward)
{
    const int32_t order = int32_t(state.range(0));
    NuSPForceCPULevel(ChosenLevel());
    NuFFTSpec* spec = nullptr;
    if (NuFFTInitSpec(&spec, order, NuFFTNormNone, 1) != NuSPStsOk) {
        state.SkipWithError("no FFT of this order at the chosen level");
        return;
    }
    int32_t bytes = 0;
    NuFFTGetBufferSize(spec, &bytes);
    std::vector<uint8_t> work(size_t(bytes) + 1);
    Buffers b(order);
    for (auto _ : state) {
        b.Restore();
        if (forward)
            NuFFTForwardReal(b.data, spec, work.data());
        else
            NuFFTInverseReal(b.data, spec, work.data());
        benchmark::ClobberMemory();
    }
    NuFFTFreeSpec(spec);
    SetSize(state, b.n);
}

void FftwRun(benchmark::State& state, bool forward)
{
    const int32_t order = int32_t(state.range(0));
    Buffers b(order);
    const int n = int(b.n);
    fftwf_plan plan = forward ? fftwf_plan_dft_r2c_1d(n, b.data, reinterpret_cast<fftwf_complex*>(b.data),
                                                      FFTW_MEASURE)
                              : fftwf_plan_dft_c2r_1d(n, reinterpret_cast<fftwf_complex*>(b.data), b.data,
                                                      FFTW_MEASURE);
    for (auto _ : state) {
        b.Restore();
        fftwf_execute(plan);
        benchmark::ClobberMemory();
    }
    fftwf_destroy_plan(plan);
    SetSize(state, b.n);
}

void BM_NuForward(benchmark::State& state) { NuRun(state, true); }
void BM_NuInverse(benchmark::State& state) { NuRun(state, false); }
void BM_FftwForward(benchmark::State& state) { FftwRun(state, true); }
void BM_FftwInverse(benchmark::State& state) { FftwRun(state, false); }

BENCHMARK(BM_Copy)->DenseRange(kMinOrder, kMaxOrder);
BENCHMARK(BM_NuForward)->DenseRange(kMinOrder, kMaxOrder);
BENCHMARK(BM_FftwForward)->DenseRange(kMinOrder, kMaxOrder);
BENCHMARK(BM_NuInverse)->DenseRange(kMinOrder, kMaxOrder);
BENCHMARK(BM_FftwInverse)->DenseRange(kMinOrder, kMaxOrder);

void PrintRatios(const NuMedianReporter& t)
{
    auto get = [&](const char* name, int32_t order) {
        return t.Median(std::string(name) + "/" + std::to_string(order));
    };
    std::printf("\nReal FFT at level %d against FFTW (time ratio; below 1 is faster than FFTW)\n", ChosenLevel());
    std::printf("%8s %12s %12s %16s %16s\n", "N", "forward", "inverse", "forward-copy", "inverse-copy");
    for (int32_t order = kMinOrder; order <= kMaxOrder; ++order) {
        const double copy = get("BM_Copy", order);
        const double nf = get("BM_NuForward", order), ff = get("BM_FftwForward", order);
        const double ni = get("BM_NuInverse", order), fi = get("BM_FftwInverse", order);
        if (nf < 0 || ff < 0 || ni < 0 || fi < 0)
            continue;
        std::printf("%8d %12.3f %12.3f %16.3f %16.3f\n", 1 << order, nf / ff, ni / fi,
                    copy >= 0 ? (nf - copy) / (ff - copy) : 0.0, copy >= 0 ? (ni - copy) / (fi - copy) : 0.0);
    }
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    ChosenLevel();
    NuMedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    PrintRatios(reporter);
    return 0;
}
