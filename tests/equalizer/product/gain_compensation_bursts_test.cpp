// The gain compensation over music-like material: notes of tones and noise
// bursts with attacks and decays of a few ms, their levels varying, mostly
// short gaps between them, through one to three bands. Each render is set
// against the fixed-gain render: the twin with the compensation off, times
// the gain the compensation settles to over the last 1.5 s. The material
// starts after 2 s of silence, so the start-up hold is over before it plays
// and the law has no sound but this one to settle to.
// NU_GAIN_COMPENSATION_SWEEP=bursts draws the table from
// NU_GAIN_COMPENSATION_SEED and prints, from 0.5 s into the material on, the
// 5 ms windows furthest above and below the fixed-gain render;
// NU_GAIN_COMPENSATION_WINDOWS prints every window beside the twin's level
// against its mean. Without the sweep one case of the table runs.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/relaxed_access.h"
#include "tests/equalizer/product/host_edition_test.h"
#include "tests/equalizer/product/vst2_host_instance.h"

namespace {

using namespace nu_host_test;
using nu_analysis_test::kNamedEditions;

constexpr double kPi = 3.14159265358979323846;
constexpr double kSilenceSeconds = 2.0;
constexpr double kMaterialSeconds = 3.0;
constexpr double kJudgedFromSeconds = 0.5;
constexpr double kSettledSeconds = 1.5;
constexpr double kWindowSeconds = 0.005;
constexpr int32_t kLongest = 8192;

bool SweepBursts() {
    const char* sweep = std::getenv("NU_GAIN_COMPENSATION_SWEEP");
    return sweep != nullptr && std::string(sweep) == "bursts";
}

uint32_t SweepSeed() {
    const char* seed = std::getenv("NU_GAIN_COMPENSATION_SEED");
    return seed != nullptr ? static_cast<uint32_t>(std::strtoul(seed, nullptr, 10)) : 12345u;
}

class Draw {
public:
    explicit Draw(uint32_t seed) : r_(seed) {}
    uint32_t Next(uint32_t n) {
        r_ = r_ * 1664525u + 1013904223u;
        return (r_ >> 8) % n;
    }
    double Uniform(double low, double high) {
        return low + (high - low) * static_cast<double>(Next(1u << 20)) / static_cast<double>(1u << 20);
    }
    double Log(double low, double high) { return low * std::pow(high / low, Uniform(0.0, 1.0)); }

private:
    uint32_t r_;
};

// Notes one after another over `seconds`: 50 - 400 ms each, a tone of one to
// four harmonics at 60 Hz - 2 kHz, pink noise or noise through a resonator,
// rising over 1 - 8 ms and falling over 2 - 20 ms, its rms within 9 dB either
// side of the case's; gaps of 0 - 300 ms, a quarter none and most short.
// Stereo: each note panned, its noise of its own on each channel.
void Material(uint32_t seed, double rate, bool stereo, double seconds, std::vector<float>& left,
              std::vector<float>& right) {
    Draw d(seed);
    const int64_t total = static_cast<int64_t>(seconds * rate);
    left.assign(static_cast<size_t>(total), 0.0f);
    right.assign(static_cast<size_t>(total), 0.0f);
    const int channels = stereo ? 2 : 1;
    std::vector<double> note[2];
    int64_t at = 0;
    while (at < total) {
        const int64_t length = std::min<int64_t>(static_cast<int64_t>(d.Log(0.05, 0.4) * rate), total - at);
        const double attack = d.Uniform(0.001, 0.008) * rate, decay = d.Uniform(0.002, 0.02) * rate;
        const uint32_t kind = d.Next(5);  // 0 - 2 a tone, 3 pink noise, 4 a resonator
        const double rms = 0.05 * std::pow(10.0, d.Uniform(-9.0, 9.0) / 20.0);
        const double pan = stereo ? d.Uniform(0.0, 0.5 * kPi) : 0.25 * kPi;
        const double panGain[2] = {std::sqrt(2.0) * std::cos(pan), std::sqrt(2.0) * std::sin(pan)};
        for (auto& v : note) v.assign(static_cast<size_t>(length), 0.0);
        if (kind < 3) {
            const double f0 = d.Log(60.0, 2000.0);
            for (int k = 1, count = 1 + static_cast<int>(d.Next(4)); k <= count; ++k) {
                const double amplitude = d.Uniform(0.3, 1.0) / k, phase = d.Uniform(0.0, 2.0 * kPi);
                const double w = 2.0 * kPi * f0 * k / rate;
                if (f0 * k > 0.45 * rate) continue;
                for (int64_t i = 0; i < length; ++i)
                    note[0][static_cast<size_t>(i)] += amplitude * std::sin(w * static_cast<double>(i) + phase);
            }
            note[1] = note[0];
        } else if (kind == 3) {
            for (int ch = 0; ch < channels; ++ch) {
                double b[7] = {};
                for (int64_t i = 0; i < length; ++i) {
                    const double white = d.Uniform(-1.0, 1.0);
                    b[0] = 0.99886 * b[0] + white * 0.0555179;
                    b[1] = 0.99332 * b[1] + white * 0.0750759;
                    b[2] = 0.96900 * b[2] + white * 0.1538520;
                    b[3] = 0.86650 * b[3] + white * 0.3104856;
                    b[4] = 0.55000 * b[4] + white * 0.5329522;
                    b[5] = -0.7616 * b[5] - white * 0.0168980;
                    note[ch][static_cast<size_t>(i)] = b[0] + b[1] + b[2] + b[3] + b[4] + b[5] + b[6] + white * 0.5362;
                    b[6] = white * 0.115926;
                }
            }
        } else {
            // A band-pass of 0 dB at its centre.
            const double w = 2.0 * kPi * d.Log(60.0, 2000.0) / rate, q = d.Uniform(1.0, 8.0);
            const double alpha = std::sin(w) / (2.0 * q), a0 = 1.0 + alpha;
            const double b0 = alpha / a0, a1 = -2.0 * std::cos(w) / a0, a2 = (1.0 - alpha) / a0;
            for (int ch = 0; ch < channels; ++ch) {
                double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
                for (int64_t i = 0; i < length; ++i) {
                    const double x = d.Uniform(-1.0, 1.0);
                    const double y = b0 * (x - x2) - a1 * y1 - a2 * y2;
                    x2 = x1;
                    x1 = x;
                    y2 = y1;
                    y1 = y;
                    note[ch][static_cast<size_t>(i)] = y;
                }
            }
        }
        for (int ch = 0; ch < channels; ++ch) {
            double energy = 0.0;
            for (double v : note[ch]) energy += v * v;
            const double scale = energy > 0.0 ? rms / std::sqrt(energy / static_cast<double>(length)) : 0.0;
            std::vector<float>& y = ch == 0 ? left : right;
            for (int64_t i = 0; i < length; ++i) {
                const double s = std::min({1.0, (static_cast<double>(i) + 0.5) / attack,
                                           (static_cast<double>(length - i) - 0.5) / decay});
                const double envelope = 0.5 - 0.5 * std::cos(kPi * s);
                y[static_cast<size_t>(at + i)] =
                    static_cast<float>(scale * panGain[ch] * envelope * note[ch][static_cast<size_t>(i)]);
            }
        }
        const double u = d.Uniform(0.0, 1.0);
        at += length + (d.Next(4) == 0 ? 0 : static_cast<int64_t>(0.3 * u * u * rate));
    }
    if (!stereo) right = left;
}

// The VST 2.4 adapter with an input of its own on each channel, rendering
// offline (the harness's VST 2 instance plays one input on both).
class StereoVst2 {
public:
    StereoVst2(const EditionCase& c, double rate, int mode) {
        plugin_ = HostInstance::MakePlugin(c);
        if (c.edition.linearPhase) NuStoreRelaxed(Product().Definition(kProductParameterMode).valueIndex, mode);
        adapter_ = new Vst2::NuAudioPluginVSTAdapter(&Callback, plugin_, Vst2::FourCharacters('N', 'u', 'B', '2'));
        effect_ = adapter_->getAeffect();
        Dispatch(Vst2::effSetSampleRate, 0, nullptr, static_cast<float>(rate));
        Dispatch(Vst2::effSetBlockSize, kLongest, nullptr, 0.0f);
        Dispatch(Vst2::effMainsChanged, 1, nullptr, 0.0f);
        Dispatch(Vst2::effStartProcess, 0, nullptr, 0.0f);
        for (auto& o : out_) o.assign(kLongest, 0.0f);
    }
    ~StereoVst2() { Dispatch(Vst2::effClose, 0, nullptr, 0.0f); }
    StereoVst2(const StereoVst2&) = delete;
    StereoVst2& operator=(const StereoVst2&) = delete;

    void Process(float* left, float* right, int32_t n, const Setting& changes) {
        for (const Change& c : changes)
            effect_->setParameter(effect_, static_cast<int32_t>(c.id), static_cast<float>(c.value));
        float* inputs[2] = {left, right};
        float* outputs[2] = {out_[0].data(), out_[1].data()};
        effect_->processReplacing(effect_, inputs, outputs, n);
    }
    const float* Channel(int c) const { return out_[c].data(); }
    NuKorvellAudioEffectPlugin& Plugin() { return *plugin_; }
    TonalignAudioEffectPlugin& Product() { return *dynamic_cast<TonalignAudioEffectPlugin*>(plugin_->GetProduct()); }

private:
    intptr_t Dispatch(int32_t opcode, intptr_t value, void* pointer, float option) {
        return effect_->dispatcher(effect_, opcode, 0, value, pointer, option);
    }
    static intptr_t Callback(Vst2::AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
        if (opcode == Vst2::audioMasterVersion) return 2400;
        if (opcode == Vst2::audioMasterGetCurrentProcessLevel) return Vst2::kVstProcessLevelOffline;
        return 0;
    }

    NuKorvellAudioEffectPlugin* plugin_ = nullptr;
    Vst2::NuAudioPluginVSTAdapter* adapter_ = nullptr;
    Vst2::AEffect* effect_ = nullptr;
    std::vector<float> out_[2];
};

// One instance behind either adapter, offline; VST 3 plays the left input
// on both channels.
class Player {
public:
    Player(bool vst2, const EditionCase& e, double rate, int mode) {
        if (vst2) {
            vst2_ = std::make_unique<StereoVst2>(e, rate, mode);
        } else {
            vst3_ = std::make_unique<HostInstance>(e, rate, mode);
            vst3_->SetOffline(true);
            scratch_.assign(kMaxBlock, 0.0f);
        }
    }
    void Process(float* left, float* right, int32_t n, const Setting& changes = {}) {
        if (vst3_)
            vst3_->Process(left, scratch_.data(), n, changes);
        else
            vst2_->Process(left, right, n, changes);
    }
    const float* Channel(int c) const { return vst3_ ? vst3_->Channel(c) : vst2_->Channel(c); }
    NuKorvellAudioEffectPlugin& Plugin() { return vst3_ ? vst3_->Plugin() : vst2_->Plugin(); }
    TonalignAudioEffectPlugin& Product() { return vst3_ ? vst3_->Product() : vst2_->Product(); }

private:
    std::unique_ptr<HostInstance> vst3_;
    std::unique_ptr<StereoVst2> vst2_;
    std::vector<float> scratch_;
};

struct BurstsCase {
    int edition;  // into kNamedEditions
    int mode;
    double rate;
    int32_t block;  // 0: random lengths
    bool vst2;
    bool stereo;
    std::vector<DialledBand> bands;
    uint32_t seed;  // of the material and of random calls
    bool steadyGain = false;  // judged for flickers of the gain too
    bool heldNear = false;    // and for no window more than 3 dB below
};

std::string BurstsName(const ::testing::TestParamInfo<BurstsCase>& info) {
    const BurstsCase& c = info.param;
    std::string name = std::string(kNamedEditions[c.edition].productName) + "Mode" + std::to_string(c.mode);
    name += DialledBandsName(c.bands);
    name += "Music" + std::to_string(c.seed) + "At" + std::to_string(static_cast<int>(c.rate)) +
            (c.block == 0 ? std::string("Random") : "Block" + std::to_string(c.block)) + (c.vst2 ? "Vst2" : "Vst3") +
            (c.stereo ? "Stereo" : "Mono");
    return name;
}

void PrintTo(const BurstsCase& c, std::ostream* os) { *os << BurstsName({c, 0}); }

class GainCompensationBurstsTest : public EditionTest<BurstsCase> {};
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(GainCompensationBurstsTest);

TEST_P(GainCompensationBurstsTest, AgainstTheFixedGainRender) {
    const BurstsCase& c = GetParam();
    Setting bands;
    {
        HostInstance probe(edition_, c.rate, 0);
        bands = DialledBands(ids_, probe, c.bands);
    }
    Player host(c.vst2, edition_, c.rate, c.mode), twin(c.vst2, edition_, c.rate, c.mode);
    std::vector<float> left(kLongest, 0.0f), right(kLongest, 0.0f);
    for (Player* p : {&host, &twin}) {
        p->Process(left.data(), right.data(), 512, bands);
        WaitForKernel(p->Product().GetEqualizer());
    }
    host.Plugin().SetGainCompensationRequested(true);
    host.Plugin().InitProcessing();
    twin.Plugin().InitProcessing();
    ASSERT_TRUE(host.Plugin().GetGainCompensationActive());
    ASSERT_FALSE(twin.Plugin().GetGainCompensationActive());
    const int64_t latency = host.Plugin().GetLatency();
    const auto seconds = [&](double s) { return static_cast<int64_t>(s * c.rate); };

    std::vector<float> materialLeft, materialRight;
    Material(c.seed, c.rate, c.stereo, kMaterialSeconds, materialLeft, materialRight);
    const int64_t onset = seconds(kSilenceSeconds), back = onset + latency;
    const int64_t total = back + static_cast<int64_t>(materialLeft.size());
    std::vector<double> out, bare;
    out.reserve(static_cast<size_t>(total));
    bare.reserve(static_cast<size_t>(total));
    const int32_t longest = c.vst2 ? kLongest : kMaxBlock;
    uint32_t draw = c.seed * 2654435761u + 1u;
    for (int64_t position = 0; position < total;) {
        int32_t n = c.block;
        if (n == 0) {
            draw = draw * 1664525u + 1013904223u;
            n = 1 + static_cast<int32_t>((draw >> 8) % static_cast<uint32_t>(longest));
        }
        n = static_cast<int32_t>(std::min<int64_t>(n, total - position));
        for (int32_t i = 0; i < n; ++i) {
            const int64_t k = position + i - onset;
            const bool inside = k >= 0 && k < static_cast<int64_t>(materialLeft.size());
            left[static_cast<size_t>(i)] = inside ? materialLeft[static_cast<size_t>(k)] : 0.0f;
            right[static_cast<size_t>(i)] = inside ? materialRight[static_cast<size_t>(k)] : 0.0f;
        }
        host.Process(left.data(), right.data(), n);
        twin.Process(left.data(), right.data(), n);
        for (int32_t i = 0; i < n; ++i) {
            const double a0 = host.Channel(0)[i], a1 = host.Channel(1)[i];
            const double b0 = twin.Channel(0)[i], b1 = twin.Channel(1)[i];
            out.push_back(a0 * a0 + a1 * a1);
            bare.push_back(b0 * b0 + b1 * b1);
        }
        position += n;
    }

    const auto sum = [&](const std::vector<double>& y, int64_t from, int64_t length) {
        double s = 0.0;
        for (int64_t i = from; i < from + length; ++i) s += y[static_cast<size_t>(i)];
        return s;
    };
    const auto db = [](double ratio) { return ratio > 0.0 ? 10.0 * std::log10(ratio) : -400.0; };
    // The fixed gain: the energy ratio the compensation settled to.
    const int64_t settledFrom = total - seconds(kSettledSeconds);
    const double settledBare = sum(bare, settledFrom, total - settledFrom);
    ASSERT_GT(settledBare, 0.0);
    const double settled = sum(out, settledFrom, total - settledFrom) / settledBare;
    ASSERT_TRUE(std::isfinite(settled) && settled > 0.0) << settled;
    const int64_t window = seconds(kWindowSeconds), judgedFrom = back + seconds(kJudgedFromSeconds);
    const double mean = sum(bare, judgedFrom, total - judgedFrom) / static_cast<double>(total - judgedFrom) * window;
    const double floor = 1e-4 * mean;
    const bool windows = std::getenv("NU_GAIN_COMPENSATION_WINDOWS") != nullptr;
    double above = -400.0, below = 400.0, aboveAt = 0.0, belowAt = 0.0;
    for (int64_t s = judgedFrom; s + window <= total; s += window) {
        const double b = sum(bare, s, window);
        if (!(b > floor)) continue;
        const double level = db(sum(out, s, window) / (settled * b));
        const double ms = 1000.0 * static_cast<double>(s - back) / c.rate;
        if (windows)
            std::printf("  %6.0f ms | %+7.2f dB | twin %+7.2f dB\n", ms, level, db(b / mean));
        if (level > above) {
            above = level;
            aboveAt = ms;
        }
        if (level < below) {
            below = level;
            belowAt = ms;
        }
    }
    // The gain in 1 ms windows past a note's first 10 ms: one that lies
    // 3 dB off both its neighbours 2 ms away, the same way, is a flicker
    // (the gain left for a step and came back), not a move of the law.
    const int64_t tick = seconds(0.001);
    std::vector<double> gains;
    for (int64_t s = judgedFrom; s + tick <= total; s += tick) {
        const double b = sum(bare, s, tick);
        gains.push_back(b > floor * static_cast<double>(tick) / static_cast<double>(window)
                            ? db(sum(out, s, tick) / (settled * b))
                            : std::nan(""));
    }
    int flickers = 0;
    double flickerAt = 0.0;
    for (size_t i = 10; i + 2 < gains.size(); ++i) {
        const double before = gains[i - 2], here = gains[i], after = gains[i + 2];
        bool gap = false;
        for (size_t k = i - 10; k < i; ++k) gap = gap || !std::isfinite(gains[k]);
        if (gap || !(std::isfinite(here) && std::isfinite(after)))
            continue;
        if ((here < before - 3.0 && here < after - 3.0) || (here > before + 3.0 && here > after + 3.0)) {
            if (flickers++ == 0)
                flickerAt = 1000.0 * static_cast<double>(judgedFrom - back + static_cast<int64_t>(i) * tick) / c.rate;
        }
    }
    std::printf("[ figure ] %s | above %+.2f dB at %.0f ms, below %+.2f dB at %.0f ms, %d flickers from %.0f ms\n",
                BurstsName({c, 0}).c_str(), above, aboveAt, below, belowAt, flickers, flickerAt);
    // The cases kept out of the sweep: a follower of 0.4 s moves its gain
    // from note to note by up to 10 dB here, a loud note held at the gain
    // of a quieter one before it played 24 dB above, and a linear-phase
    // note's ring-in after a pause, held to the law's floor, 42 dB below.
    if (!SweepBursts()) {
        EXPECT_LE(above, 12.0) << "a note held at the gain of the one before, at " << aboveAt << " ms";
        EXPECT_GE(below, -20.0) << "a note swallowed, at " << belowAt << " ms";
        if (c.steadyGain) {
            EXPECT_EQ(flickers, 0) << "the gain flickered, first at " << flickerAt << " ms";
        }
        if (c.heldNear) {
            EXPECT_GE(below, -3.0) << "a note's first milliseconds held below it, at " << belowAt << " ms";
        }
    }
}

// The table of a seed: every factor drawn, the bands as the wide table of
// the band cases draws them.
std::vector<BurstsCase> BurstsCases() {
    std::vector<BurstsCase> cases;
    const uint32_t seed = SweepBursts() ? SweepSeed() : 12345u;
    Draw d(seed);
    const char* const types[] = {"Peak", "Low-shelf", "High-shelf"};
    const double rates[] = {44100.0, 48000.0, 96000.0, 192000.0};
    const int paths[][2] = {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {2, 0}, {3, 0}};
    for (int i = 0; i < 150; ++i) {
        BurstsCase c;
        const auto& p = paths[d.Next(6)];
        c.edition = p[0];
        c.mode = p[1];
        c.rate = rates[d.Next(4)];
        c.block = d.Next(3) == 0 ? 0 : static_cast<int32_t>(d.Log(64.0, kLongest + 1.0));
        c.stereo = d.Next(2) == 1;
        // Only the VST 2 instance takes a channel of its own, or calls longer than the VST 3 one's.
        c.vst2 = d.Next(2) == 1 || c.stereo || c.block > kMaxBlock;
        for (int k = 1 + static_cast<int>(d.Next(3)); k > 0; --k)
            c.bands.push_back({types[d.Next(3)], static_cast<int>(d.Log(40.0, 3000.0)),
                               static_cast<int>(d.Next(25)) - 12, d.Log(0.3, 10.0)});
        c.seed = seed + 1000u + static_cast<uint32_t>(i);
        // Without the sweep, five cases of its table: a loud noise burst
        // through a resonant high boost after a quiet low tone (its gain
        // flickered twice where a steady later half lapsed for a step);
        // notes through a boost beside a resonant cut, whose later halves
        // met their later quarters a step at a time after short gaps (the
        // gain flickered 29 times while those steps bounded it); notes
        // through a linear-phase boost in calls of random lengths, whose
        // ring-in after a pause played 42 dB below its level; and notes
        // through linear-phase shelves whose first milliseconds after short
        // gaps lay 4.2 dB below their level, bounded by a later half that
        // counted output their coming input rang; and notes through a
        // linear-phase boost beside two shelves whose first millisecond
        // after a short gap, bounded by a later half that held little but
        // the ring of the note before and this one's ring-in, dipped 5 times.
        if (SweepBursts() || c.seed == 13436u || c.seed == 13359u || c.seed == 13362u || c.seed == 13437u ||
            c.seed == 13449u) {
            c.steadyGain = c.seed == 13359u || c.seed == 13436u || c.seed == 13449u;
            c.heldNear = c.seed == 13437u;
            cases.push_back(c);
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Music, GainCompensationBurstsTest, ::testing::ValuesIn(BurstsCases()), BurstsName);

}  // namespace
