#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "tests/equalizer/product/host_edition_test.h"
#include "tests/equalizer/product/host_instance.h"
#include "tests/equalizer/product/vst2_instance.h"

namespace {

using namespace Vst3;
using namespace nu_host_test;

// The highest processing rate served (the host's rate times the
// oversampling) is 768 kHz. A set-up beyond it is refused before anything
// changes: the VST 3 set-up answers false, a VST 2 rate is ignored, and an
// oversampling factor that would pass it is not taken (its value goes back
// to the factor in force). The instance goes on at its rate, to the bit as
// one that was never asked; a set-up at 768 kHz itself is taken.
class ServedRateTest : public HostEditionTest {};

TEST_P(ServedRateTest, ARateAboveTheHighestServedIsRefusedAndNothingChanges) {
    const Config& c = GetParam();
    HostInstance asked(edition_, c.rate, c.mode), still(edition_, c.rate, c.mode);
    for (double rate : {768001.0, 1536000.0, 96000000.0}) EXPECT_EQ(asked.SetUpProcessing(rate), kResultFalse) << rate;
    NuKorvellAudioEffectPlugin& plugin = asked.Plugin();
    plugin.GetUpsamplingValue().SetValue(4);
    plugin.UpdateUpsamplingFactor();
    EXPECT_EQ(plugin.GetOversamplingFactor(), 1);
    EXPECT_EQ(plugin.GetUpsamplingValue().GetValue(), 1);
    EXPECT_EQ(plugin.GetHostSampleRate(), c.rate);
    EXPECT_EQ(asked.Product().GetSampleRate(), c.rate);
    EXPECT_EQ(asked.GetLatency(), still.GetLatency());
    uint32_t seed = 5;
    std::vector<float> x(512), a(512), b(512);
    for (int64_t at = 0; at < still.GetLatency() + static_cast<int64_t>(0.1 * c.rate); at += 512) {
        for (float& v : x) {
            seed = seed * 1664525u + 1013904223u;
            v = 0.25f * (static_cast<float>(seed >> 8) / 8388608.0f - 1.0f);
        }
        asked.Process(x.data(), a.data(), 512, {});
        still.Process(x.data(), b.data(), 512, {});
        for (int ch = 0; ch < 2; ++ch)
            ASSERT_EQ(std::memcmp(asked.Channel(ch), still.Channel(ch), sizeof(float) * 512), 0) << "at " << at;
    }
    // The highest rate itself, by the host's rate or by the oversampling.
    plugin.GetUpsamplingValue().SetValue(2);
    plugin.UpdateUpsamplingFactor();
    EXPECT_EQ(plugin.GetOversamplingFactor(), 2);
    EXPECT_EQ(asked.Product().GetSampleRate(), 2 * c.rate);
    EXPECT_EQ(still.SetUpProcessing(768000.0), kResultOk);
    EXPECT_EQ(still.Product().GetSampleRate(), 768000.0);

    // A VST 2 host's rate beyond it is ignored.
    nu_vst2_test::Vst2Instance vst2(edition_);
    vst2.effect->dispatcher(vst2.effect, Vst2::effSetSampleRate, 0, 0, nullptr, 1536000.0f);
    EXPECT_EQ(nu_vst2_test::ProductOf(*vst2.plugin).GetSampleRate(), 48000.0);
    vst2.effect->dispatcher(vst2.effect, Vst2::effSetSampleRate, 0, 0, nullptr, 768000.0f);
    EXPECT_EQ(nu_vst2_test::ProductOf(*vst2.plugin).GetSampleRate(), 768000.0);
}

INSTANTIATE_TEST_SUITE_P(Editions, ServedRateTest,
                         ::testing::Values(Config{0, 384000.0, 1}, Config{3, 384000.0, 0}), ConfigTestName);

}  // namespace
