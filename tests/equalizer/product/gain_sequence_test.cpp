#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "tests/equalizer/product/host_edition_test.h"
#include "tests/equalizer/product/host_instance.h"
#include "tests/equalizer/product/host_sine.h"
#include "tests/equalizer/product/vst2_instance.h"

// The output Gain as hosts send it around band changes: a Gain tied to a
// band change (both in one block), then Gains alone in the blocks after it,
// while the band change still waits to land. Band 1 is a 1 kHz peak at Q 4,
// whose toggle barely moves a 250 Hz sine (and moves a 1 kHz one by 6 dB,
// in one set-up); a 20 Hz notch at Q 20 and the other bands' harmonics make
// the toggle land late. Every two periods of the sine of the output
// must stay within 0.5 dB of the range of the
// steady levels of the settings the host visited, each measured in an
// instance held at it: a Gain that piles onto another (a product or a
// quotient of two the host set) leaves that range by as much as the Gains
// differ. Once the host stops, the output is at the last setting's level.

namespace {

using namespace Vst3;
using namespace nu_host_test;

constexpr double kSinePeak = 0.031622777; // -30 dBFS
constexpr double kSineHz = 250.0;
constexpr double kRangeDb = 0.5;
constexpr double kLandedDb = 0.05;

double Db(double ratio) { return 20.0 * std::log10(ratio); }

// What the host has set: band 1 on or off, and the Gain in dB.
struct State {
    bool on = true;
    int gain = 6;
    bool operator<(const State& o) const { return std::tie(on, gain) < std::tie(o.on, o.gain); }
};

// One block's changes: band 1's toggle and/or a Gain.
struct Step {
    bool toggle = false;
    bool setsGain = false;
    int gain = 0;
};
Step Tied(int gain) { return {true, true, gain}; }
Step Alone(int gain) { return {false, true, gain}; }
Step Jump() { return {true, false, 0}; }

class GainSequenceTest : public HostEditionTest {
protected:
    Setting Initial(HostInstance& host, const State& s) {
        Setting c = LateLandingBands(host, s.on);
        const ParamID gain = ids_.Id("Gain");
        c.push_back({gain, host.ToNormalized(gain, std::to_string(s.gain).c_str())});
        return c;
    }
    Setting Changes(HostInstance& host, State& s, const Step& step) {
        Setting c;
        if (step.toggle) {
            s.on = !s.on;
            const ParamID id = ids_.BandId(0, "Enable");
            c.push_back({id, host.ToNormalized(id, s.on ? "On" : "Off")});
        }
        if (step.setsGain) {
            s.gain = step.gain;
            const ParamID id = ids_.Id("Gain");
            c.push_back({id, host.ToNormalized(id, std::to_string(s.gain).c_str())});
        }
        return c;
    }
    int64_t Window() const { return static_cast<int64_t>(std::lround(2.0 / sineHz_ * GetParam().rate)); }
    int64_t Settle(HostInstance& host) const {
        return host.GetLatency() + kNuEqualizerFFTSize + static_cast<int64_t>(0.6 * GetParam().rate);
    }

    // The sine through a fresh instance in blocks whose lengths `next`
    // gives; each step in one block from `from` on, then `after` samples
    // more. The output of both channels into y.
    template <typename Next>
    void Play(HostInstance& host, State s, const std::vector<Step>& steps, int64_t from, int64_t after, Next next,
              std::vector<float> (&y)[2], std::vector<State>& visited) {
        for (std::vector<float>& channel : y) channel.clear();
        std::vector<float> x(kMaxBlock), magnitude(kMaxBlock);
        const double w = 2.0 * 3.14159265358979323846 * sineHz_ / GetParam().rate;
        visited.push_back(s);
        size_t done = 0;
        int64_t end = from + after;
        for (int64_t at = 0; at < end;) {
            const int32_t n = static_cast<int32_t>(
                std::min<int64_t>(at < from ? std::min<int64_t>(512, from - at) : next(), kMaxBlock));
            for (int32_t i = 0; i < n; ++i)
                x[static_cast<size_t>(i)] = static_cast<float>(kSinePeak * std::sin(w * static_cast<double>(at + i)));
            Setting changes;
            if (at == 0) changes = Initial(host, s);
            if (at >= from && done < steps.size()) {
                changes = Changes(host, s, steps[done++]);
                visited.push_back(s);
                end = at + n + after;
            }
            host.Process(x.data(), magnitude.data(), n, changes);
            if (!changes.empty() && GetParam().mode == 2) host.WaitForKernel();
            for (int ch = 0; ch < 2; ++ch) y[ch].insert(y[ch].end(), host.Channel(ch), host.Channel(ch) + n);
            at += n;
        }
    }

    // A setting's own steady level (the least and largest 8 ms peak once
    // settled), measured once per set-up.
    std::pair<double, double> Level(const State& s) {
        const Config& c = GetParam();
        const auto key = std::make_tuple(c.edition, c.rate, c.mode, sineHz_, s.on, s.gain);
        static std::map<std::tuple<int, double, int, double, bool, int>, std::pair<double, double>> levels;
        const auto found = levels.find(key);
        if (found != levels.end()) return found->second;
        HostInstance held(edition_, c.rate, c.mode);
        std::vector<float> y[2];
        std::vector<State> visited;
        Play(held, s, {}, 0, Settle(held) + static_cast<int64_t>(0.3 * c.rate), [] { return 512; }, y, visited);
        const int64_t total = static_cast<int64_t>(y[0].size());
        const std::vector<double> e = Envelope(y, total - static_cast<int64_t>(0.25 * c.rate), total, Window());
        const std::pair<double, double> level{*std::min_element(e.begin(), e.end()), *std::max_element(e.begin(), e.end())};
        levels[key] = level;
        return level;
    }

    // The steps from 2 s on, in blocks `next` gives; the envelope against
    // the visited settings' range, and the end against the last one's.
    template <typename Next>
    void Check(const std::string& name, const std::vector<Step>& steps, Next next) {
        SCOPED_TRACE(name);
        const Config& c = GetParam();
        HostInstance host(edition_, c.rate, c.mode);
        const int64_t from = (static_cast<int64_t>(2.0 * c.rate) + 511) / 512 * 512;
        std::vector<float> y[2];
        std::vector<State> visited;
        // Past the last step, what the slowest landing takes (mode 2's
        // blend of a Gain its kernels carry, and the frames' length).
        Play(host, State{}, steps, from, Settle(host) + 2 * kNuEqualizerFFTSize + static_cast<int64_t>(0.5 * c.rate), next,
             y, visited);
        const int64_t total = static_cast<int64_t>(y[0].size());
        double low = 1e9, high = 0.0;
        for (const State& s : visited) {
            const std::pair<double, double> level = Level(s);
            low = std::min(low, level.first);
            high = std::max(high, level.second);
        }
        const std::vector<double> e = Envelope(y, from, total, Window());
        double above = -1e9, below = -1e9, aboveAt = 0.0, belowAt = 0.0;
        for (size_t i = 0; i < e.size(); ++i) {
            const double at = static_cast<double>(i * Window()) / c.rate;
            if (Db(e[i] / high) > above) above = Db(e[i] / high), aboveAt = at;
            if (Db(low / e[i]) > below) below = Db(low / e[i]), belowAt = at;
        }
        EXPECT_LE(above, kRangeDb) << aboveAt << " s after the first step";
        EXPECT_LE(below, kRangeDb) << belowAt << " s after the first step";
        const std::pair<double, double> last = Level(visited.back());
        const double end = Db(e.back() / last.second);
        EXPECT_LE(std::fabs(end), kLandedDb) << "the end against the last setting";
        std::printf("[ figure ] %s | %s | %.2f dB above (%.3f s), %.2f dB below (%.3f s), %.3f dB at the end\n",
                    ConfigName(c).c_str(), name.c_str(), above, aboveAt, below, belowAt, end);
    }

    // The sine the sequences play.
    double sineHz_ = kSineHz;
};

// The three sequences, one step a block.
TEST_P(GainSequenceTest, AGainAloneAfterATiedOneMovesEveryList) {
    std::vector<Step> pumpUp = {Jump()}, pumpDown = {Jump()};
    for (int k = 0; k < 4; ++k) {
        pumpUp.insert(pumpUp.end(), {Tied(0), Alone(6)});
        pumpDown.insert(pumpDown.end(), {Tied(12), Alone(6)});
    }
    std::vector<std::pair<std::string, std::vector<Step>>> sequences = {
        {"tie then undo", {Tied(12), Alone(6)}}, {"pump up", pumpUp}, {"pump down", pumpDown}};
    // The undo later, while the tied change lands or after it has.
    for (int blocks : {3, 12, 40, 120}) {
        std::vector<Step> late = {Tied(12)};
        late.insert(late.end(), static_cast<size_t>(blocks), Step{});
        late.push_back(Alone(6));
        sequences.push_back({"undo " + std::to_string(blocks) + " blocks later", late});
    }
    for (int32_t block : {512, 128}) {
        if (Short() && block != 512) continue;
        for (const auto& s : sequences)
            Check(s.first + " | " + std::to_string(block) + "-sample blocks", s.second,
                  [block] { return block; });
    }
}

// Random steps: tied toggles, jumps alone, Gains alone and Gain ramps.
std::vector<Step> RandomSteps(uint32_t seed) {
    std::mt19937 random(seed);
    const int gains[] = {0, 6, 12};
    std::vector<Step> steps;
    int gain = 6;
    while (steps.size() < 40) {
        switch (random() % 4) {
        case 0:
            gain = gains[random() % 3];
            steps.push_back(Tied(gain));
            break;
        case 1:
            steps.push_back(Jump());
            break;
        case 2:
            gain = gains[random() % 3];
            steps.push_back(Alone(gain));
            break;
        default: {
            // A ramp of 1 dB steps to another Gain, a block each.
            const int to = gains[random() % 3];
            while (gain != to) {
                gain += to > gain ? 1 : -1;
                steps.push_back(Alone(gain));
            }
            break;
        }
        }
    }
    return steps;
}

// Blocks of 1 to 4096 samples, short calls as often as long ones.
int32_t RandomLength(std::mt19937& lengths) {
    const int32_t bits = static_cast<int32_t>(lengths() % 13);
    return std::max<int32_t>(1, static_cast<int32_t>(lengths() % (1u << bits)) + 1);
}

// Random steps in blocks of 1 to 4096 samples.
TEST_P(GainSequenceTest, RandomStepsStayWithinTheVisitedLevels) {
    for (uint32_t seed : {1u, 2u}) {
        if (Short() && seed != 1u) continue;
        const std::vector<Step> steps = RandomSteps(seed + 100u * static_cast<uint32_t>(GetParam().edition) +
                                                    10u * static_cast<uint32_t>(GetParam().mode));
        std::mt19937 lengths(seed);
        Check("random seed " + std::to_string(seed), steps, [&lengths] { return RandomLength(lengths); });
    }
}

// A 1 kHz sine under band 1, whose toggle moves it by 6 dB: a list heard
// at another Gain than its own while the toggle crossfades (the old one at
// a Gain set with the new, or the new at the old's) leaves the visited
// range by as much as the 250 Hz sine above hides.
TEST_P(GainSequenceTest, ABandToggleThatMovesTheSineKeepsItsGains) {
    sineHz_ = 1000.0;
    std::vector<Step> pumpUp = {Jump()}, pumpDown = {Jump()};
    for (int k = 0; k < 4; ++k) {
        pumpUp.insert(pumpUp.end(), {Tied(0), Alone(6)});
        pumpDown.insert(pumpDown.end(), {Tied(12), Alone(6)});
    }
    for (const auto& s : std::vector<std::pair<std::string, std::vector<Step>>>{
             {"tie then undo", {Tied(12), Alone(6)}}, {"pump up", pumpUp}, {"pump down", pumpDown}})
        Check("1 kHz | " + s.first + " | 512-sample blocks", s.second, [] { return 512; });
    if (Short()) return;
    std::mt19937 lengths(3);
    Check("1 kHz | random seed 3", RandomSteps(3u + 100u * static_cast<uint32_t>(GetParam().edition) +
                                                 10u * static_cast<uint32_t>(GetParam().mode)),
          [&lengths] { return RandomLength(lengths); });
}

// Calls split at an automation point, as a host that cuts its cycle there
// hands them to a VST 2 plug-in: cycles of 1024 samples, one of them cut
// into three with a short one in the middle, the changes set before a
// call taking effect at its start. Band 1 is a 1 kHz peak at +6 dB under a
// 1 kHz sine, so that its toggle with a +6 dB Gain keeps the level. The
// largest second difference of the output around the split must stay
// within 1.25 times that of a steady sine at the highest level among the
// settings visited: a Gain step handed whole to a call of one sample, or a
// Gain stepping ahead of its band change, is many times that.
struct ShortCallCase {
    const char* name;
    // Band 1 and the Gain (dB) set before the short call and before the
    // call after it (no value: nothing sent).
    int onShort, gainShort, onAfter, gainAfter;
};
constexpr int kNone = -100;

class ShortCallTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        const nu_analysis_test::EditionCase& c = nu_analysis_test::kNamedEditions[GetParam()];
        NuTestEdition() = c.edition;
        NuTestEdition().productName = c.productName;
        edition_ = c;
        ids_ = HostParameterIds(c);
    }
    void TearDown() override { NuTestEdition() = NuEdition{6, false, false, false}; }

    // The output of the left channel for the calls' lengths, with the
    // changes before each call (band 1 on/off and Gain in dB, kNone: not
    // sent) and the set-up before the first.
    std::vector<float> Run(const std::vector<int32_t>& calls, const std::vector<std::pair<int, int>>& changes) {
        nu_vst2_test::Vst2Instance instance(edition_);
        HostInstance texts(edition_, 48000.0, 0);
        const auto set = [&](ParamID id, const char* text) {
            instance.Set(static_cast<int32_t>(id), static_cast<float>(texts.ToNormalized(id, text)));
        };
        set(ids_.BandId(0, "Enable"), "On");
        set(ids_.BandId(0, "Type"), "Peak");
        set(ids_.BandId(0, "Frequency"), "1000");
        set(ids_.BandId(0, "Gain"), "6");
        set(ids_.BandId(0, "Q"), "0.71");
        set(ids_.Id("Gain"), "0");
        std::vector<float> y, in[2], out[2];
        for (int c = 0; c < 2; ++c) {
            in[c].resize(nu_vst2_test::kVst2MaxBlock);
            out[c].resize(nu_vst2_test::kVst2MaxBlock);
        }
        const double w = 2.0 * 3.14159265358979323846 * 1000.0 / 48000.0;
        int64_t at = 0;
        for (size_t k = 0; k < calls.size(); ++k) {
            if (changes[k].first != kNone) set(ids_.BandId(0, "Enable"), changes[k].first ? "On" : "Off");
            if (changes[k].second != kNone) set(ids_.Id("Gain"), std::to_string(changes[k].second).c_str());
            const int32_t n = calls[k];
            for (int32_t i = 0; i < n; ++i)
                in[0][static_cast<size_t>(i)] = in[1][static_cast<size_t>(i)] =
                    static_cast<float>(0.125 * std::sin(w * static_cast<double>(at + i)));
            float* inputs[2] = {in[0].data(), in[1].data()};
            float* outputs[2] = {out[0].data(), out[1].data()};
            instance.effect->processReplacing(instance.effect, inputs, outputs, n);
            y.insert(y.end(), out[0].begin(), out[0].begin() + n);
            at += n;
        }
        latency_ = instance.effect->initialDelay;
        return y;
    }
    static double LargestStep(const std::vector<float>& y, int64_t begin, int64_t end) {
        double largest = 0.0;
        for (int64_t i = std::max<int64_t>(begin, 2); i < end && i < static_cast<int64_t>(y.size()); ++i)
            largest = std::max(largest, std::fabs(static_cast<double>(y[static_cast<size_t>(i)]) -
                                                  2.0 * y[static_cast<size_t>(i - 1)] + y[static_cast<size_t>(i - 2)]));
        return largest;
    }

    nu_analysis_test::EditionCase edition_{};
    HostParameterIds ids_;
    int64_t latency_ = 0;
};

TEST_P(ShortCallTest, AGainInAShortCallRampsAsInALongOne) {
    const ShortCallCase cases[] = {
        {"a +6 dB Gain step in the short call", kNone, 6, kNone, kNone},
        {"a tied change in the short call", 0, 6, kNone, kNone},
        {"a tied change in the short call, its values sent again after it", 0, 6, 0, 6},
        {"the old values sent again in the short call, then a tied change", 1, 0, 0, 6},
        {"a Gain step in the short call, then band 1 off", kNone, 6, 0, kNone},
    };
    const int32_t splits[][3] = {{632, 1, 391}, {631, 1, 392}, {632, 8, 384}};
    // The linear-phase editions' changes reach the output within their
    // latency, after the sine's own onset there.
    const bool linear = edition_.edition.linearPhase;
    const int32_t kSplitCycle = linear ? 60 : 40, kCycles = kSplitCycle + (linear ? 60 : 20);
    for (const ShortCallCase& c : cases) {
        for (const auto& split : splits) {
            const std::string name = std::string(c.name) + " | " + std::to_string(split[0]) + " + " +
                                     std::to_string(split[1]) + " + " + std::to_string(split[2]);
            SCOPED_TRACE(name);
            std::vector<int32_t> calls;
            std::vector<std::pair<int, int>> changes;
            for (int k = 0; k < kCycles; ++k) {
                if (k != kSplitCycle) {
                    calls.push_back(1024);
                    changes.push_back({kNone, kNone});
                    continue;
                }
                calls.insert(calls.end(), {split[0], split[1], split[2]});
                changes.push_back({kNone, kNone});
                changes.push_back({c.onShort, c.gainShort});
                changes.push_back({c.onAfter, c.gainAfter});
            }
            const std::vector<float> y = Run(calls, changes);
            const int64_t at = kSplitCycle * 1024 + split[0];
            const double near = LargestStep(y, at - 1024, at + latency_ + 8192);
            // The steady sine before the split (band 1 on, 0 dB), and at the
            // highest level visited: band 1 and a +6 dB Gain each double it.
            const double before = LargestStep(y, at - 8192, at - 1024);
            const auto level = [](int on, int gain) { return std::pow(10.0, (gain + (on ? 0.0 : -6.0)) / 20.0); };
            int on = 1, gain = 0;
            double highest = 1.0;
            for (const std::pair<int, int>& v : {std::make_pair(c.onShort, c.gainShort), std::make_pair(c.onAfter, c.gainAfter)}) {
                if (v.first != kNone) on = v.first;
                if (v.second != kNone) gain = v.second;
                highest = std::max(highest, level(on, gain));
            }
            const double steady = before * highest;
            EXPECT_LE(near, 1.25 * steady) << "near the split " << near / steady << " times the steady sine's";
            std::printf("[ figure ] %s | %s | %.2f x the steady sine's second difference\n", edition_.productName,
                        name.c_str(), near / steady);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Editions, ShortCallTest, ::testing::Values(0, 1, 2, 3),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(nu_analysis_test::kNamedEditions[info.param].productName);
                         });

INSTANTIATE_TEST_SUITE_P(Editions, GainSequenceTest, ::testing::ValuesIn(EditionsAndModes()), ConfigTestName);

}  // namespace
