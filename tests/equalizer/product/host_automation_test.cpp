#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "audio/sample_guard.h"
#include "effect/korvell_audio_effect_plugin.h"
#include "equalizer/product/product_interface.h"
#include "equalizer/product/tonalign_audio_effect_plugin.h"
#include "plugin/vst3/audio_plugin_vst3_adapter.h"
#include "plugin/vst3/vst3_interface.h"
#include "tests/equalizer/product/analysis_test_support.h"
#include "tests/equalizer/product/host_edition_test.h"
#include "tests/equalizer/product/host_instance.h"
#include "tests/plugin/test_edition.h"
#include "tools/vst3host/host_objects.h"

// Host automation, driven as a VST 3 host drives the plug-in: parameter
// changes handed over in the process call of every block, white noise
// peaking at -12 dBFS in, and the output peak compared with the largest
// peak of the same noise through each visited setting held still in a
// fresh instance. A band that jumps must never burst the output.
//
// The plain Linux tree runs the full lengths in every edition, mode and
// rate; the sanitizer and Wine trees set NU_SHORT_AUTOMATION and run a
// fifth of them, with one seed of the random runs, in four of the set-ups.

namespace {

using namespace Vst3;
using nu_analysis_test::EditionCase;
using nu_host_test::Change;
using nu_host_test::Config;
using nu_host_test::ConfigName;
using nu_host_test::HostInstance;
using nu_host_test::Short;
using nu_host_test::Setting;
using nu_host_test::kMaxBlock;

constexpr float kNoisePeak = 0.2511886f; // -12 dBFS
// The plug-in base's interpolation sub-block (its default MaxLFOBlockSize).
constexpr int32_t kInterpolationBlock = 256;


// Samples over which mode 2 blends a new kernel in (none in the other modes).
int64_t KernelBlend(int mode) {
    return mode == 2 ? int64_t{NuEqualizerFullLinear::kKernelBlendFrames} * (kNuEqualizerFFTSize / 16) : 0;
}

// Seconds scaled for the tree that runs them.
double Seconds(double full) { return Short() ? full / 5.0 : full; }

uint32_t Next(uint32_t& s) {
    s = s * 1664525u + 1013904223u;
    return s;
}
double Uniform(uint32_t& s) { return (Next(s) >> 8) * (1.0 / 16777216.0); }

std::vector<float> WhiteNoise(int64_t n, uint32_t seed) {
    std::vector<float> x(static_cast<size_t>(n));
    for (float& v : x) v = static_cast<float>((2.0 * Uniform(seed) - 1.0) * kNoisePeak);
    return x;
}

// How the blocks of a run are cut (kShort: 1 to 8 samples).
enum class Blocks { k512, k64, kRandom, kShort };

// A scenario: the changes of each block (by block index, with the block's
// first sample), and the settings whose still peaks bound it.
struct Scenario {
    std::string name;
    double seconds = 2.0;
    double bound = 2.0;
    std::function<Setting(int64_t block, uint32_t& seed)> changes;
    std::vector<Setting> visited;
    uint32_t seed = 1;
    // The visited settings are joined by the ones the output passes
    // through while the continuous parameters glide within a block.
    bool reached = false;
};

class HostAutomationTest : public nu_host_test::HostEditionTest {
protected:
    void SetUp() override {
        HostEditionTest::SetUp();
        const EditionCase& c = edition_;
        NuKorvellAudioEffectPlugin* plugin = HostInstance::MakePlugin(c);
        const int32_t count = plugin->GetVisibleParameterCount();
        const auto& records = plugin->GetInterpolationTable();
        for (int32_t i = 0; i < count; ++i) interpolated_.push_back(i < records.GetCount() && records[i].interpolated);
        delete plugin;
        gain_ = Id("Gain");
        bands_ = c.edition.bandCount;
        band_ = bands_ / 2; // the band that is on in a fresh instance
    }

    ParamID Id(const std::string& name) const { return ids_.Id(name); }
    ParamID BandId(int band, const char* what) const { return ids_.BandId(band, what); }
    HostInstance& Probe() {
        if (!probe_) probe_ = std::make_unique<HostInstance>(edition_, GetParam().rate, GetParam().mode);
        return *probe_;
    }
    double Normalized(ParamID id, const char* text) { return Probe().ToNormalized(id, text); }

    // The peak of the noise through the plug-in over `seconds` (plus the
    // latency), changes applied block by block; infinite for a non-finite
    // sample.
    double Run(const Scenario& s, Blocks blocks, const Setting* held, double seconds,
               std::vector<Setting>* reached = nullptr) {
        const Config& c = GetParam();
        HostInstance host(edition_, c.rate, c.mode);
        const int64_t length = static_cast<int64_t>(seconds * c.rate);
        const int64_t total = length + host.GetLatency() + 1024;
        const std::vector<float> x = WhiteNoise(length, 4242);
        std::vector<float> y(kMaxBlock);
        uint32_t seed = s.seed;
        uint32_t cut = s.seed * 7u + 3u;
        double peak = 0.0;
        int64_t block = 0;
        int64_t lastLane = -1;
        Setting previous;
        for (int64_t at = 0; at < total; ++block) {
            int32_t n = blocks == Blocks::k512 ? 512 : blocks == Blocks::k64 ? 64 : 1 + static_cast<int32_t>(Next(cut) % 4096);
            n = static_cast<int32_t>(std::min<int64_t>(n, total - at));
            std::vector<float> in(static_cast<size_t>(n), 0.0f);
            for (int32_t i = 0; i < n; ++i)
                if (at + i < length) in[static_cast<size_t>(i)] = x[static_cast<size_t>(at + i)];
            Setting changes;
            if (held != nullptr) {
                if (block == 0) changes = *held;
            } else if (at < length) {
                // Changes follow the 512-sample lane whatever the cut.
                const int64_t lane = at / 512;
                if (lane != lastLane) changes = s.changes(lane, seed);
                lastLane = lane;
                if (reached != nullptr && !changes.empty()) {
                    // The first block takes its values at once.
                    if (block > 0) AddReached(previous, changes, n, *reached);
                    previous = changes;
                }
            }
            host.Process(in.data(), y.data(), n, changes);
            for (int32_t i = 0; i < n; ++i) peak = std::max(peak, static_cast<double>(y[static_cast<size_t>(i)]));
            at += n;
        }
        return peak;
    }

    // Largest still peak of the visited settings (each 0.5 s in a fresh
    // instance, after the latency; shorter holds leave mode 2's frames,
    // 0.74 s long, short of the level they settle at).
    double StillPeak(const Scenario& s, const std::vector<Setting>& reached) {
        std::vector<Setting> settings = s.visited;
        for (const Setting& v : reached)
            if (std::find(settings.begin(), settings.end(), v) == settings.end()) settings.push_back(v);
        double still = 0.0;
        for (const Setting& v : settings) still = std::max(still, Run(s, Blocks::k512, &v, 0.5));
        return still;
    }

    // The settings that the sub-blocks of a block with changes run with:
    // the base glides the interpolated parameters from their old values
    // over the block, a sub-block of kInterpolationBlock at a time, while
    // the others take their new values at once. The output Gain ramps from
    // its old value over the first sub-block, so that one runs with the old
    // Gain as well. The still peaks of these bound the output as well as
    // those of the settings handed over.
    void AddReached(const Setting& previous, const Setting& next, int32_t n, std::vector<Setting>& reached) const {
        if (previous.size() != next.size()) return;
        auto add = [&reached](const Setting& m) {
            if (std::find(reached.begin(), reached.end(), m) == reached.end()) reached.push_back(m);
        };
        for (int32_t start = 0; start == 0 || start < n; start += kInterpolationBlock) {
            const double f = n > kInterpolationBlock ? static_cast<double>(start) / n : 0.0;
            Setting m = next;
            for (size_t k = 0; k < m.size(); ++k)
                if (previous[k].id == m[k].id && Interpolated(m[k].id))
                    m[k].value = previous[k].value + f * (next[k].value - previous[k].value);
            add(m);
            if (start == 0) {
                Setting ramp = m;
                for (size_t k = 0; k < ramp.size(); ++k)
                    if (previous[k].id == ramp[k].id && ramp[k].id == gain_) ramp[k].value = previous[k].value;
                if (!(ramp == m)) add(ramp);
            }
            if (n <= kInterpolationBlock) break;
        }
    }
    bool Interpolated(ParamID id) const { return id < interpolated_.size() && interpolated_[id]; }

    // bound: times the still peak the output must stay within; the
    // scenario's own unless given.
    void Check(const Scenario& s, Blocks blocks = Blocks::k512, double bound = 0.0) {
        std::vector<Setting> reached;
        const double moving = Run(s, blocks, nullptr, Seconds(s.seconds), s.reached ? &reached : nullptr);
        const double still = StillPeak(s, reached);
        const char* cut = blocks == Blocks::k512 ? "512" : blocks == Blocks::k64 ? "64" : "random";
        std::printf("[ figure ] %s | %s | blocks %s | still %.4f moving %.4f ratio %.3f\n", ConfigName(GetParam()).c_str(),
                    s.name.c_str(), cut, still, moving, moving / still);
        EXPECT_TRUE(std::isfinite(moving)) << s.name;
        EXPECT_GT(still, 0.0);
        EXPECT_LE(moving, (bound > 0.0 ? bound : s.bound) * still) << s.name << " blocks " << cut;
    }

    // The band's settings at each of 16 fixed frequencies, gain and Q given.
    std::vector<Setting> FrequencyTable(const char* gain, const char* q, int count = 16) {
        std::vector<Setting> table;
        for (int i = 0; i < count; ++i) {
            const double f = (i + 0.5) / count;
            table.push_back({{BandId(band_, "Gain"), Normalized(BandId(band_, "Gain"), gain)},
                             {BandId(band_, "Q"), Normalized(BandId(band_, "Q"), q)},
                             {BandId(band_, "Frequency"), f}});
        }
        return table;
    }
    // A scenario that picks one of the table's settings at random each block.
    Scenario Jumping(const std::string& name, std::vector<Setting> table, double seconds, uint32_t seed = 1) {
        Scenario s;
        s.name = name;
        s.seconds = seconds;
        s.seed = seed;
        s.visited = table;
        s.changes = [table](int64_t, uint32_t& r) { return table[(Next(r) >> 8) % table.size()]; };
        return s;
    }
    Scenario RandomJumping(const std::string& name, std::vector<Setting> table, uint32_t seed) {
        Scenario s = Jumping(name, std::move(table), 2.0, seed);
        s.reached = true;
        return s;
    }

    // Random normalized values of the given parameters, `count` settings.
    std::vector<Setting> RandomTable(const std::vector<ParamID>& ids, uint32_t seed, int count = 16) {
        std::vector<Setting> table;
        for (int k = 0; k < count; ++k) {
            Setting s;
            for (ParamID id : ids) s.push_back({id, Uniform(seed)});
            table.push_back(s);
        }
        return table;
    }
    std::vector<ParamID> BandParameters() const {
        std::vector<ParamID> ids;
        for (int b = 0; b < bands_; ++b)
            for (const char* what : {"Enable", "Frequency", "Gain", "Q", "Type", "Harmonics", "Harmonics semitones"})
                ids.push_back(BandId(b, what));
        return ids;
    }
    std::vector<ParamID> ResetParameters() const {
        std::vector<ParamID> ids;
        for (const char* name : {"Dry/wet", "Smoothness", "Average length", "RESERVED1", "RESERVED2", "RESERVED3",
                                 "RESERVED4", "RESERVED5"})
            ids.push_back(Id(name));
        return ids;
    }
    // Every parameter a host automates but the preset triggers.
    std::vector<ParamID> AutomatedParameters() const {
        std::vector<ParamID> ids;
        const std::vector<std::string>& names = ids_.Names();
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i].rfind("Preset trigger", 0) != 0) ids.push_back(static_cast<ParamID>(i));
        return ids;
    }
    std::vector<ParamID> EveryParameter() const {
        std::vector<ParamID> ids;
        const std::vector<std::string>& names = ids_.Names();
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] != "Soft saturation" && names[i].rfind("Preset trigger", 0) != 0)
                ids.push_back(static_cast<ParamID>(i));
        return ids;
    }

    // Random settings of every parameter, of the bands' and of the bands'
    // and the resets', jumped between block by block.
    void RandomAutomation() {
        std::vector<ParamID> bandsAndResets = BandParameters();
        for (ParamID id : ResetParameters()) bandsAndResets.push_back(id);
        // The soft saturation held at 0, so that the filters are measured.
        const Setting noSaturation = {{Id("Soft saturation"), 0.0}};
        // Three seeds in the full runs, the first in the shorter ones.
        const std::vector<uint32_t> seeds = Short() ? std::vector<uint32_t>{1u} : std::vector<uint32_t>{1u, 2u, 3u};
        for (uint32_t seed : seeds) {
            struct {
                const char* name;
                std::vector<ParamID> ids;
            } sets[] = {{"every parameter at random", EveryParameter()},
                        {"the bands' parameters at random", BandParameters()},
                        {"the bands' and the reset parameters at random", bandsAndResets}};
            for (auto& set : sets) {
                // Six settings: the blocks pass through every change between
                // two of them, and each setting the sub-blocks reach on the way
                // can be held still.
                std::vector<Setting> table = RandomTable(set.ids, seed * 1000u + 17u, 6);
                for (Setting& s : table) s.insert(s.begin(), noSaturation.begin(), noSaturation.end());
                Scenario s = RandomJumping(std::string(set.name) + " seed " + std::to_string(seed), table, seed);
                Check(s);
            }
        }
    }

    std::vector<bool> interpolated_;
    ParamID gain_ = 0;
    int bands_ = 0;
    int band_ = 0;
    std::unique_ptr<HostInstance> probe_;
};

TEST_P(HostAutomationTest, AJumpingFrequencyStaysWithinTheStillPeak) {
    Check(Jumping("+12 dB, frequency jumping", FrequencyTable("12", "0.707"), 10.0));
    Check(Jumping("-12 dB, frequency jumping", FrequencyTable("-12", "0.707"), 10.0));
}

TEST_P(HostAutomationTest, JumpingGainAndQAndEveryBandStayWithinTheStillPeak) {
    std::vector<Setting> table;
    uint32_t seed = 77;
    const char* gains[] = {"-24", "-12", "6", "12", "24"};
    const char* qs[] = {"0.3", "0.707", "2", "5", "10"};
    for (int i = 0; i < 16; ++i) {
        const double f = Uniform(seed);
        table.push_back({{BandId(band_, "Gain"), Normalized(BandId(band_, "Gain"), gains[Next(seed) % 5])},
                         {BandId(band_, "Q"), Normalized(BandId(band_, "Q"), qs[Next(seed) % 5])},
                         {BandId(band_, "Frequency"), f}});
    }
    Check(Jumping("one band's frequency, gain and Q jumping", table, 10.0));
    std::vector<Setting> every;
    for (int i = 0; i < 16; ++i) {
        Setting s;
        for (int b = 0; b < bands_; ++b) {
            s.push_back({BandId(b, "Enable"), 1.0});
            s.push_back({BandId(b, "Frequency"), Uniform(seed)});
            s.push_back({BandId(b, "Gain"), Normalized(BandId(b, "Gain"), gains[Next(seed) % 5])});
            s.push_back({BandId(b, "Q"), Normalized(BandId(b, "Q"), qs[Next(seed) % 5])});
        }
        every.push_back(s);
    }
    Check(Jumping("every band's frequency, gain and Q jumping", every, 10.0));
}

TEST_P(HostAutomationTest, SweepsStayWithinTheStillPeak) {
    const ParamID gain = BandId(band_, "Gain");
    const ParamID frequency = BandId(band_, "Frequency");
    const double plus12 = Normalized(gain, "12");
    const double rate = GetParam().rate;
    const int64_t lanes = static_cast<int64_t>(Seconds(2.0) * rate / 512.0);
    Scenario smooth;
    smooth.name = "smooth sweep";
    smooth.seconds = 2.0;
    smooth.bound = 1.25;
    smooth.changes = [=](int64_t lane, uint32_t&) {
        return Setting{{gain, plus12}, {frequency, std::min(1.0, static_cast<double>(lane) / lanes)}};
    };
    for (int i = 0; i <= 32; ++i) smooth.visited.push_back({{gain, plus12}, {frequency, i / 32.0}});
    Check(smooth);
    Scenario saw = smooth;
    saw.name = "saw-tooth sweep";
    saw.seconds = 4.0;
    saw.bound = 2.0;
    saw.changes = [=](int64_t lane, uint32_t&) {
        return Setting{{gain, plus12}, {frequency, static_cast<double>(lane % lanes) / lanes}};
    };
    Check(saw);
}

TEST_P(HostAutomationTest, RandomAutomationStaysFiniteAndWithinTheStillPeak) { RandomAutomation(); }

TEST_P(HostAutomationTest, OtherBlockLengthsGiveTheSameBounds) {
    Scenario jump = Jumping("+12 dB, frequency jumping", FrequencyTable("12", "0.707"), 2.0);
    Check(jump, Blocks::k64);
    Check(jump, Blocks::kRandom);
    std::vector<ParamID> ids = BandParameters();
    for (ParamID id : ResetParameters()) ids.push_back(id);
    std::vector<Setting> table = RandomTable(ids, 555u);
    for (Setting& s : table) s.push_back({Id("Soft saturation"), 0.0});
    Scenario random = RandomJumping("the bands' and the reset parameters at random", table, 9u);
    Check(random, Blocks::k64);
    Check(random, Blocks::kRandom);
}

// A band change and a Gain change handed over in the same block reach the
// output at the same sample: the block's first in the minimum-phase
// editions, the slack behind the band sections later in the linear-phase
// ones (a Gain that came early or late would meet the bands of another
// setting). The change falls on a mode-1 block's start; the block takes the
// bands where its frames cross, over its last 8192 samples, its forward
// pass in the middle of that, and the Gain meets the forward pass there.
// Mode 2's bands land at the first frame that ends kKernelLead samples or
// more after the change's block, so they reach the output at most that and
// a hop after the block's end, behind the Gain; its runs render offline,
// with a worker slower than the render, which the frames wait for.
TEST_P(HostAutomationTest, GainChangesReachTheOutputWithTheBandChanges) {
    const Config& c = GetParam();
    const bool linear = edition_.edition.linearPhase;
    const bool frames = linear && c.mode == 2;
    const int64_t at = 4 * 16384;
    const int64_t crossing =
        linear && c.mode == 1 ? 16384 - 8192 / 2 - NuBandSectionStates::FadeLengthAt(c.rate) / 2 : 0;
    const int64_t delay = linear ? kNuEqualizerSlack + crossing : 0;
    // Mode 2's frames overlap 16 times; a kernel lands the lead and up to a
    // hop after its block.
    const int64_t hop = kNuEqualizerFFTSize / 16;
    const int64_t landing = 512 + NuEqualizerFullLinear::kKernelLead + hop;
    // The Gain ramps from its old value, so the first sample of the ramp
    // may be the unchanged one.
    const int64_t step = 1;
    const Setting band = {{BandId(band_, "Gain"), Normalized(BandId(band_, "Gain"), "12")},
                          {BandId(band_, "Q"), Normalized(BandId(band_, "Q"), "5")}};
    const Setting changes[] = {{}, {{BandId(band_, "Enable"), 0.0}}, {{Id("Gain"), Normalized(Id("Gain"), "-6")}}};
    std::vector<std::vector<float>> outputs;
    int64_t total = 0;
    for (const Setting& change : changes) {
        HostInstance host(edition_, c.rate, c.mode);
        total = at + host.GetLatency() + 4096;
        const std::vector<float> x = WhiteNoise(total, 12);
        std::vector<float> y(static_cast<size_t>(total));
        if (frames) {
            host.SetOffline(true);
            host.SetKernelWorkerLag(nu_host_test::kRenderLagMs);
        }
        for (int64_t p = 0; p < total; p += 512)
            host.Process(x.data() + p, y.data() + p, 512, p == 0 ? band : p == at ? change : Setting{});
        outputs.push_back(y);
    }
    // The first sample that differs from the unchanged run's, counted from
    // the change's block; a run that never differs fails.
    auto onset = [&](size_t run, const char* what) -> int64_t {
        const std::vector<float>& y = outputs[run];
        for (int64_t i = 0; i < total; ++i)
            if (y[static_cast<size_t>(i)] != outputs[0][static_cast<size_t>(i)]) return i - at;
        ADD_FAILURE() << "the " << what << " change never reached the output";
        return std::numeric_limits<int64_t>::max() / 2;
    };
    const int64_t bands = onset(1, "band");
    const int64_t gain = onset(2, "Gain");
    EXPECT_GE(gain, delay);
    EXPECT_LE(gain, delay + step);
    EXPECT_GE(bands, delay - crossing);
    EXPECT_LE(bands, (frames ? delay + landing : delay) + step);
    if (!frames && crossing == 0) {
        EXPECT_LE(std::abs(bands - gain), step);
    }
    std::printf("[ figure ] %s | band onset %lld | Gain onset %lld\n", ConfigName(c).c_str(),
                static_cast<long long>(bands), static_cast<long long>(gain));
}

// The Dry/wet amount set with a band is what the band sounds with after the
// band has moved without another Dry/wet change, as in an instance given
// the moved band at once (normal mode folds the amount into the band gains).
TEST_P(HostAutomationTest, DryWetOutlastsBandChanges) {
    const Config& c = GetParam();
    const ParamID frequency = BandId(band_, "Frequency");
    const Setting band = {{Id("Dry/wet"), 0.5},
                          {BandId(band_, "Gain"), Normalized(BandId(band_, "Gain"), "12")},
                          {BandId(band_, "Q"), Normalized(BandId(band_, "Q"), "2")}};
    std::vector<double> energies;
    for (bool moved : {true, false}) {
        HostInstance host(edition_, c.rate, c.mode);
        // Rendered offline: mode 2's kernels then land where the audio says
        // in both runs, however fast the worker is beside blocks that come
        // as fast as they can.
        host.SetOffline(true);
        const int64_t at = 64 * 512;
        const int64_t total = at + host.GetLatency() + 16384 + KernelBlend(c.mode);
        const std::vector<float> x = WhiteNoise(total, 14);
        std::vector<float> y(static_cast<size_t>(total));
        for (int64_t p = 0; p < total; p += 512) {
            Setting changes;
            if (p == 0) {
                changes = band;
                changes.push_back({frequency, moved ? 0.3 : 0.6});
            } else if (moved && p == at) {
                changes = {{frequency, 0.6}};
            }
            host.Process(x.data() + p, y.data() + p, 512, changes);
        }
        double energy = 0.0;
        for (int64_t i = total - 8192; i < total; ++i) energy += static_cast<double>(y[static_cast<size_t>(i)]) * y[static_cast<size_t>(i)];
        energies.push_back(energy);
    }
    EXPECT_NEAR(energies[0] / energies[1], 1.0, 1e-3);
}

// A fresh instance of a linear-phase edition given a Gain in its first block
// carries it from its first output sample on; a minimum-phase one, whose
// output has no latency, ramps to it over that block.
TEST_P(HostAutomationTest, AFreshInstanceStartsWithTheGainItWasGiven) {
    const Config& c = GetParam();
    std::vector<std::vector<float>> outputs;
    for (const char* gain : {"0", "-6"}) {
        HostInstance host(edition_, c.rate, c.mode);
        const int64_t total = host.GetLatency() + 8192;
        const std::vector<float> x = WhiteNoise(total, 13);
        std::vector<float> y(static_cast<size_t>(total));
        for (int64_t p = 0; p < total; p += 512)
            host.Process(x.data() + p, y.data() + p, 512,
                         p == 0 ? Setting{{Id("Gain"), Normalized(Id("Gain"), gain)}} : Setting{});
        outputs.push_back(y);
    }
    const double g = std::pow(10.0, -6.0 / 20.0);
    double energy = 0.0;
    for (size_t i = edition_.edition.linearPhase ? 0 : 512; i < outputs[0].size(); ++i) {
        const double unity = outputs[0][i];
        energy += unity * unity;
        ASSERT_NEAR(outputs[1][i], unity * g, 1e-5 * unity + 1e-9) << "sample " << i;
    }
    EXPECT_GT(energy, 0.1);
}

// The reset-on-change parameters that do not touch the sound (the
// analyser's) reset the processing while audio flows: the output is the
// one without them, sample for sample.
TEST_P(HostAutomationTest, ResetsWhileAudioFlowsLeaveTheSoundAlone) {
    const Config& c = GetParam();
    const int64_t length = static_cast<int64_t>(Seconds(1.0) * c.rate);
    std::vector<std::vector<float>> outputs;
    for (bool resets : {false, true}) {
        HostInstance host(edition_, c.rate, c.mode);
        const Setting band = {{BandId(band_, "Gain"), Normalized(BandId(band_, "Gain"), "12")},
                              {BandId(band_, "Q"), Normalized(BandId(band_, "Q"), "5")}};
        const int64_t total = length + host.GetLatency();
        const std::vector<float> x = WhiteNoise(total, 5);
        std::vector<float> y(static_cast<size_t>(total));
        uint32_t seed = 3;
        for (int64_t at = 0; at + 512 <= total; at += 512) {
            Setting changes = at == 0 ? band : Setting{};
            if (resets)
                for (const char* name : {"Smoothness", "Average length", "RESERVED1", "RESERVED5"})
                    changes.push_back({Id(name), Uniform(seed)});
            host.Process(x.data() + at, y.data() + at, 512, changes);
        }
        outputs.push_back(y);
    }
    for (size_t i = 0; i < outputs[0].size(); ++i) ASSERT_EQ(outputs[0][i], outputs[1][i]) << "sample " << i;
}

// Whatever a host sends (out of range, not finite, at any offset, every
// block), the plug-in keeps running and its output stays finite.
TEST_P(HostAutomationTest, BadValuesAreClampedOrIgnored) {
    const Config& c = GetParam();
    HostInstance host(edition_, c.rate, c.mode);
    const std::vector<ParamID> ids = EveryParameter();
    const double bad[] = {-1.0, 2.0, 1e300, -1e300, std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(), 0.5};
    uint32_t seed = 31;
    const int64_t length = static_cast<int64_t>(Seconds(1.0) * c.rate) + host.GetLatency();
    const std::vector<float> x = WhiteNoise(length, 8);
    std::vector<float> y(512);
    for (int64_t at = 0; at + 512 <= length; at += 512) {
        Setting changes;
        for (int k = 0; k < 12; ++k) changes.push_back({ids[Next(seed) % ids.size()], bad[Next(seed) % 8]});
        host.Process(x.data() + at, y.data(), 512, changes, static_cast<int32_t>(Next(seed) % 600) - 40);
        for (float v : y) ASSERT_TRUE(std::isfinite(v)) << "at " << at;
    }
}

// Every parameter a host can automate but the preset triggers set every
// block, a third of the values at either end of the range and the soft
// saturation among them: settings whose own response runs far past full
// scale (harmonic copies of every band stacked at +24 dB, the saturation
// squaring what passes it). No sample leaves the plug-in non-finite or
// beyond +-1000, and once the host has set the defaults again the output is
// a fresh instance's within a second; in mode 2 at 44.1 kHz within its
// latency and a hop, as its frames are that long.
TEST_P(HostAutomationTest, SettingsAtTheEndsOfTheirRangesStayBoundedAndComeBack) {
    const Config& c = GetParam();
    const std::vector<ParamID> ids = AutomatedParameters();
    const std::vector<uint32_t> seeds = Short() ? std::vector<uint32_t>{1u} : std::vector<uint32_t>{1u, 2u, 3u};
    for (Blocks blocks : {Blocks::k512, Blocks::kRandom}) {
        for (uint32_t seed : seeds) {
            HostInstance host(edition_, c.rate, c.mode);
            HostInstance fresh(edition_, c.rate, c.mode);
            Setting defaults;
            for (ParamID id : ids) defaults.push_back({id, fresh.GetNormalized(id)});
            const int64_t automated = static_cast<int64_t>(Seconds(3.0) * c.rate);
            // The latency, a frame, and up to a block and mode 2's lead before
            // the last kernel lands (the block that asks for it ends first),
            // and the frames over which mode 2 blends it in.
            const int64_t lead = c.mode == 2 ? NuEqualizerFullLinear::kKernelLead : 0;
            const int64_t window = std::max<int64_t>(
                static_cast<int64_t>(c.rate), host.GetLatency() + kMaxBlock + lead + 2048 + KernelBlend(c.mode));
            if (c.mode == 2) host.SetKernelWorkerLag(nu_host_test::kRenderLagMs);
            const int64_t total = automated + kMaxBlock + window + static_cast<int64_t>(0.25 * c.rate);
            const std::vector<float> x = WhiteNoise(total, 4000u + seed);
            std::vector<float> y(kMaxBlock), z(kMaxBlock);
            uint32_t r = seed * 7919u + 1u;
            uint32_t cut = seed * 31u + 5u;
            double peak = 0.0;
            int64_t set = -1, ended = -1; // the block that set the defaults
            int64_t lastDiffering = -1;
            for (int64_t at = 0; at < total;) {
                int32_t n = blocks == Blocks::k512 ? 512 : 1 + static_cast<int32_t>((Next(cut) >> 8) % 4096);
                n = static_cast<int32_t>(std::min<int64_t>(n, total - at));
                Setting changes;
                if (at < automated) {
                    for (ParamID id : ids) {
                        const uint32_t end = (Next(r) >> 8) % 3;
                        changes.push_back({id, end == 0 ? 0.0 : end == 1 ? 1.0 : Uniform(r)});
                    }
                } else if (set < 0) {
                    changes = defaults;
                    set = at;
                    ended = at + n;
                }
                // Mode 2's kernels come from a worker slower than the render:
                // from the defaults on the host renders offline (the ramps'
                // ends ask for kernels too), so that when they sound does not
                // hang on its timing.
                host.SetOffline(set >= 0 && c.mode == 2);
                host.Process(x.data() + at, y.data(), n, changes);
                fresh.Process(x.data() + at, z.data(), n, {});
                for (int32_t i = 0; i < n; ++i) {
                    const float v = y[static_cast<size_t>(i)];
                    ASSERT_TRUE(std::isfinite(v) && v <= kNuSampleCeiling)
                        << ConfigName(c) << " seed " << seed << " sample " << at + i << ": " << v;
                    peak = std::max(peak, static_cast<double>(v));
                    for (int ch = 0; ch < 2 && set >= 0; ++ch) {
                        const double a = host.Channel(ch)[i], b = fresh.Channel(ch)[i];
                        if (std::fabs(a - b) > 1e-6 + 1e-5 * std::fabs(b)) lastDiffering = at + i;
                    }
                }
                at += n;
            }
            std::printf("[ figure ] %s | ends of the ranges seed %u | blocks %s | peak %.1f | the defaults' output "
                        "%.3f s after their block\n",
                        ConfigName(c).c_str(), seed, blocks == Blocks::k512 ? "512" : "random", peak,
                        static_cast<double>(std::max<int64_t>(lastDiffering + 1 - ended, 0)) / c.rate);
            EXPECT_LT(lastDiffering, ended + window) << ConfigName(c) << " seed " << seed;
        }
    }
}

// The same any-value automation at the ends of the rates a host may run:
// 8 kHz (a section's frequency far above Nyquist, the reach in few samples),
// 192 kHz and 768 kHz, the highest served (the longest recent input, reach
// and crossfade). Every parameter but the preset triggers, each block, takes
// 0, 1, a value within the range or one outside it or not finite, at any
// offset, in blocks of 512 samples, of random lengths or of 1 to 8 samples:
// every sample finite and within the ceiling.
// How mode 2's worker meets the blocks of a run (the other modes have none).
struct Worker {
    bool offline = false;
    int32_t lagMs = 0;
    bool held = false;
};

class ExtremeRateTest : public HostAutomationTest {
protected:
    // Both channels of `seconds` (and the latency) of the automation, every
    // sample checked to be finite and within the ceiling.
    std::vector<float> AnyValueEveryBlock(Blocks blocks, double seconds, const Worker& worker = Worker()) {
        const Config& c = GetParam();
        const std::vector<ParamID> ids = AutomatedParameters();
        const double odd[] = {-1.0, 2.0, 1e300, -std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::quiet_NaN()};
        HostInstance host(edition_, c.rate, c.mode);
        host.SetOffline(worker.offline);
        host.SetKernelWorkerLag(worker.lagMs);
        if (worker.held) host.Equalizer().HoldKernelThread(true);
        const int64_t total = static_cast<int64_t>(seconds * c.rate) + host.GetLatency();
        const std::vector<float> x = WhiteNoise(total, 77);
        std::vector<float> y(kMaxBlock), both(static_cast<size_t>(2 * total));
        uint32_t r = 4242u, cut = 99u;
        for (int64_t at = 0; at < total;) {
            int32_t n = blocks == Blocks::k512 ? 512 : 1 + static_cast<int32_t>((Next(cut) >> 8) % (blocks == Blocks::kShort ? 8 : 4096));
            n = static_cast<int32_t>(std::min<int64_t>(n, total - at));
            Setting changes;
            for (ParamID id : ids) {
                const uint32_t kind = (Next(r) >> 8) % 8;
                const double v = kind < 3 ? (kind == 0 ? 0.0 : kind == 1 ? 1.0 : Uniform(r)) : odd[kind - 3];
                if ((Next(r) >> 8) % 4 == 0) changes.push_back({id, v});
            }
            const int32_t offset = static_cast<int32_t>((Next(r) >> 8) % static_cast<uint32_t>(n + 40)) - 20;
            host.Process(x.data() + at, y.data(), n, changes, offset);
            for (int32_t i = 0; i < n; ++i) {
                EXPECT_TRUE(std::isfinite(y[static_cast<size_t>(i)]) && y[static_cast<size_t>(i)] <= kNuSampleCeiling)
                    << ConfigName(c) << (blocks == Blocks::k512 ? " | 512" : blocks == Blocks::kShort ? " | short" : " | random") << " blocks, sample "
                    << at + i << ": " << y[static_cast<size_t>(i)];
                if (!std::isfinite(y[static_cast<size_t>(i)]) || y[static_cast<size_t>(i)] > kNuSampleCeiling)
                    return {};
            }
            for (int ch = 0; ch < 2; ++ch)
                std::copy(host.Channel(ch), host.Channel(ch) + n, both.begin() + ch * total + at);
            at += n;
        }
        host.Equalizer().HoldKernelThread(false);
        return both;
    }
};

TEST_P(ExtremeRateTest, AnyValueEveryBlockStaysFiniteAndBounded) {
    for (Blocks blocks : {Blocks::k512, Blocks::kRandom}) AnyValueEveryBlock(blocks, Seconds(2.0));
    // Calls of 1 to 8 samples, each with its changes.
    AnyValueEveryBlock(Blocks::kShort, Seconds(0.1));
}

// Mode 2 offline, with and without a worker slower than the render, gives
// one output under the same automation; at real-time pace with the worker
// held throughout nothing waits for it.
class ExtremeRateRenderTest : public ExtremeRateTest {};

TEST_P(ExtremeRateRenderTest, AnyValueEveryBlockRendersTheSameOfflineEveryTime) {
    const double seconds = Seconds(1.0);
    const std::vector<float> a = AnyValueEveryBlock(Blocks::kRandom, seconds, {true, 0, false});
    const std::vector<float> b = AnyValueEveryBlock(Blocks::kRandom, seconds, {true, nu_host_test::kRenderLagMs, false});
    ASSERT_FALSE(a.empty());
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i)
        ASSERT_EQ(std::memcmp(&a[i], &b[i], sizeof(float)), 0) << ConfigName(GetParam()) << " sample " << i;
    EXPECT_FALSE(AnyValueEveryBlock(Blocks::kRandom, seconds, {false, 0, true}).empty());
}

std::vector<Config> ExtremeRates() {
    std::vector<Config> configs;
    for (double rate : {8000.0, 192000.0, 768000.0}) {
        // (The shorter runs take the highest rate in the minimum-phase edition alone.)
        for (int mode : {0, 1, 2})
            if (!Short() || (mode == (rate < 1e5 ? 2 : 1) && rate < 5e5)) configs.push_back({0, rate, mode});
        configs.push_back({2, rate, 0});
    }
    return configs;
}

INSTANTIATE_TEST_SUITE_P(Rates, ExtremeRateTest, ::testing::ValuesIn(ExtremeRates()), nu_host_test::ConfigTestName);

std::vector<Config> ExtremeRenderRates() {
    std::vector<Config> configs;
    for (double rate : {8000.0, 192000.0})
        if (!Short() || rate < 1e5) configs.push_back({0, rate, 2});
    return configs;
}

INSTANTIATE_TEST_SUITE_P(Rates, ExtremeRateRenderTest, ::testing::ValuesIn(ExtremeRenderRates()),
                         nu_host_test::ConfigTestName);

// At 192 kHz a jump's rerun lands late, so a host that changes the bands
// and the Gain every block comes back to the list under way while another
// waits: the Gain landing with the bands keeps every block within the
// still peaks there too.
class HighRateAutomationTest : public HostAutomationTest {};

TEST_P(HighRateAutomationTest, RandomAutomationStaysFiniteAndWithinTheStillPeak) { RandomAutomation(); }

std::vector<Config> HighRates() {
    if (Short()) return {{2, 192000.0, 0}};
    return {{2, 192000.0, 0}, {3, 192000.0, 0}, {0, 192000.0, 0}};
}

INSTANTIATE_TEST_SUITE_P(Rates, HighRateAutomationTest, ::testing::ValuesIn(HighRates()), nu_host_test::ConfigTestName);

std::vector<Config> Configs() {
    std::vector<Config> configs;
    if (Short()) {
        // The three modes of a full edition, a reduced minimum-phase one at the higher rate.
        for (int mode : {0, 1, 2}) configs.push_back({0, 44100.0, mode});
        configs.push_back({3, 96000.0, 0});
        return configs;
    }
    for (double rate : {44100.0, 96000.0}) {
        for (int edition : {0, 1})
            for (int mode : {0, 1, 2}) configs.push_back({edition, rate, mode});
        for (int edition : {2, 3}) configs.push_back({edition, rate, 0});
    }
    return configs;
}

INSTANTIATE_TEST_SUITE_P(Editions, HostAutomationTest, ::testing::ValuesIn(Configs()),
                         nu_host_test::ConfigTestName);

}  // namespace
