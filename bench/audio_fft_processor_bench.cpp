// The FFT block processor per input sample, beside its bare forward and
// inverse transforms per hop (also counted per sample): the difference is
// the processor's own bookkeeping (windowing, guard, scaling, overlap-add,
// shifting).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "audio/fft_processor.h"
#include "primitives/dispatch/aligned_block.h"
#include "primitives/dispatch/catalogue.h"

namespace {

std::vector<float> Signal(size_t n) {
    std::vector<float> v(n);
    uint32_t state = 1;
    for (float& x : v) {
        state = state * 214013u + 2531011u;
        x = static_cast<float>((state >> 16) & 0x7FFF) / 16384.0f - 1.0f;
    }
    return v;
}

// Host-sized blocks of 512 samples through the processor.
void BM_FFTProcessor(benchmark::State& state) {
    const int32_t N = static_cast<int32_t>(state.range(0));
    const int32_t overlap = static_cast<int32_t>(state.range(1));
    auto processor = std::make_unique<NuAudioFFTProcessor>();
    processor->SetBlockSize(N);
    processor->SetOverlapFactor(overlap);
    processor->Prepare();
    constexpr int32_t kBlock = 512;
    std::vector<float> input = Signal(kBlock), output(kBlock);
    processor->Process(output.data(), input.data(), 0);
    for (auto _ : state) {
        processor->Process(output.data(), input.data(), kBlock);
        benchmark::DoNotOptimize(output.data());
    }
    state.SetItemsProcessed(state.iterations() * kBlock);
}

// One forward and one inverse transform of N floats per hop of N / overlap samples.
void BM_BareTransformsPerHop(benchmark::State& state) {
    const int32_t N = static_cast<int32_t>(state.range(0));
    const int32_t overlap = static_cast<int32_t>(state.range(1));
    int32_t order = 0;
    while ((int32_t{1} << order) < N)
        ++order;
    NuFFTSpec* spec = nullptr;
    // The inverse divides by N, so the frame keeps its level over iterations.
    NuFFTInitSpec(&spec, order, 2, 1);
    int32_t bytes = 0;
    NuFFTGetBufferSize(spec, &bytes);
    uint8_t* work = static_cast<uint8_t*>(NuSPMalloc(bytes));
    float* frame = static_cast<float*>(NuSPMalloc(N * static_cast<int32_t>(sizeof(float))));
    const std::vector<float> input = Signal(N);
    for (int32_t i = 0; i < N; ++i)
        frame[i] = input[i];
    for (auto _ : state) {
        NuFFTForwardReal(frame, spec, work);
        NuFFTInverseReal(frame, spec, work);
        benchmark::DoNotOptimize(frame);
    }
    state.SetItemsProcessed(state.iterations() * (N / overlap));
    NuSPFree(frame);
    NuSPFree(work);
    NuFFTFreeSpec(spec);
}

void Sizes(benchmark::internal::Benchmark* b) {
    for (int64_t n : {16384, 32768})
        for (int64_t overlap : {8, 16})
            b->Args({n, overlap});
}

BENCHMARK(BM_FFTProcessor)->Apply(Sizes);
BENCHMARK(BM_BareTransformsPerHop)->Apply(Sizes);

} // namespace
