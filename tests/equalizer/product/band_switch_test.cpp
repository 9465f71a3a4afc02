#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/equalizer/product/analysis_test_support.h"
#include "tests/equalizer/product/host_edition_test.h"
#include "tests/equalizer/product/host_instance.h"
#include "tests/equalizer/product/host_sine.h"

// A band switched as a host switches it: a 1 kHz sine at -12 dBFS peak
// through one band at +12 dB at 1 kHz, 512-sample blocks, one parameter
// change handed over in the process call, then the change undone once the
// output has settled. A step or a kink shows in the second difference
// |y[i] - 2y[i-1] + y[i-2]|, which for a steady sine is its amplitude times
// 2 - 2 cos w: the largest over a switch must stay near the largest of the
// settled sine on either side of it. A kink adds most where it meets the
// sine's crest and nothing at a zero crossing, so each switch is made at
// four phases of the sine. In mode 1 the band must also leave or reach the
// output as one fade, not in stages.
//
// The sanitizer and Wine trees set NU_SHORT_AUTOMATION and run the lower
// rate only.

namespace {

using namespace Vst3;
using nu_host_test::Config;
using nu_host_test::ConfigName;
using nu_host_test::Envelope;
using nu_host_test::HostInstance;
using nu_host_test::LargestSecondDifference;
using nu_host_test::Short;
using nu_host_test::Setting;

constexpr double kSinePeak = 0.2511886; // -12 dBFS
constexpr double kSineFrequency = 1000.0;
constexpr double kPi = 3.14159265358979323846;
constexpr int32_t kBlock = 512;
constexpr double kSecondDifferenceBound = 1.25;
// The sine's phase at the first sample: the switches meet the sine within
// an eighth of a cycle of its crest in one of them.
constexpr double kPhases[] = {0.0, 0.25 * kPi, 0.5 * kPi, 0.75 * kPi};


// One band parameter taken from one value to another and back, as texts a
// host would type.
struct Switch {
    const char* name;
    const char* parameter;
    const char* from;
    const char* to;
};

const Switch kSwitches[] = {
    {"Enable off and on", "Enable", "On", "Off"},
    {"Type Peak to Notch and back", "Type", "Peak", "Notch"},
    {"Frequency 1 to 4 kHz and back", "Frequency", "1000", "4000"},
    {"Gain +12 to -12 dB and back", "Gain", "12", "-12"},
};

class BandSwitchTest : public nu_host_test::HostEditionTest {
protected:
    void SetUp() override {
        HostEditionTest::SetUp();
        band_ = edition_.edition.bandCount / 2;
    }

    ParamID BandId(const char* what) const { return ids_.BandId(band_, what); }

    // The sine through a fresh instance with the band set up in the first
    // block, switched at switches_[0] and back at switches_[1].
    void Run(const Switch& s, double phase) {
        const Config& c = GetParam();
        HostInstance host(edition_, c.rate, c.mode);
        const ParamID id = BandId(s.parameter);
        const Setting band = {{BandId("Enable"), host.ToNormalized(BandId("Enable"), "On")},
                              {BandId("Type"), host.ToNormalized(BandId("Type"), "Peak")},
                              {BandId("Frequency"), host.ToNormalized(BandId("Frequency"), "1000")},
                              {BandId("Gain"), host.ToNormalized(BandId("Gain"), "12")}};
        const Setting there = {{id, host.ToNormalized(id, s.to)}};
        const Setting back = {{id, host.ToNormalized(id, s.from)}};
        // A change reaches the output past the latency; mode 2's frames and
        // mode 1's backward pass take up to an FFT length more to take it
        // all in. Half a second on top leaves the sine settled well before
        // the next switch.
        const int64_t settle = host.GetLatency() + kNuEqualizerFFTSize + static_cast<int64_t>(0.5 * c.rate);
        const int64_t hold = (settle + kBlock - 1) / kBlock * kBlock;
        switches_[0] = hold;
        switches_[1] = 2 * hold;
        total_ = 3 * hold;
        nu_host_test::PlaySine(host, c.mode, c.rate, {kSineFrequency, kSinePeak, phase}, kBlock, total_,
                               {{0, band}, {switches_[0], there}, {switches_[1], back}}, y_);
    }

    // What one switch of the last run did: the settled levels on either
    // side, its largest second difference against the settled sine's, and
    // for the envelope the longest time an in-between level was held (0 for
    // none) and whether it turned back.
    struct Measured {
        double levelBefore = 0.0, levelAfter = 0.0;
        double ratio = 0.0;
        double where = 0.0;     // s after the change
        double held = 0.0;      // s
        double heldAt = 0.0;    // s after the change
        double heldLevel = 0.0;
        double turnedBack = -1.0; // s after the change; -1 for never
    };
    Measured Measure(int k) {
        const Config& c = GetParam();
        const int64_t window = static_cast<int64_t>(std::lround(0.01 * c.rate)); // 10 ms
        // The settled sine on either side of a switch: 100 ms.
        const int64_t steady = 10 * window;
        const int64_t at = switches_[k];
        const int64_t end = k == 0 ? switches_[1] : total_;
        Measured m;
        // The settled sine: the output before the change was handed over,
        // and the last of it before the next one.
        const std::vector<double> before = Envelope(y_, at - steady, at, window);
        const std::vector<double> after = Envelope(y_, end - steady, end, window);
        m.levelBefore = *std::max_element(before.begin(), before.end());
        m.levelAfter = *std::max_element(after.begin(), after.end());
        // Each window holds whole periods of the sine: settled, all have one peak.
        for (const std::vector<double>* e : {&before, &after})
            EXPECT_LT(*std::max_element(e->begin(), e->end()) - *std::min_element(e->begin(), e->end()),
                      0.005 * std::max(m.levelBefore, m.levelAfter))
                << "the output has not settled";
        const double still = std::max(LargestSecondDifference(y_, at - steady, at),
                                      LargestSecondDifference(y_, end - steady, end));
        int64_t where = 0;
        m.ratio = LargestSecondDifference(y_, at - steady, end, &where) / still;
        m.where = static_cast<double>(where - at) / c.rate;

        // One transition. From the change on, the envelope (the peak of
        // 10 ms windows) moves towards the new level and never back by more
        // than 2 % of the way from one window to the next (a settled level
        // does not ripple). And it holds no in-between level: no two windows
        // 50 ms or more apart, both between a tenth and nine tenths of the
        // way, differ by less than a tenth of the way. The frames' fade of
        // 8192 samples, 186 ms at 44.1 kHz, moves faster than that; a band
        // that leaves in two stages rests between them.
        const double distance = m.levelAfter - m.levelBefore;
        EXPECT_GT(std::fabs(distance), 0.1 * std::max(m.levelBefore, m.levelAfter)) << "too small a change to follow";
        const std::vector<double> envelope = Envelope(y_, at, end, window);
        const size_t apart = 5; // windows: 50 ms
        auto between = [&](size_t i) {
            const double f = (envelope[i] - m.levelBefore) / distance;
            return f > 0.1 && f < 0.9;
        };
        for (size_t i = 1; i < envelope.size() && m.turnedBack < 0.0; ++i)
            if ((envelope[i] - envelope[i - 1]) / distance < -0.02) m.turnedBack = 0.01 * static_cast<double>(i);
        for (size_t i = 0; i < envelope.size(); ++i)
            for (size_t j = i + apart; j < envelope.size(); ++j)
                if (between(i) && between(j) && std::fabs(envelope[j] - envelope[i]) < 0.1 * std::fabs(distance) &&
                    0.01 * static_cast<double>(j - i) > m.held) {
                    m.held = 0.01 * static_cast<double>(j - i);
                    m.heldAt = 0.01 * static_cast<double>(i);
                    m.heldLevel = envelope[i];
                }
        return m;
    }

    int band_ = 0;
    std::vector<float> y_[2];
    int64_t switches_[2] = {};
    int64_t total_ = 0;
};

TEST_P(BandSwitchTest, ASwitchedBandNeitherClicksNorSoundsHalfSwitched) {
    const Config& c = GetParam();
    for (const Switch& s : kSwitches) {
        SCOPED_TRACE(ConfigName(c) + " | " + s.name);
        Measured worst[2];
        for (double phase : kPhases) {
            SCOPED_TRACE("sine phase " + std::to_string(phase));
            Run(s, phase);
            for (int k = 0; k < 2; ++k) {
                SCOPED_TRACE(k == 0 ? "there" : "back");
                const Measured m = Measure(k);
                EXPECT_LE(m.ratio, kSecondDifferenceBound) << m.where << " s after the change";
                if (c.mode == 1) {
                    EXPECT_EQ(m.held, 0.0) << "the level " << m.heldLevel << " held for " << m.held << " s from "
                                           << m.heldAt << " s after the change";
                    EXPECT_LT(m.turnedBack, 0.0) << "the envelope turns back " << m.turnedBack << " s after the change";
                }
                Measured& w = worst[k];
                if (m.ratio > w.ratio) {
                    w.ratio = m.ratio;
                    w.where = m.where;
                }
                if (m.held > w.held) {
                    w.held = m.held;
                    w.heldLevel = m.heldLevel;
                }
                w.levelBefore = m.levelBefore;
                w.levelAfter = m.levelAfter;
                w.turnedBack = std::max(w.turnedBack, m.turnedBack);
            }
        }
        for (int k = 0; k < 2; ++k) {
            const Measured& w = worst[k];
            std::printf("[ figure ] %s | %s, %s | level %.4f -> %.4f | second difference up to %.3f x the settled "
                        "sine (%.3f s after the change)",
                        ConfigName(c).c_str(), s.name, k == 0 ? "there" : "back", w.levelBefore, w.levelAfter, w.ratio,
                        w.where);
            if (c.mode == 1)
                std::printf(" | envelope %s, held %.0f ms at most (%.3f)",
                            w.turnedBack < 0.0 ? "one way" : "turning back", w.held * 1000.0, w.heldLevel);
            std::printf("\n");
        }
    }
}

std::vector<Config> Configs() {
    std::vector<Config> configs;
    for (double rate : {44100.0, 96000.0}) {
        if (Short() && rate != 44100.0) continue;
        for (int mode : {0, 1, 2}) configs.push_back({0, rate, mode});
        configs.push_back({2, rate, 0});
    }
    return configs;
}

INSTANTIATE_TEST_SUITE_P(Editions, BandSwitchTest, ::testing::ValuesIn(Configs()),
                         nu_host_test::ConfigTestName);

}  // namespace
