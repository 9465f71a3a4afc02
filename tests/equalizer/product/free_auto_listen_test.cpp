// The free auto-listen band-pass at host rates whose half lies below the
// top of the auto-listen graph: the pointer swept over the graph and held
// at 20 kHz, in every mode of a linear-phase edition and in a
// minimum-phase one, as the graph drives the equalizer.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "audio/state_variable_section.h"
#include "equalizer/band_filter_design.h"
#include "equalizer/product/tonalign_audio_effect_plugin.h"
#include "tests/equalizer/product/analysis_test_support.h"

namespace {

using nu_analysis_test::EditionName;
using nu_analysis_test::kEditions;

struct ListenCase {
    NuEdition edition;
    int32_t mode; // -1 in the minimum-phase editions
    double rate;
};

std::vector<ListenCase> ListenCases() {
    std::vector<ListenCase> cases;
    for (double rate : {22050.0, 32000.0}) {
        for (int32_t mode : {0, 1, 2})
            cases.push_back({kEditions[0], mode, rate});
        cases.push_back({kEditions[2], -1, rate});
    }
    return cases;
}

std::string ListenName(const ::testing::TestParamInfo<ListenCase>& info) {
    return EditionName(info.param.edition) + (info.param.mode >= 0 ? "Mode" + std::to_string(info.param.mode) : "") +
           "At" + std::to_string(static_cast<int>(info.param.rate));
}

class FreeAutoListenTest : public ::testing::TestWithParam<ListenCase> {
protected:
    void SetUp() override {
        const ListenCase& c = GetParam();
        product_ = std::make_unique<TonalignAudioEffectPlugin>(c.edition);
        if (c.mode >= 0)
            product_->Definition(kProductParameterMode).valueIndex = c.mode;
        product_->InitProcessing(2, c.rate);
        product_->Reset();
    }

    // n samples of noise peaking at -12 dBFS through both channels; false
    // at the first sample that is not finite. peak takes the largest.
    bool Play(int32_t n, double& peak) {
        std::vector<float> left(static_cast<size_t>(n)), right(static_cast<size_t>(n));
        for (int32_t i = 0; i < n; ++i) {
            seed_ = seed_ * 1664525u + 1013904223u;
            left[static_cast<size_t>(i)] = 0.25f * static_cast<float>(static_cast<double>(seed_ >> 8) / 8388608.0 - 1.0);
            right[static_cast<size_t>(i)] = -left[static_cast<size_t>(i)];
        }
        float* inputs[8] = {left.data(), right.data()};
        std::vector<float> outL(static_cast<size_t>(n)), outR(static_cast<size_t>(n));
        float* outputs[8] = {outL.data(), outR.data()};
        product_->Process(&record_, inputs, outputs, n);
        for (int32_t i = 0; i < n; ++i) {
            const float a = outL[static_cast<size_t>(i)];
            const float b = outR[static_cast<size_t>(i)];
            if (!std::isfinite(a) || !std::isfinite(b))
                return false;
            peak = std::max(peak, static_cast<double>(std::max(std::fabs(a), std::fabs(b))));
        }
        return true;
    }

    // What the graph does when the pointer moves to a frequency.
    void ListenAt(double frequency, double rawQ) {
        product_->GetEqualizer().SetFreeAutoListen(true, frequency, rawQ);
        product_->GetEqualizer().OnBandsChanged();
    }

    std::unique_ptr<TonalignAudioEffectPlugin> product_;
    NuPluginBlockRecord record_;
    uint32_t seed_ = 7;
};

TEST_P(FreeAutoListenTest, SweptOverTheGraphAndHeldAtTheTopItStaysFinite) {
    const ListenCase& c = GetParam();
    const uint64_t refused = NuStateVariableCoefficients::RefusedCount();
    // Every frequency of the graph, 20 Hz to 20 kHz, one block each, the
    // band's width changing as the pointer wanders up and down.
    constexpr double kLog20 = 1.3010299956639813;
    constexpr int32_t kSteps = 400;
    const double widths[] = {0.0, 0.5, 1.0};
    double peak = 0.0;
    for (int32_t i = 0; i <= kSteps; ++i) {
        ListenAt(std::pow(10.0, 3.0 * i / kSteps + kLog20), widths[i % 3]);
        ASSERT_TRUE(Play(128, peak)) << "step " << i;
    }
    // Held at 20 kHz past the latency and a second more.
    ListenAt(20000.0, 0.5);
    const int32_t hold = product_->GetLatency() + static_cast<int32_t>(c.rate);
    for (int32_t at = 0; at < hold; at += 512)
        ASSERT_TRUE(Play(512, peak)) << "sample " << at << " of the hold";
    double held = 0.0;
    ASSERT_TRUE(Play(4096, held));
    // The band-pass passes the top of the range at its full gain: silence
    // would hide a section the form refused or a blocked output.
    EXPECT_GT(held, 1e-3);
    EXPECT_LT(peak, 1.0);

    // The band-pass the equalizer runs and draws lies below half the rate,
    // centred where it passes at 0 dB.
    NuProductEqualizer& eq = product_->GetEqualizer();
    std::vector<NuBiquadSection> sections(static_cast<size_t>(eq.GetSectionCapacity()));
    int32_t count = 0;
    double rate = 0.0, depth = 0.0;
    eq.CopyResponse(sections.data(), count, rate, depth);
    ASSERT_EQ(count, 1);
    EXPECT_LT(sections[0].frequency, c.rate / 2.0);
    EXPECT_GT(sections[0].frequency, c.rate * 0.45);
    EXPECT_NEAR(NuBandResponse::SectionMagnitude(sections[0], sections[0].frequency), 1.0, 1e-6);
    // No section reached the form unstable.
    EXPECT_EQ(NuStateVariableCoefficients::RefusedCount(), refused);

    // Let go: the bands come back, still finite.
    eq.SetFreeAutoListen(false, 20000.0, 0.5);
    eq.OnBandsChanged();
    for (int32_t at = 0; at < static_cast<int32_t>(c.rate); at += 512)
        ASSERT_TRUE(Play(512, peak));
}

INSTANTIATE_TEST_SUITE_P(EditionsModesAndRates, FreeAutoListenTest, ::testing::ValuesIn(ListenCases()), ListenName);

} // namespace
