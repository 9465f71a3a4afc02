// The peak meters: their ballistics and peak hold, the bar positions and
// the box text they show, the channel-window menu, the shared state, the
// bars' ranges, and the dB axes beside them.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "ui/composite/bar_meter.h"
#include "ui/composite/peak_meter.h"
#include "ui/controls/button.h"
#include "ui/graphs/static_axis.h"
#include "ui/lists/menu.h"
#include "ui/window/layout.h"
#include "ui/window/window_system.h"

namespace {

constexpr double kRate = 44100.0;

// Keeps one char of each character, which is enough for the plain ASCII texts compared here; other
// characters would be mangled.
std::string Narrow(const NuString& text) {
    std::string out;
    for (int32_t i = 0; i < text.GetLength(); ++i)
        out += static_cast<char>(text.GetChar(i));
    return out;
}

// Reads the text the box holds now. New levels appear in it only after UpdateDisplay, so the tests
// call that first.
std::string BoxText(NuPeakMeter::Item& meter) {
    return Narrow(meter.GetMaximumBox()->GetContent()->GetText());
}

// The level range's end as the bar will read it.
double LevelOf(NuPeakMeter::PeakMeter& meter, int32_t channel) {
    NuBarMeter::Range2Colors& range = meter.GetLevelRange(channel);
    // GetTo is read after a refresh, so that it reflects the latest display update and not an
    // earlier one.
    range.Update();
    return range.GetTo();
}

// Feeds silence for the seconds, in blocks of 441 samples.
void Silence(NuPeakMeter::Levels& levels, double seconds) {
    // A block of 441 samples lasts 10 ms at this rate, so 0.3 s makes 30 blocks. Rounding matters
    // because the quotient may land just below a whole number, and a plain cast would then drop a
    // block.
    const int32_t blocks = static_cast<int32_t>(std::lround(seconds * kRate / 441.0));
    for (int32_t i = 0; i < blocks; ++i)
        levels.AddValue(0, 0.0, 441);
}

// Replaces the keyboard's modifier state for one scope. The destructor puts back -1 even when a
// check leaves the scope early, so no later test inherits the keys.
struct KeyState {
    explicit KeyState(int32_t state) { NuSetKeyStateOverride(state); }
    ~KeyState() { NuSetKeyStateOverride(-1); }
};

}  // namespace

// Ties the bar to the energy behind it. Energy follows the squared level and falls with a time
// constant of 0.3 s; the bar shows its fourth root and so falls with 1.2 s. After 0.3 s the energy
// is exp(-1) = 0.368 and the bar still stands at exp(-0.25) = 0.779.
TEST(PeakMeter, FullScaleThenSilenceDecays) {
    NuPeakMeter::PeakMeter meter(nullptr, NuString("In"));
    meter.SetSampleRate(&kRate);
    // A quarter of the rate: the samples run 0, 1, 0, -1.
    std::vector<float> sine(441);
    for (size_t i = 0; i < sine.size(); ++i)
        sine[i] = static_cast<float>(i % 4 == 1 ? 1.0 : (i % 4 == 3 ? -1.0 : 0.0));
    meter.ProcessBlock(0, sine.data(), static_cast<int32_t>(sine.size()));
    meter.UpdateDisplay();
    EXPECT_NEAR(LevelOf(meter, 0), 1.0, 1e-6);
    double elapsed = 0.0;
    for (double step : {0.3, 0.3, 0.6}) {
        // The silence goes straight into the levels and the display is updated once afterwards, so
        // the decay depends on the samples fed and not on how often the meter is drawn.
        Silence(meter.GetLevels(), step);
        elapsed += step;
        meter.UpdateDisplay();
        EXPECT_NEAR(meter.GetLevels().GetEnergy(0) / std::exp(-elapsed / 0.3), 1.0, 1e-6) << elapsed;
        EXPECT_NEAR(LevelOf(meter, 0) / std::exp(-elapsed / 1.2), 1.0, 1e-6) << elapsed;
    }
    // Half height at about -12 dB.
    NuPeakMeter::PeakMeter quiet(nullptr, NuString("In"));
    // The bar is the square root of the level: 0.25 gives 0.5.
    quiet.AddValue(0, 0.25, 64);
    quiet.UpdateDisplay();
    EXPECT_NEAR(LevelOf(quiet, 0), 0.5, 1e-6);
}

// The hold is counted in samples. At 44100 Hz it lasts 88200 samples, which is two seconds;
// without a rate both the hold and the decay fall back to 256 samples.
TEST(PeakMeter, PeaksHoldThenFollowTheBlock) {
    struct Case {
        bool rate;
        int32_t holdLength;
        double decay;
    };
    for (const Case& c : {Case{true, 88200, std::exp(-1.0 / (0.3 * kRate))}, Case{false, 256, std::exp(-1.0 / 256)}}) {
        NuPeakMeter::Levels levels;
        if (c.rate)
            levels.SetSampleRate(kRate);
        EXPECT_EQ(levels.GetHoldLength(0), c.holdLength);
        // Reads the last channel, since the rate must reach all of them and not just channel 0.
        EXPECT_DOUBLE_EQ(levels.GetDecay(7), c.decay);
        levels.AddValue(0, 0.8, 1);
        // Blocks of 8 samples: the hold ends when the counter reaches its
        // length, then the lower block peak is held.
        for (int32_t counted = 8; counted < c.holdLength; counted += 8) {
            levels.AddValue(0, 0.1, 8);
            ASSERT_EQ(levels.GetHeldPeak(0), 0.8) << counted;
        }
        levels.AddValue(0, 0.1, 8);
        EXPECT_EQ(levels.GetHeldPeak(0), 0.1);
        EXPECT_EQ(levels.GetHoldCounter(0), 0);
        // The maximum is kept apart from the held peak and does not drop when the hold ends.
        EXPECT_EQ(levels.GetMaximum(), 0.8);
    }
    // A rate of 0 stops the decay at once.
    NuPeakMeter::Levels none;
    none.SetSampleRate(0.0);
    EXPECT_EQ(none.GetDecay(0), 0.0);
    EXPECT_EQ(none.GetHoldLength(0), 0);
}

// The box shows decibels with three significant digits: 20 * log10(0.5) gives "-6.02", and 20 *
// log10(0.25) = -12.04 gives "-12.0".
TEST(PeakMeter, BoxTexts) {
    struct Case {
        bool gainReduction;
        double value;
        bool reset;
        const char* text;
    };
    const Case cases[] = {
        {false, 0.5, false, "-6.02"},
        {false, 0.25, false, "-12.0"},
        {false, 0.5, true, "silence"},
        // The lowest gain: a factor of 0.5 reduces by 0.5.
        {true, 0.5, false, "-6.02"},
        // A gain-reduction meter keeps its maximum through a reset.
        {true, 0.25, true, "-12.0"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<NuPeakMeter::Item> meter;
        if (c.gainReduction)
            meter.reset(new NuPeakMeter::GainReductionMeter(nullptr, NuString("R"), 1));
        else
            meter.reset(new NuPeakMeter::PeakMeter(nullptr, NuString("In")));
        // Until the first update the box holds a single blank, which is different from the
        // "silence" it shows for a maximum of zero.
        EXPECT_EQ(BoxText(*meter), " ");
        // Feeding channel 3 shows that the box covers all the channels and not just the first.
        meter->AddValue(3, c.value, 32);
        meter->UpdateDisplay();
        if (c.reset) {
            // Reset changes the levels only; the box follows with the next update.
            meter->Reset();
            meter->UpdateDisplay();
        }
        EXPECT_EQ(BoxText(*meter), c.text) << c.value << (c.reset ? " reset" : "");
    }
}

// One bad value must not stick: a NaN or an infinity that entered the decaying energy would never
// fade out again. Both kinds of meter get the same bad input, and both must look as if nothing had
// been fed.
TEST(PeakMeter, BadLevelsAndChannelsAreIgnored) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        int32_t channel;
        double value;
    };
    // The channels cover one below the range, the first index past it and one far outside.
    const Case cases[] = {{0, nan}, {0, inf}, {0, -inf}, {-1, 0.5}, {8, 0.5}, {1 << 30, 0.5}};
    NuPeakMeter::PeakMeter meter(nullptr, NuString("In"));
    NuPeakMeter::GainReductionMeterLogarithmic reduction(nullptr, NuString("R"), 1);
    for (const Case& c : cases) {
        meter.AddValue(c.channel, c.value, 64);
        reduction.AddValue(c.channel, c.value, 64);
    }
    const float samples[] = {0.1f, static_cast<float>(inf), 0.2f, 0.3f, 0.4f};
    // The infinite sample spoils the whole block. Had the finite ones counted, the peak of 0.4
    // would have left an energy near 0.16 on channel 1.
    meter.ProcessBlock(1, samples, 5);
    meter.ProcessBlock(2, nullptr, 5);
    meter.UpdateDisplay();
    reduction.UpdateDisplay();
    for (int32_t c = 0; c < NuPeakMeter::kChannelCount; ++c) {
        EXPECT_TRUE(std::isfinite(LevelOf(meter, c))) << c;
        // A small bound and not zero, since the energy may rest at a tiny value.
        EXPECT_LT(meter.GetLevels().GetEnergy(c), 1e-14) << c;
        NuBarMeter::RangeColor& range = reduction.GetReductionRange(c);
        range.Update();
        // A reduction bar runs from its level up to 1.0, so a start of 1.0 means that it is empty.
        EXPECT_EQ(range.GetFrom(), 1.0) << c;
    }
    EXPECT_EQ(meter.GetMaximum(), 0.0);
    EXPECT_EQ(BoxText(meter), "silence");
    // A length of zero yields 0 without regard to the samples.
    EXPECT_EQ(NuPeakMeter::Levels::BlockPeak(samples, 0), 0.0);
    const float block[] = {0.25f, -0.75f, 0.5f, 0.125f, -0.5f};
    // The peak is the largest magnitude, so -0.75 wins over 0.5.
    EXPECT_EQ(NuPeakMeter::Levels::BlockPeak(block, 5), 0.75);
    EXPECT_EQ(NuPeakMeter::Levels::BlockPeak(block, 1), 0.25);
}

// The bar hangs from the top, and its lower end is what the two scales place differently. A gain
// of 0.25 is -12.04 dB: the linear meter puts it at sqrt(0.25) = 0.5, the logarithmic one at 1 -
// 12.04 / 20 = 0.398.
TEST(PeakMeter, GainReductionPositions) {
    struct Case {
        double gain;
        double linear;       // sqrt(1 - reduction)
        double logarithmic;  // between -20 dB and 0 dB
    };
    // The last rows test the ends. A gain of 0.1 is exactly -20 dB and reaches the bottom, 0.01
    // lies below the scale and is clamped there, and 1.5 is no reduction, so it is clamped to 1.0.
    const Case cases[] = {{1.0, 1.0, 1.0}, {0.25, 0.5, 1.0 - 20 * std::log10(4.0) / 20}, {0.1, std::sqrt(0.1), 0.0},
                          {0.01, 0.1, 0.0}, {1.5, 1.0, 1.0}};
    for (const Case& c : cases) {
        NuPeakMeter::GainReductionMeter linear(nullptr, NuString("R"), 1);
        NuPeakMeter::GainReductionMeterLogarithmic logarithmic(nullptr, NuString("R"), 1);
        for (NuPeakMeter::Item* meter : {static_cast<NuPeakMeter::Item*>(&linear),
                                         static_cast<NuPeakMeter::Item*>(&logarithmic)}) {
            meter->AddValue(0, c.gain, 64);
            meter->UpdateDisplay();
        }
        auto from = [](NuBarMeter::RangeColor& range) {
            range.Update();
            return range.GetFrom();
        };
        EXPECT_NEAR(from(linear.GetReductionRange(0)), c.linear, 1e-6) << c.gain;
        // After a single value the held reduction equals the current one, so both ranges start at
        // the same place.
        EXPECT_NEAR(from(linear.GetHoldRange(0)), c.linear, 1e-6) << c.gain;
        EXPECT_NEAR(from(logarithmic.GetReductionRange(0)), c.logarithmic, 1e-6) << c.gain;
        linear.GetReductionRange(0).Update();
        EXPECT_EQ(linear.GetReductionRange(0).GetTo(), 1.0);
        // Channels that were never fed stay empty.
        EXPECT_EQ(from(linear.GetReductionRange(1)), 1.0);
    }
}

// There is one entry for each position of the window, total - shown + 1 of them: 10 channels seen
// 8 at a time give 3. When all channels fit there is nothing to choose, and the menu stays empty
// instead of holding one entry.
TEST(PeakMeter, ChannelWindowMenu) {
    struct Case {
        int32_t total, shown, first;
        std::vector<std::string> texts;
        int32_t current;
    };
    const Case cases[] = {
        {10,
         8,
         0,
         {"Show channels 1 & 2 & 3 & 4 & 5 & 6 & 7 & 8", "Show channels 2 & 3 & 4 & 5 & 6 & 7 & 8 & 9",
          "Show channels 3 & 4 & 5 & 6 & 7 & 8 & 9 & 10"},
         0},
        {3, 2, 1, {"Show channels 1 & 2", "Show channels 2 & 3"}, 1},
        {8, 8, 0, {}, -1},
        {6, 6, 0, {}, -1},
    };
    for (const Case& c : cases) {
        NuPeakMeter::SharedState state;
        state.totalChannels = c.total;
        state.shownChannels = c.shown;
        state.firstChannel = c.first;
        NuPeakMeter::PeakMeter meter(nullptr, NuString("In"));
        NuMenu unshared(nullptr, NuString("m"));
        // Before a shared state is bound the meter has no channel window to offer and must leave
        // the menu alone.
        meter.FillChannelsMenu(unshared);
        EXPECT_EQ(unshared.GetItems() ? unshared.GetItems()->GetCount() : 0, 0);
        meter.SetSharedState(&state, 0);
        NuMenu menu(nullptr, NuString("m"));
        meter.FillChannelsMenu(menu);
        // A menu that got no entries may have no item list at all, so the count is guarded.
        const int32_t count = menu.GetItems() != nullptr ? menu.GetItems()->GetCount() : 0;
        std::vector<std::string> texts;
        for (int32_t i = 0; i < count; ++i) {
            // The value of an entry is the zero-based first channel, while its text counts from
            // one.
            EXPECT_EQ(menu.GetItem(i)->value, i);
            texts.push_back(Narrow(NuPeakMeter::Item::ChannelWindowText(i, c.shown)));
            EXPECT_EQ(meter.ChannelWindowIcon(i), i == c.current ? 48 : 47) << i;
        }
        EXPECT_EQ(texts, c.texts) << c.total;
    }
    NuPeakMeter::SharedState state;
    state.totalChannels = 10;
    NuPeakMeter::PeakMeter meter(nullptr, NuString("In"));
    meter.SetSharedState(&state, 2);
    // Only the first choice is a valid position; 10 and -1 must be dropped and leave the 2 in
    // place.
    for (int32_t choice : {2, 10, -1})
        meter.OnChannelsChosen(choice);
    EXPECT_EQ(state.firstChannel.load(), 2);
}

// The levels belong to the state and the meters come and go. Binding enters the meter in the slot
// and makes it read the state's levels in place, which the address comparison proves.
TEST(PeakMeter, SharedStateBindsLevelsAndResetsTogether) {
    NuPeakMeter::SharedState state;
    // Allocated on the heap because the test deletes this meter while the state and the other
    // meter live on.
    auto* in = new NuPeakMeter::PeakMeter(nullptr, NuString("In"));
    NuPeakMeter::PeakMeter out(nullptr, NuString("Out"));
    in->SetSharedState(&state, 0);
    out.SetSharedState(&state, 2);
    EXPECT_EQ(state.meters[0], in);
    EXPECT_EQ(&in->GetLevels(), &state.levels[0]);
    // The audio side feeds the state's levels; the meters show them.
    state.levels[0].AddValue(0, 0.5, 64);
    state.levels[2].AddValue(0, 0.25, 64);
    in->UpdateDisplay();
    out.UpdateDisplay();
    EXPECT_EQ(BoxText(*in), "-6.02");
    {
        // With this key state the click clears only the clicked meter's levels; with none it
        // clears those of every bound meter.
        KeyState ctrl(16);
        out.OnMaximumClick();
    }
    EXPECT_EQ(state.levels[0].GetMaximum(), 0.5);
    EXPECT_EQ(state.levels[2].GetMaximum(), 0.0);
    // Fed again so that the second click has something to clear on both meters.
    state.levels[2].AddValue(0, 0.25, 64);
    {
        KeyState none(0);
        out.OnMaximumClick();
    }
    EXPECT_EQ(state.levels[0].GetMaximum(), 0.0);
    EXPECT_EQ(state.levels[2].GetMaximum(), 0.0);
    // A meter that goes leaves its slot; the levels stay.
    state.levels[0].AddValue(1, 0.5, 64);
    delete in;
    EXPECT_EQ(state.meters[0], nullptr);
    // The level of 0.5 is stored as an energy of about 0.25 and outlives the meter.
    EXPECT_GT(state.levels[0].GetEnergy(1), 0.2);
    // Unbinding empties the slot and takes the meter off the state's levels, so it no longer
    // refers to the state.
    out.SetSharedState(nullptr, 0);
    EXPECT_EQ(state.meters[2], nullptr);
    EXPECT_EQ(&out.GetLevels() == &state.levels[2], false);
}

TEST(PeakMeter, ShownChannels) {
    NuPeakMeter::PeakMeter meter(nullptr, NuString("In"));
    // Counts the bars by their visible flag: bars exist for all channels, and a smaller count only
    // hides the rest.
    auto visible = [&]() {
        int32_t n = 0;
        for (int32_t i = 0; i < NuPeakMeter::kChannelCount; ++i)
            n += meter.GetBar(i)->GetFlags().visible ? 1 : 0;
        return n;
    };
    EXPECT_EQ(visible(), 8);
    meter.SetChannelCount(3);
    // Setting the count is not enough by itself in this sequence; UpdateChannels carries it over
    // to the bars.
    meter.UpdateChannels();
    EXPECT_EQ(visible(), 3);
    // The set-up on the audio side changes the shown channels; the next
    // update takes them over.
    meter.GetLevels().SetShownChannels(5);
    meter.UpdateDisplay();
    EXPECT_EQ(visible(), 5);
    EXPECT_EQ(Narrow(meter.GetBar(4)->GetIdentifier()), "Channel4");
    EXPECT_EQ(meter.GetBar(4)->GetRangeCount(), 2);
    EXPECT_EQ(Narrow(meter.GetNameLabel()->GetIdentifier()), "name");
    NuPeakMeter::PeakMeter unnamed(nullptr, NuString());
    EXPECT_EQ(unnamed.GetNameLabel(), nullptr);
}

// The text button sits below a vertical bar and to the right of a horizontal one. Of the two sizes
// passed, 40 is then its width in the horizontal case and 16 its height in the vertical one.
TEST(BarMeter, TextButtonSideAndRangeOwnership) {
    struct Case {
        bool horizontal;
        int32_t side;  // of the layout that docks the button
    };
    for (const Case& c : {Case{false, 3}, Case{true, 2}}) {
        NuBarMeter bar(nullptr, NuString("bar"), true, c.horizontal, 0, 40, 16);
        ASSERT_NE(bar.GetTextButton(), nullptr);
        ASSERT_EQ(bar.GetLayoutCount(), 1);
        NuLayout* layout = bar.GetLayoutAt(0);
        if (c.side == 3)
            EXPECT_NE(dynamic_cast<NuLayoutBottom*>(layout), nullptr);
        else
            EXPECT_NE(dynamic_cast<NuLayoutRight*>(layout), nullptr);
        EXPECT_EQ(c.horizontal ? bar.GetTextButton()->GetMinClientWidth() : bar.GetTextButton()->GetMinClientHeight(),
                  c.horizontal ? 40 : 16);
    }
    // Declared outside the inner scope so that it outlives the bar. The bar only borrows its
    // ranges: this one lives on the stack, and deleting it with the bar would corrupt memory.
    NuBarMeter::RangeColor range;
    range.SetTo(0.5);
    {
        NuBarMeter bar(nullptr, NuString("bar"), false, false, 0, 32, 16);
        EXPECT_EQ(bar.GetTextButton(), nullptr);
        int32_t w = 0, h = 0;
        bar.GetMinimalSize(w, h);
        EXPECT_EQ(w, 10);
        EXPECT_EQ(h, 10);
        EXPECT_EQ(bar.GetStretchDirections(), 3);
        // The same range may be added repeatedly; each call counts, with no check for duplicates.
        for (int32_t i = 0; i < 3; ++i)
            bar.AddRange(&range);
        EXPECT_EQ(bar.GetRangeCount(), 3);
    }
    range.Update();
    EXPECT_EQ(range.GetTo(), 0.5);
}

TEST(PeakMeterAxes, ColumnsAndScales) {
    struct Case {
        bool compact;
        int32_t width;
    };
    for (const Case& c : {Case{false, 32}, Case{true, 21}}) {
        NuPeakMeter::AxisdB axis(nullptr, true, false, c.compact);
        EXPECT_EQ(axis.GetNameLabel()->GetMinClientWidth(), c.width);
        EXPECT_EQ(axis.GetContentSpacer()->GetMinClientHeight(), 16);
        EXPECT_EQ(Narrow(axis.GetAxis()->GetIdentifier()), "dB");
        // The axis must draw with the renderer held by the AxisdB object, so the addresses are
        // compared and not the contents.
        EXPECT_EQ(axis.GetAxis()->GetRenderer(), static_cast<NuAxisRenderer*>(&axis.GetRenderer()));
        EXPECT_EQ(Narrow(axis.GetRenderer().GetLabel(0).content->GetText()), "silence");
    }
    NuPeakMeter::SharedState state;
    // Made without a parent, the axis belongs to the test, which frees it through the pointer.
    std::unique_ptr<NuPeakMeter::AxisdBLogarithmic> log(
        NuPeakMeter::CreateAxisdBLogarithmic(&state, nullptr, true, true, -20.0, 0.0, 0));
    std::vector<std::string> texts;
    for (int32_t i = 0; i < log->GetRenderer().GetLabelCount(); ++i)
        texts.push_back(Narrow(log->GetRenderer().GetLabel(i).content->GetText()));
    // The range of -20 to 0 dB is labelled every 5 dB, both ends included and the lowest first.
    EXPECT_EQ(texts, (std::vector<std::string>{"-20 dB", "-15 dB", "-10 dB", "-5 dB", "0 dB"}));
    EXPECT_EQ(log->GetAxis()->GetSettings().ticksOnFarSide, 1);
}
