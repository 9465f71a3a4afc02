// A surround bus in real time: the full linear-phase edition behind the
// VST 3 adapter with Surround on in the plug-in configuration (eight
// channels a bus) and the Surround channel mode processing all eight
// channels, beside the stereo bus in "Left + Right"; band 1 a 1 kHz peak
// of +6 dB at Q 1, handed over in the first call; modes 0, 1 and 2 at
// 192 kHz in 64-sample calls.
//
// After 2 s of warm-up (not timed: the latency's silence and the first
// kernel), TONALIGN_BENCH_CALLS calls (default 20000) are timed one after
// another on the calling thread, each as a share of its period (64 / rate
// seconds), each due one period after the last as a host plays
// (TONALIGN_BENCH_UNPACED=1: back to back, with warm caches). Pin the
// program to a core (taskset) so that the figures are the plug-in's, not
// the scheduler's. Counters:
//   worst, p999, median   the worst call, the 99.9th percentile, the median
//   over, over_half       calls over the period, over half of it
//   cpu_worst, cpu_p999, cpu_median   the same on the thread's processor
//                         clock (without the time the machine gave others)
//   preempted             calls during which another thread had the core
//   undisturbed_worst, undisturbed_over   the worst of the other calls and
//                         those of them over the period: on a machine
//                         others share, what the plug-in itself costs
//   channels              the bus's channels
// TONALIGN_BENCH_AGC=1 plays with the automatic gain compensation on, the
// way it works hardest: over the timed calls band 1's gain changes every
// call (each change makes the compensation find the path's largest gain
// and restart its copy of the path), and the sound stops for 0.1 s every
// 0.4 s, so that each sound after a pause is an onset its copy measures.
// TONALIGN_BENCH_TRACE=file writes each timed call's wall share, one a
// line, to file.<layout>.<mode> (where the heavy calls fall in the hop and
// the block).
//
// Goals: with eight channels, in each mode, the worst call below half the
// period with nothing else running, and none over the period with other
// work on the other cores (the stereo figures beside them).
//
//   taskset -c 14 build/bench/bench/surround_realtime_bench

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>

#include "bench/call_timing.h"
#include "io/xml_item.h"
#include "plugin/plugin_configuration.h"
#include "tests/core/scratch_folder.h"
#include "tests/equalizer/product/host_edition_test.h"
#include "tests/equalizer/product/host_parameter_ids.h"
#include "tests/equalizer/product/listening_host.h"
#include "tests/plugin/test_edition.h"

namespace {

using Clock = std::chrono::steady_clock;
using nu_bench::Quantile;
using nu_bench::ThreadSeconds;
using nu_analysis_test::EditionCase;
using nu_analysis_test::kNamedEditions;
using nu_listening::ListeningHost;

constexpr double kRate = 192000.0;
constexpr int32_t kBlock = 64;
constexpr double kWarmUpSeconds = 2.0;

int64_t TimedCalls() {
    const char* text = std::getenv("TONALIGN_BENCH_CALLS");
    const long long calls = text != nullptr ? std::atoll(text) : 0;
    return calls > 0 ? calls : 20000;
}

bool Compensated() {
    const char* text = std::getenv("TONALIGN_BENCH_AGC");
    return text != nullptr && std::atoi(text) != 0;
}

bool Paced() {
    const char* text = std::getenv("TONALIGN_BENCH_UNPACED");
    return text == nullptr || std::atoi(text) == 0;
}

struct Layout {
    const char* name;
    int32_t channels;
    int32_t channelMode;
};
constexpr Layout kSurround{"surround8", 8, 7};
constexpr Layout kStereo{"stereo", 2, 0};

void BM_SurroundRealtime(benchmark::State& state, Layout layout, int mode) {
    const EditionCase& e = kNamedEditions[0];
    NuTestEdition() = e.edition;
    NuTestEdition().productName = e.productName;
    const nu_host_test::HostParameterIds ids(e);
    std::vector<double> wall, cpu;
    std::vector<bool> preempted;
    for (auto _ : state) {
        NuScratchFolder folder;
        if (layout.channels > 2) {
            NuXMLItem configuration;
            NuPluginConfiguration::Load(configuration);
            configuration.SetAttribute(NuString("Surround"), NuString("1"));
            NuPluginConfiguration::Save(configuration);
        }
        ListeningHost host(e, kRate, mode, layout.channels, kBlock);
        if (host.Channels() != layout.channels) {
            state.SkipWithError("the bus was refused");
            return;
        }
        if (layout.channelMode == 7)
            for (int32_t k = 0; k < 8; ++k) host.Plugin().SetRequestedSurroundChannel(k, true);
        host.ChooseChannelMode(layout.channelMode);
        if (host.Plugin().GetEffectiveChannelMode() != layout.channelMode) {
            state.SkipWithError("the channel mode was refused");
            return;
        }
        const nu_host_test::Setting band = nu_host_test::PeakAtOneKilohertz(ids, host, "6");
        const bool compensated = Compensated();
        if (compensated) host.SetGainCompensation(true);
        // Band 1's gain, one of two values each timed call.
        const Vst3::ParamID gainId = ids.BandId(0, "Gain");
        const nu_host_test::Setting edits[2] = {{{gainId, host.ToNormalized(gainId, "5")}},
                                                {{gainId, host.ToNormalized(gainId, "7")}}};
        const nu_host_test::Setting none;
        const int64_t soundCalls = static_cast<int64_t>(0.3 * kRate / kBlock);
        const int64_t pauseCalls = static_cast<int64_t>(0.1 * kRate / kBlock);

        // A tone and noise, another in each channel.
        const int32_t channels = layout.channels;
        std::vector<std::vector<float>> in(channels, std::vector<float>(kBlock)), out = in;
        std::vector<float*> inputs(channels), outputs(channels);
        for (int32_t c = 0; c < channels; ++c) {
            inputs[static_cast<size_t>(c)] = in[static_cast<size_t>(c)].data();
            outputs[static_cast<size_t>(c)] = out[static_cast<size_t>(c)].data();
        }
        uint32_t seed = 7u;
        int64_t position = 0;
        const auto fill = [&](bool silent) {
            for (int32_t c = 0; c < channels; ++c)
                for (int32_t i = 0; i < kBlock; ++i) {
                    seed = seed * 1664525u + 1013904223u;
                    const double noise = ((seed >> 8) * (1.0 / 16777216.0) - 0.5) * 0.02;
                    in[static_cast<size_t>(c)][static_cast<size_t>(i)] = silent ? 0.0f : static_cast<float>(
                        0.25 * std::sin(6.283185307179586 * (220.0 * (c + 1)) * static_cast<double>(position + i) / kRate) +
                        noise);
                }
            position += kBlock;
        };
        const int64_t warm = static_cast<int64_t>(kWarmUpSeconds * kRate / kBlock);
        for (int64_t k = 0; k < warm; ++k) {
            fill(false);
            host.Process(inputs.data(), outputs.data(), kBlock, k == 0 ? band : nu_host_test::Setting{});
        }
        const int64_t calls = TimedCalls();
        wall.assign(static_cast<size_t>(calls), 0.0);
        cpu.assign(static_cast<size_t>(calls), 0.0);
        preempted.assign(static_cast<size_t>(calls), false);
        const double period = kBlock / kRate;
        const bool paced = Paced();
        const Clock::time_point begin = Clock::now();
        for (int64_t k = 0; k < calls; ++k) {
            fill(compensated && k % (soundCalls + pauseCalls) >= soundCalls);
            const nu_host_test::Setting& changes = compensated ? edits[k & 1] : none;
            if (paced)
                std::this_thread::sleep_until(
                    begin + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(k * period)));
            rusage before{};
            getrusage(RUSAGE_THREAD, &before);
            const double c0 = ThreadSeconds();
            const Clock::time_point t0 = Clock::now();
            host.Process(inputs.data(), outputs.data(), kBlock, changes);
            const double w = std::chrono::duration<double>(Clock::now() - t0).count();
            cpu[static_cast<size_t>(k)] = (ThreadSeconds() - c0) / period;
            wall[static_cast<size_t>(k)] = w / period;
            rusage after{};
            getrusage(RUSAGE_THREAD, &after);
            preempted[static_cast<size_t>(k)] = after.ru_nivcsw != before.ru_nivcsw;
        }
    }
    if (const char* trace = std::getenv("TONALIGN_BENCH_TRACE")) {
        const std::string path = std::string(trace) + "." + layout.name + "." + std::to_string(mode);
        if (FILE* f = std::fopen(path.c_str(), "w")) {
            for (double w : wall) std::fprintf(f, "%.5f\n", w);
            std::fclose(f);
        }
    }
    const auto count = [&](double bound) {
        return static_cast<double>(std::count_if(wall.begin(), wall.end(), [&](double w) { return w > bound; }));
    };
    state.counters["worst"] = wall.empty() ? 0.0 : *std::max_element(wall.begin(), wall.end());
    state.counters["p999"] = Quantile(wall, 0.999);
    state.counters["median"] = Quantile(wall, 0.5);
    state.counters["over"] = count(1.0);
    state.counters["over_half"] = count(0.5);
    state.counters["cpu_worst"] = cpu.empty() ? 0.0 : *std::max_element(cpu.begin(), cpu.end());
    state.counters["cpu_p999"] = Quantile(cpu, 0.999);
    state.counters["cpu_median"] = Quantile(cpu, 0.5);
    double undisturbedWorst = 0.0, undisturbedOver = 0.0, preemptedCalls = 0.0;
    for (size_t k = 0; k < wall.size(); ++k) {
        if (preempted[k]) {
            ++preemptedCalls;
            continue;
        }
        undisturbedWorst = std::max(undisturbedWorst, wall[k]);
        if (wall[k] > 1.0) ++undisturbedOver;
    }
    state.counters["preempted"] = preemptedCalls;
    state.counters["undisturbed_worst"] = undisturbedWorst;
    state.counters["undisturbed_over"] = undisturbedOver;
    state.counters["channels"] = layout.channels;
}

bool RegisterCases() {
    for (const Layout& layout : {kSurround, kStereo})
        for (int mode : {0, 1, 2}) {
            const std::string name = std::string("BM_SurroundRealtime/") + layout.name + "/mode:" + std::to_string(mode) +
                                     "/rate:192000/block:64";
            benchmark::RegisterBenchmark(name.c_str(), BM_SurroundRealtime, layout, mode)
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond);
        }
    return true;
}
const bool kRegistered = RegisterCases();

}  // namespace

// The edition the product reads.
#include "tests/plugin/test_edition.cpp"
