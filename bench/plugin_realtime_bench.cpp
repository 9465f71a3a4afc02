// The whole plug-in as a host plays it in real time: every edition (and
// modes 0, 1 and 2 of the linear-phase ones) behind the VST 3 adapter, the
// host's parameter changes handed over in the process call of their block,
// each callback due one period after the last, on an audio thread pinned
// to a core of its own (TONALIGN_BENCH_CORE, default the last core the
// process may use; the instance's own threads and the editor thread keep
// to the other cores).
//
// The band set: every band on at +3 dB with Harmonics 100 % and Harmonics
// semitones 12, Peak and Low-shelf alternating from band 1, band 3 a 60 Hz
// Notch at Q 8, all handed over in the first block. The input: a 60 Hz sine
// at -12 dBFS plus white noise at -40 dBFS. Each play: 1 s of warm-up (not
// counted), 1 s without changes (steady), then TONALIGN_BENCH_SECONDS
// (default 6) of the case's changes:
//   every_block, every_8th, once_a_second: band 2's Gain, and with every
//     8th change band 6's Frequency, each to a value drawn over its whole
//     range (the same draws in every play);
//   type_toggle: band 5's Type, Peak and Low-shelf in turn, twice a second.
// The editor's edits, made every 100 ms from a second thread during the
// changes, each the way the editor makes it: dry_wet (the panel's control:
// the value written, then the product's edit operation, which resets),
// mode (the same for Mode, between the case's mode and mode 0, or 2 from
// mode 0), band (the band table's Gain of band 4: the field written under
// the product mutex, then the band handed to the host and the filters
// rebuilt), preset (the preset window's load of one of two presets of the
// set, band 4 at +3 or +4 dB), reset (the product's Reset from the user
// interface, its pending analysis update first), in_turn (all five in
// turn), equalize (Equalize and Separate in turn, from a source and a
// target analysis set at the start), reset_equalizer (the editor's "Reset
// equalizer"), bypass (the editor's Bypass button, on and off in turn: the
// bypassed blocks go on processing, and bypass off crosses back over 5 ms).
// An editor case plays twice, without the edits first, then
// with them (TONALIGN_BENCH_COMPARE=0 leaves out the first play).
// TONALIGN_BENCH_AGC plays with the automatic gain compensation on.
// TONALIGN_BENCH_FORMAT=vst2 plays the same behind the VST 2.4 adapter,
// the changes set before each block's call. worker_lag:
// mode 2's worker sleeps that many hops (2048 samples) before each kernel.
// TONALIGN_BENCH_REPEATS plays each that many times (default once), each
// in a new instance: the counters are those of the play with the median
// worst.
//
// Each callback is timed on the wall clock (what the host sees: the host's
// queue and buffers around the VST 3 process call) and on the audio
// thread's processor clock. Shares are of the callback's period. Counters:
//   worst, worst_ms    the worst callback after the warm-up
//   over               callbacks over the period
//   over_half          callbacks over half the period
//   median             the steady median: callbacks without a change in
//                      their block
//   p99                the 99th percentile of all callbacks
//   steady_worst       the worst of the second without changes
//   after              the worst callback in the half second after a change
//                      or toggle (its block included); after_x_median its
//                      multiple of the median
//   jump_bound         max(2 median, median + 0.1); within_jump_bound 1 when
//                      after is within it
//   cpu_over, cpu_over_half   callbacks whose processor time alone passed
//                      the period, or half of it (what the plug-in cost
//                      there, whatever the machine did to the wall time)
//   cpu_worst          the most processor time of a callback;
//                      cpu_of_worst that of the worst callback (far below
//                      worst: the thread waited or was not running)
//   preempted          callbacks during which another thread had the core
//                      (the machine's doing, not the plug-in's);
//                      worst_preempted 1 when the worst was one
//   waited             callbacks that waited (for a lock another thread
//                      held); worst_waited 1 when the worst did
//   goal, meets_goal   the bound the case is held to (below) and 1 when it
//                      holds
//   undisturbed_worst, undisturbed_after, undisturbed_over,
//   undisturbed_meets_goal   the same of the callbacks not preempted: on a
//                      machine that others share, what the plug-in itself
//                      costs (a wait for a lock stays in)
//   changes, callbacks the host changes handed over and the callbacks timed
//   edits, edit_worst_ms   the editor's edits made and the longest of them
//                      (on the editor thread)
//   worst_without, over_without, median_without,
//   undisturbed_worst_without   the same case's play without the edits
//   edit_bound         max(1.5 worst_without, 0.5); within_edit_bound 1
//                      when no callback went over the period and worst is
//                      within it
//   core               the audio thread's core
//   plays, worst_least, worst_most   the plays and the least and most worst
//                      among them (worst_without_least and _most likewise)
//   inherent_worst, inherent_after, inherent_over   the same figures of each
//                      callback's least share over the plays: the plays hand
//                      the same changes to the same callbacks, so this is what
//                      the plug-in costs there without the pauses a shared or
//                      virtual machine adds to one play (with the editor's
//                      edits, which land apart in each play, it says less)
//   kernels_finished, kernels_in_play, kernels_deferred, kernels_on_audio
//                      mode 2, from the first change on: the kernels the
//                      worker finished, those put into play, the frames
//                      that kept an older one because the one due was not
//                      finished, and the kernels the audio thread evaluated
//
// Goals: with a change once a second or every 8th block, worst below 0.5
// at 64 samples and up and below 1 at 16; with a change every block, after
// within the jump bound and worst below 1; with the Type toggle, after
// below 1 at 16 samples and below 0.5 from 64; with the editor's edits
// beside the host's changes (at 48 and 192 kHz, 64 samples, every mode),
// no callback over the period and worst within the edit bound.
//
// One case (the names read edition/mode/rate/block/changes/edits, with
// worker_lag for mode 2 and mode:0 for the minimum-phase editions):
//   taskset -c 10-14 build/bench/bench/plugin_realtime_bench
//     --benchmark_filter='/TonalignLinearPhase/mode:1/rate:192000/block:64/every_8th/no_edits/'
// The whole grid (5632 cases, about 23 hours; --benchmark_list_tests shows
// them), its counters in a file, as the cases carry different ones:
//   taskset -c 10-14 build/bench/bench/plugin_realtime_bench --benchmark_out=grid.json

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <pthread.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <time.h>

#include "bench/call_timing.h"
#include "core/lock.h"
#include "effect/audio_effect_plugin_to_audio_plugin_adapter.h"
#include "equalizer/equalizer_processor.h"
#include "equalizer/product/tonalign_audio_effect_plugin.h"
#include "io/xml_item.h"
#include "plugin/edition.h"
#include "plugin/product_protocol.h"
#include "tests/equalizer/product/host_instance.h"
#include "tests/equalizer/product/host_parameter_ids.h"
#include "tests/equalizer/product/mode2_host_support.h"
#include "tests/equalizer/product/vst2_host_instance.h"
#include "tests/plugin/test_edition.h"

namespace {

using Clock = std::chrono::steady_clock;
using nu_bench::Quantile;
using nu_bench::ThreadSeconds;
using nu_analysis_test::EditionCase;
using nu_analysis_test::kNamedEditions;
using nu_host_test::HostInstance;
using nu_host_test::HostParameterIds;
using nu_host_test::Setting;

constexpr double kPi = 3.14159265358979323846;
constexpr double kWarmUpSeconds = 1.0;
constexpr double kSteadySeconds = 1.0;
constexpr double kAfterSeconds = 0.5;
constexpr int64_t kEditMs = 100;
// Mode 2's hop.
constexpr int32_t kHop = kNuEqualizerFFTSize / 16;
// Band 2's Gain, band 6's Frequency, band 5's Type and band 4 of the
// editor's edits, counted from 0.
constexpr int kGainBand = 1, kFrequencyBand = 5, kTypeBand = 4, kEditedBand = 3;

enum class Pattern { kEveryBlock, kEvery8th, kOnceASecond, kTypeToggle };
enum class Edits { kNone, kInTurn, kDryWet, kMode, kBand, kPreset, kReset, kEqualize, kResetEqualizer, kBypass };

const char* PatternName(Pattern p) {
    switch (p) {
    case Pattern::kEveryBlock: return "every_block";
    case Pattern::kEvery8th: return "every_8th";
    case Pattern::kOnceASecond: return "once_a_second";
    default: return "type_toggle";
    }
}

const char* EditsName(Edits e) {
    switch (e) {
    case Edits::kNone: return "no_edits";
    case Edits::kInTurn: return "in_turn";
    case Edits::kDryWet: return "dry_wet";
    case Edits::kMode: return "mode";
    case Edits::kBand: return "band";
    case Edits::kPreset: return "preset";
    case Edits::kEqualize: return "equalize";
    case Edits::kResetEqualizer: return "reset_equalizer";
    case Edits::kBypass: return "bypass";
    default: return "reset";
    }
}

struct Case {
    int edition;  // into kNamedEditions
    int mode;
    double rate;
    int32_t block;
    Pattern pattern;
    Edits edits;
    double lagHops;
};

double EnvNumber(const char* name, double fallback) {
    const char* text = std::getenv(name);
    const double value = text != nullptr ? std::atof(text) : 0.0;
    return value > 0.0 ? value : fallback;
}

bool Vst2Format() {
    const char* text = std::getenv("TONALIGN_BENCH_FORMAT");
    return text != nullptr && std::string(text) == "vst2";
}

bool Compare() {
    const char* text = std::getenv("TONALIGN_BENCH_COMPARE");
    return text == nullptr || std::atoi(text) != 0;
}

// The calling thread's context switches so far: those it made waiting
// (a lock, a sleep) and those another thread forced on it.
struct Switches {
    long waited = 0, taken = 0;
};
Switches ThreadSwitches() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return {usage.ru_nvcsw, usage.ru_nivcsw};
}

// The cores the process was started on (before any case narrows its own).
cpu_set_t StartCores() {
    cpu_set_t cores;
    CPU_ZERO(&cores);
    sched_getaffinity(0, sizeof(cores), &cores);
    return cores;
}
const cpu_set_t kStartCores = StartCores();

int AudioCore() {
    const char* text = std::getenv("TONALIGN_BENCH_CORE");
    if (text != nullptr) return std::atoi(text);
    int last = 0;
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &kStartCores)) last = c;
    return last;
}

void PinCalling(const cpu_set_t& cores) { pthread_setaffinity_np(pthread_self(), sizeof(cores), &cores); }

// The calling thread (and the threads it starts) off the audio core while
// it lives, where another core is there.
class OffAudioCore {
public:
    explicit OffAudioCore(int core) {
        pthread_getaffinity_np(pthread_self(), sizeof(previous_), &previous_);
        cpu_set_t others = kStartCores;
        CPU_CLR(core, &others);
        if (CPU_COUNT(&others) > 0) PinCalling(others);
    }
    ~OffAudioCore() { PinCalling(previous_); }
    OffAudioCore(const OffAudioCore&) = delete;
    OffAudioCore& operator=(const OffAudioCore&) = delete;

private:
    cpu_set_t previous_;
};

// The host's changes as normalized values. Band 2's Gain and band 6's
// Frequency jump to values drawn over their whole ranges: small steps cost
// the lists far less than a host's jumps.
struct Stream {
    static constexpr int kDrawn = 256;
    Setting setUp;
    Setting gains[kDrawn];           // band 2's Gain
    Setting gainsAndFrequency[kDrawn];  // the same with band 6's Frequency
    Setting types[2];                // band 5's Type: Low-shelf, Peak
    Setting none;
};

// A source and a target analysis for Equalize and Separate: two broad
// bumps and a tilt against a flat spectrum.
void SetAnalyses(TonalignAudioEffectPlugin& product) {
    for (int32_t i = 0; i < TonalignAudioEffectPlugin::kPoints; ++i) {
        const double db = -6.0 * i / 1023.0 + 8.0 * std::exp(-std::pow((i - 300) / 60.0, 2.0)) -
                          6.0 * std::exp(-std::pow((i - 780) / 80.0, 2.0));
        product.targetSpectrum[i] = static_cast<float>(std::pow(10.0, db / 20.0));
        product.sourceSpectrum[i] = 0.25f;
    }
    product.targetAnalysisDefined = 1;
    product.sourceAnalysisDefined = 1;
}

Stream MakeStream(HostInstance& host, const HostParameterIds& ids, int bands) {
    const auto change = [&](int band, const char* what, const char* text) {
        const Vst3::ParamID id = ids.BandId(band, what);
        return nu_host_test::Change{id, host.ToNormalized(id, text)};
    };
    Stream s;
    for (int b = 0; b < bands; ++b) {
        s.setUp.push_back(change(b, "Enable", "On"));
        s.setUp.push_back(change(b, "Gain", "3"));
        s.setUp.push_back(change(b, "Harmonics", "100"));
        s.setUp.push_back(change(b, "Harmonics semitones", "12"));
        if (b == 2) {
            s.setUp.push_back(change(b, "Type", "Notch"));
            s.setUp.push_back(change(b, "Frequency", "60"));
            s.setUp.push_back(change(b, "Q", "8"));
        } else {
            s.setUp.push_back(change(b, "Type", b % 2 == 0 ? "Peak" : "Low-shelf"));
        }
    }
    uint32_t seed = 99u;
    const auto drawn = [&] {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) * (1.0 / 16777216.0);
    };
    const Vst3::ParamID gain = ids.BandId(kGainBand, "Gain"), frequency = ids.BandId(kFrequencyBand, "Frequency");
    for (int k = 0; k < Stream::kDrawn; ++k) {
        s.gains[k] = {{gain, drawn()}};
        s.gainsAndFrequency[k] = {{gain, drawn()}, {frequency, drawn()}};
    }
    s.types[0] = {change(kTypeBand, "Type", "Low-shelf")};
    s.types[1] = {change(kTypeBand, "Type", "Peak")};
    return s;
}

// The wrapper that owns the product: the owner of the product's host object.
NuAudioEffectPluginToAudioPluginAdapter& Wrapper(TonalignAudioEffectPlugin& product) {
    auto* host = static_cast<NuAudioEffectPluginHost*>(product.GetHostObject());
    return *static_cast<NuAudioEffectPluginToAudioPluginAdapter*>(host->GetOwner());
}

// The band table's Gain slider: the field written under the lock the
// table binds it with, then the band handed to the host and rebuilt.
void EditBandGain(TonalignAudioEffectPlugin& product, int band, double gain) {
    NuProductEqualizer& equalizer = product.GetEqualizer();
    {
        NuLocker hold(&product.GetProductMutex(), kNuWaitForever);
        equalizer.GetBands()[band].gain = gain;
    }
    const int32_t b = band, parameter = 2;
    equalizer.GetAutomationAdapter().SendChangedBandParameter(&b, &parameter);
}

// Mode 2's kernel counts: put into play, kept back for an unfinished one,
// evaluated on the audio thread, finished by the worker (none in the
// minimum-phase editions).
struct KernelCounts {
    int64_t inPlay = 0, deferred = 0, onAudio = 0, finished = 0;
    KernelCounts operator-(const KernelCounts& b) const {
        return {inPlay - b.inPlay, deferred - b.deferred, onAudio - b.onAudio, finished - b.finished};
    }
};

template <typename E>
KernelCounts CountsOf(const E& e) {
    return {e.GetKernelEvaluationCount(), e.GetKernelDeferralCount(), e.GetAudioKernelEvaluationCount(),
            e.GetWorkerKernelEvaluationCount()};
}

// Read on the audio thread, which writes all but the worker's count.
KernelCounts CountKernels(NuProductEqualizer& equalizer) {
    if (auto* full = dynamic_cast<NuEqualizerFullLinear*>(&equalizer)) return CountsOf(*full);
    if (auto* reduced = dynamic_cast<NuEqualizerReducedLinear*>(&equalizer)) return CountsOf(*reduced);
    return {};
}

// The worst callback, the worst in the half second after a change and the
// callbacks over the period, as shares of the period.
struct Figures {
    double worst = 0.0, after = 0.0, over = 0.0, overHalf = 0.0;
    void Add(double share, bool afterChange) {
        worst = std::max(worst, share);
        if (afterChange) after = std::max(after, share);
        over += share > 1.0 ? 1.0 : 0.0;
        overHalf += share > 0.5 ? 1.0 : 0.0;
    }
};

// What one play measured, shares of the period: of every callback, and of
// those no other thread took the core from.
struct PlayResult {
    Figures all, undisturbed;
    double worstMs = 0.0, median = 0.0, p99 = 0.0, steadyWorst = 0.0;
    double cpuWorst = 0.0, cpuOfWorst = 0.0, editWorstMs = 0.0;
    // Callbacks whose processor time alone passed the period, or half of it.
    double cpuOver = 0.0, cpuOverHalf = 0.0;
    double preempted = 0.0, waited = 0.0, worstPreempted = 0.0, worstWaited = 0.0;
    int64_t changes = 0, callbacks = 0, edits = 0;
    // From the first change on.
    KernelCounts kernels;
    // Every callback's share, and whether it came after a change.
    std::vector<float> walls;
    std::vector<uint8_t> afters;
};

// One callback as the audio thread saw it.
struct Callback {
    double wall = 0.0, cpu = 0.0;
    bool change = false, after = false, steady = false;
    // Another thread had the core for part of the call; the call waited
    // (for a lock).
    bool preempted = false, waited = false;
};

class Play {
public:
    Play(const Case& c, bool editing) : c_(c), editing_(editing) {}

    PlayResult Run() {
        const EditionCase& e = kNamedEditions[c_.edition];
        NuTestEdition() = e.edition;
        NuTestEdition().productName = e.productName;
        const int core = AudioCore();
        // The instance's threads start here, off the audio core.
        OffAudioCore off(core);
        const HostParameterIds ids(e);
        if (editing_ && (c_.edits == Edits::kPreset || c_.edits == Edits::kInTurn)) MakePresets(e, ids);
        if (Vst2Format()) {
            Stream stream;
            {
                // The values as a VST 3 instance reads them: the same in both.
                HostInstance probe(e, c_.rate, c_.mode);
                stream = MakeStream(probe, ids, e.edition.bandCount);
            }
            nu_host_test::Vst2HostInstance host(e, c_.rate, c_.mode);
            return RunOn(host, stream, core);
        }
        HostInstance host(e, c_.rate, c_.mode);
        const Stream stream = MakeStream(host, ids, e.edition.bandCount);
        return RunOn(host, stream, core);
    }

private:
    template <typename H>
    PlayResult RunOn(H& host, const Stream& stream, int core) {
        product_ = &host.Product();
        if (std::getenv("TONALIGN_BENCH_AGC") != nullptr) {
            host.Plugin().SetGainCompensationRequested(true);
            host.Plugin().InitProcessing();
        }
        if (c_.edits == Edits::kEqualize) SetAnalyses(*product_);
        if (c_.lagHops > 0.0)
            host.SetKernelWorkerLag(static_cast<int32_t>(std::lround(c_.lagHops * kHop / c_.rate * 1e3)));
        const double period = c_.block / c_.rate;
        const int64_t warm = static_cast<int64_t>(std::ceil(kWarmUpSeconds / period));
        const int64_t steady = static_cast<int64_t>(std::ceil(kSteadySeconds / period));
        const int64_t measured = static_cast<int64_t>(std::ceil(EnvNumber("TONALIGN_BENCH_SECONDS", 6.0) / period));
        callbacks_.assign(static_cast<size_t>(steady + measured), Callback{});
        std::thread audio([&] { PlayAudio(host, stream, core, warm, steady, measured); });
        PlayResult result;
        if (editing_) MakeEdits(result);
        audio.join();
        product_ = nullptr;
        Summarize(result);
        return result;
    }

    // Which change block k (counted from the first block of changes) hands
    // over, null for none.
    const Setting* ChangeAt(const Stream& s, int64_t k, int64_t& count) const {
        const int64_t block = c_.block;
        const int64_t interval = c_.pattern == Pattern::kEveryBlock  ? block
                                 : c_.pattern == Pattern::kEvery8th  ? 8 * block
                                 : c_.pattern == Pattern::kOnceASecond ? static_cast<int64_t>(c_.rate)
                                                                      : static_cast<int64_t>(c_.rate / 2);
        // The block that holds the first sample of each interval.
        if (k > 0 && ((k + 1) * block - 1) / interval == (k * block - 1) / interval) return nullptr;
        const int64_t j = count++;
        if (c_.pattern == Pattern::kTypeToggle) return &s.types[j % 2];
        const Setting* drawn = j % 8 == 7 ? s.gainsAndFrequency : s.gains;
        return &drawn[j % Stream::kDrawn];
    }

    template <typename H>
    void PlayAudio(H& host, const Stream& stream, int core, int64_t warm, int64_t steady,
                   int64_t measured) {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(core, &one);
        PinCalling(one);
        // Wake-ups within microseconds of the period, as a host's device thread.
        prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
        const int32_t n = c_.block;
        std::vector<float> x(static_cast<size_t>(n)), y(static_cast<size_t>(n));
        uint32_t seed = 12345u;
        const double w = 2.0 * kPi * 60.0 / c_.rate;
        const auto period = std::chrono::duration<double>(n / c_.rate);
        const int64_t total = warm + steady + measured;
        const int64_t afterBlocks = static_cast<int64_t>(std::ceil(kAfterSeconds * c_.rate / n));
        int64_t changes = 0, lastChange = -afterBlocks - 1;
        KernelCounts kernels0;
        Clock::time_point begin;
        for (int64_t k = 0; k < total; ++k) {
            // The first block waits for mode 2's first kernel: the pace starts after it.
            if (k == 1) begin = Clock::now();
            if (k > 1)
                std::this_thread::sleep_until(begin +
                                              std::chrono::duration_cast<Clock::duration>((k - 1) * period));
            for (int32_t i = 0; i < n; ++i) {
                seed = seed * 1664525u + 1013904223u;
                const double noise = static_cast<double>(seed >> 8) / 8388608.0 - 1.0;
                x[static_cast<size_t>(i)] =
                    static_cast<float>(0.2511886 * std::sin(w * static_cast<double>(k * n + i)) + 0.01 * noise);
            }
            const int64_t at = k - warm - steady;
            if (at == 0) {
                kernels0 = CountKernels(host.Equalizer());
                measuring_.store(true);
            }
            const Setting* change = k == 0 ? &stream.setUp : at >= 0 ? ChangeAt(stream, at, changes) : nullptr;
            if (change != nullptr && at >= 0) lastChange = k;
            const Switches switches0 = ThreadSwitches();
            const double cpu0 = ThreadSeconds();
            const Clock::time_point t0 = Clock::now();
            host.Process(x.data(), y.data(), n, change != nullptr ? *change : stream.none);
            const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
            const double cpu = ThreadSeconds() - cpu0;
            const Switches switches1 = ThreadSwitches();
            benchmark::DoNotOptimize(y.data());
            if (k < warm) continue;
            Callback& record = callbacks_[static_cast<size_t>(k - warm)];
            record.wall = wall / period.count();
            record.cpu = cpu / period.count();
            record.change = change != nullptr;
            record.after = k - lastChange < afterBlocks;
            record.steady = at < 0;
            record.preempted = switches1.taken != switches0.taken;
            record.waited = switches1.waited != switches0.waited;
        }
        changes_ = changes;
        kernels_ = CountKernels(host.Equalizer()) - kernels0;
        done_.store(true);
    }

    void MakeEdits(PlayResult& result) {
        while (!measuring_.load() && !done_.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::vector<Edits> turn = {Edits::kDryWet, Edits::kMode, Edits::kBand, Edits::kPreset, Edits::kReset};
        if (!kNamedEditions[c_.edition].edition.linearPhase) turn.erase(turn.begin() + 1);
        const int partner = c_.mode == 0 ? 2 : 0;
        int64_t counts[10] = {};
        Clock::time_point due = Clock::now();
        for (int64_t e = 0; !done_.load(); ++e) {
            std::this_thread::sleep_until(due);
            due += std::chrono::milliseconds(kEditMs);
            if (done_.load()) break;
            const Edits kind = c_.edits == Edits::kInTurn ? turn[static_cast<size_t>(e) % turn.size()] : c_.edits;
            const int64_t k = counts[static_cast<int>(kind)]++;
            TonalignAudioEffectPlugin& product = *product_;
            const Clock::time_point t0 = Clock::now();
            switch (kind) {
            case Edits::kDryWet: nu_mode2_support::EditDryWet(product, k % 2 != 0 ? 1.0 : 0.8); break;
            case Edits::kMode: nu_mode2_support::EditMode(product, k % 2 != 0 ? c_.mode : partner); break;
            case Edits::kBand: EditBandGain(product, kEditedBand, k % 2 != 0 ? 3.0 : 4.0); break;
            case Edits::kPreset:
                Wrapper(product).GetPresetManager().LoadPresetItem(presets_[(k + 1) % 2], nullptr);
                break;
            case Edits::kReset:
                product.RunPendingAnalysisUpdate();
                product.Reset();
                break;
            case Edits::kEqualize: product.Equalize(k % 2 != 0); break;
            case Edits::kResetEqualizer: product.OnResetEqualizer(); break;
            case Edits::kBypass: Wrapper(product).SetBypass(k % 2 == 0); break;
            default: break;
            }
            result.editWorstMs =
                std::max(result.editWorstMs, std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
            ++result.edits;
        }
    }

    // Two presets of the set, band 4 at +3 and +4 dB, saved as the preset
    // window saves them from an instance of the case.
    void MakePresets(const EditionCase& e, const HostParameterIds& ids) {
        HostInstance scratch(e, c_.rate, c_.mode);
        const Stream stream = MakeStream(scratch, ids, e.edition.bandCount);
        std::vector<float> x(static_cast<size_t>(c_.block), 0.0f), y(static_cast<size_t>(c_.block));
        scratch.Process(x.data(), y.data(), c_.block, stream.setUp);
        NuAudioEffectPluginToAudioPluginAdapter& wrapper = Wrapper(scratch.Product());
        for (int p = 0; p < 2; ++p) {
            const Vst3::ParamID id = ids.BandId(kEditedBand, "Gain");
            scratch.Process(x.data(), y.data(), c_.block, {{id, scratch.ToNormalized(id, p == 0 ? "3" : "4")}});
            presets_[p] = NuXMLItem(NuString("preset"));
            wrapper.SavePreset(presets_[p], p, nullptr, true);
        }
    }

    void Summarize(PlayResult& r) const {
        if (callbacks_.empty()) return;
        std::vector<double> all, unchanged;
        size_t worstAt = 0;
        for (size_t i = 0; i < callbacks_.size(); ++i) {
            const Callback& cb = callbacks_[i];
            all.push_back(cb.wall);
            if (!cb.change) unchanged.push_back(cb.wall);
            if (cb.wall > callbacks_[worstAt].wall) worstAt = i;
            r.all.Add(cb.wall, cb.after);
            if (!cb.preempted) r.undisturbed.Add(cb.wall, cb.after);
            r.cpuWorst = std::max(r.cpuWorst, cb.cpu);
            r.cpuOver += cb.cpu > 1.0 ? 1.0 : 0.0;
            r.cpuOverHalf += cb.cpu > 0.5 ? 1.0 : 0.0;
            if (cb.steady) r.steadyWorst = std::max(r.steadyWorst, cb.wall);
            r.preempted += cb.preempted ? 1.0 : 0.0;
            r.waited += cb.waited ? 1.0 : 0.0;
        }
        const Callback& worst = callbacks_[worstAt];
        r.worstMs = worst.wall * c_.block / c_.rate * 1e3;
        r.cpuOfWorst = worst.cpu;
        r.worstPreempted = worst.preempted ? 1.0 : 0.0;
        r.worstWaited = worst.waited ? 1.0 : 0.0;
        r.median = Quantile(unchanged, 0.5);
        r.p99 = Quantile(all, 0.99);
        r.changes = changes_;
        r.kernels = kernels_;
        r.walls.reserve(callbacks_.size());
        r.afters.reserve(callbacks_.size());
        for (const Callback& cb : callbacks_) {
            r.walls.push_back(static_cast<float>(cb.wall));
            r.afters.push_back(cb.after ? 1 : 0);
        }
        r.callbacks = static_cast<int64_t>(callbacks_.size());
    }

    const Case c_;
    const bool editing_;
    TonalignAudioEffectPlugin* product_ = nullptr;
    NuXMLItem presets_[2];
    std::vector<Callback> callbacks_;
    int64_t changes_ = 0;
    KernelCounts kernels_;
    std::atomic<bool> measuring_{false}, done_{false};
};

// The bound the case is held to (a share of the period).
double Goal(const Case& c, double jumpBound) {
    switch (c.pattern) {
    case Pattern::kEveryBlock: return std::min(jumpBound, 1.0);
    default: return c.block >= 64 ? 0.5 : 1.0;
    }
}

// Whether the figures meet the case's goal; with the editor's edits, also
// the edit bound set by the worst of the play without them.
bool MeetsGoal(const Case& c, const Figures& f, double goal, double jumpBound, double editBound) {
    bool meets = c.pattern == Pattern::kEveryBlock  ? f.after <= jumpBound && f.worst < 1.0
                 : c.pattern == Pattern::kTypeToggle ? f.after < goal
                                                     : f.worst < goal;
    if (c.edits != Edits::kNone) meets = meets && f.over == 0.0 && f.worst <= editBound;
    return meets;
}

// The play with the median worst of `plays` (each a new instance), and the
// least and the most worst among them; with `inherent`, the figures of each
// callback's least share over the plays (the plays hand the same changes
// to the same callbacks): what the plug-in costs there, without what the
// machine added to one play of it.
PlayResult MedianPlay(const Case& c, bool editing, int plays, double& least, double& most,
                      Figures* inherent = nullptr) {
    std::vector<PlayResult> results;
    for (int p = 0; p < plays; ++p) results.push_back(Play(c, editing).Run());
    if (inherent != nullptr) {
        *inherent = Figures{};
        const size_t n = results.front().walls.size();
        for (size_t k = 0; k < n; ++k) {
            float share = results.front().walls[k];
            for (const PlayResult& r : results) share = k < r.walls.size() ? std::min(share, r.walls[k]) : share;
            inherent->Add(share, results.front().afters[k] != 0);
        }
    }
    std::sort(results.begin(), results.end(),
              [](const PlayResult& a, const PlayResult& b) { return a.all.worst < b.all.worst; });
    least = results.front().all.worst;
    most = results.back().all.worst;
    return results[results.size() / 2];
}

void BM_PluginRealtime(benchmark::State& state, Case c) {
    PlayResult with, without;
    const bool editing = c.edits != Edits::kNone;
    const int plays = static_cast<int>(EnvNumber("TONALIGN_BENCH_REPEATS", 1.0));
    double least = 0.0, most = 0.0, leastWithout = 0.0, mostWithout = 0.0;
    Figures inherent;
    for (auto _ : state) {
        if (editing && Compare()) without = MedianPlay(c, false, plays, leastWithout, mostWithout);
        with = MedianPlay(c, editing, plays, least, most, &inherent);
    }
    const double jumpBound = std::max(2.0 * with.median, with.median + 0.1);
    const double goal = Goal(c, jumpBound);
    const double editBound = std::max(1.5 * without.all.worst, 0.5);
    const double undisturbedEditBound = std::max(1.5 * without.undisturbed.worst, 0.5);
    auto& counters = state.counters;
    counters["worst"] = with.all.worst;
    counters["worst_ms"] = with.worstMs;
    counters["over"] = with.all.over;
    counters["over_half"] = with.all.overHalf;
    counters["median"] = with.median;
    counters["p99"] = with.p99;
    counters["steady_worst"] = with.steadyWorst;
    counters["after"] = with.all.after;
    counters["after_x_median"] = with.median > 0.0 ? with.all.after / with.median : 0.0;
    counters["jump_bound"] = jumpBound;
    counters["within_jump_bound"] = with.all.after <= jumpBound ? 1.0 : 0.0;
    counters["cpu_worst"] = with.cpuWorst;
    counters["cpu_of_worst"] = with.cpuOfWorst;
    counters["cpu_over"] = with.cpuOver;
    counters["cpu_over_half"] = with.cpuOverHalf;
    counters["preempted"] = with.preempted;
    counters["worst_preempted"] = with.worstPreempted;
    counters["waited"] = with.waited;
    counters["worst_waited"] = with.worstWaited;
    counters["undisturbed_worst"] = with.undisturbed.worst;
    counters["undisturbed_after"] = with.undisturbed.after;
    counters["undisturbed_over"] = with.undisturbed.over;
    counters["goal"] = goal;
    counters["meets_goal"] = MeetsGoal(c, with.all, goal, jumpBound, editBound) ? 1.0 : 0.0;
    counters["undisturbed_meets_goal"] =
        MeetsGoal(c, with.undisturbed, goal, jumpBound, undisturbedEditBound) ? 1.0 : 0.0;
    counters["changes"] = static_cast<double>(with.changes);
    counters["callbacks"] = static_cast<double>(with.callbacks);
    counters["core"] = AudioCore();
    counters["plays"] = plays;
    counters["worst_least"] = least;
    counters["worst_most"] = most;
    counters["inherent_worst"] = inherent.worst;
    counters["inherent_after"] = inherent.after;
    counters["inherent_over"] = inherent.over;
    counters["inherent_over_half"] = inherent.overHalf;
    if (kNamedEditions[c.edition].edition.linearPhase && c.mode == 2) {
        counters["kernels_finished"] = static_cast<double>(with.kernels.finished);
        counters["kernels_in_play"] = static_cast<double>(with.kernels.inPlay);
        counters["kernels_deferred"] = static_cast<double>(with.kernels.deferred);
        counters["kernels_on_audio"] = static_cast<double>(with.kernels.onAudio);
    }
    if (!editing) return;
    counters["edits"] = static_cast<double>(with.edits);
    counters["edit_worst_ms"] = with.editWorstMs;
    counters["worst_without"] = without.all.worst;
    counters["worst_without_least"] = leastWithout;
    counters["worst_without_most"] = mostWithout;
    counters["over_without"] = without.all.over;
    counters["over_half_without"] = without.all.overHalf;
    counters["cpu_over_without"] = without.cpuOver;
    counters["cpu_over_half_without"] = without.cpuOverHalf;
    counters["median_without"] = without.median;
    counters["undisturbed_worst_without"] = without.undisturbed.worst;
    counters["edit_bound"] = editBound;
    counters["within_edit_bound"] = with.all.over == 0.0 && with.all.worst <= editBound ? 1.0 : 0.0;
}

std::string CaseName(const Case& c) {
    std::string name = std::string("BM_PluginRealtime/") + kNamedEditions[c.edition].productName + "/mode:" +
                       std::to_string(c.mode) + "/rate:" + std::to_string(static_cast<int>(c.rate)) +
                       "/block:" + std::to_string(c.block) + "/" + PatternName(c.pattern) + "/" + EditsName(c.edits);
    if (kNamedEditions[c.edition].edition.linearPhase && c.mode == 2)
        name += c.lagHops > 0.0 ? "/worker_lag:1.5hops" : "/worker_lag:0";
    return name;
}

bool RegisterCases() {
    for (int edition : {2, 3, 0, 1}) {
        const bool linear = kNamedEditions[edition].edition.linearPhase;
        for (int mode : linear ? std::vector<int>{0, 1, 2} : std::vector<int>{0})
            for (double rate : {44100.0, 48000.0, 96000.0, 192000.0})
                for (int32_t block : {16, 64, 512, 4096})
                    for (Pattern pattern :
                         {Pattern::kEveryBlock, Pattern::kEvery8th, Pattern::kOnceASecond, Pattern::kTypeToggle})
                        for (Edits edits : {Edits::kNone, Edits::kInTurn, Edits::kDryWet, Edits::kMode, Edits::kBand,
                                            Edits::kPreset, Edits::kReset, Edits::kEqualize,
                                            Edits::kResetEqualizer, Edits::kBypass}) {
                            if (edits == Edits::kMode && !linear) continue;
                            for (double lag : linear && mode == 2 ? std::vector<double>{0.0, 1.5}
                                                                  : std::vector<double>{0.0}) {
                                const Case c{edition, mode, rate, block, pattern, edits, lag};
                                benchmark::RegisterBenchmark(CaseName(c).c_str(), BM_PluginRealtime, c)
                                    ->Iterations(1)
                                    ->Unit(benchmark::kMillisecond);
                            }
                        }
    }
    return true;
}
const bool kRegistered = RegisterCases();

// The host block that takes an editor's reset, against those that do not:
// the edit made on this thread between two blocks (so that the next block
// takes it), the next call timed on the processor clock, then 50 ms of
// blocks for whatever the edit leaves to the blocks after it. The heavy
// band set, no host change but the band case's. Counters, shares of the
// period: take_median and take_worst (the calls that took an edit),
// plain_median (the calls without one), after_p99 and after_worst (the
// calls of the first 25 ms after an edit); band: a host's change of band 2's
// Gain in the call, in place of an edit; bypass: the Bypass button on and
// off in turn. TONALIGN_BENCH_FORMAT as above.
void BM_EditorResetCall(benchmark::State& state, Case c) {
    constexpr int kEdits = 40;
    std::vector<double> takes, plains, afters;
    for (auto _ : state) {
        const EditionCase& e = kNamedEditions[c.edition];
        NuTestEdition() = e.edition;
        NuTestEdition().productName = e.productName;
        const HostParameterIds ids(e);
        const auto play = [&](auto& host, const Stream& stream) {
            TonalignAudioEffectPlugin& product = host.Product();
            if (c.edits == Edits::kEqualize) SetAnalyses(product);
            const int32_t n = c.block;
            std::vector<float> x(static_cast<size_t>(n)), y(static_cast<size_t>(n));
            for (int32_t i = 0; i < n; ++i) x[static_cast<size_t>(i)] = static_cast<float>(0.1 * std::sin(0.05 * i));
            const double period = n / c.rate;
            const int64_t warm = static_cast<int64_t>(c.rate / n), between = static_cast<int64_t>(0.05 * c.rate / n);
            for (int64_t k = 0; k < warm; ++k) host.Process(x.data(), y.data(), n, k == 0 ? stream.setUp : stream.none);
            const int partner = c.mode == 0 ? 2 : 0;
            for (int k = 0; k < kEdits; ++k) {
                const Setting* change = &stream.none;
                switch (c.edits) {
                case Edits::kMode: nu_mode2_support::EditMode(product, k % 2 != 0 ? c.mode : partner); break;
                case Edits::kDryWet: nu_mode2_support::EditDryWet(product, k % 2 != 0 ? 1.0 : 0.8); break;
                case Edits::kResetEqualizer: product.OnResetEqualizer(); break;
                case Edits::kEqualize: product.Equalize(k % 2 != 0); break;
                case Edits::kBypass: Wrapper(product).SetBypass(k % 2 == 0); break;
                default: change = &stream.gains[k % Stream::kDrawn]; break;
                }
                const double cpu0 = ThreadSeconds();
                host.Process(x.data(), y.data(), n, *change);
                takes.push_back((ThreadSeconds() - cpu0) / period);
                for (int64_t b = 0; b < between; ++b) {
                    const double p0 = ThreadSeconds();
                    host.Process(x.data(), y.data(), n, stream.none);
                    const double share = (ThreadSeconds() - p0) / period;
                    if (b >= between / 2) plains.push_back(share);
                    else afters.push_back(share);
                }
                // The heavy set again after a "Reset equalizer" or an Equalize.
                if (c.edits == Edits::kResetEqualizer || c.edits == Edits::kEqualize)
                    host.Process(x.data(), y.data(), n, stream.setUp);
            }
        };
        if (Vst2Format()) {
            Stream stream;
            {
                HostInstance probe(e, c.rate, c.mode);
                stream = MakeStream(probe, ids, e.edition.bandCount);
            }
            nu_host_test::Vst2HostInstance host(e, c.rate, c.mode);
            play(host, stream);
        } else {
            HostInstance host(e, c.rate, c.mode);
            const Stream stream = MakeStream(host, ids, e.edition.bandCount);
            play(host, stream);
        }
    }
    state.counters["take_median"] = Quantile(takes, 0.5);
    state.counters["take_worst"] = takes.empty() ? 0.0 : *std::max_element(takes.begin(), takes.end());
    state.counters["plain_median"] = Quantile(plains, 0.5);
    state.counters["after_p99"] = Quantile(afters, 0.99);
    state.counters["after_worst"] = afters.empty() ? 0.0 : *std::max_element(afters.begin(), afters.end());
}

bool RegisterResetCalls() {
    for (const auto& [edition, mode] : std::vector<std::pair<int, int>>{{0, 0}, {0, 1}, {0, 2}, {2, 0}})
        for (double rate : {48000.0, 192000.0})
            for (int32_t block : {16, 64})
                for (Edits edits : {Edits::kNone, Edits::kMode, Edits::kDryWet, Edits::kResetEqualizer, Edits::kEqualize,
                                    Edits::kBypass}) {
                    if (edits == Edits::kMode && edition != 0) continue;
                    const Case c{edition, mode, rate, block, Pattern::kOnceASecond, edits, 0.0};
                    const std::string name = std::string("BM_EditorResetCall/") + kNamedEditions[edition].productName +
                                             "/mode:" + std::to_string(mode) + "/rate:" +
                                             std::to_string(static_cast<int>(rate)) + "/block:" + std::to_string(block) +
                                             "/" + (edits == Edits::kNone ? "band" : EditsName(edits));
                    benchmark::RegisterBenchmark(name.c_str(), BM_EditorResetCall, c)->Iterations(1)->Unit(benchmark::kMillisecond);
                }
    return true;
}
const bool kResetCallsRegistered = RegisterResetCalls();

}  // namespace

// The edition the product reads, set by each play.
#include "tests/plugin/test_edition.cpp"
