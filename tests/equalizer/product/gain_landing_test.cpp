#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/equalizer/product/host_edition_test.h"
#include "tests/equalizer/product/host_instance.h"
#include "tests/equalizer/product/host_sine.h"

// The output Gain changed in the block of a band change, as a host sends
// both: band 1, a 1 kHz peak at +6 dB, goes off while the Gain goes from
// 0 to +6 dB, so both settings give the same level under a 1 kHz sine,
// and two seconds later both go back. A slow place after band 1 (a 20 Hz
// notch at Q 20), and optionally many harmonic copies before it, make the
// band change land late: the Gain must land with it, through the same
// crossfade, so that every 2 ms of the output stays within 0.5 dB of the
// range between the two settings' own steady levels. A Gain that lands
// before the band change (or after it) shows as +-6 dB for as long.

namespace {

using namespace Vst3;
using namespace nu_host_test;

constexpr double kSinePeak = 0.2511886; // -12 dBFS
constexpr double kRangeDb = 0.5;
constexpr int64_t kGrid = 4096;

double Db(double ratio) { return 20.0 * std::log10(ratio); }

struct Landing {
    bool harmonics;
    int32_t block;
    // Dry/wet below 1: the dry part must take the Gain's step with the wet.
    bool half = false;
};

class GainLandingTest : public HostEditionTest {
protected:
    // Every band, the Gain at 0 dB and the Dry/wet in one change list,
    // band 1 on or off.
    Setting Bands(HostInstance& host, bool harmonics, bool bandOn, bool half) {
        Setting s;
        const auto set = [&](ParamID id, const char* text) { s.push_back({id, host.ToNormalized(id, text)}); };
        const int bands = edition_.edition.bandCount;
        set(ids_.BandId(0, "Enable"), bandOn ? "On" : "Off");
        set(ids_.BandId(0, "Type"), "Peak");
        set(ids_.BandId(0, "Frequency"), "1000");
        set(ids_.BandId(0, "Gain"), "6");
        set(ids_.BandId(0, "Q"), "0.71");
        const int notch = 5;
        for (int b = 1; b < bands; ++b) {
            if (b == notch) {
                set(ids_.BandId(b, "Enable"), "On");
                set(ids_.BandId(b, "Type"), "Notch");
                set(ids_.BandId(b, "Frequency"), "20");
                set(ids_.BandId(b, "Q"), "20");
            } else if (harmonics) {
                set(ids_.BandId(b, "Enable"), "On");
                set(ids_.BandId(b, "Type"), "Peak");
                set(ids_.BandId(b, "Frequency"), "40");
                set(ids_.BandId(b, "Gain"), "1");
                set(ids_.BandId(b, "Harmonics"), "1");
                set(ids_.BandId(b, "Harmonics semitones"), "1");
            } else {
                set(ids_.BandId(b, "Enable"), "Off");
            }
        }
        set(ids_.Id("Gain"), "0");
        s.push_back({ids_.Id("Dry/wet"), half ? 0.5 : 1.0});
        return s;
    }
    // The changes of the switch alone: band 1's Enable and the Gain.
    Setting Switch(HostInstance& host, bool bandOn) {
        const ParamID enable = ids_.BandId(0, "Enable"), gain = ids_.Id("Gain");
        return {{enable, host.ToNormalized(enable, bandOn ? "On" : "Off")},
                {gain, host.ToNormalized(gain, bandOn ? "0" : "6")}};
    }
    int64_t Settle(HostInstance& host) const {
        const double rate = GetParam().rate;
        const int64_t settle = host.GetLatency() + kNuEqualizerFFTSize + static_cast<int64_t>(0.5 * rate);
        return (settle + kGrid - 1) / kGrid * kGrid;
    }
    int64_t Window() const { return static_cast<int64_t>(std::lround(0.002 * GetParam().rate)); }
};

TEST_P(GainLandingTest, TheGainLandsWithTheBandChange) {
    const Config& c = GetParam();
    std::vector<Landing> landings = {{false, 512}, {true, 512}};
    if (!Short()) landings.push_back({true, 64});
    if (c.edition == 0) landings.push_back({false, 512, true});
    for (const Landing& l : landings) {
        const std::string name = ConfigName(c) + (l.harmonics ? " | with the harmonics" : " | bands 1 and 6") +
                                 " | " + std::to_string(l.block) + "-sample blocks" +
                                 (l.half ? " | Dry/wet 50 %" : "");
        SCOPED_TRACE(name);
        // Each setting's own steady level, from an instance held at it.
        double low = 1e9, high = 0.0, level[2] = {0.0, 0.0};
        for (bool on : {true, false}) {
            HostInstance held(edition_, c.rate, c.mode);
            const int64_t total = Settle(held) + static_cast<int64_t>(0.5 * c.rate);
            std::vector<float> y[2];
            // The Gain a block after the bands, so that nothing ties it to them.
            const ParamID gain = ids_.Id("Gain");
            PlaySine(held, c.mode, c.rate, {1000.0, kSinePeak, 0.0}, 512, total,
                     {{0, Bands(held, l.harmonics, on, l.half)}, {kGrid, {{gain, held.ToNormalized(gain, on ? "0" : "6")}}}},
                     y);
            const std::vector<double> e = Envelope(y, total - static_cast<int64_t>(0.3 * c.rate), total, Window());
            low = std::min(low, *std::min_element(e.begin(), e.end()));
            high = std::max(high, *std::max_element(e.begin(), e.end()));
            level[on ? 1 : 0] = e.back();
        }
        HostInstance host(edition_, c.rate, c.mode);
        const int64_t settle = Settle(host);
        const int64_t apart = (static_cast<int64_t>(2.0 * c.rate) + kGrid - 1) / kGrid * kGrid;
        const int64_t there = settle, back = settle + apart, total = back + settle;
        std::vector<float> y[2];
        PlaySine(host, c.mode, c.rate, {1000.0, kSinePeak, 0.0}, l.block, total,
                 {{0, Bands(host, l.harmonics, true, l.half)}, {there, Switch(host, false)}, {back, Switch(host, true)}}, y);
        const int64_t spans[2][2] = {{there, back}, {back, total}};
        for (int k = 0; k < 2; ++k) {
            const std::vector<double> e = Envelope(y, spans[k][0], spans[k][1], Window());
            double above = -1e9, below = -1e9, aboveAt = 0.0, belowAt = 0.0;
            for (size_t i = 0; i < e.size(); ++i) {
                const double at = static_cast<double>(i * Window()) / c.rate;
                if (Db(e[i] / high) > above) above = Db(e[i] / high), aboveAt = at;
                if (Db(low / e[i]) > below) below = Db(low / e[i]), belowAt = at;
            }
            const char* way = k == 0 ? "there" : "back";
            EXPECT_LE(above, kRangeDb) << way << ": " << aboveAt << " s after the change";
            EXPECT_LE(below, kRangeDb) << way << ": " << belowAt << " s after the change";
            // Landed whole: the last of the span at the new setting's own level.
            const double landed = Db(e.back() / level[k == 0 ? 0 : 1]);
            EXPECT_LE(std::fabs(landed), kRangeDb) << way << ": the end of the span against its setting";
            std::printf("[ figure ] %s, %s | levels %.4g-%.4g | %.2f dB above (%.3f s), %.2f dB below (%.3f s), "
                        "%.2f dB at the end\n",
                        name.c_str(), way, low, high, above, aboveAt, below, belowAt, landed);
        }
    }
}

// One output stage serves every channel, so a Gain ties to a band change
// only where every channel's list is still to land. With one channel
// restarted alone just before the switch (as after a runaway), that one
// takes the new list whole: the Gain ramps for all, and the channel still
// landing carries no level of its own (else its old list would step from
// the new Gain back to the old one where its crossfade starts).
TEST_P(GainLandingTest, AChannelRestartedAloneTiesNoGain) {
    const Config& c = GetParam();
    if (c.mode != 0) GTEST_SKIP() << "the band states carry the Gain in mode 0 and the minimum-phase editions";
    HostInstance host(edition_, c.rate, c.mode);
    const int64_t there = Settle(host);
    bool checked = false;
    std::vector<float> y[2];
    PlaySine(host, c.mode, c.rate, {1000.0, kSinePeak, 0.0}, 512, there + 4096,
             {{0, Bands(host, true, true, false)}, {there, Switch(host, false)}}, y, [&](int64_t at) {
                 if (at == there) const_cast<NuBandSectionStates&>(host.BandStates(0)).Clear();
                 if (at == there + 512) {
                     ASSERT_TRUE(host.BandStates(1).IsCrossfading()) << "the other channel's jump lands later";
                     EXPECT_EQ(host.BandStates(1).GetSoundingShare(), 1.0);
                     checked = true;
                 }
             });
    EXPECT_TRUE(checked);
}

INSTANTIATE_TEST_SUITE_P(Editions, GainLandingTest, ::testing::ValuesIn(EditionsAndModes()), ConfigTestName);

}  // namespace
