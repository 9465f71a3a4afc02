/*
 * Checks the conversion between a multiparameter's value and the text shown to the user, in both
 * directions. The text is a percentage, a position among the banks or, in the mode by first
 * parameter, whatever the first entry's target would display. That last form is read back by
 * searching for the multiparameter value whose mapped target value matches the text. A target that
 * leads back to the multiparameter itself must not send this search into endless recursion.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "tests/midi/multi_parameter_fixture.h"
#include "ui/values/value_formats.h"

namespace {

TEST(MultiParameterText, PercentsAndBankPositions) {
    NuMultiTestPlugin plugin;
    NuMultiParameter& mp = *plugin.multi[0];
    plugin.Drive(0, 0, 0);
    mp.SetMode(kMultiParameterBanks);
    mp.SetBankCount(4);
    mp.SetValue(0.5);
    // Positions run from 1 to the bank count: 1 + 0.5 * 3 = 2.5 with four banks. With five banks
    // the text "3" gives (3 - 1) / 4 = 0.5.
    EXPECT_EQ(mp.CurrentValueText(), NuString("2.50"));
    EXPECT_EQ(mp.ValueToText(1.0), NuString("4.00"));
    mp.SetBankCount(5);
    mp.SetValueFromText(NuString("3"));
    EXPECT_EQ(mp.GetValue(), 0.5);

    mp.SetMode(kMultiParameterNormal);
    struct Case {
        const char* text;
        double expected;
    };
    // Percentages outside 0..100 are clamped, and text without a number reads as 0.
    const Case cases[] = {{"25", 0.25}, {"150", 1.0}, {"-20", 0.0}, {"abc", 0.0}};
    for (const Case& c : cases) {
        mp.SetValueFromText(NuString(c.text));
        EXPECT_EQ(mp.GetValue(), c.expected) << c.text;
    }
    EXPECT_EQ(mp.ValueToText(0.25), NuFormatPercents(0.25));
}

TEST(MultiParameterText, ByFirstParameterFindsTheValueByBisection) {
    struct Case {
        const char* label;
        double value, maxValue;
        const char* text;
        double expectedTarget;
    };
    // The target's text is its value in hundredths.
    const Case cases[] = {
        {"rising", 0.2, 0.8, "50", 0.5},
        {"falling", 0.9, 0.1, "30", 0.3},
        {"rising near the end", 0.2, 0.8, "79.99", 0.7999},
    };
    // In the falling case 30 means 0.3 at the target, which lies at (0.9 - 0.3) / 0.8 = 0.75 of
    // the way. The search therefore has to cope with a mapping that decreases.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        NuMultiTestPlugin plugin;
        NuMultiParameter& mp = *plugin.multi[0];
        NuMultiParameterEntry& e = plugin.Drive(0, 0, 1);
        e.rangeMode = kRangeInterval;
        e.value = c.value;
        e.maxValue = c.maxValue;
        mp.SetValueMode(kMultiParameterByFirstParameter);
        mp.SetValueFromText(NuString(c.text));
        EXPECT_NEAR(mp.MapToFirstParameter(mp.GetValue()), c.expectedTarget, 1e-8);
        // Entering text also applies the value, so the target has moved without a separate call.
        EXPECT_NEAR(plugin.Target(1), c.expectedTarget, 1e-8);
        EXPECT_EQ(mp.ValueToText(0.0), NuString::FromDouble(c.value * 100.0, 6));
    }
    // A target value the mapping cannot reach changes nothing.
    NuMultiTestPlugin plugin;
    NuMultiParameter& mp = *plugin.multi[0];
    NuMultiParameterEntry& e = plugin.Drive(0, 0, 1);
    e.rangeMode = kRangeInterval;
    e.value = 0.2;
    e.maxValue = 0.8;
    mp.SetValueMode(kMultiParameterByFirstParameter);
    mp.SetValue(0.25);
    // 95 means 0.95, above the interval's end of 0.8. The old value stays and the target receives
    // no write at all.
    mp.SetValueFromText(NuString("95"));
    EXPECT_EQ(mp.GetValue(), 0.25);
    EXPECT_EQ(plugin.target[1]->sets.load(), 0);
}

TEST(MultiParameterText, ByFirstParameterInBanksFindsTheBankPair) {
    NuMultiTestPlugin plugin;
    NuMultiParameter& mp = *plugin.multi[0];
    NuMultiParameterEntry& e = plugin.Drive(0, 0, 1);
    e.banks[0] = 0.0f;
    e.banks[1] = 0.5f;
    e.banks[2] = 1.0f;
    mp.SetMode(kMultiParameterBanks);
    mp.SetBankCount(3);
    mp.SetValueMode(kMultiParameterByFirstParameter);
    mp.SetValueFromText(NuString("75"));
    // 0.75 lies halfway between the second bank (0.5) and the third (1.0), so the value is (1 +
    // 0.5) / 2 = 0.75.
    EXPECT_NEAR(mp.GetValue(), 0.75, 1e-12);
    EXPECT_EQ(mp.ValueToText(0.5), NuString::FromDouble(50.0, 6));
}

TEST(MultiParameterText, ATextThatLeadsBackDoesNotRecurse) {
    NuMultiTestPlugin plugin;
    NuMultiParameter& mp = *plugin.multi[0];
    const int32_t self = plugin.FindParameterByName(NuString("MultiParameter 1"));
    ASSERT_GE(self, NuMultiTestPlugin::kTargets);
    // The entry drives the multiparameter's own host parameter, so asking the target for its text
    // comes back to the same object.
    NuMultiParameterEntry& e = plugin.Drive(0, 0, self);
    e.rangeMode = kRangeInterval;
    e.value = 0.0;
    e.maxValue = 1.0;
    mp.SetValueMode(kMultiParameterByFirstParameter);
    mp.SetValue(0.4);
    // The nested request falls back to the percent text.
    EXPECT_EQ(mp.ValueToText(0.4), NuFormatPercents(0.4));
    EXPECT_EQ(mp.CurrentValueText(), NuFormatPercents(0.4));
    double parsed = 0.0;
    mp.ParseValueText(NuString("60"), parsed);
    // Parsing is held to ending with a finite number; which number it is does not matter here.
    EXPECT_TRUE(std::isfinite(parsed));
    // The first entry's own value speaks in the target's units.
    NuMultiTestPlugin other;
    other.Drive(0, 0, 2);
    EXPECT_EQ(other.multi[0]->EntryValueToText(0.25), NuString::FromDouble(25.0, 6));
    EXPECT_NEAR(other.multi[0]->EntryTextToValue(NuString("40")), 0.4, 1e-12);
}

}  // namespace
