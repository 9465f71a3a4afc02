// Mode 2 resets, each followed by the callback that completes the stream's
// first frame: at the class level (every band moved, the lists rebuilt,
// every channel reset, then blocks on the same thread, the first of which
// completes a frame), through a VST 2.4 resume of the whole product (the
// set-up starts the frames afresh: the first completes a whole frame
// later), and after a mode change made as the editor makes it (the value
// written, then the product's edit operation, from mode 1 back into mode
// 2's hop phase, so that the first callback completes a frame).
//
// first is that callback's wall-clock time as a share of the period (the
// least of TONALIGN_BENCH_REPEATS plays, default 3), first_us the same in
// microseconds and first_callback its index after the reset (0: the first
// one); after is the worst of the eight callbacks that follow it, reset_ms
// what the reset call itself took (off the audio thread), and
// audio_evaluations the kernels the audio thread evaluated from the reset
// on over all plays, which must stay 0.
// Args: path (0 class level, 1 VST 2.4 resume, 2 editor mode change),
// bands (1 ten peaks, 2 the ceiling), block.
//
// BM_Mode2EditUnderAutomation: the editor's Dry/wet edit (which resets)
// made from the benchmark's thread while a host thread automates every
// band's Gain in every 64-sample callback at real-time pace, in mode 2
// with the ceiling's sections (sections); with edits 0 the same callbacks
// without the edits. kernel_ms is one kernel's
// evaluation (the least of five, on a processor without a worker); of the
// edits (every 50 ms over two seconds), edit_worst_ms and edit_median_ms,
// and edit_over_kernel the worst against one evaluation. callback_worst_us
// and callback_worst_of_period are the worst callback and its share of the
// period, audio_evaluations the kernels the audio thread evaluated.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/equalizer_bench_support.h"
#include "core/lock.h"
#include "effect/korvell_audio_effect_plugin.h"
#include "equalizer/equalizer_processor.h"
#include "equalizer/product/product_interface.h"
#include "equalizer/product/tonalign_audio_effect_plugin.h"
#include "plugin/edition.h"
#include "plugin/vst2/audio_plugin_vst_adapter.h"
#include "plugin/vst2/vst2_interface.h"
#include "tests/equalizer/product/mode2_host_support.h"
#include "tests/plugin/test_edition.h"

namespace {

using Clock = std::chrono::steady_clock;
using Eq = NuEqualizerFullLinear;
constexpr double kRate = 48000.0;
constexpr int32_t kHop = kNuEqualizerFFTSize / 16;
enum Path { kClassLevel = 0, kVst2Resume = 1, kEditorModeChange = 2 };

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

int64_t Frames(Eq& eq) { return eq.GetChannelState(0).fft->frames; }

// What one play measured.
struct ResetPlay {
    double first = 0.0, after = 0.0, reset = 0.0;
    int64_t firstCallback = -1, audio = 0;
};

// Callbacks until the next one completes a frame: one that completes one,
// then the rest of its hop.
template <typename Callback>
void AlignToFrame(Eq& eq, int32_t block, Callback&& callback) {
    const int64_t frames = Frames(eq);
    while (Frames(eq) == frames) callback();
    for (int32_t k = 1; k < kHop / block; ++k) callback();
}

// The reset (timed), then callbacks up to the one that completes the
// stream's first frame and eight more.
template <typename Reset, typename Callback>
ResetPlay PlayReset(Eq& eq, Reset&& reset, Callback&& callback) {
    ResetPlay play;
    const int64_t audio = eq.GetAudioKernelEvaluationCount();
    const auto r0 = Clock::now();
    reset();
    play.reset = Seconds(r0);
    const int64_t frames = Frames(eq);
    for (int64_t k = 0; play.firstCallback < 0; ++k) {
        const auto t0 = Clock::now();
        callback();
        const double s = Seconds(t0);
        if (Frames(eq) != frames) {
            play.first = s;
            play.firstCallback = k;
        }
    }
    for (int k = 0; k < 8; ++k) {
        const auto t0 = Clock::now();
        callback();
        play.after = std::max(play.after, Seconds(t0));
    }
    play.audio = eq.GetAudioKernelEvaluationCount() - audio;
    return play;
}

// Every band's gain nudged, so that every group of the kernel is new.
template <typename Bands>
void NudgeGains(Bands& bands, double step) {
    for (int b = 0; b < 10; ++b) bands[b].gain += step;
}

ResetPlay PlayClassLevel(int bands, int32_t block, double step) {
    auto eq = std::make_unique<Eq>();
    eq->StartKernelWorker();
    NuBenchSetUp(*eq, kRate, 2, bands);
    eq->WaitForKernel();
    std::vector<float> x(static_cast<size_t>(block), 0.25f), y(static_cast<size_t>(block));
    const auto callback = [&] {
        for (int c = 0; c < 2; ++c) eq->ProcessChannel(c, x.data(), y.data(), block);
    };
    AlignToFrame(*eq, block, callback);
    const ResetPlay play = PlayReset(
        *eq,
        [&] {
            NudgeGains(eq->bands, step);
            eq->PrepareFilters();
            for (int c = 0; c < 2; ++c) eq->Reset(eq->GetChannelState(c));
        },
        callback);
    eq->StopKernelWorker();
    return play;
}

// The whole product behind the VST 2.4 adapter at 48 kHz, in mode 2.
class Vst2Product {
public:
    Vst2Product(int bands, int32_t block) : block_(block) {
        NuEdition& edition = NuTestEdition();
        edition = NuEdition{10, true, true, true, "TonalignLinearPhase"};
        plugin_ = new NuKorvellAudioEffectPlugin(edition);
        plugin_->InitializeEdition(NuString(edition.productName), &TonalignAudioEffectPluginInterface);
        product = dynamic_cast<TonalignAudioEffectPlugin*>(plugin_->GetProduct());
        product->Definition(kProductParameterMode).valueIndex = 2;
        NuBenchSetBands(product->GetEqualizer().GetBands(), bands);
        // The adapter owns the plug-in.
        auto* adapter = new Vst2::NuAudioPluginVSTAdapter(nullptr, plugin_, Vst2::FourCharacters('N', 'u', 'B', 'r'));
        effect = adapter->getAeffect();
        effect->dispatcher(effect, Vst2::effSetSampleRate, 0, 0, nullptr, static_cast<float>(kRate));
        effect->dispatcher(effect, Vst2::effSetBlockSize, 0, block, nullptr, 0.0f);
        effect->dispatcher(effect, Vst2::effMainsChanged, 0, 1, nullptr, 0.0f);
        for (int c = 0; c < 2; ++c) {
            in_[c].assign(static_cast<size_t>(block), 0.25f);
            out_[c].assign(static_cast<size_t>(block), 0.0f);
            inputs_[c] = in_[c].data();
            outputs_[c] = out_[c].data();
        }
        // Past the stream's first frames, with the set's kernel in play.
        for (int32_t done = 0; done < kNuEqualizerLatency + 4 * kHop; done += block) Callback();
        Processor().WaitForKernel();
    }
    ~Vst2Product() {
        effect->dispatcher(effect, Vst2::effMainsChanged, 0, 0, nullptr, 0.0f);
        effect->dispatcher(effect, Vst2::effClose, 0, 0, nullptr, 0.0f);
    }
    Vst2Product(const Vst2Product&) = delete;
    Vst2Product& operator=(const Vst2Product&) = delete;

    void Callback() { effect->processReplacing(effect, inputs_, outputs_, block_); }
    // The host index of a parameter by its identifier (-1: none).
    int32_t IndexOf(const std::string& id) {
        for (int32_t i = 0; i < plugin_->GetVisibleParameterCount(); ++i)
            if (NuToStdString(plugin_->GetParameterID(i)) == id) return i;
        return -1;
    }
    Eq& Processor() { return dynamic_cast<Eq&>(product->GetEqualizer()); }
    // Every band moved as a loaded state or the editor moves them.
    void MoveBands(double step, bool rebuild) {
        NuProductEqualizer& equalizer = product->GetEqualizer();
        {
            NuLocker fields(equalizer.GetBandHost().GetBandFieldLock(), kNuWaitForever);
            NudgeGains(equalizer.GetBands(), step);
        }
        if (rebuild) equalizer.OnBandsChanged();
    }

    TonalignAudioEffectPlugin* product = nullptr;
    Vst2::AEffect* effect = nullptr;

private:
    NuKorvellAudioEffectPlugin* plugin_ = nullptr;
    const int32_t block_;
    std::vector<float> in_[2], out_[2];
    float* inputs_[2] = {};
    float* outputs_[2] = {};
};

ResetPlay PlayVst2Resume(int bands, int32_t block, double step) {
    Vst2Product host(bands, block);
    host.effect->dispatcher(host.effect, Vst2::effMainsChanged, 0, 0, nullptr, 0.0f);
    host.MoveBands(step, false);
    return PlayReset(
        host.Processor(), [&] { host.effect->dispatcher(host.effect, Vst2::effMainsChanged, 0, 1, nullptr, 0.0f); },
        [&] { host.Callback(); });
}

using nu_mode2_support::EditMode;

ResetPlay PlayEditorModeChange(int bands, int32_t block, double step) {
    Vst2Product host(bands, block);
    AlignToFrame(host.Processor(), block, [&] { host.Callback(); });
    EditMode(*host.product, 1);
    for (int32_t done = 0; done < 4 * kHop; done += block) host.Callback();
    host.MoveBands(step, true);
    return PlayReset(host.Processor(), [&] { EditMode(*host.product, 2); }, [&] { host.Callback(); });
}

using nu_mode2_support::EditDryWet;

// One kernel's evaluation of a band set, on a processor without a worker.
double KernelSeconds(int bands) {
    auto eq = std::make_unique<Eq>();
    NuBenchSetUp(*eq, kRate, 2, bands);
    eq->GetKernel();
    double least = 1e30;
    for (int k = 0; k < 5; ++k) {
        NudgeGains(eq->bands, k % 2 != 0 ? -0.5 : 0.5);
        eq->PrepareFilters();
        const auto t0 = Clock::now();
        eq->GetKernel();
        least = std::min(least, Seconds(t0));
    }
    return least;
}

void BM_Mode2EditUnderAutomation(benchmark::State& state) {
    const bool editing = state.range(0) != 0;
    constexpr int32_t block = 64;
    const double period = block / kRate;
    const double kernel = KernelSeconds(kCeiling);
    std::vector<double> edits;
    double worstCallback = 0.0;
    int64_t audio = 0, sections = 0;
    for (auto _ : state) {
        Vst2Product host(kCeiling, block);
        Eq& eq = host.Processor();
        sections = eq.sectionCount;
        std::vector<int32_t> gains;
        for (int b = 1; b <= 10; ++b)
            gains.push_back(host.IndexOf("Bands - Equalizer band " + std::to_string(b) + " - Gain " + std::to_string(b)));
        const int64_t audio0 = eq.GetAudioKernelEvaluationCount();
        std::atomic<bool> stop{false};
        std::thread automation([&] {
            const auto step = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(period));
            auto due = Clock::now();
            for (int64_t k = 0; !stop.load(); ++k) {
                std::this_thread::sleep_until(due);
                due += step;
                const auto t0 = Clock::now();
                for (int32_t index : gains)
                    if (index >= 0) host.effect->setParameter(host.effect, index, k % 2 != 0 ? 0.55f : 0.45f);
                host.Callback();
                worstCallback = std::max(worstCallback, Seconds(t0));
            }
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        for (int e = 0; e < 40; ++e) {
            const auto t0 = Clock::now();
            if (editing) EditDryWet(*host.product, e % 2 != 0 ? 1.0 : 0.8);
            edits.push_back(Seconds(t0));
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        stop.store(true);
        automation.join();
        audio += eq.GetAudioKernelEvaluationCount() - audio0;
    }
    std::sort(edits.begin(), edits.end());
    state.counters["sections"] = static_cast<double>(sections);
    state.counters["kernel_ms"] = kernel * 1e3;
    state.counters["edit_worst_ms"] = edits.back() * 1e3;
    state.counters["edit_median_ms"] = edits[edits.size() / 2] * 1e3;
    state.counters["edit_over_kernel"] = edits.back() / kernel;
    state.counters["callback_worst_us"] = worstCallback * 1e6;
    state.counters["callback_worst_of_period"] = worstCallback / period;
    state.counters["audio_evaluations"] = static_cast<double>(audio);
}

void BM_Mode2Reset(benchmark::State& state) {
    const int path = static_cast<int>(state.range(0));
    const int bands = static_cast<int>(state.range(1));
    const int32_t block = static_cast<int32_t>(state.range(2));
    const double period = block / kRate;
    const char* text = std::getenv("TONALIGN_BENCH_REPEATS");
    const int plays = std::max(1, text != nullptr ? std::atoi(text) : 3);
    ResetPlay least;
    least.first = least.after = least.reset = 1e30;
    int64_t audio = 0;
    for (auto _ : state) {
        for (int p = 0; p < plays; ++p) {
            const double step = p % 2 != 0 ? -0.5 : 0.5;
            const ResetPlay play = path == kClassLevel   ? PlayClassLevel(bands, block, step)
                                   : path == kVst2Resume ? PlayVst2Resume(bands, block, step)
                                                         : PlayEditorModeChange(bands, block, step);
            least.first = std::min(least.first, play.first);
            least.after = std::min(least.after, play.after);
            least.reset = std::min(least.reset, play.reset);
            least.firstCallback = play.firstCallback;
            audio += play.audio;
        }
    }
    state.counters["first"] = least.first / period;
    state.counters["first_us"] = least.first * 1e6;
    state.counters["first_callback"] = static_cast<double>(least.firstCallback);
    state.counters["after"] = least.after / period;
    state.counters["reset_ms"] = least.reset * 1e3;
    state.counters["audio_evaluations"] = static_cast<double>(audio);
}

}  // namespace

BENCHMARK(BM_Mode2EditUnderAutomation)->ArgNames({"edits"})->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mode2Reset)
    ->ArgNames({"path", "bands", "block"})
    ->ArgsProduct({{kClassLevel, kVst2Resume, kEditorModeChange}, {kTenPeaks, kCeiling}, {16, 64, 512, 2048}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The edition the product reads, set by each play.
#include "tests/plugin/test_edition.cpp"
