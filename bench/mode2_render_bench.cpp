// Mode 2 renders of one stream, as a host bounces a mix: every band on at
// +3 dB with every harmonic copy an octave apart, band 3 a 60 Hz notch at Q
// 8 under a 60 Hz sine at -12 dBFS, all set in the stream's first block;
// band 5's Type a low shelf at 2 s and a peak again at 4 s; five seconds
// in 512-sample blocks. Four renders offline, as fast as the machine goes,
// and one at real-time pace (each block due a period after the last), each
// in a fresh instance; and, for the notch, one with each kernel made at
// its change.
//
// distinct is how many different outputs the five give; worst_dbfs the
// largest sample difference of an offline render from the paced one
// (-200 where none differs). Over windows of 50 ms from 0.3 s on, up to
// where the toggle can first reach (a frame before it), notch_worst_db is
// the largest difference of an offline render's peak from the one with
// each kernel made at its change, notch_settled_s the time from which all
// stay within 1 dB of it, and floor_dbfs the quietest window of that one.
// checksum is a 48-bit hash of the first offline render's bytes, to set
// beside another tree's.
// Args: edition (0 TonalignLinearPhase, 1 TonalignLinearPhaseMini, 2
// Tonalign, 3 TonalignMini), rate, format (3 VST 3 in its offline process
// mode, 2 VST 2 at the offline process level), mode (of the linear-phase
// editions).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/relaxed_access.h"
#include "effect/korvell_audio_effect_plugin.h"
#include "equalizer/equalizer_processor.h"
#include "equalizer/product/product_interface.h"
#include "equalizer/product/tonalign_audio_effect_plugin.h"
#include "plugin/edition.h"
#include "plugin/vst2/audio_plugin_vst_adapter.h"
#include "plugin/vst2/vst2_interface.h"
#include "plugin/vst3/audio_plugin_vst3_adapter.h"
#include "plugin/vst3/vst3_interface.h"
#include "tests/equalizer/product/mode2_host_support.h"
#include "tests/plugin/test_edition.h"
#include "tools/vst3host/host_objects.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int32_t kBlock = 512;
constexpr double kPi = 3.14159265358979323846;
constexpr double kToggle = 2.0, kBack = 4.0, kEnd = 5.0;

NuEdition EditionOf(int edition) {
    const NuEdition editions[] = {{10, true, true, true, "TonalignLinearPhase"},
                                  {6, true, false, false, "TonalignLinearPhaseMini"},
                                  {10, false, true, true, "Tonalign"},
                                  {6, false, false, false, "TonalignMini"}};
    return editions[edition];
}

int gMode = 2;

NuKorvellAudioEffectPlugin* MakePlugin(int edition) {
    NuEdition& e = NuTestEdition();
    e = EditionOf(edition);
    auto* plugin = new NuKorvellAudioEffectPlugin(e);
    plugin->InitializeEdition(NuString(e.productName), &TonalignAudioEffectPluginInterface);
    auto* product = dynamic_cast<TonalignAudioEffectPlugin*>(plugin->GetProduct());
    if (e.linearPhase) NuStoreRelaxed(product->Definition(kProductParameterMode).valueIndex, gMode);
    return plugin;
}

int32_t IndexOf(NuKorvellAudioEffectPlugin& plugin, const std::string& id) {
    for (int32_t i = 0; i < plugin.GetVisibleParameterCount(); ++i)
        if (NuToStdString(plugin.GetParameterID(i)) == id) return i;
    return -1;
}

std::string BandId(int band, const char* what) {
    const std::string n = std::to_string(band + 1);
    return "Bands - Equalizer band " + n + " - " + what + " " + n;
}

struct Change {
    int32_t index;
    double value;
};
using Setting = std::vector<Change>;

// The stream's changes as normalized values, read from a VST 3 instance,
// and the indexes of band 2's Gain and band 6's Frequency.
struct Stream {
    Setting setUp, toggle, back;
    int32_t gain = -1, frequency = -1;
};

// With `alternate`, bands 2, 4 ... are low shelves (the real-time
// benchmark's heavy set).
Stream MakeStream(int edition, bool alternate = false) {
    auto* adapter = new NuAudioPluginVST3Adapter(MakePlugin(edition));
    Vst3Host::HostApplication context;
    static_cast<Vst3::IComponent*>(adapter)->initialize(&context);
    auto& plugin = *dynamic_cast<NuKorvellAudioEffectPlugin*>(adapter->GetPlugin());
    const auto set = [&](Setting& s, const std::string& id, const char* text) {
        const int32_t index = IndexOf(plugin, id);
        Vst3::char16 string[64] = {};
        for (size_t i = 0; text[i] != 0; ++i) string[i] = static_cast<Vst3::char16>(text[i]);
        Vst3::ParamValue value = 0.0;
        adapter->getParamValueByString(static_cast<Vst3::ParamID>(index), string, value);
        s.push_back({index, value});
    };
    Stream stream;
    for (int b = 0; b < EditionOf(edition).bandCount; ++b) {
        set(stream.setUp, BandId(b, "Enable"), "On");
        set(stream.setUp, BandId(b, "Gain"), "3");
        set(stream.setUp, BandId(b, "Harmonics"), "100");
        set(stream.setUp, BandId(b, "Harmonics semitones"), "12");
        if (b == 2) {
            set(stream.setUp, BandId(b, "Type"), "Notch");
            set(stream.setUp, BandId(b, "Frequency"), "60");
            set(stream.setUp, BandId(b, "Q"), "8");
        } else {
            set(stream.setUp, BandId(b, "Type"), alternate && b % 2 != 0 ? "Low-shelf" : "Peak");
        }
    }
    set(stream.toggle, BandId(4, "Type"), "Low-shelf");
    set(stream.back, BandId(4, "Type"), "Peak");
    stream.gain = IndexOf(plugin, BandId(1, "Gain"));
    stream.frequency = IndexOf(plugin, BandId(5, "Frequency"));
    static_cast<Vst3::IComponent*>(adapter)->terminate();
    adapter->release();
    return stream;
}

// The VST 2 host: its version and the level it processes at.
intptr_t gLevel = Vst2::kVstProcessLevelRealtime;
intptr_t Vst2Host(Vst2::AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
    if (opcode == Vst2::audioMasterVersion) return 2400;
    if (opcode == Vst2::audioMasterGetCurrentProcessLevel) return gLevel;
    return 0;
}

// One instance behind either adapter, stereo, in mode 2.
class Instance {
public:
    Instance(int edition, double rate, int format, bool offline) : vst3_(format == 3), offline_(offline) {
        NuKorvellAudioEffectPlugin* plugin = MakePlugin(edition);
        if (vst3_) {
            adapter3_ = new NuAudioPluginVST3Adapter(plugin);
            auto* component = static_cast<Vst3::IComponent*>(adapter3_);
            component->initialize(&context_);
            Vst3::SpeakerArrangement stereo = Vst3::kStereo;
            const Vst3::int32 inputs = component->getBusCount(Vst3::kAudio, Vst3::kInput);
            std::vector<Vst3::SpeakerArrangement> ins(static_cast<size_t>(std::max(inputs, 1)), stereo);
            adapter3_->setBusArrangements(ins.data(), inputs, &stereo, 1);
            Vst3::ProcessSetup setup{offline ? Vst3::kOffline : Vst3::kRealtime, Vst3::kSample32, kBlock, rate};
            adapter3_->setupProcessing(setup);
            component->setActive(1);
            numInputs_ = inputs;
        } else {
            gLevel = offline ? Vst2::kVstProcessLevelOffline : Vst2::kVstProcessLevelRealtime;
            adapter2_ = new Vst2::NuAudioPluginVSTAdapter(&Vst2Host, plugin, Vst2::FourCharacters('N', 'u', 'R', 'b'));
            effect_ = adapter2_->getAeffect();
            effect_->dispatcher(effect_, Vst2::effSetSampleRate, 0, 0, nullptr, static_cast<float>(rate));
            effect_->dispatcher(effect_, Vst2::effSetBlockSize, 0, kBlock, nullptr, 0.0f);
            effect_->dispatcher(effect_, Vst2::effMainsChanged, 0, 1, nullptr, 0.0f);
        }
        product_ = dynamic_cast<TonalignAudioEffectPlugin*>(plugin->GetProduct());
    }
    ~Instance() {
        if (vst3_) {
            auto* component = static_cast<Vst3::IComponent*>(adapter3_);
            component->setActive(0);
            component->terminate();
            adapter3_->release();
        } else {
            effect_->dispatcher(effect_, Vst2::effClose, 0, 0, nullptr, 0.0f);
        }
    }
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    NuProductEqualizer& Equalizer() { return product_->GetEqualizer(); }

    void Process(const float* x, int32_t n, const Setting& changes) {
        for (int c = 0; c < 2; ++c) std::copy(x, x + n, in_[c]);
        float* inputs[4] = {in_[0], in_[1], in_[2], in_[3]};
        float* outputs[2] = {out[0], out[1]};
        if (!vst3_) {
            for (const Change& c : changes) effect_->setParameter(effect_, c.index, static_cast<float>(c.value));
            effect_->processReplacing(effect_, inputs, outputs, n);
            return;
        }
        Vst3Host::ParameterChanges queue;
        for (const Change& c : changes) {
            Vst3::int32 index = 0;
            queue.addParameterData(static_cast<Vst3::ParamID>(c.index), index)->addPoint(0, c.value, index);
        }
        Vst3::AudioBusBuffers inBuses[2] = {};
        for (int b = 0; b < 2; ++b) {
            inBuses[b].numChannels = 2;
            inBuses[b].channelBuffers32 = inputs + 2 * b;
        }
        Vst3::AudioBusBuffers outBus{};
        outBus.numChannels = 2;
        outBus.channelBuffers32 = outputs;
        Vst3Host::EventList events, outEvents;
        Vst3::ProcessData data;
        std::memset(&data, 0, sizeof(data));
        data.processMode = offline_ ? Vst3::kOffline : Vst3::kRealtime;
        data.symbolicSampleSize = Vst3::kSample32;
        data.numSamples = n;
        data.numInputs = numInputs_;
        data.numOutputs = 1;
        data.inputs = numInputs_ > 0 ? inBuses : nullptr;
        data.outputs = &outBus;
        data.inputParameterChanges = &queue;
        data.inputEvents = &events;
        data.outputEvents = &outEvents;
        adapter3_->process(data);
    }

    float out[2][kBlock] = {};

private:
    const bool vst3_;
    const bool offline_;
    Vst3Host::HostApplication context_;
    NuAudioPluginVST3Adapter* adapter3_ = nullptr;
    Vst3::int32 numInputs_ = 0;
    Vst2::NuAudioPluginVSTAdapter* adapter2_ = nullptr;
    Vst2::AEffect* effect_ = nullptr;
    TonalignAudioEffectPlugin* product_ = nullptr;
    float in_[4][kBlock] = {};
};

// Mode 2's kernels counted from a point on: finished by the worker, put
// into play, frames that kept an older one, evaluated on the audio thread,
// how late in samples they went into play (in all and the most), and what
// the worker cost.
struct KernelCounts {
    int64_t finished = 0, inPlay = 0, deferred = 0, onAudio = 0, late = 0, mostLate = 0;
    NuEqualizerKernel::WorkerCost cost;
};

KernelCounts CountKernels(NuProductEqualizer& equalizer) {
    KernelCounts k;
    nu_mode2_support::OnLinearProcessor(equalizer, [&](auto& p) {
        k = {p.GetWorkerKernelEvaluationCount(), p.GetKernelEvaluationCount(), p.GetKernelDeferralCount(),
             p.GetAudioKernelEvaluationCount(), p.GetKernelLateSamples(), p.GetMostKernelLateSamples(),
             p.GetKernelWorkerCost()};
    });
    return k;
}

enum class Pace { kOffline, kPaced, kEager };

// Both channels of the stream, one after the other; paced at `speed` times
// real time (0: in real time's process mode, as fast as the calls go), and
// the kernels counted over the render where asked. With `setBefore` the
// first block's bands are in before the calls go on, as a project's state
// is before its export: the worker has their kernel.
std::vector<float> Render(int edition, double rate, int format, const Stream& stream, Pace pace, int64_t& latency,
                          double speed = 1.0, KernelCounts* counts = nullptr, bool setBefore = false) {
    Instance host(edition, rate, format, pace == Pace::kOffline);
    if (pace == Pace::kEager) {
        NuProductEqualizer& equalizer = host.Equalizer();
        if (auto* full = dynamic_cast<NuEqualizerFullLinear*>(&equalizer)) full->SetEagerKernel(true);
        if (auto* mini = dynamic_cast<NuEqualizerReducedLinear*>(&equalizer)) mini->SetEagerKernel(true);
    }
    latency = host.Equalizer().GetLatency();
    const auto grid = [rate](double s) { return static_cast<int64_t>(s * rate) / kBlock * kBlock; };
    const int64_t total = grid(kEnd) + latency;
    std::vector<float> y(static_cast<size_t>(2 * total));
    std::vector<float> x(kBlock);
    const double w = 2.0 * kPi * 60.0 / rate;
    const Setting none;
    const auto period = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(kBlock / rate / std::max(speed, 1.0)));
    auto due = Clock::now();
    for (int64_t at = 0; at < total; at += kBlock) {
        const int32_t n = static_cast<int32_t>(std::min<int64_t>(kBlock, total - at));
        for (int32_t i = 0; i < n; ++i)
            x[static_cast<size_t>(i)] = static_cast<float>(0.2511886 * std::sin(w * static_cast<double>(at + i)));
        if (pace == Pace::kPaced && speed > 0.0) {
            std::this_thread::sleep_until(due);
            due += period;
        }
        host.Process(x.data(), n,
                     at == 0 ? stream.setUp : at == grid(kToggle) ? stream.toggle : at == grid(kBack) ? stream.back : none);
        if (at == 0 && setBefore)
            nu_mode2_support::OnLinearProcessor(host.Equalizer(), [](auto& p) { p.WaitForKernel(); });
        std::copy(host.out[0], host.out[0] + n, y.begin() + at);
        std::copy(host.out[1], host.out[1] + n, y.begin() + total + at);
    }
    if (counts != nullptr) *counts = CountKernels(host.Equalizer());
    return y;
}

std::vector<double> Windows(const std::vector<float>& y, int64_t latency, double rate) {
    const int64_t until = static_cast<int64_t>(kToggle * rate) / kBlock * kBlock - kNuEqualizerFFTSize;
    return nu_mode2_support::WindowPeaks(y, latency, static_cast<int64_t>(0.3 * rate), until, rate);
}

void BM_Mode2Renders(benchmark::State& state) {
    const int edition = static_cast<int>(state.range(0));
    const double rate = static_cast<double>(state.range(1));
    const int format = static_cast<int>(state.range(2));
    gMode = static_cast<int>(state.range(3));
    int64_t distinct = 0, latency = 0;
    uint64_t checksum = 1469598103934665603ull;
    double worst = 0.0, notchWorst = 0.0, settled = 0.0, floor = 1e30;
    for (auto _ : state) {
        const Stream stream = MakeStream(edition);
        std::vector<std::vector<float>> renders;
        for (int k = 0; k < 4; ++k) renders.push_back(Render(edition, rate, format, stream, Pace::kOffline, latency));
        renders.push_back(Render(edition, rate, format, stream, Pace::kPaced, latency));
        const std::vector<float> eager = Render(edition, rate, format, stream, Pace::kEager, latency);
        std::vector<const std::vector<float>*> kinds;
        for (const auto& r : renders) {
            bool seen = false;
            for (const auto* k : kinds) seen = seen || std::memcmp(k->data(), r.data(), r.size() * sizeof(float)) == 0;
            if (!seen) kinds.push_back(&r);
        }
        distinct = static_cast<int64_t>(kinds.size());
        const auto* bytes = reinterpret_cast<const unsigned char*>(renders[0].data());
        for (size_t i = 0; i < renders[0].size() * sizeof(float); ++i) checksum = (checksum ^ bytes[i]) * 1099511628211ull;
        const std::vector<double> reference = Windows(eager, latency, rate);
        for (double p : reference) floor = std::min(floor, p);
        for (int k = 0; k < 4; ++k) {
            for (size_t i = 0; i < renders[k].size(); ++i)
                worst = std::max(worst, static_cast<double>(std::fabs(renders[k][i] - renders[4][i])));
            const std::vector<double> peaks = Windows(renders[k], latency, rate);
            for (size_t i = 0; i < peaks.size(); ++i) {
                const double d = std::fabs(20.0 * std::log10(std::max(peaks[i], 1e-30) / std::max(reference[i], 1e-30)));
                notchWorst = std::max(notchWorst, d);
                if (d > 1.0) settled = std::max(settled, 0.3 + 0.05 * static_cast<double>(i + 1));
            }
        }
    }
    state.counters["distinct"] = static_cast<double>(distinct);
    state.counters["worst_dbfs"] = worst > 0.0 ? 20.0 * std::log10(worst) : -200.0;
    state.counters["notch_worst_db"] = notchWorst;
    state.counters["notch_settled_s"] = settled > 0.0 ? settled : 0.3;
    state.counters["floor_dbfs"] = 20.0 * std::log10(floor);
    state.counters["checksum"] = static_cast<double>(checksum >> 16);
}

// A host that automates the bands in every 64-sample block in real time
// while mode 2's worker lags (the test seam's sleep before each kernel, as
// a loaded machine or a slow one holds it back): nu_mode2_support's slow
// worker stream (every band on, band 3 a 60 Hz notch under a 60 Hz sine,
// set in the first block; band 2's Gain moved in every block, band 6's
// Frequency every 8th), three seconds at real-time pace (each block due a
// period after the last), beside the same offline.
//
// finished and in_play count the kernels the worker finished and those put
// into play; notch_in_s is when the notch is in for good (every 50 ms from
// then on, the hum differs from the offline render's by less than a tenth
// of the sine's level at the input); diff_dbfs is the largest sample
// difference from the offline render from 1 s on.
// Args: edition (0 TonalignLinearPhase, 1 TonalignLinearPhaseMini), rate,
// format (3 VST 3, 2 VST 2), the worker's lag in ms.
constexpr int32_t kSlowBlock = 64;
constexpr double kSlowEnd = 3.0;

struct SlowStream {
    Setting setUp;
    // Band 2's Gain and band 6's Frequency at the ends of their sweeps.
    Change swept[2][2] = {};
};

SlowStream MakeSlowStream(int edition) {
    auto* adapter = new NuAudioPluginVST3Adapter(MakePlugin(edition));
    Vst3Host::HostApplication context;
    static_cast<Vst3::IComponent*>(adapter)->initialize(&context);
    auto& plugin = *dynamic_cast<NuKorvellAudioEffectPlugin*>(adapter->GetPlugin());
    const auto change = [&](const nu_mode2_support::BandText& t) {
        const int32_t index = IndexOf(plugin, BandId(t.band, t.what));
        Vst3::char16 string[64] = {};
        for (size_t i = 0; t.text[i] != 0; ++i) string[i] = static_cast<Vst3::char16>(t.text[i]);
        Vst3::ParamValue value = 0.0;
        adapter->getParamValueByString(static_cast<Vst3::ParamID>(index), string, value);
        return Change{index, value};
    };
    SlowStream stream;
    for (const auto& t : nu_mode2_support::SlowWorkerSetUp(EditionOf(edition).bandCount))
        stream.setUp.push_back(change(t));
    for (int k = 0; k < 2; ++k)
        for (int end = 0; end < 2; ++end) stream.swept[k][end] = change(nu_mode2_support::kSlowWorkerSwept[k][end]);
    static_cast<Vst3::IComponent*>(adapter)->terminate();
    adapter->release();
    return stream;
}

struct SlowRender {
    std::vector<float> y;
    int64_t finished = 0, inPlay = 0;
};

SlowRender RenderSlow(int edition, double rate, int format, const SlowStream& stream, bool offline, int32_t lagMs,
                      int64_t& latency) {
    Instance host(edition, rate, format, offline);
    NuProductEqualizer& equalizer = host.Equalizer();
    latency = equalizer.GetLatency();
    int64_t finished = 0, inPlay = 0;
    nu_mode2_support::OnLinearProcessor(equalizer, [&](auto& p) {
        p.SetKernelWorkerLag(lagMs);
        finished = p.GetWorkerKernelEvaluationCount();
        inPlay = p.GetKernelEvaluationCount();
    });
    const int64_t total = static_cast<int64_t>(kSlowEnd * rate) / kSlowBlock * kSlowBlock + latency;
    SlowRender render;
    render.y.assign(static_cast<size_t>(2 * total), 0.0f);
    std::vector<float> x(kSlowBlock);
    uint32_t noise = 12345u;
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kSlowBlock / rate));
    auto due = Clock::now();
    for (int64_t at = 0, k = 0; at < total; at += kSlowBlock, ++k) {
        const int32_t n = static_cast<int32_t>(std::min<int64_t>(kSlowBlock, total - at));
        nu_mode2_support::SlowWorkerInput(x.data(), n, at, rate, noise);
        Setting changes = at == 0 ? stream.setUp : Setting();
        const double a = nu_mode2_support::SlowWorkerSweep(at, rate);
        for (int s = 0; s < 2; ++s) {
            if (s == 1 && k % 8 != 0) continue;
            const double from = stream.swept[s][0].value, to = stream.swept[s][1].value;
            changes.push_back({stream.swept[s][0].index, from + a * (to - from)});
        }
        if (!offline) {
            std::this_thread::sleep_until(due);
            due += period;
        }
        host.Process(x.data(), n, changes);
        std::copy(host.out[0], host.out[0] + n, render.y.begin() + at);
        std::copy(host.out[1], host.out[1] + n, render.y.begin() + total + at);
    }
    nu_mode2_support::OnLinearProcessor(equalizer, [&](auto& p) {
        render.finished = p.GetWorkerKernelEvaluationCount() - finished;
        render.inPlay = p.GetKernelEvaluationCount() - inPlay;
        p.SetKernelWorkerLag(0);
    });
    return render;
}

void BM_Mode2SlowWorker(benchmark::State& state) {
    const int edition = static_cast<int>(state.range(0));
    const double rate = static_cast<double>(state.range(1));
    const int format = static_cast<int>(state.range(2));
    const int32_t lag = static_cast<int32_t>(state.range(3));
    gMode = 2;
    SlowRender paced;
    double notchIn = 0.0, diff = 0.0;
    for (auto _ : state) {
        const SlowStream stream = MakeSlowStream(edition);
        int64_t latency = 0;
        const SlowRender offline = RenderSlow(edition, rate, format, stream, true, 0, latency);
        paced = RenderSlow(edition, rate, format, stream, false, lag, latency);
        const int64_t total = static_cast<int64_t>(offline.y.size() / 2);
        const auto levels = [&](const std::vector<float>& y) {
            return nu_mode2_support::ToneLevels(y, latency, 0, total - latency, rate, nu_mode2_support::kSlowWorkerHum);
        };
        notchIn = nu_mode2_support::SlowWorkerNotchIn(levels(offline.y), levels(paced.y));
        diff = 0.0;
        for (int64_t ch = 0; ch < 2; ++ch)
            for (int64_t i = static_cast<int64_t>(rate); i + latency < total; ++i) {
                const size_t at = static_cast<size_t>(ch * total + latency + i);
                diff = std::max(diff, static_cast<double>(std::fabs(paced.y[at] - offline.y[at])));
            }
    }
    state.counters["finished"] = static_cast<double>(paced.finished);
    state.counters["in_play"] = static_cast<double>(paced.inPlay);
    state.counters["notch_in_s"] = notchIn;
    state.counters["diff_dbfs"] = diff > 0.0 ? 20.0 * std::log10(diff) : -200.0;
}

// A host that automates the bands in real time, in 64-sample blocks: the
// real-time benchmark's heavy set (every band on with every harmonic copy,
// Peak and Low-shelf in turn, band 3 a 60 Hz notch), set in the first block
// (the worker makes its kernel before the next), then a second without
// changes, then six seconds of the case's changes: band 2's Gain, and with
// every 8th change band 6's Frequency, each to a value drawn over its whole
// range. The calls come at real-time pace (each block due a period after the
// last) or as fast as they go, in the process mode of real time.
//
// From the first change on: evaluated (the kernels the worker finished),
// in_play, evaluated_per_played, deferred (frames that kept an older
// kernel because the one due was not finished), on_audio (kernels the
// audio thread evaluated), worker_cpu_pct (the worker's processor time in
// percent of one core over the wall time), wake_ups_per_s (the worker's
// returns from its sleep) and wake_calls_per_s (the calls made to wake
// it), late_mean and late_most (how long after the frame it was due at a
// kernel went into play, in samples), seconds (the wall time).
// Args: rate, every (a change every that many blocks; 0 once a second, -1
// none), paced (1 at real-time pace, 0 as fast as the calls go), format (3
// VST 3, 2 VST 2).
constexpr int32_t kLoadBlock = 64;
constexpr double kLoadQuiet = 1.0, kLoadSeconds = 6.0;

struct LoadStream {
    static constexpr int kDrawn = 256;
    Setting setUp;
    Setting gains[kDrawn], gainsAndFrequency[kDrawn];
};

LoadStream MakeLoadStream(int edition) {
    const Stream made = MakeStream(edition, true);
    const int32_t gain = made.gain, frequency = made.frequency;
    LoadStream stream;
    stream.setUp = made.setUp;
    uint32_t seed = 99u;
    const auto drawn = [&] {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) * (1.0 / 16777216.0);
    };
    for (int k = 0; k < LoadStream::kDrawn; ++k) {
        stream.gains[k] = {{gain, drawn()}};
        stream.gainsAndFrequency[k] = {{gain, drawn()}, {frequency, drawn()}};
    }
    return stream;
}

void BM_Mode2WorkerLoad(benchmark::State& state) {
    const double rate = static_cast<double>(state.range(0));
    const int64_t every = state.range(1);
    const bool paced = state.range(2) != 0;
    const int format = static_cast<int>(state.range(3));
    gMode = 2;
    const LoadStream stream = MakeLoadStream(0);
    const int64_t quiet = static_cast<int64_t>(kLoadQuiet * rate) / kLoadBlock;
    const int64_t blocks = quiet + static_cast<int64_t>(kLoadSeconds * rate) / kLoadBlock;
    const int64_t interval = every > 0 ? every * kLoadBlock : static_cast<int64_t>(rate);
    KernelCounts counts;
    double seconds = 0.0;
    for (auto _ : state) {
        Instance host(0, rate, format, false);
        std::vector<float> x(kLoadBlock);
        uint32_t noise = 12345u;
        const Setting none;
        const auto period =
            std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kLoadBlock / rate));
        KernelCounts from;
        Clock::time_point begin, due = Clock::now();
        for (int64_t k = 0, changes = 0; k < blocks; ++k) {
            const int64_t at = (k - quiet) * kLoadBlock;
            if (at == 0) {
                from = CountKernels(host.Equalizer());
                begin = Clock::now();
            }
            // The block that holds the first sample of each interval.
            const bool change = every >= 0 && at >= 0 && (at + kLoadBlock - 1) / interval != (at - 1) / interval;
            const Setting& drawn = changes % 8 == 7 ? stream.gainsAndFrequency[changes % LoadStream::kDrawn]
                                                    : stream.gains[changes % LoadStream::kDrawn];
            if (change) ++changes;
            nu_mode2_support::SlowWorkerInput(x.data(), kLoadBlock, k * kLoadBlock, rate, noise);
            if (paced) {
                std::this_thread::sleep_until(due);
                due += period;
            }
            host.Process(x.data(), kLoadBlock, k == 0 ? stream.setUp : change ? drawn : none);
            if (k == 0) nu_mode2_support::OnLinearProcessor(host.Equalizer(), [](auto& p) { p.WaitForKernel(); });
            benchmark::DoNotOptimize(host.out[0][0]);
        }
        seconds = std::chrono::duration<double>(Clock::now() - begin).count();
        const KernelCounts to = CountKernels(host.Equalizer());
        counts = {to.finished - from.finished, to.inPlay - from.inPlay, to.deferred - from.deferred,
                  to.onAudio - from.onAudio, to.late - from.late, to.mostLate,
                  {to.cost.wakeUps - from.cost.wakeUps, to.cost.wakeCalls - from.cost.wakeCalls,
                   to.cost.cpuNanoseconds - from.cost.cpuNanoseconds}};
    }
    state.counters["evaluated"] = static_cast<double>(counts.finished);
    state.counters["in_play"] = static_cast<double>(counts.inPlay);
    state.counters["evaluated_per_played"] =
        counts.inPlay > 0 ? static_cast<double>(counts.finished) / static_cast<double>(counts.inPlay) : 0.0;
    state.counters["deferred"] = static_cast<double>(counts.deferred);
    state.counters["on_audio"] = static_cast<double>(counts.onAudio);
    state.counters["worker_cpu_pct"] = 100.0 * 1e-9 * static_cast<double>(counts.cost.cpuNanoseconds) / seconds;
    state.counters["wake_ups_per_s"] = static_cast<double>(counts.cost.wakeUps) / seconds;
    state.counters["wake_calls_per_s"] = static_cast<double>(counts.cost.wakeCalls) / seconds;
    state.counters["late_mean"] =
        counts.inPlay > 0 ? static_cast<double>(counts.late) / static_cast<double>(counts.inPlay) : 0.0;
    state.counters["late_most"] = static_cast<double>(counts.mostLate);
    state.counters["seconds"] = seconds;
}

// A host that exports faster than real time without saying so (in the
// process mode of real time), as Ardour's export does: the render stream
// with its bands in before the export (its band 5 Type toggled at 2 s and
// back at 4 s, two isolated changes), rendered TONALIGN_BENCH_REPEATS times (default 4), each in a fresh
// instance, with the calls as fast as they go or paced at `pace` times
// real time, beside the offline render.
//
// identical is how many renders equal the offline one; late_renders how
// many put a kernel into play after the frame it was due at; late_most the
// most samples by which one did (where the offline render lands each at
// its frame); worst_dbfs the largest sample difference from the offline
// render (-200 where none differs); speed how many times faster than real
// time the renders went.
// Args: rate, format (3 VST 3, 2 VST 2), pace (0 as fast as the calls go,
// else that many times real time).
void BM_Mode2ExportRepeat(benchmark::State& state) {
    const double rate = static_cast<double>(state.range(0));
    const int format = static_cast<int>(state.range(1));
    const int64_t pace = state.range(2);
    gMode = 2;
    const char* text = std::getenv("TONALIGN_BENCH_REPEATS");
    const int runs = std::max(1, text != nullptr ? std::atoi(text) : 4);
    int64_t identical = 0, lateRenders = 0, mostLate = 0;
    double worst = 0.0, seconds = 0.0, audio = 0.0;
    for (auto _ : state) {
        const Stream stream = MakeStream(0);
        int64_t latency = 0;
        const std::vector<float> offline = Render(0, rate, format, stream, Pace::kOffline, latency);
        for (int r = 0; r < runs; ++r) {
            KernelCounts k;
            const Clock::time_point begin = Clock::now();
            const std::vector<float> y =
                Render(0, rate, format, stream, Pace::kPaced, latency, static_cast<double>(pace), &k, true);
            seconds += std::chrono::duration<double>(Clock::now() - begin).count();
            audio += static_cast<double>(y.size() / 2) / rate;
            identical += std::memcmp(y.data(), offline.data(), y.size() * sizeof(float)) == 0 ? 1 : 0;
            lateRenders += k.mostLate > 0 ? 1 : 0;
            mostLate = std::max(mostLate, k.mostLate);
            for (size_t i = 0; i < y.size(); ++i)
                worst = std::max(worst, static_cast<double>(std::fabs(y[i] - offline[i])));
        }
    }
    state.counters["renders"] = runs;
    state.counters["identical"] = static_cast<double>(identical);
    state.counters["late_renders"] = static_cast<double>(lateRenders);
    state.counters["late_most"] = static_cast<double>(mostLate);
    state.counters["worst_dbfs"] = worst > 0.0 ? 20.0 * std::log10(worst) : -200.0;
    state.counters["speed"] = seconds > 0.0 ? audio / seconds : 0.0;
}

}  // namespace

BENCHMARK(BM_Mode2Renders)
    ->ArgNames({"edition", "rate", "format", "mode"})
    ->ArgsProduct({{0, 1}, {44100, 48000, 96000}, {3, 2}, {2}})
    ->ArgsProduct({{0, 1}, {48000}, {3}, {0, 1}})
    ->ArgsProduct({{2, 3}, {48000}, {3}, {0}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_Mode2SlowWorker)
    ->ArgNames({"edition", "rate", "format", "lag"})
    ->ArgsProduct({{0}, {48000, 192000}, {3}, {0, 15, 30, 60}})
    ->ArgsProduct({{1}, {48000, 192000}, {3, 2}, {15, 60}})
    ->ArgsProduct({{0}, {48000, 192000}, {2}, {15, 60}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_Mode2WorkerLoad)
    ->ArgNames({"rate", "every", "paced", "format"})
    ->ArgsProduct({{48000, 192000}, {-1, 0, 8, 1}, {1, 0}, {3}})
    ->ArgsProduct({{48000, 192000}, {0, 1}, {1}, {2}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_Mode2ExportRepeat)
    ->ArgNames({"rate", "format", "pace"})
    ->ArgsProduct({{48000}, {3, 2}, {0, 50}})
    ->ArgsProduct({{192000}, {3, 2}, {8, 0}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The edition the product reads.
#include "tests/plugin/test_edition.cpp"
