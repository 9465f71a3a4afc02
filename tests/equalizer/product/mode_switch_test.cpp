// The editor's mode switch through the whole host path. Each mode starts
// its queues afresh (its delay primed, its slack silent), so that a switch
// back plays nothing the mode held when it was left; the blocks bring the
// queues of the modes not running back to that start in steps of their own
// length, so that the block that makes a switch writes none of them. A
// switch whose queues are not ready yet on the audio thread waits for the
// block that finds them ready; where no block runs it is made at once.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "equalizer/equalizer_processor.h"
#include "equalizer/product/tonalign_audio_effect_plugin.h"
#include "tests/equalizer/product/host_edition_test.h"
#include "tests/equalizer/product/mode2_host_support.h"
#include "tests/plugin/test_edition.h"

namespace {

using namespace nu_host_test;
using nu_analysis_test::kNamedEditions;

constexpr double kRate = 48000.0;

// An edition (into kNamedEditions), the mode it starts in and the one the
// editor switches to, and the host's block length.
struct Case {
    int edition;
    int from;
    int to;
    int32_t block;
};

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    return std::string(kNamedEditions[info.param.edition].productName) + "From" + std::to_string(info.param.from) +
           "To" + std::to_string(info.param.to) + "In" + std::to_string(info.param.block);
}

// Values a switch into a mode wrote of the mode's start itself.
int64_t StartWrites(NuProductEqualizer& equalizer) {
    if (auto* full = dynamic_cast<NuEqualizerFullLinear*>(&equalizer)) return full->GetModeStartWrites();
    if (auto* mini = dynamic_cast<NuEqualizerReducedLinear*>(&equalizer)) return mini->GetModeStartWrites();
    ADD_FAILURE() << "not a linear-phase edition";
    return 0;
}

class ModeSwitchTest : public EditionTest<Case> {
protected:
    // An instance in the case's first mode with every band on, harmonics and
    // all, a second of audio in.
    std::unique_ptr<HostInstance> Started() {
        auto host = std::make_unique<HostInstance>(edition_, kRate, GetParam().from);
        Setting bands;
        for (int b = 0; b < edition_.edition.bandCount; ++b)
            for (const auto& [what, text] : {std::pair<const char*, const char*>{"Enable", "On"}, {"Gain", "3"},
                                             {"Harmonics", "100"}, {"Harmonics semitones", "12"}}) {
                const ParamID id = ids_.BandId(b, what);
                bands.push_back({id, host->ToNormalized(id, text)});
            }
        Play(*host, static_cast<int32_t>(kRate), bands);
        return host;
    }
    // n samples of a tone in the case's blocks; the first block takes the changes.
    void Play(HostInstance& host, int32_t n, const Setting& changes = {}) {
        const int32_t block = GetParam().block;
        std::vector<float> x(static_cast<size_t>(block)), y(x.size());
        for (int32_t done = 0; done < n; done += block) {
            for (int32_t i = 0; i < block; ++i)
                x[static_cast<size_t>(i)] = static_cast<float>(0.2 * std::sin(0.031 * static_cast<double>(position_ + i)));
            position_ += block;
            host.Process(x.data(), y.data(), block, done == 0 ? changes : Setting{});
        }
    }

    // n samples of silence in the case's blocks; the loudest output sample.
    double Quiet(HostInstance& host, int32_t n) {
        const int32_t block = GetParam().block;
        std::vector<float> x(static_cast<size_t>(block), 0.0f), y(x.size());
        double peak = 0.0;
        for (int32_t done = 0; done < n; done += block) {
            host.Process(x.data(), y.data(), block, {});
            for (float v : y) peak = std::max(peak, static_cast<double>(v));
        }
        return peak;
    }

    int64_t position_ = 0;
};

// The block after the edit switches, writing none of the new mode's
// queues; a switch back at once finds the old mode's queues not ready (mode
// 2 has none), and the blocks switch as soon as they are, writing none of
// them either.
TEST_P(ModeSwitchTest, TheBlockThatSwitchesWritesNoQueue) {
    const Case& c = GetParam();
    auto host = Started();
    NuProductEqualizer& equalizer = host->Equalizer();
    const int64_t before = StartWrites(equalizer);
    nu_mode2_support::EditMode(host->Product(), c.to);
    Play(*host, c.block);
    EXPECT_EQ(equalizer.GetMode(), c.to);
    EXPECT_EQ(StartWrites(equalizer), before);
    EXPECT_FALSE(equalizer.IsModeSwitchWaiting());

    nu_mode2_support::EditMode(host->Product(), c.from);
    Play(*host, c.block);
    // Mode 2 keeps no queue of its own: it is always ready.
    if (c.from != 2) {
        EXPECT_EQ(equalizer.GetMode(), c.to) << "the queues left a block ago are not ready";
        EXPECT_TRUE(equalizer.IsModeSwitchWaiting());
    }
    int32_t waited = c.block;
    while (equalizer.GetMode() != c.from && waited < static_cast<int32_t>(kRate)) {
        Play(*host, c.block);
        waited += c.block;
    }
    EXPECT_EQ(equalizer.GetMode(), c.from);
    // A few passes over the mode's queues' length, in steps of the blocks'.
    EXPECT_LE(waited, std::max<int32_t>(4096, 32 * c.block)) << "samples before the switch";
    EXPECT_FALSE(equalizer.IsModeSwitchWaiting());
    EXPECT_EQ(StartWrites(equalizer), before);
}

// What a switch back plays: after the tone, a switch, silence and the switch
// back, the mode left plays nothing it held when it was left, from the
// switch's own block on (and the way back to the tone still works).
TEST_P(ModeSwitchTest, ASwitchBackPlaysNothingFromBeforeTheSwitch) {
    const Case& c = GetParam();
    auto host = Started();
    NuProductEqualizer& equalizer = host->Equalizer();
    nu_mode2_support::EditMode(host->Product(), c.to);
    Play(*host, c.block);
    ASSERT_EQ(equalizer.GetMode(), c.to);
    const int32_t latency = static_cast<int32_t>(host->GetLatency());
    Quiet(*host, latency + static_cast<int32_t>(kRate / 4));
    nu_mode2_support::EditMode(host->Product(), c.from);
    const double old = Quiet(*host, 2 * latency);
    EXPECT_EQ(equalizer.GetMode(), c.from);
    EXPECT_LT(old, 1e-6) << "the mode left plays what it held";
}

// Where no block runs, the switch back is made at once and writes what is
// left of the queues itself.
TEST_P(ModeSwitchTest, WhereNoBlockRunsASwitchIsMadeAtOnce) {
    const Case& c = GetParam();
    auto host = Started();
    NuProductEqualizer& equalizer = host->Equalizer();
    host->SetProcessing(false);
    nu_mode2_support::EditMode(host->Product(), c.to);
    EXPECT_EQ(equalizer.GetMode(), c.to);
    nu_mode2_support::EditMode(host->Product(), c.from);
    EXPECT_EQ(equalizer.GetMode(), c.from);
    EXPECT_FALSE(equalizer.IsModeSwitchWaiting());
    EXPECT_FALSE(host->Product().IsResetPending());
}

std::vector<Case> Cases() {
    std::vector<Case> cases;
    for (int edition : {0, 1})
        for (const auto& [from, to] : {std::pair<int, int>{0, 1}, {1, 0}, {0, 2}, {2, 0}, {1, 2}, {2, 1}})
            for (int32_t block : {16, 512}) {
                if (edition == 1 && block == 16) continue;
                cases.push_back({edition, from, to, block});
            }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Editions, ModeSwitchTest, ::testing::ValuesIn(Cases()), CaseName);

}  // namespace
