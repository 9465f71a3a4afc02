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

// How long the output takes to follow a move that a host hands to a call of
// one or eight samples (as a host that splits its calls at automation
// points does), through the VST 3 process call, in every edition and mode
// and at rates up to 384 kHz: a +12 dB Gain step, a Dry/wet move from 1 to
// 0.5 and band 1 switched off, under a steady DC level that band 1 (a low
// shelf at +12 dB) lifts. The time is that from the output's first sample
// 1 % of the way to its new level to its last sample more than 1 % short of
// it. The Gain ramps in a straight line over 5 ms (4.9 ms from 1 % to 99 %);
// a band crossfade and mode 1's Dry/wet follow a raised cosine over 5 ms,
// which takes 4.36 ms from 1 % to 99 %; the other modes' Dry/wet glides or
// blends over longer.

namespace {

using namespace Vst3;
using namespace nu_host_test;

constexpr double kLevel = 0.03;
constexpr double kGainMs = 4.5;
constexpr double kCrossfadeMs = 4.25;

enum class Move { kGain, kDryWet, kBand };

// Mode 2's output comes in over its frames' length after its latency.
int64_t Onset(int mode) { return mode == 2 ? 2 * kNuEqualizerFFTSize : 0; }

const char* MoveName(Move m) {
    return m == Move::kGain ? "a +12 dB Gain step" : m == Move::kDryWet ? "Dry/wet 1 -> 0.5" : "band 1 off";
}

class RampTimeTest : public HostEditionTest {
protected:
    Setting Initial(HostInstance& host) {
        Setting s;
        const auto set = [&](ParamID id, const char* text) { s.push_back({id, host.ToNormalized(id, text)}); };
        for (int b = 0; b < edition_.edition.bandCount; ++b) set(ids_.BandId(b, "Enable"), b == 0 ? "On" : "Off");
        set(ids_.BandId(0, "Type"), "Low-shelf");
        set(ids_.BandId(0, "Frequency"), "1000");
        set(ids_.BandId(0, "Gain"), "12");
        set(ids_.Id("Gain"), "0");
        s.push_back({ids_.Id("Dry/wet"), 1.0});
        return s;
    }
    Setting Changes(HostInstance& host, Move m) {
        switch (m) {
        case Move::kGain:
            return {{ids_.Id("Gain"), host.ToNormalized(ids_.Id("Gain"), "12")}};
        case Move::kDryWet:
            return {{ids_.Id("Dry/wet"), 0.5}};
        default:
            return {{ids_.BandId(0, "Enable"), host.ToNormalized(ids_.BandId(0, "Enable"), "Off")}};
        }
    }

    // Milliseconds from 1 % to 99 % of the way, the move handed to a call of
    // `calls` samples, and the calls after it as short for 20 ms.
    double RampMs(Move m, int32_t calls) {
        const Config& c = GetParam();
        HostInstance host(edition_, c.rate, c.mode);
        const int64_t latency = host.GetLatency();
        const int64_t from = (latency + Onset(c.mode) + static_cast<int64_t>(0.2 * c.rate) + 511) / 512 * 512;
        const int64_t shortUntil = from + static_cast<int64_t>(0.02 * c.rate);
        // Mode 2 blends a new kernel in over sixteen hops after a frame.
        const int64_t total = from + latency + 3 * kNuEqualizerFFTSize + static_cast<int64_t>(0.2 * c.rate);
        std::vector<float> x(kMaxBlock, static_cast<float>(kLevel)), magnitude(kMaxBlock), y;
        y.reserve(static_cast<size_t>(total));
        for (int64_t at = 0; at < total;) {
            const int32_t n = at >= from && at < shortUntil ? calls : static_cast<int32_t>(std::min<int64_t>(512, total - at));
            const Setting changes = at == 0 ? Initial(host) : at == from ? Changes(host, m) : Setting{};
            host.Process(x.data(), magnitude.data(), n, changes);
            if (!changes.empty() && c.mode == 2) host.WaitForKernel();
            y.insert(y.end(), host.Channel(0), host.Channel(0) + n);
            at += n;
        }
        const double before = y[static_cast<size_t>(from - 1)], after = y.back();
        const double step = std::fabs(after - before);
        EXPECT_GT(step, 0.5 * kLevel) << MoveName(m);
        int64_t first = -1, last = -1;
        for (int64_t i = from; i < total; ++i) {
            const double v = y[static_cast<size_t>(i)];
            if (first < 0 && std::fabs(v - before) > 0.01 * step) first = i;
            if (std::fabs(v - after) > 0.01 * step) last = i;
        }
        EXPECT_GE(first, from);
        return first < 0 ? 0.0 : 1000.0 * static_cast<double>(last + 1 - first) / c.rate;
    }
};

TEST_P(RampTimeTest, AMoveInAShortCallTakesItsTime) {
    const Config& c = GetParam();
    for (Move m : {Move::kGain, Move::kDryWet, Move::kBand}) {
        for (int32_t calls : {1, 8}) {
            if (Short() && calls != 1) continue;
            const double ms = RampMs(m, calls);
            const double least = m == Move::kGain ? kGainMs : kCrossfadeMs;
            EXPECT_GE(ms, least) << ConfigName(c) << " | " << MoveName(m) << " | " << calls << "-sample calls";
            std::printf("[ figure ] %s | %s | %d-sample calls | %.2f ms from 1 %% to 99 %%\n", ConfigName(c).c_str(),
                        MoveName(m), calls, ms);
        }
    }
}

std::vector<Config> RampConfigs() {
    std::vector<Config> configs;
    for (double rate : {44100.0, 96000.0, 192000.0, 384000.0}) {
        if (Short() && rate != 384000.0) continue;
        for (int edition : {0, 1, 2, 3}) {
            if (edition < 2)
                for (int mode : {0, 1, 2}) configs.push_back({edition, rate, mode});
            else
                configs.push_back({edition, rate, 0});
        }
    }
    return configs;
}

INSTANTIATE_TEST_SUITE_P(Rates, RampTimeTest, ::testing::ValuesIn(RampConfigs()), ConfigTestName);

// A Dry/wet move from 1 to 0.5 handed to a call of 1 to 8 samples, among
// calls as short around it: a 1 kHz sine at -30 dBFS under band 1, a 1 kHz
// peak at +6 dB and Q 4, with a 20 Hz notch and 40 Hz bands with harmonics
// beside it. The largest second difference of the output from the move on
// must stay within 1.25 times that of the steady sine before it, the
// highest level visited: a move that steps within a sample is many times
// that.
class DryWetShortCallTest : public HostEditionTest {
protected:
    Setting Initial(HostInstance& host) {
        Setting s = LateLandingBands(host, true);
        s.push_back({ids_.Id("Gain"), host.ToNormalized(ids_.Id("Gain"), "0")});
        s.push_back({ids_.Id("Dry/wet"), 1.0});
        return s;
    }
};

TEST_P(DryWetShortCallTest, AMoveInAShortCallStepsNowhere) {
    const Config& c = GetParam();
    for (uint32_t seed : {1u, 2u}) {
        if (Short() && seed != 1u) continue;
        HostInstance host(edition_, c.rate, c.mode);
        const int64_t latency = host.GetLatency();
        const int64_t from = (latency + Onset(c.mode) + static_cast<int64_t>(0.3 * c.rate) + 511) / 512 * 512;
        const int64_t shortFrom = from - static_cast<int64_t>(0.01 * c.rate);
        const int64_t shortUntil = from + static_cast<int64_t>(0.05 * c.rate);
        const int64_t total = from + latency + 16384 + static_cast<int64_t>(0.1 * c.rate) + 3 * kNuEqualizerFFTSize;
        std::vector<float> y[2];
        for (std::vector<float>& channel : y) channel.reserve(static_cast<size_t>(total));
        std::vector<float> x(kMaxBlock), magnitude(kMaxBlock);
        const double w = 2.0 * 3.14159265358979323846 * 1000.0 / c.rate;
        uint32_t cut = seed;
        int64_t moved = -1;
        for (int64_t at = 0; at < total;) {
            int32_t n = static_cast<int32_t>(std::min<int64_t>(512, total - at));
            if (at >= shortFrom && at < shortUntil) {
                cut = cut * 1664525u + 1013904223u;
                n = 1 + static_cast<int32_t>((cut >> 8) % 8);
            } else if (at < shortFrom) {
                n = static_cast<int32_t>(std::min<int64_t>(n, shortFrom - at));
            }
            for (int32_t i = 0; i < n; ++i)
                x[static_cast<size_t>(i)] = static_cast<float>(0.031622777 * std::sin(w * static_cast<double>(at + i)));
            Setting changes;
            if (at == 0) changes = Initial(host);
            if (moved < 0 && at >= from) {
                changes = {{ids_.Id("Dry/wet"), 0.5}};
                moved = at;
            }
            host.Process(x.data(), magnitude.data(), n, changes);
            if (!changes.empty() && c.mode == 2) host.WaitForKernel();
            for (int ch = 0; ch < 2; ++ch) y[ch].insert(y[ch].end(), host.Channel(ch), host.Channel(ch) + n);
            at += n;
        }
        const double steady = LargestSecondDifference(y, moved - static_cast<int64_t>(0.1 * c.rate), moved);
        int64_t where = 0;
        const double near = LargestSecondDifference(y, moved, total, &where);
        EXPECT_LE(near, 1.25 * steady) << ConfigName(c) << " seed " << seed << ": " << near / steady
                                       << " times the steady sine's, " << static_cast<double>(where - moved) / c.rate
                                       << " s after the move";
        std::printf("[ figure ] %s | seed %u | %.2f x the steady sine's second difference\n", ConfigName(c).c_str(),
                    seed, near / steady);
    }
}

INSTANTIATE_TEST_SUITE_P(Editions, DryWetShortCallTest, ::testing::ValuesIn(EditionsAndModes()), ConfigTestName);

}  // namespace
