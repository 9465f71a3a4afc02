// Equalizer processing costs: per-channel processing in the three modes,
// the mode-2 kernel evaluation, a gain ramp in mode 2 and a host bringing
// a jump of every band in every block, and the largest gain of a chain
// that a block finds after a band change.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <thread>
#include <type_traits>
#include <vector>

#include "audio/biquad_cascade.h"
#include "bench/equalizer_bench_support.h"
#include "equalizer/band_section_states.h"
#include "equalizer/equalizer_processor.h"
#include "audio/octave_bank.h"
#include "equalizer/largest_gain.h"
#include "plugin/parameters/parameter_special.h"
#include "primitives/dispatch/catalogue.h"

#include <time.h>

namespace {

using Eq = NuEqualizerFullLinear;
using Clock = std::chrono::steady_clock;
constexpr double kRate = 48000.0;

std::unique_ptr<Eq> MakeEq(int mode, int bands, float depth = 1.0f) {
    auto eq = std::make_unique<Eq>();
    eq->depth = depth;
    NuBenchSetUp(*eq, kRate, mode, bands);
    if (mode == 2) eq->GetKernel(); // the first full evaluation stays out of the timings
    return eq;
}

std::vector<float> Noise(size_t n) {
    std::vector<float> x(n);
    uint32_t s = 12345;
    for (auto& v : x) {
        s = s * 1664525u + 1013904223u;
        v = static_cast<float>((s >> 8) * (1.0 / 16777216.0) - 0.5);
    }
    return x;
}

// Call times of a run. The first call of an instance does one-off work
// (first touches, lazy set-up), so it is kept apart from the worst case.
struct CallTimes {
    double total = 0.0;
    double worst = 0.0;
    double first = 0.0;
    int64_t calls = 0;

    void Add(double seconds) {
        if (calls++ == 0)
            first = seconds;
        else
            worst = std::max(worst, seconds);
        total += seconds;
    }
};

void ReportCalls(benchmark::State& state, const CallTimes& times, int block) {
    const double period = block / kRate;
    state.counters["mean_us"] = 1e6 * times.total / std::max<int64_t>(times.calls, 1);
    state.counters["max_us"] = 1e6 * times.worst;
    state.counters["max_of_period"] = times.worst / period;
    state.counters["first_call_us"] = 1e6 * times.first;
    state.counters["sections"] = 0;
}

// Args: mode, block size, bands.
void BM_EqualizerChannel(benchmark::State& state) {
    const int mode = static_cast<int>(state.range(0));
    const int block = static_cast<int>(state.range(1));
    const int bands = static_cast<int>(state.range(2));
    auto eq = MakeEq(mode, bands);
    const auto x = Noise(static_cast<size_t>(block));
    std::vector<float> y(static_cast<size_t>(block));
    CallTimes times;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        eq->ProcessChannel(0, x.data(), y.data(), block);
        eq->ProcessChannel(1, x.data(), y.data(), block);
        const double s = std::chrono::duration<double>(Clock::now() - t0).count();
        state.SetIterationTime(s);
        times.Add(s);
        benchmark::DoNotOptimize(y.data());
    }
    ReportCalls(state, times, block);
    state.counters["sections"] = mode == 1 ? eq->sectionCount2 : eq->sectionCount;
}

// The same stereo block as the product hands it over, both channels in one
// call (mode 0's band sections of the two run together). Args: mode, block
// size, bands.
void BM_EqualizerStereo(benchmark::State& state) {
    const int mode = static_cast<int>(state.range(0));
    const int block = static_cast<int>(state.range(1));
    const int bands = static_cast<int>(state.range(2));
    auto eq = MakeEq(mode, bands);
    const auto x = Noise(static_cast<size_t>(block));
    std::vector<float> in0(x), in1(x), y0(static_cast<size_t>(block)), y1(static_cast<size_t>(block));
    float* inputs[2] = {in0.data(), in1.data()};
    float* outputs[2] = {y0.data(), y1.data()};
    CallTimes times;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        eq->ProcessChannelBlocks(inputs, outputs, block, 2);
        const double s = std::chrono::duration<double>(Clock::now() - t0).count();
        state.SetIterationTime(s);
        times.Add(s);
        benchmark::DoNotOptimize(y0.data());
        benchmark::DoNotOptimize(y1.data());
    }
    ReportCalls(state, times, block);
    state.counters["sections"] = mode == 1 ? eq->sectionCount2 : eq->sectionCount;
}

// The same sections of mode 0 through the IIR primitives alone (no delay).
void BM_IIRPrimitivesOnly(benchmark::State& state) {
    const int block = static_cast<int>(state.range(0));
    const int bands = static_cast<int>(state.range(1));
    auto eq = MakeEq(0, bands);
    std::vector<NuBiquadSectionState> states0(static_cast<size_t>(Eq::kSectionCapacity));
    std::vector<NuBiquadSectionState> states1(static_cast<size_t>(Eq::kSectionCapacity));
    const auto x = Noise(static_cast<size_t>(block));
    std::vector<float> y(static_cast<size_t>(block));
    for (auto _ : state) {
        const auto t0 = Clock::now();
        NuBiquadProcessSections(eq->sections, eq->sectionCount, states0.data(), x.data(), y.data(), block);
        NuBiquadProcessSections(eq->sections, eq->sectionCount, states1.data(), x.data(), y.data(), block);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
        benchmark::DoNotOptimize(y.data());
    }
    state.counters["sections"] = eq->sectionCount;
}

// The same sections through the band form the equalizer runs them in, in
// the same run as the primitives above. Moves 1: every section's b0 scaled
// by 1.0001 before each block (glided; near the bottom of the range that
// moves a section's response by several decibels, 14 dB at 20 Hz for the
// 40 Hz one, which the form glides for as long as a large move); 2: every
// section's frequency jumps an octave before each block (crossfaded from
// the list run over the recent input), as the equalizer takes them; 3:
// every section's gain moves by 0.05 dB before each block, as a host's
// automation moves a band (glided).
void BM_BandFormOnly(benchmark::State& state) {
    const int block = static_cast<int>(state.range(0));
    const int bands = static_cast<int>(state.range(1));
    const int moves = static_cast<int>(state.range(2));
    const bool gliding = moves == 1;
    const bool jumping = moves == 2;
    const bool nudging = moves == 3;
    auto eq = MakeEq(0, bands);
    NuBandSectionStates states0(Eq::kSectionCapacity);
    NuBandSectionStates states1(Eq::kSectionCapacity);
    states0.Follow(eq->sectionKeys, eq->sections, eq->sectionCount);
    states1.Follow(eq->sectionKeys, eq->sections, eq->sectionCount);
    const auto x = Noise(static_cast<size_t>(block));
    std::vector<float> y(static_cast<size_t>(block));
    NuBiquadSection moved[Eq::kSectionCapacity];
    std::copy(eq->sections, eq->sections + eq->sectionCount, moved);
    int64_t turn = 0;
    for (auto _ : state) {
        if (gliding) {
            const double scale = (++turn % 2) ? 1.0001 : 1.0;
            for (int k = 0; k < eq->sectionCount; ++k) moved[k].b0 = eq->sections[k].b0 * scale;
        }
        if (nudging) {
            const double step = (++turn % 2) ? 0.05 : 0.0;
            for (int k = 0; k < eq->sectionCount; ++k) {
                const NuBiquadSection& s = eq->sections[k];
                moved[k].Design(s.type, s.gain + step, s.frequency, s.sampleRate, s.q);
            }
        }
        if (jumping) {
            const double factor = (++turn % 2) ? 2.0 : 1.0;
            for (int k = 0; k < eq->sectionCount; ++k) {
                const NuBiquadSection& s = eq->sections[k];
                moved[k].Design(s.type, s.gain, std::min(s.frequency * factor, 0.4 * s.sampleRate), s.sampleRate, s.q);
            }
        }
        const auto t0 = Clock::now();
        states0.Follow(eq->sectionKeys, moved, eq->sectionCount, jumping);
        states0.Process(moved, eq->sectionCount, x.data(), y.data(), block);
        states1.Follow(eq->sectionKeys, moved, eq->sectionCount, jumping);
        states1.Process(moved, eq->sectionCount, x.data(), y.data(), block);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
        benchmark::DoNotOptimize(y.data());
    }
    state.counters["sections"] = eq->sectionCount;
}

// A plain scalar transposed-direct-form-II loop in double over the same sections.
void BM_ScalarTDF2(benchmark::State& state) {
    const int block = static_cast<int>(state.range(0));
    const int bands = static_cast<int>(state.range(1));
    auto eq = MakeEq(0, bands);
    const int count = eq->sectionCount;
    std::vector<double> memory(static_cast<size_t>(4 * count), 0.0);
    const auto x = Noise(static_cast<size_t>(block));
    std::vector<float> y(static_cast<size_t>(block));
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (int c = 0; c < 2; ++c) {
            std::copy(x.begin(), x.end(), y.begin());
            for (int k = 0; k < count; ++k) {
                const NuBiquadSection& s = eq->sections[k];
                double s1 = memory[4 * k + 2 * c], s2 = memory[4 * k + 2 * c + 1];
                for (int i = 0; i < block; ++i) {
                    const double in = y[static_cast<size_t>(i)];
                    const double out = s.b0 * in + s1;
                    s1 = s.b1 * in + s2 + s.m1 * out;
                    s2 = s.b2 * in + s.m2 * out;
                    y[static_cast<size_t>(i)] = static_cast<float>(out) + 1e-15f;
                }
                memory[4 * k + 2 * c] = s1;
                memory[4 * k + 2 * c + 1] = s2;
            }
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
        benchmark::DoNotOptimize(y.data());
    }
    state.counters["sections"] = count;
}

// Args: bands (ten peaks with a shelf pair: 12 sections, or the ceiling), 0 full / 1 one band,
// 0 lazy evaluation / 1 the plain per-section formula.
void BM_KernelEvaluation(benchmark::State& state) {
    const bool ceiling = state.range(0) != 0;
    const bool oneBand = state.range(1) != 0;
    const bool plain = state.range(2) != 0;
    auto eq = MakeEq(2, ceiling ? kCeiling : kTenPeaks);
    if (!ceiling) {
        eq->bands[0].type = 1; // two shelves of two sections each: 12
        eq->bands[9].type = 2;
        eq->PrepareFilters();
    }
    std::vector<float> kernel(32768);
    int step = 0;
    for (auto _ : state) {
        ++step;
        const int first = oneBand ? 4 : 0;
        const int last = oneBand ? 4 : 9;
        for (int b = first; b <= last; ++b) eq->bands[b].gain = 3.0 + 0.001 * (step % 100) + b;
        const auto t0 = Clock::now();
        eq->PrepareFilters();
        if (plain)
            eq->BuildKernelEager(kernel.data());
        else
            benchmark::DoNotOptimize(eq->GetKernel());
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
    }
    state.counters["sections"] = eq->sectionCount;
}

// 256-sample blocks in sub-blocks of 32, one band's gain ramping among ten
// enabled bands in mode 2; arg 0 lazy kernel, 1 the eager rebuild.
void BM_Mode2Ramp(benchmark::State& state) {
    const bool eager = state.range(0) != 0;
    auto eq = MakeEq(2, kTenPeaks);
    eq->SetEagerKernel(eager);
    const int block = 256;
    const auto x = Noise(static_cast<size_t>(block));
    std::vector<float> y(static_cast<size_t>(block));
    CallTimes times;
    int64_t step = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (int sub = 0; sub < block; sub += 32) {
            eq->bands[4].gain = 10.0 * std::sin(++step * 0.002);
            eq->PrepareFilters();
            for (int c = 0; c < 2; ++c) eq->ProcessChannel(c, x.data() + sub, y.data() + sub, 32);
        }
        const double s = std::chrono::duration<double>(Clock::now() - t0).count();
        state.SetIterationTime(s);
        times.Add(s);
    }
    ReportCalls(state, times, block);
    state.counters["sections"] = eq->sectionCount;
    state.counters["kernel_evaluations"] = static_cast<double>(eq->GetKernelEvaluationCount());
}

// Mode 1's frame step alone (fades and the backward pass over 32768
// samples). The frame is processed in place, so it gets the same noise
// again before every timed step: fed back, it would end as NaN.
void BM_PhaseFrame(benchmark::State& state) {
    auto eq = MakeEq(1, kTenPeaks);
    const int count = static_cast<int>(state.range(0));
    for (int k = 0; k < count; ++k) eq->sections2[k] = eq->sections2[k % std::max(1, eq->sectionCount2)];
    eq->sectionCount2 = count;
    const auto input = Noise(32768);
    std::vector<float> frame(input.size());
    for (auto _ : state) {
        std::copy(input.begin(), input.end(), frame.begin());
        benchmark::ClobberMemory();
        const auto t0 = Clock::now();
        eq->ProcessFrame(frame.data(), 32768);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
        benchmark::DoNotOptimize(frame.data());
    }
    state.counters["section_samples_per_s"] =
        benchmark::Counter(32768.0 * count, benchmark::Counter::kIsIterationInvariantRate);
}


// Processor time of the calling thread, in seconds.
double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// A host that brings a jump in every block: before each callback every
// band moves an octave (up, then back), the filters are rebuilt, and both
// channels run. The callback timed is all of that, on the processor clock
// of the calling thread. The same callbacks are played several times
// (TONALIGN_BENCH_REPEATS, default 3), each on a new instance: least_max
// is the worst over the callbacks of each one's least time, as a share of
// the period (what the work itself takes, without what the machine's
// other threads cost a play); max is the last play's worst. The stream
// start's callback is kept apart from both, as CallTimes keeps the first
// call: in mode 2 the one that decides the stream's first frame (its
// first kernel), in the others the first. first is its least time, as a
// share of the period, and first_us in microseconds. In mode 2 the
// callbacks come one period apart, as a host's do: back to back, the
// calling thread would leave the worker on the same core none of the time
// a host leaves it.
// Args: edition (1 linear, 0 minimum phase), mode, block, bands.
void BM_JumpEveryBlock(benchmark::State& state) {
    const bool linear = state.range(0) != 0;
    const int mode = static_cast<int>(state.range(1));
    const int block = static_cast<int>(state.range(2));
    const int bands = static_cast<int>(state.range(3));
    const double period = block / kRate;
    // Two seconds: mode 1 gathers several of its blocks in that time.
    const int64_t callbacks = static_cast<int64_t>(2.0 * kRate / block);
    const char* text = std::getenv("TONALIGN_BENCH_REPEATS");
    const int plays = std::max(1, text != nullptr ? std::atoi(text) : 3);
    const auto x = Noise(static_cast<size_t>(block) * 64);
    std::vector<float> y(static_cast<size_t>(block));
    std::vector<double> least, last;
    int32_t sections = 0;
    int64_t start = -1;
    auto play = [&](auto& eq) {
        // The jump comes on the host's processing thread, as a host's
        // parameter change does, which leaves mode 2's worker to look for
        // its requests rather than wake it for each.
        const ParameterSpecialMainBase::ProcessingThreadScope audioThread;
        NuBenchSetUp(eq, kRate, mode, bands);
        double at[10];
        for (int b = 0; b < 10; ++b) at[b] = eq.bands[b].frequency;
        last.clear();
        // Mode 2's first frame is decided where a kernel first goes into
        // play or a frame first keeps the one it has.
        auto decisions = [&eq] {
            if constexpr (std::is_same_v<std::decay_t<decltype(eq)>, NuEqualizerFullLinear>)
                return eq.GetKernelEvaluationCount() + eq.GetKernelDeferralCount();
            else
                return int64_t{0};
        };
        const int64_t before = decisions();
        int64_t decided = -1;
        const bool paced = linear && mode == 2;
        const auto step = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(period));
        auto due = Clock::now();
        for (int64_t k = 0; k < callbacks; ++k) {
            if (paced) {
                std::this_thread::sleep_until(due);
                due += step;
            }
            const float* in = x.data() + static_cast<size_t>(k % 64) * static_cast<size_t>(block);
            const double t0 = ThreadSeconds();
            for (int b = 0; b < 10; ++b) eq.bands[b].frequency = at[b] + (k % 2 != 0 ? std::log10(2.0) : 0.0);
            eq.PrepareFilters();
            for (int c = 0; c < 2; ++c) eq.ProcessChannel(c, in, y.data(), block);
            const double share = (ThreadSeconds() - t0) / period;
            benchmark::DoNotOptimize(y.data());
            if (decided < 0 && decisions() != before) decided = k;
            last.push_back(share);
            least[static_cast<size_t>(k)] = std::min(least[static_cast<size_t>(k)], share);
        }
        if (start < 0) start = mode == 2 && decided >= 0 ? decided : 0;
        sections = eq.sectionCount;
    };
    for (auto _ : state) {
        least.assign(static_cast<size_t>(callbacks), 1e30);
        for (int p = 0; p < plays; ++p) {
            if (linear) {
                // Mode 2's kernels from their worker, as in the product.
                auto eq = std::make_unique<NuEqualizerFullLinear>();
                eq->StartKernelWorker();
                play(*eq);
                eq->StopKernelWorker();
            } else {
                auto eq = std::make_unique<NuEqualizerFullMinimum>();
                play(*eq);
            }
        }
    }
    double total = 0.0;
    for (double v : last) total += v;
    // The worst of the callbacks other than the stream start's.
    auto othersMax = [start](const std::vector<double>& v) {
        double worst = 0.0;
        for (size_t k = 0; k < v.size(); ++k)
            if (static_cast<int64_t>(k) != start) worst = std::max(worst, v[k]);
        return worst;
    };
    const bool started = start >= 0 && start < static_cast<int64_t>(least.size());
    state.counters["mean"] = total / static_cast<double>(std::max<size_t>(last.size(), 1));
    state.counters["max"] = othersMax(last);
    state.counters["least_max"] = othersMax(least);
    state.counters["least_max_us"] = state.counters["least_max"] * period * 1e6;
    state.counters["first"] = started ? least[static_cast<size_t>(start)] : 0.0;
    state.counters["first_us"] = state.counters["first"] * period * 1e6;
    state.counters["first_callback"] = static_cast<double>(start);
    state.counters["sections"] = sections;
}

// The band sets of BM_JumpLanding: every band a +6 dB peak with every
// harmonic copy an octave apart, or ten peaks with a Q 8 one at 60 Hz
// (after band 5, so that its memory sets the reach).
enum LandingBands { kHarmonics = 0, kTenPeaksWithHum = 1 };

template <typename E>
void ConfigureLandingBands(E& eq, int bands) {
    for (int i = 0; i < 10; ++i) {
        BandPoint& b = eq.bands[i];
        b.enabled = 1;
        b.type = FilterType::Peak;
        b.frequency = std::log10(40.0 * std::pow(1.8, i));
        b.gain = 6.0;
        b.q = NuRawFromQ(1.4, E::kQMax);
        if (bands == kHarmonics) {
            b.harmonicsDepth = 1.0;
            b.harmonicsSemitones = 12.0;
        } else if (i == 8) {
            b.frequency = std::log10(60.0);
            b.q = NuRawFromQ(8.0, E::kQMax);
        }
    }
}

// Band 5's Type toggled while a host plays `channels` channels in callbacks
// of `block` samples, as a user toggles it every now and then: once to a
// low shelf at the start (that jump lands, and the recent input fills
// again), then back to a peak, the jump measured. The worst callback from
// that toggle until every channel's crossfade is over is set against the
// median of the steady callbacks before it. The callbacks' processing is
// timed on the processor clock of the calling thread, the toggle's callback
// with its filter rebuild (a host's parameter change comes in the callback;
// rebuild_us is that rebuild alone, worst_processing_us and
// within_goal_processing the same without it); the same callbacks are played
// TONALIGN_BENCH_REPEATS times (default 3), each on a new instance, and
// each callback keeps its least time. worst_us and steady_median_us are
// those times, goal_us the larger of twice the median and the median plus
// a tenth of the period (within_goal 1 when the worst callback stays
// within it), worst_of_period the worst callback's share of the period.
// landing_ms is the time from the toggle to the crossfade (all channels
// land at the same sample).
// Args: edition (1 linear-phase mode 0, 0 minimum phase), bands, channels,
// rate, block.
void BM_JumpLanding(benchmark::State& state) {
    const bool linear = state.range(0) != 0;
    const int bands = static_cast<int>(state.range(1));
    const int channels = static_cast<int>(state.range(2));
    const double rate = static_cast<double>(state.range(3));
    const int block = static_cast<int>(state.range(4));
    const double period = block / rate;
    // After the first jump: the longest reach; then the steady callbacks.
    const int64_t refill = static_cast<int64_t>(0.45 * rate) / block + 1;
    const int64_t steady = std::max<int64_t>(32, static_cast<int64_t>(0.1 * rate) / block);
    const int64_t limit = static_cast<int64_t>(8.0 * rate) / block;
    const char* text = std::getenv("TONALIGN_BENCH_REPEATS");
    const int plays = std::max(1, text != nullptr ? std::atoi(text) : 3);
    const auto x = Noise(static_cast<size_t>(block) * 64);
    std::vector<std::vector<float>> in(static_cast<size_t>(channels)), out(in.size());
    std::vector<float*> inputs, outputs;
    for (int c = 0; c < channels; ++c) {
        in[static_cast<size_t>(c)].assign(static_cast<size_t>(block), 0.0f);
        out[static_cast<size_t>(c)].assign(static_cast<size_t>(block), 0.0f);
        inputs.push_back(in[static_cast<size_t>(c)].data());
        outputs.push_back(out[static_cast<size_t>(c)].data());
    }
    // Each callback's least time, and the same without the toggle's rebuild.
    std::vector<double> least, leastProcessing;
    double rebuild = 1e30;
    int64_t landed = -1;
    int32_t sections = 0;
    auto play = [&](auto& eq) {
        eq.lockPointer = &eq.lock;
        eq.sampleRate = rate;
        eq.mode = 0;
        ConfigureLandingBands(eq, bands);
        eq.PrepareFilters();
        eq.InitChannels(channels);
        eq.modeChanged = 1;
        eq.PrepareFilters();
        for (int c = 0; c < channels; ++c) eq.Reset(eq.GetChannelState(c));
        eq.modeChanged = 0;
        sections = eq.sectionCount;
        NuBandSectionStates& first = eq.GetChannelState(0).states;
        NuBandSectionStates::Landing landings[NuBandSectionStates::kMaxLandings];
        const auto landedAll = [&] {
            for (int c = 0; c < channels; ++c)
                if (eq.GetChannelState(c).states.IsCrossfading()) return false;
            return true;
        };
        // The callback index of the measured toggle once known, and the
        // samples from it to the crossfade.
        int64_t toggledAt = -1, quietFrom = -1, land = -1;
        for (int64_t k = 0; k < limit; ++k) {
            for (int c = 0; c < channels; ++c) {
                const float* from = x.data() + static_cast<size_t>((k + 7 * c) % 64) * static_cast<size_t>(block);
                std::copy(from, from + block, inputs[static_cast<size_t>(c)]);
            }
            const bool warming = k == 1;
            const bool toggle = toggledAt < 0 && quietFrom >= 0 && k == quietFrom + refill + steady;
            if (toggle) {
                toggledAt = k;
                first.TakeLandings(landings);
            }
            const double t0 = ThreadSeconds();
            if (warming || toggle) {
                eq.bands[5].type = warming ? FilterType::LowShelf : FilterType::Peak;
                eq.PrepareFilters();
            }
            const double t1 = ThreadSeconds();
            eq.ProcessChannelBlocks(inputs.data(), outputs.data(), block, channels);
            const double t2 = ThreadSeconds();
            const double seconds = t2 - (toggle ? t0 : t1);
            benchmark::DoNotOptimize(outputs[0]);
            if (toggle) rebuild = std::min(rebuild, t1 - t0);
            if (k > 1 && quietFrom < 0 && landedAll()) quietFrom = k;
            if (quietFrom >= 0 && k >= quietFrom + refill) {
                const size_t i = static_cast<size_t>(k - quietFrom - refill);
                if (least.size() <= i) {
                    least.resize(i + 1, 1e30);
                    leastProcessing.resize(i + 1, 1e30);
                }
                least[i] = std::min(least[i], seconds);
                leastProcessing[i] = std::min(leastProcessing[i], t2 - t1);
            }
            if (toggledAt < 0) continue;
            const int32_t n = first.TakeLandings(landings);
            for (int32_t j = 0; j < n && land < 0; ++j)
                if (landings[j].faded) land = (k - toggledAt) * block + landings[j].at;
            if (land >= 0 && landedAll()) break;
        }
        landed = land;
    };
    for (auto _ : state) {
        least.clear();
        leastProcessing.clear();
        for (int p = 0; p < plays; ++p) {
            if (linear) {
                auto eq = std::make_unique<NuEqualizerFullLinear>();
                play(*eq);
            } else {
                auto eq = std::make_unique<NuEqualizerFullMinimum>();
                play(*eq);
            }
        }
    }
    std::vector<double> still(least.begin(), least.begin() + std::min<size_t>(least.size(), steady));
    std::sort(still.begin(), still.end());
    const double median = still.empty() ? 0.0 : still[still.size() / 2];
    double worst = 0.0;
    double worstProcessing = 0.0;
    for (size_t i = static_cast<size_t>(steady); i < least.size(); ++i) {
        worst = std::max(worst, least[i]);
        worstProcessing = std::max(worstProcessing, leastProcessing[i]);
    }
    const double goal = std::max(2.0 * median, median + 0.1 * period);
    state.counters["steady_median_us"] = 1e6 * median;
    state.counters["worst_us"] = 1e6 * worst;
    state.counters["worst_over_median"] = median > 0.0 ? worst / median : 0.0;
    state.counters["worst_of_period"] = worst / period;
    state.counters["goal_us"] = 1e6 * goal;
    state.counters["within_goal"] = worst <= goal ? 1.0 : 0.0;
    state.counters["worst_processing_us"] = 1e6 * worstProcessing;
    state.counters["within_goal_processing"] = worstProcessing <= goal ? 1.0 : 0.0;
    state.counters["rebuild_us"] = 1e6 * rebuild;
    state.counters["landing_ms"] = landed >= 0 ? 1e3 * static_cast<double>(landed) / rate : -1.0;
    state.counters["sections"] = sections;
}

}  // namespace

BENCHMARK(BM_PhaseFrame)->Arg(1)->Arg(4)->Arg(8)->Arg(10)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EqualizerChannel)
    ->ArgNames({"mode", "block", "bands"})
    ->ArgsProduct({{0, 1, 2}, {64, 256, 1024}, {kDefaultBands, kTenPeaks, kCeiling}})
    ->UseManualTime()
    ->MinTime(1.0)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EqualizerStereo)
    ->ArgNames({"mode", "block", "bands"})
    ->ArgsProduct({{0}, {64, 1024}, {kDefaultBands, kTenPeaks}})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IIRPrimitivesOnly)
    ->ArgNames({"block", "bands"})
    ->ArgsProduct({{64, 256, 1024}, {kTenPeaks, kCeiling}})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BandFormOnly)
    ->ArgNames({"block", "bands", "moves"})
    ->ArgsProduct({{64, 256, 1024}, {kTenPeaks, kCeiling}, {0, 1, 2, 3}})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScalarTDF2)
    ->ArgNames({"block", "bands"})
    ->ArgsProduct({{64, 256, 1024}, {kTenPeaks, kCeiling}})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KernelEvaluation)
    ->ArgNames({"ceiling", "one_band", "plain"})
    ->ArgsProduct({{0, 1}, {0, 1}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mode2Ramp)->ArgNames({"eager"})->Arg(0)->Arg(1)->UseManualTime()->MinTime(2.0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_JumpEveryBlock)
    ->ArgNames({"linear", "mode", "block", "bands"})
    ->ArgsProduct({{1}, {0, 1, 2}, {16, 32, 64}, {kTenPeaks, kCeiling}})
    ->ArgsProduct({{0}, {0}, {16, 32, 64}, {kTenPeaks, kCeiling}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JumpLanding)
    ->ArgNames({"linear", "bands", "channels", "rate", "block"})
    ->ArgsProduct({{0, 1}, {kHarmonics}, {2, 8}, {48000, 192000}, {64, 512, 4096}})
    ->ArgsProduct({{0, 1}, {kTenPeaksWithHum}, {2}, {48000}, {64, 512, 4096}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

namespace {

// The chain's largest gain, as a block finds it after a band change while
// the gain compensation has measured nothing yet: a chain of `range(0)`
// peaks (one band: 2 sections in the linear-phase editions; the largest
// list: 34 x 10 + 36).
void BM_LargestChainGain(benchmark::State& state) {
    const int32_t count = static_cast<int32_t>(state.range(0));
    std::vector<NuBiquadSection> sections(static_cast<size_t>(count));
    for (int32_t k = 0; k < count; ++k)
        sections[static_cast<size_t>(k)].Design(kNuBiquadPeak, 3.0 + (k % 7), 40.0 * std::pow(1.02, k), kRate, 4.0);
    for (auto _ : state)
        benchmark::DoNotOptimize(NuLargestChainGain(sections.data(), count, kRate, 1.0f));
}

}  // namespace

BENCHMARK(BM_LargestChainGain)->Arg(2)->Arg(20)->Arg(376)->Unit(benchmark::kMicrosecond);

namespace {

// The same of resonant shelves, whose own peaks are sought beside their
// frequencies: the costliest chain of that size.
void BM_LargestShelfChainGain(benchmark::State& state) {
    const int32_t count = static_cast<int32_t>(state.range(0));
    std::vector<NuBiquadSection> sections(static_cast<size_t>(count));
    for (int32_t k = 0; k < count; ++k)
        sections[static_cast<size_t>(k)].Design(k % 2 == 0 ? kNuBiquadLowShelf : kNuBiquadHighShelf, 3.0 + (k % 7),
                                                40.0 * std::pow(1.02, k), kRate, 10.0);
    for (auto _ : state)
        benchmark::DoNotOptimize(NuLargestChainGain(sections.data(), count, kRate, 1.0f));
}

}  // namespace

BENCHMARK(BM_LargestShelfChainGain)->Arg(2)->Arg(20)->Arg(376)->Unit(benchmark::kMicrosecond);

namespace {

// The same chain's power gain over each octave band at 192 kHz (the most
// bands and points), as a block takes it for the gain compensation with
// the largest gain: up to the 16 sections the path's copy holds.
void BM_OctaveChainGains(benchmark::State& state) {
    constexpr double kTopRate = 192000.0;
    const int32_t count = static_cast<int32_t>(state.range(0));
    std::vector<NuBiquadSection> sections(static_cast<size_t>(count));
    for (int32_t k = 0; k < count; ++k)
        sections[static_cast<size_t>(k)].Design(kNuBiquadLowShelf, 3.0 + (k % 7), 40.0 * std::pow(1.3, k), kTopRate,
                                                10.0);
    NuOctaveBank bank;
    bank.Design(kTopRate);
    double gains[NuOctaveBank::kMaxBands];
    for (auto _ : state) {
        NuOctaveChainGains(sections.data(), count, kTopRate, 1.0f, bank, gains);
        benchmark::DoNotOptimize(gains);
    }
}

}  // namespace

BENCHMARK(BM_OctaveChainGains)->Arg(2)->Arg(16)->Unit(benchmark::kMicrosecond);
