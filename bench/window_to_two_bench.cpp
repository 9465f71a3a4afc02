// The windowed, scaled copy into two outputs: SSE form beside the plain loop.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "audio/vector_kernels.h"
#include "core/processor_features.h"

namespace {

// Both variants share this body and differ only in the flag. The flags object must be a named
// local so that it outlives the timed loop.
void Run(benchmark::State& state, bool sse) {
    const int32_t n = static_cast<int32_t>(state.range(0));
    NuScopedProcessorFeatures flags(sse);
    std::vector<float> in(static_cast<size_t>(n)), window(static_cast<size_t>(n));
    std::vector<float> out1(static_cast<size_t>(n)), out2(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        in[i] = std::sin(0.01f * i);
        // Dividing by n gives 0 at i = 0 and 1 at the middle, i = 128 for n = 256; the last
        // element stays just above 0.
        window[i] = 0.5f - 0.5f * std::cos(6.2831853f * i / n);
    }
    for (auto _ : state) {
        NuVectorWindowToTwo(out1.data(), out2.data(), in.data(), window.data(), n, 0.75f);
        benchmark::ClobberMemory();
    }
    // Sixteen bytes per element: two floats read and two written, so n = 256 counts 4096 bytes per
    // pass.
    state.SetBytesProcessed(state.iterations() * int64_t(n) * 16);
}

void BM_WindowToTwo_SSE(benchmark::State& state) { Run(state, true); }
void BM_WindowToTwo_Plain(benchmark::State& state) { Run(state, false); }

BENCHMARK(BM_WindowToTwo_SSE)->Arg(256)->Arg(4096)->Arg(65536);
BENCHMARK(BM_WindowToTwo_Plain)->Arg(256)->Arg(4096)->Arg(65536);

}  // namespace
