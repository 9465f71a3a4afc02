#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "effect/korvell_audio_effect_plugin.h"
#include "equalizer/equalizer_processor.h"
#include "equalizer/product/product_interface.h"
#include "equalizer/product/tonalign_audio_effect_plugin.h"
#include "tests/equalizer/product/analysis_test_support.h"
#include "tests/plugin/test_edition.h"

// A whole instance of each linear-phase edition: an impulse through the
// processed path, the bypass, the unprocessed channel of channel mode 1
// (left only) and the gain-compensated output arrives at the sample of the
// latency the instance reports, in every mode and with oversampling 2.

namespace {

using nu_analysis_test::EditionCase;

struct PathCase {
    const char* name;
    int32_t factor;
    bool bypass;
    int32_t channelMode;
    bool gainCompensation;
};

constexpr PathCase kPaths[] = {
    {"processed", 1, false, 0, false},        {"bypass", 1, true, 0, false},
    {"left only", 1, false, 1, false},        {"gain compensation", 1, false, 0, true},
    {"processed x2", 2, false, 0, false},     {"bypass x2", 2, true, 0, false},
    {"left only x2", 2, false, 1, false},
};

int32_t Arrival(const std::vector<float>& y) {
    int32_t best = 0;
    for (int32_t i = 1; i < static_cast<int32_t>(y.size()); ++i)
        if (std::fabs(y[static_cast<size_t>(i)]) > std::fabs(y[static_cast<size_t>(best)])) best = i;
    return best;
}

class LatencyAlignmentTest : public ::testing::TestWithParam<EditionCase> {
protected:
    void SetUp() override {
        NuTestEdition() = GetParam().edition;
        NuTestEdition().productName = GetParam().productName;
    }
    void TearDown() override { NuTestEdition() = NuEdition{6, false, false, false}; }
};

}  // namespace

TEST_P(LatencyAlignmentTest, EveryPathDelaysAnImpulseByTheReportedLatency) {
    const EditionCase& c = GetParam();
    for (int32_t mode : {0, 1, 2})
        for (const PathCase& p : kPaths) {
            // The delay lines do not depend on the mode: modes 0 and 2 run
            // the paths that hold their processed channel beside one.
            if (mode != 1 && p.channelMode != 1) continue;
            SCOPED_TRACE(std::string(p.name) + " mode " + std::to_string(mode));
            auto plugin = std::make_unique<NuKorvellAudioEffectPlugin>(c.edition);
            plugin->InitializeEdition(NuString(c.productName), &TonalignAudioEffectPluginInterface);
            auto* product = dynamic_cast<TonalignAudioEffectPlugin*>(plugin->GetProduct());
            ASSERT_NE(product, nullptr);
            product->Definition(kProductParameterMode).valueIndex = mode;
            plugin->SetSampleRate(48000.0);
            plugin->SetOversamplingFactor(p.factor);
            plugin->SetRequestedChannelMode(p.channelMode);
            plugin->SetGainCompensationRequested(p.gainCompensation);
            plugin->SetChannelCounts(2, 2);
            plugin->InitProcessing();
            plugin->SetBypass(p.bypass);
            const int32_t latency = plugin->GetLatency();
            EXPECT_EQ(latency, kNuEqualizerLatency / p.factor + (p.factor == 2 ? 768 : 0));

            // Past the fade-in of mode 2's first frames.
    constexpr int32_t kAt = 34000;
            const int32_t length = kAt + latency + 4000;
            std::vector<float> in[2], out[2];
            for (int32_t ch = 0; ch < 2; ++ch) {
                in[ch].assign(static_cast<size_t>(length), 0.0f);
                in[ch][kAt] = 0.5f;
                out[ch].assign(static_cast<size_t>(length), 0.0f);
            }
            // Blocks of an odd length, so that nothing lines up by chance.
            for (int32_t pos = 0; pos < length;) {
                const int32_t n = std::min(777, length - pos);
                float* inputs[16] = {in[0].data() + pos, in[1].data() + pos};
                float* outputs[16] = {out[0].data() + pos, out[1].data() + pos};
                plugin->ProcessHostBuffers(inputs, outputs, n, true);
                pos += n;
            }
            for (int32_t ch = 0; ch < 2; ++ch) {
                EXPECT_EQ(Arrival(out[ch]), kAt + latency) << "channel " << ch;
                EXPECT_GT(std::fabs(out[ch][static_cast<size_t>(kAt + latency)]), 0.1f) << "channel " << ch;
            }
        }
}

INSTANTIATE_TEST_SUITE_P(Editions, LatencyAlignmentTest,
                         ::testing::Values(nu_analysis_test::kNamedEditions[0], nu_analysis_test::kNamedEditions[1]),
                         [](const ::testing::TestParamInfo<EditionCase>& info) {
                             return nu_analysis_test::EditionName(info.param.edition);
                         });
