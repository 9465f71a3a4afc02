#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/relaxed_access.h"
#include "effect/korvell_audio_effect_plugin.h"
#include "equalizer/product/product_interface.h"
#include "equalizer/product/tonalign_audio_effect_plugin.h"
#include "plugin/vst2/audio_plugin_vst_adapter.h"
#include "plugin/vst2/vst2_interface.h"
#include "tests/equalizer/product/host_edition_test.h"
#include "tests/equalizer/product/host_instance.h"
#include "tests/equalizer/product/mode2_host_support.h"

// Mode 2 renders a mix the same way every time, offline or at real-time
// pace. The stream: every band on at +3 dB with every harmonic copy an
// octave apart, band 3 a 60 Hz notch at Q 8 under a 60 Hz sine at -12
// dBFS, all set in the stream's first block, as a host does when its
// automation starts with the render; band 5's Type toggled later and back.
//
// Offline renders with a worker slower than the render (its frames wait
// for it) and without, through VST 3 and VST 2, and a real-time render
// whose worker keeps up (waited for after each block with changes, as a
// worker that is done long before the frame a change lands at), must all
// give the same bytes. A frame that kept the kernel in play until the
// worker had the new one would take each change a varying number of frames
// late, and a stream's first frame that blended the first block's kernel
// in from the reset's would let the hum through at the start: the notch
// holds within 1 dB of its floor from 0.3 s on.
//
// The sanitizer and Wine trees set NU_SHORT_AUTOMATION and run 48 kHz and a
// shorter stream.

namespace {

using namespace Vst3;
using namespace nu_host_test;

constexpr double kSinePeak = 0.2511886;  // -12 dBFS
constexpr double kHum = 60.0;
constexpr int32_t kBlock = 512;
constexpr double kPi = 3.14159265358979323846;

// The stream in seconds: band 5's Type toggled, back, and the end.
struct Timeline {
    double toggle, back, end;
};
Timeline Times() { return Short() ? Timeline{1.6, 2.0, 2.4} : Timeline{2.0, 3.0, 3.5}; }

// The VST 2 host of the renders: its version, and the level it processes at.
intptr_t& HostLevel() {
    static intptr_t level = Vst2::kVstProcessLevelRealtime;
    return level;
}
intptr_t RenderHost(Vst2::AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
    if (opcode == Vst2::audioMasterVersion) return 2400;
    if (opcode == Vst2::audioMasterGetCurrentProcessLevel) return HostLevel();
    return 0;
}

// A whole instance behind the VST 2.4 adapter, stereo, in mode 2 at a rate.
class Vst2Render {
public:
    Vst2Render(const EditionCase& c, double rate) {
        plugin_ = new NuKorvellAudioEffectPlugin(c.edition);
        plugin_->InitializeEdition(NuString(c.productName), &TonalignAudioEffectPluginInterface);
        auto* product = dynamic_cast<TonalignAudioEffectPlugin*>(plugin_->GetProduct());
        NuStoreRelaxed(product->Definition(kProductParameterMode).valueIndex, 2);
        adapter_ = new Vst2::NuAudioPluginVSTAdapter(&RenderHost, plugin_, Vst2::FourCharacters('N', 'u', 'R', 'n'));
        effect_ = adapter_->getAeffect();
        effect_->dispatcher(effect_, Vst2::effSetSampleRate, 0, 0, nullptr, static_cast<float>(rate));
        effect_->dispatcher(effect_, Vst2::effSetBlockSize, 0, kBlock, nullptr, 0.0f);
        effect_->dispatcher(effect_, Vst2::effMainsChanged, 0, 1, nullptr, 0.0f);
        equalizer_ = &product->GetEqualizer();
    }
    ~Vst2Render() { effect_->dispatcher(effect_, Vst2::effClose, 0, 0, nullptr, 0.0f); }
    Vst2Render(const Vst2Render&) = delete;
    Vst2Render& operator=(const Vst2Render&) = delete;

    void Process(const float* input, int32_t n, const Setting& changes) {
        for (const Change& c : changes) effect_->setParameter(effect_, static_cast<int32_t>(c.id), static_cast<float>(c.value));
        for (int ch = 0; ch < 2; ++ch) {
            std::copy(input, input + n, in_[ch]);
            inputs_[ch] = in_[ch];
            outputs_[ch] = out_[ch];
        }
        effect_->processReplacing(effect_, inputs_, outputs_, n);
    }
    const float* Channel(int c) const { return out_[c]; }
    NuProductEqualizer& Equalizer() { return *equalizer_; }

private:
    NuKorvellAudioEffectPlugin* plugin_ = nullptr;
    Vst2::NuAudioPluginVSTAdapter* adapter_ = nullptr;
    Vst2::AEffect* effect_ = nullptr;
    NuProductEqualizer* equalizer_ = nullptr;
    float in_[2][kBlock] = {};
    float out_[2][kBlock] = {};
    float* inputs_[2] = {};
    float* outputs_[2] = {};
};

// How a render runs: the format, offline or at real-time pace with a
// worker that keeps up, the worker's lag offline; or with each kernel made
// at its change, the way the Parts make it.
struct Render {
    const char* name;
    bool vst2;
    bool offline;
    int32_t lagMs;
    bool eager = false;
};

// A linear-phase edition's switch to the kernel made at each change.
void SetEagerKernel(NuProductEqualizer& equalizer) {
    if (auto* full = dynamic_cast<NuEqualizerFullLinear*>(&equalizer))
        full->SetEagerKernel(true);
    else if (auto* mini = dynamic_cast<NuEqualizerReducedLinear*>(&equalizer))
        mini->SetEagerKernel(true);
}

class Mode2RenderTest : public HostEditionTest {
protected:
    void SetUp() override {
        HostEditionTest::SetUp();
        const Config& c = GetParam();
        HostInstance probe(edition_, c.rate, 2);
        latency_ = probe.GetLatency();
        const auto set = [&](Setting& s, ParamID id, const char* text) { s.push_back({id, probe.ToNormalized(id, text)}); };
        for (int b = 0; b < edition_.edition.bandCount; ++b) {
            set(setUp_, ids_.BandId(b, "Enable"), "On");
            set(setUp_, ids_.BandId(b, "Gain"), "3");
            set(setUp_, ids_.BandId(b, "Harmonics"), "100");
            set(setUp_, ids_.BandId(b, "Harmonics semitones"), "12");
            if (b == 2) {
                set(setUp_, ids_.BandId(b, "Type"), "Notch");
                set(setUp_, ids_.BandId(b, "Frequency"), "60");
                set(setUp_, ids_.BandId(b, "Q"), "8");
            } else {
                set(setUp_, ids_.BandId(b, "Type"), "Peak");
            }
        }
        set(toggle_, ids_.BandId(4, "Type"), "Low-shelf");
        set(back_, ids_.BandId(4, "Type"), "Peak");
    }

    // Both output channels of the stream, one after the other.
    std::vector<float> Play(const Render& r) {
        const Config& c = GetParam();
        const Timeline t = Times();
        const int64_t toggle = Grid(t.toggle), back = Grid(t.back);
        const int64_t total = Grid(t.end) + latency_;
        std::vector<float> y(static_cast<size_t>(2 * total));
        std::vector<float> x(kBlock);
        std::unique_ptr<HostInstance> vst3;
        std::unique_ptr<Vst2Render> vst2;
        NuProductEqualizer* equalizer = nullptr;
        if (r.vst2) {
            HostLevel() = r.offline ? Vst2::kVstProcessLevelOffline : Vst2::kVstProcessLevelRealtime;
            vst2 = std::make_unique<Vst2Render>(edition_, c.rate);
            equalizer = &vst2->Equalizer();
        } else {
            vst3 = std::make_unique<HostInstance>(edition_, c.rate, 2);
            vst3->SetOffline(r.offline);
            equalizer = &vst3->Equalizer();
        }
        EXPECT_EQ(equalizer->GetMode(), 2);
        SetKernelWorkerLag(*equalizer, r.lagMs);
        if (r.eager) SetEagerKernel(*equalizer);
        const double w = 2.0 * kPi * kHum / c.rate;
        for (int64_t at = 0; at < total; at += kBlock) {
            const int32_t n = static_cast<int32_t>(std::min<int64_t>(kBlock, total - at));
            for (int32_t i = 0; i < n; ++i) x[static_cast<size_t>(i)] = static_cast<float>(kSinePeak * std::sin(w * static_cast<double>(at + i)));
            const Setting& changes = at == 0 ? setUp_ : at == toggle ? toggle_ : at == back ? back_ : none_;
            float* left = y.data() + at;
            float* right = y.data() + total + at;
            if (vst2) {
                vst2->Process(x.data(), n, changes);
                std::copy(vst2->Channel(0), vst2->Channel(0) + n, left);
                std::copy(vst2->Channel(1), vst2->Channel(1) + n, right);
            } else {
                std::vector<float> magnitude(static_cast<size_t>(n));
                vst3->Process(x.data(), magnitude.data(), n, changes);
                std::copy(vst3->Channel(0), vst3->Channel(0) + n, left);
                std::copy(vst3->Channel(1), vst3->Channel(1) + n, right);
            }
            if (!r.offline && !changes.empty()) WaitForKernel(*equalizer);
        }
        SetKernelWorkerLag(*equalizer, 0);
        return y;
    }
    // A stream time in samples, on a block start.
    int64_t Grid(double seconds) const {
        return static_cast<int64_t>(seconds * GetParam().rate) / kBlock * kBlock;
    }

    Setting setUp_, toggle_, back_, none_;
    int64_t latency_ = 0;
};

// The first sample where two renders differ, -1 where none does.
int64_t FirstDifference(const std::vector<float>& a, const std::vector<float>& b) {
    if (a.size() != b.size()) return 0;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::memcmp(&a[i], &b[i], sizeof(float)) != 0) return static_cast<int64_t>(i);
    return -1;
}

// Through each format, offline with and without a worker slower than the
// render (kRenderLagMs: the frames wait for it) and at real-time pace, one
// output. (The formats differ in their last bits: VST 2 hands values over
// in single precision.)
TEST_P(Mode2RenderTest, OfflineRendersRepeatAndMatchTheOneAtRealTimePace) {
    const Config& c = GetParam();
    for (const bool vst2 : {false, true}) {
        const Render renders[] = {{"offline", vst2, true, 0},
                                  {"offline, the worker lagging", vst2, true, kRenderLagMs},
                                  {"at real-time pace", vst2, false, 0}};
        const std::vector<float> first = Play(renders[0]);
        for (size_t k = 1; k < 3; ++k)
            EXPECT_EQ(FirstDifference(Play(renders[k]), first), -1)
                << ConfigName(c) << (vst2 ? " through VST 2: " : " through VST 3: ") << renders[k].name
                << " against " << renders[0].name;
    }
}

// The notch set in the first block holds from the stream's first frame, as
// where each kernel is made at its change: from 0.3 s on every 50 ms of an
// offline render with the worker lagging stays within 1 dB of that one's
// (the frames of the stream's first 0.7 s overlap fewer than sixteen times
// and leak more of the hum than later ones: the same in both).
TEST_P(Mode2RenderTest, TheFirstBlocksNotchHoldsFromTheFirstFrame) {
    const Config& c = GetParam();
    const std::vector<float> offline = Play({"offline", false, true, kRenderLagMs});
    const std::vector<float> parts = Play({"each kernel made at its change", false, false, 0, true});
    const int64_t until = Grid(Times().toggle) - kNuEqualizerFFTSize;
    const std::vector<double> a = nu_mode2_support::WindowPeaks(offline, latency_, Grid(0.3), until, c.rate);
    const std::vector<double> b = nu_mode2_support::WindowPeaks(parts, latency_, Grid(0.3), until, c.rate);
    ASSERT_EQ(a.size(), b.size());
    ASSERT_GE(a.size(), 8u);
    double worst = 0.0, floor = 1e30;
    for (size_t k = 0; k < a.size(); ++k) {
        ASSERT_GT(b[k], 0.0);
        worst = std::max(worst, std::fabs(20.0 * std::log10(a[k] / b[k])));
        floor = std::min(floor, b[k]);
    }
    std::printf("[ figure ] %s | notch floor %.1f dBFS | from 0.3 s within %.2f dB of the kernel made at its change\n",
                ConfigName(c).c_str(), 20.0 * std::log10(floor), worst);
    EXPECT_LE(worst, 1.0) << ConfigName(c);
}

// A host automates the bands in every 64-sample block in real time while
// mode 2's worker is slower than a hop: held, and let on by one evaluation
// every 1.5 hops of audio from the stream's first block on, as a worker
// whose evaluations take that long. The stream (nu_mode2_support's slow
// worker stream): every band on, band 3 a 60 Hz notch under a 60 Hz sine,
// all set in the first block; band 2's Gain moved in every block after it
// and band 6's Frequency every 8th. A worker that gave up each request a
// newer one superseded before it was done would finish none that lands:
// the notch would not come in. Here it is in from 0.5 s on (every 50 ms of
// the sine's level as the offline render has it), at least half of the
// worker's kernels go into play, and once the host stops the newest plays.
// Through VST 3 and VST 2; the shorter runs at 48 kHz only.
class Mode2SlowWorkerTest : public HostEditionTest {
protected:
    void SetUp() override {
        HostEditionTest::SetUp();
        HostInstance probe(edition_, GetParam().rate, 2);
        latency_ = probe.GetLatency();
        const auto change = [&](const nu_mode2_support::BandText& t) {
            const ParamID id = ids_.BandId(t.band, t.what);
            return Change{id, probe.ToNormalized(id, t.text)};
        };
        for (const auto& t : nu_mode2_support::SlowWorkerSetUp(edition_.edition.bandCount))
            setUp_.push_back(change(t));
        for (int k = 0; k < 2; ++k)
            for (int end = 0; end < 2; ++end) swept_[k][end] = change(nu_mode2_support::kSlowWorkerSwept[k][end]);
        for (int b = 0; b < edition_.edition.bandCount; ++b)
            for (int end = 0; end < 2; ++end) gains_[b][end] = change({b, "Gain", end == 0 ? "2" : "4"});
    }

    // What the host moves in every block after the first: band 2's Gain and
    // band 6's Frequency (every 8th block), or every band's Gain, each
    // between +2 and +4 dB on the same sweep, band b's 0.15 s * b ahead.
    enum class Sweep { kTwoBands, kEveryGain };
    // The held worker in real time: let on by one evaluation every `every`
    // samples of audio, the first after the block that starts at `first`.
    struct Steps {
        int64_t every, first;
    };
    static constexpr Steps kHopAndAHalf = {3 * (kNuEqualizerFFTSize / 16) / 2, 0};

    struct Run {
        // Both output channels, one after the other.
        std::vector<float> y;
        // Kernels the worker finished and kernels put into play, while the
        // host automated and in all; whether the newest plays at the end.
        int64_t finished = 0, inPlay = 0, finishedInAll = 0, inPlayInAll = 0;
        bool newestPlays = false;
        // Paced by the clock: the most a call ended behind it (seconds), and
        // the stream positions by which the worker had finished its first
        // and its second kernel (-1: it had not).
        double behind = 0.0;
        int64_t kernelsBy[2] = {-1, -1};
    };

    // The stream through VST 3 or VST 2, offline or in real time with the
    // worker stepped, or (lagMs above 0) with the worker sleeping lagMs
    // before each kernel and each call waiting for its period by the clock.
    Run Play(bool vst2, bool offline, Sweep sweep = Sweep::kTwoBands, Steps steps = kHopAndAHalf,
             int32_t lagMs = 0) {
        const Config& c = GetParam();
        const int64_t automated = Grid(kAutomated), total = Grid(kAutomated + 0.25) + latency_;
        std::unique_ptr<HostInstance> vst3;
        std::unique_ptr<Vst2Render> vst2Host;
        if (vst2) {
            HostLevel() = offline ? Vst2::kVstProcessLevelOffline : Vst2::kVstProcessLevelRealtime;
            vst2Host = std::make_unique<Vst2Render>(edition_, c.rate);
        } else {
            vst3 = std::make_unique<HostInstance>(edition_, c.rate, 2);
            vst3->SetOffline(offline);
            vst3->SetFirstCallWaits(lagMs == 0);
        }
        NuProductEqualizer& equalizer = vst2 ? vst2Host->Equalizer() : vst3->Equalizer();
        EXPECT_EQ(equalizer.GetMode(), 2);
        const bool paced = !offline && lagMs > 0;
        if (paced) SetKernelWorkerLag(equalizer, lagMs);
        if (!offline && !paced) equalizer.HoldKernelThread(true);
        const auto count = [&](int64_t& finished, int64_t& inPlay) {
            EXPECT_TRUE(nu_mode2_support::OnLinearProcessor(equalizer, [&](auto& p) {
                finished = p.GetWorkerKernelEvaluationCount();
                inPlay = p.GetKernelEvaluationCount();
            }));
        };
        Run run;
        int64_t finished0 = 0, inPlay0 = 0;
        count(finished0, inPlay0);
        run.y.assign(static_cast<size_t>(2 * total), 0.0f);
        std::vector<float> x(kSlowBlock), magnitude(kSlowBlock);
        uint32_t noise = 12345u;
        const auto start = std::chrono::steady_clock::now();
        for (int64_t at = 0, k = 0; at < total; at += kSlowBlock, ++k) {
            const int32_t n = static_cast<int32_t>(std::min<int64_t>(kSlowBlock, total - at));
            nu_mode2_support::SlowWorkerInput(x.data(), n, at, c.rate, noise);
            Setting changes = at == 0 ? setUp_ : none_;
            const double a = nu_mode2_support::SlowWorkerSweep(at, c.rate);
            for (int s = 0; s < 2 && at < automated && sweep == Sweep::kTwoBands; ++s) {
                if (s == 1 && k % 8 != 0) continue;
                const double from = swept_[s][0].value, to = swept_[s][1].value;
                changes.push_back({swept_[s][0].id, from + a * (to - from)});
            }
            for (int b = 0; b < edition_.edition.bandCount && at < automated && sweep == Sweep::kEveryGain; ++b) {
                const double ab = nu_mode2_support::SlowWorkerSweep(at + Grid(0.15 * b), c.rate);
                const double from = gains_[b][0].value, to = gains_[b][1].value;
                changes.push_back({gains_[b][0].id, from + ab * (to - from)});
            }
            if (vst2Host) {
                vst2Host->Process(x.data(), n, changes);
                std::copy(vst2Host->Channel(0), vst2Host->Channel(0) + n, run.y.begin() + at);
                std::copy(vst2Host->Channel(1), vst2Host->Channel(1) + n, run.y.begin() + total + at);
            } else {
                vst3->Process(x.data(), magnitude.data(), n, changes);
                std::copy(vst3->Channel(0), vst3->Channel(0) + n, run.y.begin() + at);
                std::copy(vst3->Channel(1), vst3->Channel(1) + n, run.y.begin() + total + at);
            }
            if (paced) {
                int64_t finished = 0, inPlay = 0;
                count(finished, inPlay);
                for (int64_t j = 0; j < 2; ++j)
                    if (run.kernelsBy[j] < 0 && finished - finished0 > j) run.kernelsBy[j] = at + n;
                const auto due = start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                             std::chrono::duration<double>(static_cast<double>(at + n) / c.rate));
                run.behind = std::max(run.behind,
                                      std::chrono::duration<double>(std::chrono::steady_clock::now() - due).count());
                std::this_thread::sleep_until(due);
            } else if (!offline && at >= steps.first && (at - steps.first) % steps.every == 0) {
                nu_mode2_support::OnLinearProcessor(equalizer, [](auto& p) { p.StepKernelWorker(); });
            }
            if (at + n == automated) {
                count(run.finished, run.inPlay);
                run.finished -= finished0;
                run.inPlay -= inPlay0;
            }
        }
        count(run.finishedInAll, run.inPlayInAll);
        run.finishedInAll -= finished0;
        run.inPlayInAll -= inPlay0;
        nu_mode2_support::OnLinearProcessor(equalizer, [&](auto& p) { run.newestPlays = !p.IsKernelStale(); });
        equalizer.HoldKernelThread(false);
        SetKernelWorkerLag(equalizer, 0);
        return run;
    }

    int64_t Grid(double seconds) const {
        return static_cast<int64_t>(seconds * GetParam().rate) / kSlowBlock * kSlowBlock;
    }

    static constexpr int32_t kSlowBlock = 64;
    // Long enough beside the stream's first 0.7 s, before its first frame,
    // where only the newest of the kernels the worker finishes can land.
    static constexpr double kAutomated = 1.5;
    Setting setUp_, none_;
    // Band 2's Gain and band 6's Frequency at the ends of their sweeps, and
    // every band's Gain at the ends of its own.
    Change swept_[2][2] = {};
    Change gains_[10][2] = {};
    int64_t latency_ = 0;
};

TEST_P(Mode2SlowWorkerTest, TheFirstBlocksNotchLandsAndMostOfTheWorkersKernelsPlay) {
    const Config& c = GetParam();
    for (const bool vst2 : {false, true}) {
        SCOPED_TRACE(ConfigName(c) + (vst2 ? " through VST 2" : " through VST 3"));
        const Run offline = Play(vst2, true);
        const Run slow = Play(vst2, false);
        const int64_t until = Grid(kAutomated);
        const std::vector<double> a = nu_mode2_support::ToneLevels(offline.y, latency_, 0, until, c.rate, kHum);
        const std::vector<double> b = nu_mode2_support::ToneLevels(slow.y, latency_, 0, until, c.rate, kHum);
        ASSERT_EQ(a.size(), b.size());
        ASSERT_GE(a.size(), 16u);
        const double in = nu_mode2_support::SlowWorkerNotchIn(a, b);
        // From 0.5 s on (windows of 50 ms).
        double worst = 0.0;
        for (size_t k = 10; k < a.size(); ++k) worst = std::max(worst, std::fabs(b[k] - a[k]));
        std::printf("[ figure ] %s%s | kernels put into play %lld of %lld the worker finished while automated, "
                    "%lld of %lld in all | the notch in from %.2f s | from 0.5 s the hum differs from the "
                    "offline render's by %.1f dBFS at most\n",
                    ConfigName(c).c_str(), vst2 ? " VST 2" : " VST 3", static_cast<long long>(slow.inPlay),
                    static_cast<long long>(slow.finished), static_cast<long long>(slow.inPlayInAll),
                    static_cast<long long>(slow.finishedInAll), in, 20.0 * std::log10(std::max(worst, 1e-10)));
        EXPECT_LE(in, 0.5);
        EXPECT_GT(slow.finished, 0);
        EXPECT_GE(2 * slow.inPlay, slow.finished);
        EXPECT_TRUE(slow.newestPlays);
    }
}

// The peak of the difference of two renders (both channels of each, one
// after the other) in dBFS over windows of a quarter second from `from` up
// to `until` (the last one up to there), in stream time (the output
// `latency` samples later).
std::vector<double> QuarterDifferences(const std::vector<float>& a, const std::vector<float>& b, int64_t latency,
                                       int64_t from, int64_t until, double rate) {
    const int64_t total = static_cast<int64_t>(a.size() / 2);
    const int64_t window = static_cast<int64_t>(0.25 * rate);
    std::vector<double> peaks;
    for (int64_t w = from; w < until; w += window) {
        double peak = 1e-12;
        for (int64_t i = w; i < std::min(w + window, until); ++i)
            for (int64_t ch = 0; ch < 2; ++ch) {
                const size_t j = static_cast<size_t>(ch * total + latency + i);
                peak = std::max(peak, std::fabs(static_cast<double>(a[j]) - static_cast<double>(b[j])));
            }
        peaks.push_back(20.0 * std::log10(peak));
    }
    return peaks;
}

// QuarterDifferences' figures, the first window from `from` seconds.
std::string QuarterFigures(const std::vector<double>& d, double from) {
    std::string figures;
    for (size_t k = 0; k < d.size(); ++k) {
        char text[64];
        std::snprintf(text, sizeof(text), " %.2f-%.2f s %.1f", from + 0.25 * k, from + 0.25 * (k + 1), d[k]);
        figures += text;
    }
    return figures;
}

// A worker starved for time still lands the host's settings: at 48 kHz, in
// 64-sample calls, the host moves every band's Gain in every call (the
// slow worker stream's bands, all on) while each kernel takes the worker
// 60 ms of audio (held, and let on by one evaluation every 60 ms). From
// 0.5 s on, every quarter second of the real-time render lies within -30
// dBFS of the offline render. With the steps from the first block on, the
// stream's first kernel is finished before its second frame ends (85 ms
// in); with them from 40 ms on, as for a worker still busy when the stream
// starts, only after it. A frame that found it unfinished and took the
// kernel the stream started with (of the bands before the first block) as
// the stream's first would blend it in from that one over sixteen frames,
// and under changes in every call that one's share would fade only
// slowly: -21 dBFS at 0.5-0.75 s, -27 dBFS at 1.0-1.25 s.
//
// The output's first sounding quarter second (0.75-1.0 s, the stream's
// first 60 ms in) lies within -38 dBFS of the offline render: the stream's
// first kernel decided is the one offline frames decide (the newest due at
// the first frame that lands one), and the frames before it play what the
// worker has without deciding. Deciding the first block's kernel, finished
// first, gave -34 dBFS with the steps from the first block; the worker
// taking newer kernels before the offline one once its frame had passed
// gave -34 dBFS with the steps from 40 ms.
class Mode2StarvedWorkerTest : public Mode2SlowWorkerTest {};

TEST_P(Mode2StarvedWorkerTest, EveryGainMovedInEveryCallStaysWithTheOfflineRender) {
    const Config& c = GetParam();
    const int64_t step = Grid(0.06);
    for (const bool vst2 : {false, true}) {
        const Run offline = Play(vst2, true, Sweep::kEveryGain);
        for (const int64_t first : {int64_t{0}, Grid(0.04)}) {
            const std::string name = ConfigName(c) + (vst2 ? " VST 2" : " VST 3") + ", the worker's steps from " +
                                     std::to_string(static_cast<int>(std::lround(1000.0 * first / c.rate))) + " ms";
            SCOPED_TRACE(name);
            const Run slow = Play(vst2, false, Sweep::kEveryGain, {step, first});
            const std::vector<double> d =
                QuarterDifferences(slow.y, offline.y, latency_, Grid(0.5), Grid(kAutomated + 0.25), c.rate);
            ASSERT_EQ(d.size(), 5u);
            std::printf("[ figure ] %s | real time against offline, peak difference in dBFS:%s\n", name.c_str(),
                        QuarterFigures(d, 0.5).c_str());
            for (size_t k = 0; k < d.size(); ++k) EXPECT_LT(d[k], -30.0) << "quarter " << k;
            // The output's first sounding quarter second (its latency in).
            const double start = QuarterDifferences(slow.y, offline.y, 0, Grid(0.75), Grid(1.0), c.rate)[0];
            std::printf("[ figure ] %s | at 0.75-1.00 s of the output %.1f dBFS\n", name.c_str(), start);
            EXPECT_LT(start, -38.0);
            EXPECT_TRUE(slow.newestPlays);
        }
    }
}

// A worker starved in wall-clock time, as on a busy machine: at 48 kHz the
// host's 64-sample calls are paced by its clock, each waiting for its
// period, and move every band's Gain (the starved worker stream) while the
// worker sleeps 60 ms before each kernel. It finishes the first block's
// kernel before the stream's first frame that lands one ends (85 ms in),
// and the kernel offline frames decide there (the newest due there) only
// after the frame after it (128 ms). Those two frames play the first
// block's kernel without deciding the stream's first, which is then the
// offline one: every quarter second of the output from 0.5 s on (sounding
// from 0.94 s) lies within -36 dBFS of the offline render (-41 dBFS),
// through VST 3 and VST 2. A first block's kernel decided as the stream's first and
// blended from would keep a share that the changes in every call let fade
// only slowly: -34 dBFS at 0.75-1.0 s, -26 dBFS on a busier machine.
//
// A run counts only where the host kept its pace (never 20 ms behind its
// clock) and the worker had its second kernel by the stream's third frame
// (170 ms in), as one that lags 60 ms does: a machine too busy for that
// gets three tries for each run, and then the test is skipped, never
// failed. The thread sanitizer's tree, too slow for the pace, leaves it
// out; under Wine it runs beside the clipboard programs.
class Mode2LaggingWorkerTest : public Mode2SlowWorkerTest {};

TEST_P(Mode2LaggingWorkerTest, TheFirstSettingsLandAsOfflineWhenTheWorkerLagsByTheClock) {
    const Config& c = GetParam();
    constexpr int32_t kLagMs = 60;
    const int64_t thirdFrame = 4 * (kNuEqualizerFFTSize / 16);
    for (const bool vst2 : {false, true}) {
        const std::string name = ConfigName(c) + (vst2 ? " VST 2" : " VST 3");
        SCOPED_TRACE(name);
        const Run offline = Play(vst2, true, Sweep::kEveryGain);
        Run paced;
        bool counts = false;
        for (int attempt = 0; attempt < 3 && !counts; ++attempt) {
            paced = Play(vst2, false, Sweep::kEveryGain, kHopAndAHalf, kLagMs);
            counts = paced.behind < 0.02 && paced.kernelsBy[1] >= 0 && paced.kernelsBy[1] <= thirdFrame;
            std::printf("[ figure ] %s | try %d: %.1f ms behind the clock at most, the worker's kernels by %.0f and "
                        "%.0f ms%s\n",
                        name.c_str(), attempt + 1, 1e3 * paced.behind, 1e3 * paced.kernelsBy[0] / c.rate,
                        1e3 * paced.kernelsBy[1] / c.rate, counts ? "" : ": too busy a machine");
        }
        if (!counts) GTEST_SKIP() << name << ": the machine kept neither the pace nor a worker lagging 60 ms";
        const int64_t total = static_cast<int64_t>(offline.y.size() / 2);
        const std::vector<double> d = QuarterDifferences(paced.y, offline.y, 0, Grid(0.5), total, c.rate);
        std::printf("[ figure ] %s | paced against offline, peak difference in dBFS, output time:%s\n", name.c_str(),
                    QuarterFigures(d, 0.5).c_str());
        ASSERT_GE(d.size(), 8u);
        for (size_t k = 0; k < d.size(); ++k) EXPECT_LT(d[k], -36.0) << "quarter " << k;
        EXPECT_TRUE(paced.newestPlays);
    }
}

INSTANTIATE_TEST_SUITE_P(Editions, Mode2LaggingWorkerTest, ::testing::Values(Config{0, 48000.0, 2}), ConfigTestName);

std::vector<Config> StarvedWorkerConfigs() {
    std::vector<Config> configs;
    for (int edition : {0, 1})
        if (!Short() || edition == 0) configs.push_back({edition, 48000.0, 2});
    return configs;
}

INSTANTIATE_TEST_SUITE_P(Editions, Mode2StarvedWorkerTest, ::testing::ValuesIn(StarvedWorkerConfigs()),
                         ConfigTestName);

std::vector<Config> SlowWorkerConfigs() {
    std::vector<Config> configs;
    for (int edition : {0, 1})
        for (double rate : {48000.0, 192000.0})
            if (!Short() || rate == 48000.0) configs.push_back({edition, rate, 2});
    return configs;
}

INSTANTIATE_TEST_SUITE_P(Editions, Mode2SlowWorkerTest, ::testing::ValuesIn(SlowWorkerConfigs()), ConfigTestName);

std::vector<Config> Configs() {
    std::vector<Config> configs;
    for (int edition : {0, 1})
        for (double rate : {44100.0, 48000.0, 96000.0})
            if (!Short() || rate == 48000.0) configs.push_back({edition, rate, 2});
    return configs;
}

INSTANTIATE_TEST_SUITE_P(Editions, Mode2RenderTest, ::testing::ValuesIn(Configs()), ConfigTestName);

}  // namespace
