// Bypass on and off through the VST 3 adapter, with a band that lifts 1 kHz
// by 12 dB. Under a steady sine the output crosses between the delayed
// input and the processed sound without a step: its second difference
// never passes what the louder of the two steady sounds has. Under noise,
// beside a second instance that renders the same stream never bypassed,
// each crossfade moves only one way between the two, and once it is over
// the output is, bit for bit, that render or the input a latency ago: no
// stale bypass line, no path that stood still while bypassed.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/equalizer/product/host_edition_test.h"
#include "tests/equalizer/product/listening_host.h"

namespace {

using namespace nu_host_test;

class BypassCrossfadeTest : public HostEditionTest {};

TEST_P(BypassCrossfadeTest, BypassOnAndOffCrossWithoutAStep) {
    const Config& c = GetParam();
    for (const int32_t block : {64, 7}) {
        SCOPED_TRACE(block);
        HostInstance host(edition_, c.rate, c.mode);
        // Rendered offline: mode 2's frames take their kernel however fast
        // the blocks come.
        host.SetOffline(true);
        const Setting band = PeakAtOneKilohertz(host, "12");
        const double w = 6.283185307179586 * 1000.0 / c.rate;
        std::vector<float> x(static_cast<size_t>(block)), y(x.size()), out;
        int64_t position = 0;
        const auto play = [&](int64_t n) {
            for (int64_t done = 0; done < n; done += block) {
                for (int32_t i = 0; i < block; ++i)
                    x[static_cast<size_t>(i)] = static_cast<float>(0.1 * std::sin(w * static_cast<double>(position + i)));
                host.Process(x.data(), y.data(), block, position == 0 ? band : Setting{});
                position += block;
                out.insert(out.end(), host.Channel(0), host.Channel(0) + block);
            }
        };
        const auto worstStep = [&](size_t from, size_t to) {
            double worst = 0.0;
            for (size_t t = from + 2; t < to; ++t)
                worst = std::max(worst, std::fabs(static_cast<double>(out[t]) - 2.0 * out[t - 1] + out[t - 2]));
            return worst;
        };
        // Mode 2 blends a stream's later kernels in over a frame's length.
        const int64_t settle = 2 * static_cast<int64_t>(host.GetLatency()) + static_cast<int64_t>(0.2 * c.rate);
        // Not whole periods of the tone: a line or a path a stretch behind
        // would come back out of phase.
        const int64_t stretch = static_cast<int64_t>(0.1 * c.rate) + 17;
        play(settle);
        const size_t processedFrom = out.size();
        play(stretch);
        const double processed = worstStep(processedFrom, out.size());
        host.Plugin().SetBypass(true);
        const size_t crossing = out.size();
        play(stretch);
        const double dry = worstStep(out.size() - static_cast<size_t>(stretch) / 2, out.size());
        host.Plugin().SetBypass(false);
        play(stretch);
        host.Plugin().SetBypass(true);
        play(block);
        host.Plugin().SetBypass(false);
        play(stretch);
        ASSERT_GT(processed, 2.0 * dry) << "the band lifts the sine";
        EXPECT_LE(worstStep(crossing, out.size()), 1.05 * std::max(processed, dry));
    }
}

std::vector<Config> Rates() {
    std::vector<Config> configs;
    for (double rate : {44100.0, 96000.0}) {
        configs.push_back({2, rate, 0});
        for (int mode : {0, 1, 2}) configs.push_back({0, rate, mode});
    }
    return configs;
}

INSTANTIATE_TEST_SUITE_P(Editions, BypassCrossfadeTest, ::testing::ValuesIn(Rates()), ConfigTestName);

// An edition (into kNamedEditions), the rate, the mode, the oversampling
// factor, the channel mode of the menu, and the host's calls (into
// kCallPatterns).
struct RenderCase {
    int edition;
    double rate;
    int mode;
    int factor;
    int32_t channelMode;
    int calls;
};

// The lengths of the host's calls, in turn.
const std::vector<int32_t> kCallPatterns[] = {{7}, {4096}, {7, 64, 333, 4096, 1000, 48, 2049}};
const char* const kCallNames[] = {"Calls7", "Calls4096", "MixedCalls"};

std::string RenderCaseName(const ::testing::TestParamInfo<RenderCase>& info) {
    const RenderCase& c = info.param;
    return std::string(nu_analysis_test::kNamedEditions[c.edition].productName) + "Mode" + std::to_string(c.mode) +
           "At" + std::to_string(static_cast<int>(c.rate)) + "X" + std::to_string(c.factor) + "ChannelMode" +
           std::to_string(c.channelMode) + kCallNames[c.calls];
}

class BypassRenderTest : public EditionTest<RenderCase> {};

TEST_P(BypassRenderTest, OnceACrossfadeIsOverTheOutputIsTheDelayedInputOrTheRender) {
    const RenderCase& c = GetParam();
    using nu_listening::ListeningHost;
    ListeningHost subject(edition_, c.rate, c.mode), reference(edition_, c.rate, c.mode);
    for (ListeningHost* host : {&subject, &reference}) {
        // Rendered offline: mode 2's frames take their kernel however fast
        // the blocks come, the same in both.
        host->SetOffline(true);
        if (c.factor > 1) host->Plugin().SetUpsamplingFactor(c.factor);
        if (c.channelMode != 0) host->ChooseChannelMode(c.channelMode);
    }
    ASSERT_EQ(subject.Plugin().GetOversamplingFactor(), c.factor);
    ASSERT_EQ(subject.Plugin().GetEffectiveChannelMode(), c.channelMode);
    const int64_t latency = subject.Latency();
    ASSERT_EQ(reference.Latency(), latency);
    const int64_t fade = static_cast<int64_t>(0.005 * c.rate + 0.5);
    const auto seconds = [&](double s) { return static_cast<int64_t>(s * c.rate); };
    // Processed first, then bypassed, and so on; two crossfades are cut
    // short, and one bypass outlasts the longest calls. No stretch is a
    // whole number of calls.
    const int64_t stretches[] = {latency + seconds(0.021) + 13, seconds(0.0307) + 5, seconds(0.0263) + 3,
                                 fade / 3 + 2,                  seconds(0.0171) + 7, seconds(0.213) + 1,
                                 fade / 2 + 1,                  seconds(0.0199) + 11, seconds(0.0241) + 17};
    std::vector<int64_t> starts;
    int64_t total = 0;
    for (int64_t n : stretches) {
        starts.push_back(total);
        total += n;
    }

    const Setting band = PeakAtOneKilohertz(subject, "12");

    // Noise, its own in each channel: no stretch of it comes back.
    std::vector<float> x[2], out[2], rendered[2];
    uint32_t seed = 12345;
    for (auto& channel : x) {
        channel.resize(static_cast<size_t>(total));
        for (float& v : channel) {
            seed = seed * 1664525u + 1013904223u;
            v = static_cast<float>(0.5 * (static_cast<double>(seed >> 8) / 16777216.0 - 0.5));
        }
    }
    std::vector<float> in[2][2], y[2][2];
    for (auto& host : in)
        for (auto& channel : host) channel.resize(ListeningHost::kMaxBlock);
    for (auto& host : y)
        for (auto& channel : host) channel.resize(ListeningHost::kMaxBlock);
    const std::vector<int32_t>& calls = kCallPatterns[c.calls];
    size_t call = 0;
    int64_t position = 0;
    for (size_t k = 0; k < std::size(stretches); ++k) {
        subject.SetBypass(k % 2 == 1);
        for (const int64_t end = position + stretches[k]; position < end;) {
            const int32_t n = static_cast<int32_t>(std::min<int64_t>(calls[call++ % calls.size()], end - position));
            for (int h = 0; h < 2; ++h) {
                for (int ch = 0; ch < 2; ++ch)
                    std::copy(x[ch].begin() + position, x[ch].begin() + position + n, in[h][ch].begin());
                float* inPointers[2] = {in[h][0].data(), in[h][1].data()};
                float* outPointers[2] = {y[h][0].data(), y[h][1].data()};
                (h == 0 ? subject : reference).Process(inPointers, outPointers, n, position == 0 ? band : Setting{});
                for (int ch = 0; ch < 2; ++ch)
                    (h == 0 ? out : rendered)[ch].insert((h == 0 ? out : rendered)[ch].end(), y[h][ch].begin(),
                                                         y[h][ch].begin() + n);
            }
            position += n;
        }
    }

    bool lifted = false;
    for (int ch = 0; ch < 2; ++ch) {
        SCOPED_TRACE(ch == 0 ? "left" : "right");
        int64_t wrong = 0, firstWrong = -1, wrongFades = 0, firstWrongFade = -1;
        float got = 0.0f, expected = 0.0f;
        const char* what = "";
        size_t k = 0;
        double last = 0.0;
        for (int64_t t = 0; t < total; ++t) {
            while (k + 1 < starts.size() && t >= starts[k + 1]) {
                ++k;
                last = k % 2 == 1 ? 1.0 : 0.0;
            }
            const bool bypassed = k % 2 == 1;
            const float y = out[ch][static_cast<size_t>(t)];
            const float w = rendered[ch][static_cast<size_t>(t)];
            // The line gives the input copy, which may carry the host
            // path's denormal offset; silence before the stream.
            const float d = t >= latency ? x[ch][static_cast<size_t>(t - latency)] : 0.0f;
            if (!bypassed && std::fabs(static_cast<double>(w) - d) > 0.05) lifted = true;
            if (k == 0 || t >= starts[k] + fade) {
                const bool right = bypassed ? (y == d || y == d + 1.0e-15f) : y == w;
                if (!right && wrong++ == 0) {
                    firstWrong = t;
                    got = y;
                    expected = bypassed ? d : w;
                    what = bypassed ? "the delayed input" : "the render";
                }
                continue;
            }
            // In a crossfade: a share of the processed sound that only
            // moves the crossfade's way, from where the last one stood.
            const double span = static_cast<double>(w) - d;
            if (std::fabs(span) < 0.01) continue;
            const double share = (static_cast<double>(y) - d) / span;
            const bool inside = share > -1e-3 && share < 1.0 + 1e-3;
            const bool onward = bypassed ? share < last + 1e-3 : share > last - 1e-3;
            last = share;
            if (!(inside && onward) && wrongFades++ == 0) firstWrongFade = t;
        }
        EXPECT_EQ(wrong, 0) << "outside the crossfades the output is not " << what << " from sample " << firstWrong
                            << " (" << got << " for " << expected << "), latency " << latency;
        EXPECT_EQ(wrongFades, 0) << "a crossfade is no share of the render and the delayed input, first at sample "
                                 << firstWrongFade;
    }
    EXPECT_TRUE(lifted) << "the band lifts the noise";
    EXPECT_EQ(subject.Plugin().GetFailedBlockCount(), 0);
}

std::vector<RenderCase> RenderCases() {
    // Each edition and mode at every rate, the factors, channel modes and
    // calls taken in turn so that each meets several of the others.
    const std::pair<int, int> editionModes[] = {{0, 0}, {0, 1}, {0, 2}, {1, 2}, {2, 0}, {3, 0}};
    const double rates[] = {44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0};
    const int factors[] = {1, 2, 4};
    std::vector<RenderCase> cases;
    for (size_t e = 0; e < std::size(editionModes); ++e)
        for (size_t r = 0; r < std::size(rates); ++r) {
            if (Short() && (e + r) % 2 != 0) continue;
            cases.push_back({editionModes[e].first, rates[r], editionModes[e].second, factors[(e + r) % 3],
                             static_cast<int32_t>((6 * e + r) % 7), static_cast<int>((e + 2 * r) % 3)});
        }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Editions, BypassRenderTest, ::testing::ValuesIn(RenderCases()), RenderCaseName);

}  // namespace
