// Bypass on and off under a steady sine, through the VST 3 adapter, with a
// band that lifts the sine by 12 dB: the output crosses between the
// delayed input and the processed sound without a step. Its second
// difference never passes what the louder of the two steady sounds has.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "tests/equalizer/product/host_edition_test.h"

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
        Setting band;
        const auto set = [&](const char* what, const char* text) {
            const ParamID id = ids_.BandId(0, what);
            band.push_back({id, host.ToNormalized(id, text)});
        };
        set("Enable", "On");
        set("Type", "Peak");
        set("Frequency", "1000");
        set("Gain", "12");
        set("Q", "1");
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
        const int64_t stretch = static_cast<int64_t>(0.1 * c.rate);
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

}  // namespace
