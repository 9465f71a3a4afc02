// A stereo cascade of ten biquad sections with double taps, filtering float
// blocks at the chosen processor level, beside a plain scalar transposed
// direct-form-II loop in double on the same data. Two forms of the library
// road: the equalizer's (ten one-section states per channel, the first call
// from the input, the others in place) and one ten-section state per
// channel. Items are samples (frames x 2 channels); the table at the end
// gives the median speed ratio over repetitions against the scalar loop
// per block length.
//
// The level is the one detected at start-up; NU_IIR_BENCH_LEVEL=0..4 forces one.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "bench/median_reporter.h"
#include "primitives/dispatch/cpu_level.h"
#include "primitives/iir/iir_filter.h"
#include "primitives/iir/iir_state.h"

namespace {

constexpr int32_t kSections = 10;
constexpr int32_t kChannels = 2;
const int64_t kBlocks[] = {16, 64, 256, 1024, 4096};

int32_t ChosenLevel()
{
    static const int32_t level = [] {
        if (const char* forced = std::getenv("NU_IIR_BENCH_LEVEL")) {
            const int32_t l = std::atoi(forced);
            if (l >= 0 && l <= NuSPCPULevel())
                NuSPForceCPULevel(l);
        }
        return NuSPCPULevel();
    }();
    return level;
}

// Ten peaking-like sections (a0 = 1), stable, fixed.
std::vector<double> SectionTaps()
{
    std::vector<double> taps;
    for (int32_t s = 0; s < kSections; ++s) {
        const double r = 0.6 + 0.03 * s, theta = 0.1 + 0.25 * s, rz = 0.5 + 0.04 * s;
        const double b[3] = {1.0, -2 * rz * std::cos(theta + 0.05), rz * rz};
        const double a[3] = {1.0, -2 * r * std::cos(theta), r * r};
        taps.insert(taps.end(), b, b + 3);
        taps.insert(taps.end(), a, a + 3);
    }
    return taps;
}

struct Signal {
    explicit Signal(int64_t frames) : input(kChannels, std::vector<float>(size_t(frames))), output(input)
    {
        uint32_t s = 12345;
        for (auto& channel : input)
            for (float& v : channel) {
                s = s * 1664525u + 1013904223u;
                v = float(int32_t(s >> 8) - (1 << 23)) / float(1 << 23);
            }
    }
    std::vector<std::vector<float>> input, output;
};

void Finish(benchmark::State& state, int64_t frames)
{
    state.SetItemsProcessed(state.iterations() * frames * kChannels);
}

void BM_NuEqualizerChain(benchmark::State& state)
{
    NuSPForceCPULevel(ChosenLevel());
    const int64_t frames = state.range(0);
    const std::vector<double> taps = SectionTaps();
    std::vector<NuIIRStateDouble*> states(kChannels * kSections, nullptr);
    for (int32_t i = 0; i < kChannels * kSections; ++i)
        NuIIRInitStateDouble(&states[i], taps.data() + 6 * (i % kSections), 1, nullptr);
    Signal sig(frames);
    for (auto _ : state) {
        for (int32_t c = 0; c < kChannels; ++c) {
            float* out = sig.output[c].data();
            NuIIRFilterDouble(sig.input[c].data(), out, int32_t(frames), states[c * kSections]);
            for (int32_t s = 1; s < kSections; ++s)
                NuIIRFilterDouble(out, out, int32_t(frames), states[c * kSections + s]);
        }
        benchmark::ClobberMemory();
    }
    for (NuIIRStateDouble* s : states)
        NuIIRFreeStateDouble(s);
    Finish(state, frames);
}

void BM_NuCascadeState(benchmark::State& state)
{
    NuSPForceCPULevel(ChosenLevel());
    const int64_t frames = state.range(0);
    const std::vector<double> taps = SectionTaps();
    NuIIRStateDouble* states[kChannels] = {};
    for (auto& s : states)
        NuIIRInitStateDouble(&s, taps.data(), kSections, nullptr);
    Signal sig(frames);
    for (auto _ : state) {
        for (int32_t c = 0; c < kChannels; ++c)
            NuIIRFilterDouble(sig.input[c].data(), sig.output[c].data(), int32_t(frames), states[c]);
        benchmark::ClobberMemory();
    }
    for (auto* s : states)
        NuIIRFreeStateDouble(s);
    Finish(state, frames);
}

// The plain loop: every sample through the ten sections in double.
void BM_ScalarTDF2(benchmark::State& state)
{
    const int64_t frames = state.range(0);
    const std::vector<double> taps = SectionTaps();
    std::vector<double> delay(kChannels * kSections * 2, 0.0);
    Signal sig(frames);
    for (auto _ : state) {
        for (int32_t c = 0; c < kChannels; ++c) {
            const float* in = sig.input[c].data();
            float* out = sig.output[c].data();
            double* d = &delay[size_t(c) * kSections * 2];
            for (int64_t i = 0; i < frames; ++i) {
                double x = in[i];
                for (int32_t s = 0; s < kSections; ++s) {
                    const double* t = &taps[size_t(6 * s)];
                    double* ds = d + 2 * s;
                    const double y = t[0] * x + ds[0];
                    ds[0] = t[1] * x + ds[1] - t[4] * y;
                    ds[1] = t[2] * x - t[5] * y;
                    x = y;
                }
                out[i] = float(x);
            }
        }
        benchmark::ClobberMemory();
    }
    Finish(state, frames);
}

void Blocks(benchmark::internal::Benchmark* b)
{
    for (int64_t n : kBlocks)
        b->Arg(n);
}

BENCHMARK(BM_ScalarTDF2)->Apply(Blocks);
BENCHMARK(BM_NuEqualizerChain)->Apply(Blocks);
BENCHMARK(BM_NuCascadeState)->Apply(Blocks);

void PrintRatios(const NuMedianReporter& t)
{
    auto get = [&](const char* name, int64_t n) {
        return t.Median(std::string(name) + "/" + std::to_string(n));
    };
    std::printf("\nStereo 10-section biquad cascade at level %d: speed against the scalar double loop "
                "(above 1 is faster)\n",
                ChosenLevel());
    std::printf("%8s %14s %14s %14s\n", "frames", "scalar Ms/s", "chain ratio", "cascade ratio");
    for (int64_t n : kBlocks) {
        const double scalar = get("BM_ScalarTDF2", n), chain = get("BM_NuEqualizerChain", n),
                     cascade = get("BM_NuCascadeState", n);
        if (scalar <= 0 || chain <= 0 || cascade <= 0)
            continue;
        // Times are in nanoseconds per iteration of n frames x 2 channels.
        std::printf("%8lld %14.1f %14.2f %14.2f\n", static_cast<long long>(n), 2e3 * double(n) / scalar,
                    scalar / chain, scalar / cascade);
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
