// A reset the editor makes while blocks run (a Dry/wet or mode edit, the
// product's Reset) is made by the next block, under the mutex the block
// holds anyway: the editor's thread does no reset work under it, so the
// audio thread never waits for that work. Where the reset lands, and so
// every sample, is as if it had been made between the two blocks.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "audio/fft_processor.h"
#include "equalizer/equalizer_processor.h"
#include "equalizer/product/product_equalizer.h"
#include "equalizer/product/tonalign_audio_effect_plugin.h"
#include "plugin/parameters/parameter_special.h"
#include "tests/equalizer/product/analysis_test_support.h"
#include "tests/equalizer/product/mode2_host_support.h"
#include "tests/plugin/test_edition.h"

namespace {

using nu_analysis_test::EditionCase;
using nu_analysis_test::kNamedEditions;

struct Case {
    int edition;  // into kNamedEditions
    int mode;
};

const Case kCases[] = {{0, 0}, {0, 1}, {0, 2}, {1, 1}, {2, 0}, {3, 0}};

class EditorResetTest : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        const EditionCase& c = kNamedEditions[GetParam().edition];
        NuTestEdition() = c.edition;
        NuTestEdition().productName = c.productName;
    }
    void TearDown() override { NuTestEdition() = NuEdition{6, false, false, false}; }
};

// A product with one band that filters, in the case's mode, at 48 kHz.
struct Rig {
    explicit Rig(const Case& c) : product(kNamedEditions[c.edition].edition) {
        if (kNamedEditions[c.edition].edition.linearPhase)
            product.Definition(kProductParameterMode).valueIndex = c.mode;
        BandPoint& band = product.GetEqualizer().GetBands()[2];
        band.enabled = 1;
        band.gain = 9.0;
        band.frequency = 3.0;
        product.InitProcessing(2, 48000.0);
        product.Reset();
    }
    // n samples of a rising tone through the product; the first channel's output.
    std::vector<float> Play(int32_t n) {
        std::vector<float> in0(static_cast<size_t>(n)), in1(static_cast<size_t>(n)), out0(in0.size()), out1(in0.size());
        for (int32_t i = 0; i < n; ++i) {
            const double t = static_cast<double>(position + i);
            in0[static_cast<size_t>(i)] = static_cast<float>(0.25 * std::sin(0.01 * t + 1e-7 * t * t));
            in1[static_cast<size_t>(i)] = -in0[static_cast<size_t>(i)];
        }
        position += n;
        float* inputs[8] = {in0.data(), in1.data()};
        float* outputs[8] = {out0.data(), out1.data()};
        product.Process(&record, inputs, outputs, n);
        return out0;
    }
    double Depth() {
        std::vector<NuBiquadSection> sections(static_cast<size_t>(product.GetEqualizer().GetSectionCapacity()));
        int32_t count = 0;
        double rate = 0.0, depth = 0.0;
        product.GetEqualizer().CopyResponse(sections.data(), count, rate, depth);
        return depth;
    }
    // Mode 2's first channel: a frame whose work is still to come.
    bool FramePending() {
        if (auto* e = dynamic_cast<NuEqualizerFullLinear*>(&product.GetEqualizer()))
            return e->GetChannelState(0).fft->HasPendingBlock();
        return false;
    }
    TonalignAudioEffectPlugin product;
    NuPluginBlockRecord record;
    int64_t position = 0;
};

TEST_P(EditorResetTest, TheNextBlockMakesTheEditorsReset) {
    Rig rig(GetParam());
    rig.Play(40000);
    // In mode 2, up to a frame whose work is under way.
    for (int k = 0; GetParam().mode == 2 && !rig.FramePending() && k < 64; ++k) rig.Play(64);
    ASSERT_EQ(rig.FramePending(), GetParam().mode == 2);
    const double before = rig.Depth();
    nu_mode2_support::EditDryWet(rig.product, 0.5);
    EXPECT_TRUE(rig.product.IsResetPending());
    // Nothing of the reset yet: the equalizer as it was, the frame not
    // finished by the editor's thread.
    EXPECT_EQ(rig.Depth(), before);
    EXPECT_EQ(rig.FramePending(), GetParam().mode == 2);
    rig.Play(64);
    EXPECT_FALSE(rig.product.IsResetPending());
    // Mode 0 folds the amount into the band gains.
    EXPECT_EQ(rig.Depth(), GetParam().mode == 0 && kNamedEditions[GetParam().edition].edition.linearPhase ? 1.0 : 0.5);
}

// The output is the same to the bit as with the reset made between the
// blocks.
class EditorResetOutputTest : public EditorResetTest {};

// The blocks after the edit: a short one first, and one long enough to
// hold one of mode 1's gatherings, which takes the Dry/wet of its moment.
TEST_P(EditorResetOutputTest, TheOutputIsThatOfAResetBetweenTheBlocks) {
    const std::vector<int32_t> sequences[] = {{17, 4096, 30000}, {16400, 30000}};
    for (const std::vector<int32_t>& after : sequences) {
        SCOPED_TRACE("the first block after the edit " + std::to_string(after[0]) + " samples long");
        Rig handed(GetParam()), between(GetParam());
        for (int32_t n : {40000, 1000}) {
            handed.Play(n);
            between.Play(n);
        }
        nu_mode2_support::EditDryWet(handed.product, 0.5);
        {
            // As a host's change inside its processing call: made at once.
            ParameterSpecialMainBase::ProcessingThreadScope processing;
            nu_mode2_support::EditDryWet(between.product, 0.5);
        }
        EXPECT_FALSE(between.product.IsResetPending());
        for (int32_t n : after) {
            const std::vector<float> a = handed.Play(n), b = between.Play(n);
            ASSERT_EQ(std::memcmp(a.data(), b.data(), sizeof(float) * a.size()), 0) << n;
        }
    }
}

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    return std::string(kNamedEditions[info.param.edition].productName) + "Mode" + std::to_string(info.param.mode);
}

INSTANTIATE_TEST_SUITE_P(Editions, EditorResetTest, ::testing::ValuesIn(kCases), CaseName);
// Mode 2's kernel for the editor's reset is made ahead, and lands sooner.
INSTANTIATE_TEST_SUITE_P(Editions, EditorResetOutputTest,
                         ::testing::Values(Case{0, 0}, Case{0, 1}, Case{1, 1}, Case{2, 0}, Case{3, 0}), CaseName);

}  // namespace
