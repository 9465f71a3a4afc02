// The free auto-listen band-pass at host rates whose half lies below the
// top of the auto-listen graph: the pointer swept over the graph and held
// at 20 kHz, in every mode of a linear-phase edition and in a
// minimum-phase one. The audio goes through the VST 3 process call as a
// host sends it; the pointer moves on a thread of its own, as the editor's
// graph moves it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "audio/state_variable_section.h"
#include "equalizer/band_filter_design.h"
#include "equalizer/product/tonalign_audio_effect_plugin.h"
#include "tests/equalizer/product/analysis_test_support.h"
#include "tests/equalizer/product/host_instance.h"
#include "tests/plugin/host_thread.h"
#include "tests/plugin/test_edition.h"

namespace {

using nu_analysis_test::EditionCase;
using nu_analysis_test::EditionName;
using nu_analysis_test::kNamedEditions;

using nu_host_test::HostInstance;
using nu_host_test::kMaxBlock;

struct ListenCase {
    int edition;  // index into kNamedEditions
    int32_t mode; // -1 in the minimum-phase editions
    double rate;
};

std::vector<ListenCase> ListenCases() {
    std::vector<ListenCase> cases;
    for (double rate : {22050.0, 32000.0}) {
        for (int32_t mode : {0, 1, 2})
            cases.push_back({0, mode, rate});
        cases.push_back({2, -1, rate});
    }
    return cases;
}

std::string CaseName(const ListenCase& c) {
    return EditionName(kNamedEditions[c.edition].edition) + (c.mode >= 0 ? "Mode" + std::to_string(c.mode) : "") +
           "At" + std::to_string(static_cast<int>(c.rate));
}
std::string ListenName(const ::testing::TestParamInfo<ListenCase>& info) { return CaseName(info.param); }
void PrintTo(const ListenCase& c, std::ostream* os) { *os << CaseName(c); }

class FreeAutoListenTest : public ::testing::TestWithParam<ListenCase> {
protected:
    void SetUp() override {
        const ListenCase& c = GetParam();
        const EditionCase& e = kNamedEditions[c.edition];
        NuTestEdition() = e.edition;
        NuTestEdition().productName = e.productName;
        host_ = std::make_unique<HostInstance>(e, c.rate, std::max(c.mode, 0));
    }
    void TearDown() override {
        host_.reset();
        NuTestEdition() = NuEdition{6, false, false, false};
    }

    // What the auto-listen graph does, on the editor's thread, when the
    // pointer is pressed or moved at a frequency (on) or let go (off).
    void Pointer(bool on, double frequency, double rawQ) {
        NuProductEqualizer& eq = host_->Equalizer();
        editor_.Run([&eq, on, frequency, rawQ] {
            eq.SetFreeAutoListen(on, frequency, rawQ);
            eq.OnBandsChanged();
        });
    }

    // n samples of noise peaking at -12 dBFS through process; false at a
    // sample out that is not finite. peak takes the largest magnitude out.
    bool Play(int32_t n, double& peak) {
        for (int32_t i = 0; i < n; ++i) {
            seed_ = seed_ * 1664525u + 1013904223u;
            noise_[static_cast<size_t>(i)] =
                0.25f * static_cast<float>(static_cast<double>(seed_ >> 8) / 8388608.0 - 1.0);
        }
        host_->Process(noise_.data(), out_.data(), n, {});
        for (int32_t i = 0; i < n; ++i) {
            if (!std::isfinite(out_[static_cast<size_t>(i)]))
                return false;
            peak = std::max(peak, static_cast<double>(out_[static_cast<size_t>(i)]));
        }
        return true;
    }

    NuHostThread editor_;
    std::unique_ptr<HostInstance> host_;
    std::vector<float> noise_ = std::vector<float>(kMaxBlock), out_ = std::vector<float>(kMaxBlock);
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
        Pointer(true, std::pow(10.0, 3.0 * i / kSteps + kLog20), widths[i % 3]);
        ASSERT_TRUE(Play(128, peak)) << "step " << i;
    }
    // Held at 20 kHz past the latency and a second more.
    Pointer(true, 20000.0, 0.5);
    host_->WaitForKernel();
    const int32_t hold = static_cast<int32_t>(host_->GetLatency()) + static_cast<int32_t>(c.rate);
    for (int32_t at = 0; at < hold; at += 512)
        ASSERT_TRUE(Play(512, peak)) << "sample " << at << " of the hold";
    double held = 0.0;
    ASSERT_TRUE(Play(4096, held));
    // The band-pass passes the top of the range at its full gain: silence
    // would hide a section the form refused or a blocked output; a burst
    // held back by the output's ceiling would pass the finiteness above.
    EXPECT_GT(held, 1e-3);
    EXPECT_LT(peak, 1.0);

    // The band-pass the equalizer runs and draws lies below half the rate,
    // centred where it passes at 0 dB.
    NuProductEqualizer& eq = host_->Equalizer();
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
    Pointer(false, 20000.0, 0.5);
    double after = 0.0;
    for (int32_t at = 0; at < static_cast<int32_t>(c.rate); at += 512)
        ASSERT_TRUE(Play(512, after));
    EXPECT_LT(after, 1.0);
}

INSTANTIATE_TEST_SUITE_P(EditionsModesAndRates, FreeAutoListenTest, ::testing::ValuesIn(ListenCases()), ListenName);

} // namespace
