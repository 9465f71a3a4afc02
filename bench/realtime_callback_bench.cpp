// The whole product per host callback, the way a host plays it: both
// linear-phase editions, modes 0, 1 and 2, blocks of 32 to 1024 samples at
// 44.1 and 48 kHz, oversampling 1 and 2 (the product at twice the rate and
// twice the samples per callback), the default and the heaviest band set,
// with band changes during the run. Each callback's wall time is a share
// of its period; a fixed control workload is timed beside every callback
// to show what the machine itself adds.
//
// Goals: with 10 bands no callback above 25% of its period at 64 samples
// and above and none above 50% at 32 samples; with the heaviest set none
// above 100% at 128 samples and above; with 10 bands at 64 samples the
// work of modes 1 and 2 even: p99.9 and the maximum within 3 times the
// mean (p999_ratio, max_ratio); the callback after a band change in mode 2
// at most 0.1 ms longer (compare frame_after_change_max_ms with
// frame_max_ms and after_change_max_ms with the callbacks without a
// frame). change_ms is the band change itself, on the thread that makes
// it, outside the callbacks; change_lock_ms the longest the change holds
// the product mutex (what a callback could wait). before_max is the worst
// callback of the same case measured before the linear-phase modes had
// their slack, where it was measured (0 elsewhere).
//
// Each callback is timed twice: on the wall clock (what a host sees) and
// on the calling thread's processor clock (cpu_*: the work itself, without
// the time the machine gave other threads; on a loaded machine the wall
// clock's maxima are mostly that). The control workload's own ratios on the
// processor clock (control_cpu_p999_ratio, control_cpu_max_ratio) are what
// the machine adds to work that never changes: a virtual machine's pauses
// land in the processor clock too.
//
// Callbacks come at the pace of a host playing in real time (the worker
// that evaluates mode 2's kernels has the time it has in a host);
// TONALIGN_BENCH_SECONDS sets the audio played per case (default 5 s),
// TONALIGN_BENCH_UNPACED=1 plays as fast as possible.
//
// TONALIGN_BENCH_REPEATS plays each case that many times (default once
// here, five times for the equalizer alone), each time with a new product
// and the same audio and band changes: least_cpu_* are the ratios of each
// callback's least processor time over the plays, the work without what
// the machine added to one play of it (the control workload's ratios show
// how much that is). The other counters are the last play's.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include <time.h>

#include "core/lock.h"
#include "equalizer/analyser/analyser_graphs.h"
#include "equalizer/equalizer_processor.h"
#include "equalizer/filter_type.h"
#include "equalizer/product/product_editor.h"
#include "bench/product_bench_support.h"
#include "equalizer/product/tonalign_audio_effect_plugin.h"

namespace {

using Clock = std::chrono::steady_clock;

// Processor time of the calling thread, in seconds.
double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

const NuEdition kFullLinear{10, true, true, true};
const NuEdition kReducedLinear{6, true, false, false};

// Worst callbacks (share of the period) of the full edition at 48 kHz
// before the slack: mode, block, heavy.
struct Before {
    int64_t mode, block, heavy;
    double max;
};
constexpr Before kBefore[] = {{0, 64, 0, 0.09}, {0, 256, 0, 0.14}, {0, 64, 1, 0.77}, {0, 256, 1, 0.32},
                              {1, 64, 0, 2.16}, {1, 256, 0, 0.58}, {1, 64, 1, 25.8}, {1, 256, 1, 6.4},
                              {2, 64, 0, 0.85}, {2, 256, 0, 0.23}, {2, 64, 1, 0.98}, {2, 256, 1, 0.24}};

// The resampler's latency at the host rate with linear-phase resampling
// (the standard filter below 200 kHz).
int32_t ResamplerLatency(int32_t factor) { return factor >= 2 ? 1536 / factor : 0; }

// The slack and the latency each edition reports, once before the cases.
struct LatencyTable {
    LatencyTable() {
        // On the error stream: the standard output may be the JSON or CSV
        // report, which must hold nothing else.
        std::fprintf(stderr, "slack D = %d samples at the processing rate\n", kNuEqualizerSlack);
        for (const NuEdition* edition : {&kFullLinear, &kReducedLinear})
            for (double rate : {44100.0, 48000.0})
                for (int32_t factor : {1, 2}) {
                    NuBenchTimedMutex mutex;
                    auto product = std::make_unique<TonalignAudioEffectPlugin>(*edition);
                    product->SetLockPointer(&mutex);
                    product->InitProcessing(2, rate * factor);
                    product->Reset();
                    const int32_t latency = product->GetLatency();
                    std::fprintf(stderr, "%s %.0f Hz, oversampling %d: %d samples at the processing rate, %d at the host's "
                                "(was %d)\n",
                                edition == &kFullLinear ? "full" : "reduced", rate, factor, latency,
                                latency / factor + ResamplerLatency(factor),
                                kNuEqualizerFFTSize / factor + ResamplerLatency(factor));
                }
    }
};
const LatencyTable kLatencyTable;

double AudioSeconds() {
    const char* text = std::getenv("TONALIGN_BENCH_SECONDS");
    const double seconds = text != nullptr ? std::atof(text) : 0.0;
    return seconds > 0.0 ? seconds : 5.0;
}

bool Paced() {
    const char* text = std::getenv("TONALIGN_BENCH_UNPACED");
    return text == nullptr || std::atoi(text) == 0;
}

// Plays of each case (TONALIGN_BENCH_REPEATS), at least one.
int32_t Repeats(int32_t fallback) {
    const char* text = std::getenv("TONALIGN_BENCH_REPEATS");
    return std::max(1, text != nullptr ? std::atoi(text) : fallback);
}

// Every band at +-4 dB (the default set), or every band a shelf with all
// sixteen harmonic copies (the heaviest set: 17 sections per band in list 2,
// 34 in list 1).
void SetBands(NuPullPointList<BandPoint>& bands, bool heavy, int32_t variant) {
    for (int32_t b = 0; b < bands.GetCount(); ++b) {
        BandPoint& band = bands[b];
        band.enabled = 1;
        band.gain = ((b + variant) % 2 != 0 ? 4.0 : -4.0) + 0.5 * (variant % 3);
        if (heavy) {
            band.type = b % 2 != 0 ? FilterType::LowShelf : FilterType::HighShelf;
            band.harmonicsMaxCount = BandPoint::kHarmonicCount;
            band.harmonicsDepth = 0.8;
            band.harmonicsSemitones = 1.0;
        }
    }
}

// A fixed piece of arithmetic: its time varies only with the machine.
float ControlWorkload(std::vector<float>& x) {
    float sum = 0.0f;
    for (int32_t pass = 0; pass < 8; ++pass)
        for (float& v : x) {
            v = v * 0.999f + 0.001f;
            sum += std::sqrt(v);
        }
    return sum;
}

// The CSV output takes its columns from the first run and stops at a
// counter that run did not have: every run of both benchmarks carries all
// of them, 0 where a benchmark does not measure it (before_max: where the
// case was not measured before the slack).
void CompleteCounters(benchmark::State& state) {
    static const char* const kNames[] = {
        "after_change_max_ms", "before_max", "callbacks", "change_lock_ms", "change_ms", "control_cpu_max_ratio",
        "control_cpu_p999_ratio", "control_max_us", "control_mean_us", "cpu_max", "cpu_max_at", "cpu_max_ratio",
        "cpu_mean", "cpu_over100", "cpu_over25", "cpu_over50", "cpu_p99.9", "cpu_p999_ratio", "first_ms", "frame_after_change_max_ms", "frame_max_ms",
        "frame_p99_ms", "least_cpu_max_ratio", "least_cpu_mean", "least_cpu_p999_ratio", "max", "max_at", "mean",
        "over100", "over25", "over50", "p99", "p99.9", "plays"};
    for (const char* name : kNames)
        if (state.counters.find(name) == state.counters.end())
            state.counters[name] = 0.0;
}

struct Shares {
    std::vector<double> values;
    double Quantile(double q) const {
        if (values.empty()) return 0.0;
        std::vector<double> sorted(values);
        const size_t k = std::min(sorted.size() - 1, static_cast<size_t>(q * static_cast<double>(sorted.size())));
        std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(k), sorted.end());
        return sorted[k];
    }
    double Mean() const {
        double total = 0.0;
        for (double v : values) total += v;
        return values.empty() ? 0.0 : total / static_cast<double>(values.size());
    }
    double Max() const { return values.empty() ? 0.0 : *std::max_element(values.begin(), values.end()); }
    double Over(double limit) const {
        return static_cast<double>(std::count_if(values.begin(), values.end(), [&](double v) { return v > limit; }));
    }
};

// The processor-clock counters of both benchmarks: cpu_* of the last play's
// callbacks, least_cpu_* of each callback's least time over the plays.
void WriteProcessorCounters(benchmark::State& state, const Shares& cpu, const Shares& least, int32_t plays) {
    const double cpuMean = cpu.Mean() > 0.0 ? cpu.Mean() : 1.0;
    state.counters["cpu_mean"] = cpu.Mean();
    state.counters["cpu_p99.9"] = cpu.Quantile(0.999);
    state.counters["cpu_max"] = cpu.Max();
    state.counters["cpu_over25"] = cpu.Over(0.25);
    state.counters["cpu_over50"] = cpu.Over(0.5);
    state.counters["cpu_over100"] = cpu.Over(1.0);
    state.counters["cpu_p999_ratio"] = cpu.Quantile(0.999) / cpuMean;
    state.counters["cpu_max_ratio"] = cpu.Max() / cpuMean;
    state.counters["cpu_max_at"] =
        cpu.values.empty()
            ? 0.0
            : static_cast<double>(std::max_element(cpu.values.begin(), cpu.values.end()) - cpu.values.begin());
    const double leastMean = least.Mean() > 0.0 ? least.Mean() : 1.0;
    state.counters["least_cpu_mean"] = least.Mean();
    state.counters["least_cpu_p999_ratio"] = least.Quantile(0.999) / leastMean;
    state.counters["least_cpu_max_ratio"] = least.Max() / leastMean;
    state.counters["plays"] = plays;
}

// args: edition (1 full, 0 reduced), mode, block, rate, oversampling, heavy
struct CaseArgs {
    explicit CaseArgs(const benchmark::State& state)
        : full(state.range(0) != 0),
          mode(static_cast<int32_t>(state.range(1))),
          block(static_cast<int32_t>(state.range(2))),
          rate(static_cast<double>(state.range(3))),
          factor(static_cast<int32_t>(state.range(4))),
          heavy(state.range(5) != 0),
          n(block * factor),
          period(block / rate) {}
    bool full;
    int32_t mode, block;
    double rate;
    int32_t factor;
    bool heavy;
    // Samples per callback at the product's rate, and the callback's period.
    int32_t n;
    double period;
};

void BM_RealtimeCallback(benchmark::State& state) {
    const CaseArgs args(state);
    const bool full = args.full, heavy = args.heavy;
    const int32_t mode = args.mode, block = args.block, factor = args.factor, n = args.n;
    const double rate = args.rate, period = args.period;

    std::vector<float> inL(static_cast<size_t>(n)), inR(static_cast<size_t>(n)), outL(static_cast<size_t>(n)),
        outR(static_cast<size_t>(n));
    float* inputs[8] = {inL.data(), inR.data()};
    float* outputs[8] = {outL.data(), outR.data()};
    NuPluginBlockRecord record;
    std::vector<float> control(2048, 0.5f);

    const int64_t callbacks = static_cast<int64_t>(AudioSeconds() * rate / block);
    // A band change every half second of audio.
    const int64_t changeEvery = std::max<int64_t>(1, static_cast<int64_t>(0.5 * rate / block));
    Shares shares, cpu, controls, controlsCpu, afterChange;
    // Mode 2's frames come every 2048 samples (at the product's rate): the
    // callbacks that run one, with and without a band change just before.
    Shares frames, framesAfterChange;
    // Each callback's least processor time over the plays.
    Shares least;
    int64_t played = 0;
    double changeMs = 0.0, changeHoldMs = 0.0;
    const int32_t plays = Repeats(1);
    for (auto _ : state) {
        least.values.assign(static_cast<size_t>(callbacks), 1e30);
        for (int32_t play = 0; play < plays; ++play) {
            // A new product each play, so that every play does the same work.
            NuBenchTimedMutex mutex;
            auto product = std::make_unique<TonalignAudioEffectPlugin>(full ? kFullLinear : kReducedLinear);
            product->SetLockPointer(&mutex);
            NuBenchHeadlessEditor editor;
            product->Definition(kProductParameterMode).valueIndex = mode;
            NuProductEqualizer& eq = product->GetEqualizer();
            SetBands(eq.GetBands(), heavy, 0);
            product->InitProcessing(2, rate * factor);
            product->Reset();
            product->AttachEditor(&editor);
            uint32_t seed = 12345u;
            shares.values.clear();
            cpu.values.clear();
            controls.values.clear();
            controlsCpu.values.clear();
            afterChange.values.clear();
            frames.values.clear();
            framesAfterChange.values.clear();
            played = 0;
            bool changed = false;
            int32_t variant = 0;
            const bool paced = Paced();
            const Clock::time_point begin = Clock::now();
            for (int64_t k = 0; k < callbacks; ++k) {
                if (paced)
                    std::this_thread::sleep_until(
                        begin +
                        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(k * period)));
                if (k > 0 && k % changeEvery == 0) {
                    const Clock::time_point start = Clock::now();
                    mutex.longest = 0.0;
                    SetBands(eq.GetBands(), heavy, ++variant);
                    eq.OnBandsChanged();
                    changeHoldMs = std::max(changeHoldMs, mutex.longest);
                    changeMs = std::max(changeMs,
                                        std::chrono::duration<double, std::milli>(Clock::now() - start).count());
                    changed = true;
                }
                for (int32_t i = 0; i < n; ++i) {
                    seed = seed * 1664525u + 1013904223u;
                    inL[static_cast<size_t>(i)] =
                        0.25f * static_cast<float>(static_cast<double>(seed >> 8) / 8388608.0 - 1.0);
                }
                std::copy(inL.begin(), inL.end(), inR.begin());
                const double cpuStart = ThreadSeconds();
                const Clock::time_point start = Clock::now();
                product->Process(&record, inputs, outputs, n);
                const Clock::time_point middle = Clock::now();
                cpu.values.push_back((ThreadSeconds() - cpuStart) / period);
                const double controlCpuStart = ThreadSeconds();
                benchmark::DoNotOptimize(ControlWorkload(control));
                controlsCpu.values.push_back(ThreadSeconds() - controlCpuStart);
                const Clock::time_point end = Clock::now();
                benchmark::DoNotOptimize(outL.data());
                const double share = std::chrono::duration<double>(middle - start).count() / period;
                shares.values.push_back(share);
                controls.values.push_back(std::chrono::duration<double>(end - middle).count() * 1e6);
                if (changed) afterChange.values.push_back(share * period * 1e3);
                const bool frame = (played + n) / 2048 > played / 2048;
                played += n;
                if (frame) (changed ? framesAfterChange : frames).values.push_back(share * period * 1e3);
                changed = false;
            }
            product->AttachEditor(nullptr);
            for (size_t k = 0; k < cpu.values.size(); ++k)
                least.values[k] = std::min(least.values[k], cpu.values[k]);
        }
    }
    state.counters["mean"] = shares.Mean();
    WriteProcessorCounters(state, cpu, least, plays);
    if (full && rate == 48000.0 && factor == 1)
        for (const Before& b : kBefore)
            if (b.mode == mode && b.block == block && (b.heavy != 0) == heavy) state.counters["before_max"] = b.max;
    state.counters["p99"] = shares.Quantile(0.99);
    state.counters["p99.9"] = shares.Quantile(0.999);
    state.counters["max"] = shares.Max();
    state.counters["over25"] = shares.Over(0.25);
    state.counters["over50"] = shares.Over(0.5);
    state.counters["over100"] = shares.Over(1.0);
    state.counters["callbacks"] = static_cast<double>(shares.values.size());
    state.counters["first_ms"] = shares.values.empty() ? 0.0 : shares.values.front() * period * 1e3;
    state.counters["max_at"] = shares.values.empty()
                                   ? 0.0
                                   : static_cast<double>(std::max_element(shares.values.begin(), shares.values.end()) -
                                                         shares.values.begin());
    state.counters["after_change_max_ms"] = afterChange.Max();
    state.counters["change_ms"] = changeMs;
    state.counters["change_lock_ms"] = changeHoldMs;
    state.counters["frame_p99_ms"] = frames.Quantile(0.99);
    state.counters["frame_max_ms"] = frames.Max();
    state.counters["frame_after_change_max_ms"] = framesAfterChange.Max();
    state.counters["control_mean_us"] = controls.Mean();
    state.counters["control_max_us"] = controls.Max();
    const double controlCpuMean = controlsCpu.Mean() > 0.0 ? controlsCpu.Mean() : 1.0;
    state.counters["control_cpu_p999_ratio"] = controlsCpu.Quantile(0.999) / controlCpuMean;
    state.counters["control_cpu_max_ratio"] = controlsCpu.Max() / controlCpuMean;
    CompleteCounters(state);
}

// The equalizer alone, two channels per callback, without band changes, on
// the processor clock: how evenly modes 1 and 2 spread their own work,
// without the product's analysers (whose transforms their worker runs; the
// windowing and the averages stay in the callback).
// TONALIGN_BENCH_REPEATS sets the plays per case (default 5).
void BM_EqualizerCallback(benchmark::State& state) {
    const CaseArgs args(state);
    const bool full = args.full, heavy = args.heavy;
    const int32_t mode = args.mode, block = args.block, factor = args.factor, n = args.n;
    const double rate = args.rate, period = args.period;
    const int64_t callbacks = static_cast<int64_t>(AudioSeconds() * rate / block);
    // The same callbacks played several times from the same start: each
    // callback's least time (least_cpu_*) leaves out what other threads of
    // the machine cost it (preemption, caches refilled afterwards).
    const int32_t repeats = Repeats(5);
    // The last play's callbacks and each callback's least over the plays.
    Shares last, least;
    auto run = [&](auto& eq) {
        eq.lockPointer = &eq.lock;
        eq.sampleRate = rate * factor;
        eq.oversamplingFactor = factor;
        SetBands(eq.bands, heavy, 0);
        eq.mode = mode;
        eq.PrepareFilters();
        eq.InitChannels(2);
        eq.modeChanged = 1;
        for (int32_t c = 0; c < 2; ++c) eq.Reset(eq.GetChannelState(c));
        eq.modeChanged = 0;
        eq.GetKernel();
        std::vector<float> in(static_cast<size_t>(n)), out(static_cast<size_t>(n));
        uint32_t seed = 777u;
        last.values.clear();
        for (int64_t k = 0; k < callbacks; ++k) {
            for (float& v : in) {
                seed = seed * 1664525u + 1013904223u;
                v = 0.25f * static_cast<float>(static_cast<double>(seed >> 8) / 8388608.0 - 1.0);
            }
            const double start = ThreadSeconds();
            for (int32_t c = 0; c < 2; ++c) eq.ProcessChannel(c, in.data(), out.data(), n);
            const double share = (ThreadSeconds() - start) / period;
            last.values.push_back(share);
            least.values[static_cast<size_t>(k)] = std::min(least.values[static_cast<size_t>(k)], share);
            benchmark::DoNotOptimize(out.data());
        }
    };
    for (auto _ : state) {
        least.values.assign(static_cast<size_t>(callbacks), 1e30);
        for (int32_t r = 0; r < repeats; ++r) {
            if (full) {
                auto eq = std::make_unique<NuEqualizerFullLinear>();
                run(*eq);
            } else {
                auto eq = std::make_unique<NuEqualizerReducedLinear>();
                run(*eq);
            }
        }
    }
    WriteProcessorCounters(state, last, least, repeats);
    state.counters["callbacks"] = static_cast<double>(last.values.size());
    CompleteCounters(state);
}

void EqualizerCases(benchmark::internal::Benchmark* b) {
    for (int64_t full : {1, 0})
        for (int64_t heavy : {0, 1})
            for (int64_t mode : {1, 2})
                for (int64_t block : {32, 64, 128})
                    for (int64_t factor : {1, 2}) b->Args({full, mode, block, 48000, factor, heavy});
    for (int64_t factor : {1, 2}) b->Args({1, 0, 64, 48000, factor, 0});
}
BENCHMARK(BM_EqualizerCallback)
    ->Apply(EqualizerCases)
    ->ArgNames({"full", "mode", "block", "rate", "os", "heavy"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void Cases(benchmark::internal::Benchmark* b) {
    for (int64_t full : {1, 0})
        for (int64_t heavy : {0, 1})
            for (int64_t mode : {0, 1, 2})
                for (int64_t block : {32, 64, 128, 256, 1024})
                    for (int64_t rate : {44100, 48000})
                        for (int64_t factor : {1, 2}) b->Args({full, mode, block, rate, factor, heavy});
}
BENCHMARK(BM_RealtimeCallback)
    ->Apply(Cases)
    ->ArgNames({"full", "mode", "block", "rate", "os", "heavy"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
