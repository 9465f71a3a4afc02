/*
 * Checks how a multiparameter turns one value into the values of the parameters it drives. A test
 * sets up entries through Drive, gives the multiparameter a value and calls ApplyValue, then reads
 * the targets. The cases cover range modes, banks, shapes, ranges shared with the first entry and
 * host rows copied into entries. Others cover the conditions under which nothing may be set and
 * the rules of the entry list.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "tests/midi/multi_parameter_fixture.h"

namespace {

// The settings of one entry and the target values expected with the multiparameter at 0 and at 1.
// Modes that ignore maxValue or range still get a value there, which must not affect the result.
struct RangeCase {
    const char* label;
    int32_t mode;
    double value, maxValue, range;
    bool invert;
    double atZero, atOne;
};

// Up and down stays symmetric about the value, so 0.1 can reach no further than 0.0 to 0.2. Full
// range keeps its width of 0.5 and slides inside the limits: around 0.1 it becomes 0.0 to 0.5,
// around 0.5 it is 0.25 to 0.75. Up only adds the range to the value and down only subtracts it.
// An interval with its ends reversed is not sorted but runs downwards.
TEST(MultiParameterApply, RangeModesSweepTheWorkedIntervals) {
    const RangeCase cases[] = {
        {"up and down", kRangeUpAndDown, 0.1, 0.5, 1.0, false, 0.0, 0.2},
        {"full range low", kRangeFullRange, 0.1, 0.5, 0.5, false, 0.0, 0.5},
        {"full range centre", kRangeFullRange, 0.5, 0.5, 0.5, false, 0.25, 0.75},
        {"up only", kRangeUpOnly, 0.1, 0.5, 0.5, false, 0.1, 0.6},
        {"down only", kRangeDownOnly, 0.8, 0.5, 0.5, false, 0.8, 0.3},
        {"interval", kRangeInterval, 0.2, 0.8, 1.0, false, 0.2, 0.8},
        {"interval inverted", kRangeInterval, 0.2, 0.8, 1.0, true, 0.8, 0.2},
        {"interval downwards", kRangeInterval, 0.8, 0.2, 1.0, false, 0.8, 0.2},
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.label);
        NuMultiTestPlugin plugin;
        NuMultiParameterEntry& e = plugin.Drive(0, 0, 1);
        e.rangeMode = c.mode;
        e.value = c.value;
        e.maxValue = c.maxValue;
        e.range = c.range;
        e.invert = c.invert;
        plugin.multi[0]->SetValue(0.0);
        plugin.multi[0]->ApplyValue(false);
        EXPECT_NEAR(plugin.Target(1), c.atZero, 1e-12);
        plugin.multi[0]->SetValue(1.0);
        plugin.multi[0]->ApplyValue(false);
        EXPECT_NEAR(plugin.Target(1), c.atOne, 1e-12);
    }
}

struct BankCase {
    const char* label;
    double value;
    bool interpolate;
    double expected;
};

// Four banks lie at positions 0 to 3, so the value 0.5 is position 1.5. Interpolation gives the
// mean of 0.2 and 0.6, which is 0.4, while the nearest bank rounds up to bank 2 with 0.6. The
// value 1.0 is position 3, where no further bank exists to interpolate towards.
TEST(MultiParameterApply, BanksInterpolateOrTakeTheNearestBank) {
    const BankCase cases[] = {
        {"middle, interpolated", 0.5, true, 0.4},
        {"middle, nearest rounds up", 0.5, false, 0.6},
        {"end is the last bank", 1.0, true, 0.9},
        {"end without interpolation", 1.0, false, 0.9},
        {"start is bank 0", 0.0, true, 0.1},
    };
    const float banks[4] = {0.1f, 0.2f, 0.6f, 0.9f};
    for (const BankCase& c : cases) {
        SCOPED_TRACE(c.label);
        NuMultiTestPlugin plugin;
        NuMultiParameterEntry& e = plugin.Drive(0, 0, 2);
        for (int32_t i = 0; i < 4; ++i)
            e.banks[i] = banks[i];
        e.interpolate = c.interpolate;
        plugin.multi[0]->SetMode(kMultiParameterBanks);
        plugin.multi[0]->SetBankCount(4);
        plugin.multi[0]->SetValue(c.value);
        plugin.multi[0]->ApplyValue(false);
        // The banks are floats, and 0.1f differs from 0.1 by more than the 1e-12 used for the
        // ranges, hence the wider tolerance.
        EXPECT_NEAR(plugin.Target(2), c.expected, 1e-6);
    }
}

TEST(MultiParameterApply, OutOfRangeValuesAndCountsStayInsideTheBanks) {
    NuMultiTestPlugin plugin;
    NuMultiParameterEntry& e = plugin.Drive(0, 0, 0);
    for (float& bank : e.banks)
        bank = 0.25f;
    // The last bank alone differs, so reading 0.75 proves that the top value lands on bank 31.
    e.banks[31] = 0.75f;
    NuMultiParameter& mp = *plugin.multi[0];
    mp.SetMode(kMultiParameterBanks);
    // Counts are limited to 2 to 32. The list ends with 32 because the checks below need all the
    // banks in use.
    const int32_t counts[] = {1000, 0, 1, -3, 32};
    const int32_t expectedCounts[] = {32, 2, 2, 2, 32};
    for (int32_t i = 0; i < 5; ++i) {
        mp.SetBankCount(counts[i]);
        EXPECT_EQ(mp.GetBankCount(), expectedCounts[i]);
    }
    // The value is limited to 1.0 when it is stored, so ApplyValue sees position 31 and not one
    // far beyond the array.
    mp.SetValue(50.0);
    EXPECT_EQ(mp.GetValue(), 1.0);
    mp.ApplyValue(false);
    EXPECT_NEAR(plugin.Target(0), 0.75, 1e-6);
    // A NaN compares false with every number, so a plain range check could let it through to the
    // bank index. It is replaced by the middle value 0.5.
    mp.SetValue(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(mp.GetValue(), 0.5);
    mp.ApplyValue(false);
    EXPECT_TRUE(std::isfinite(plugin.Target(0)));
}

TEST(MultiParameterApply, ShapesRunBeforeTheRangeMapping) {
    NuMultiTestPlugin plugin;
    NuMultiParameterEntry& e = plugin.Drive(0, 0, 0);
    e.rangeMode = kRangeInterval;
    // The interval from 0 to 1 passes the shape's output on unchanged, so the target shows the
    // shape itself.
    e.value = 0.0;
    e.maxValue = 1.0;
    e.shapeEnabled = true;
    NuMultiParameter& mp = *plugin.multi[0];
    for (double x : {0.0, 0.3, 0.8, 1.0}) {
        mp.SetValue(x);
        mp.ApplyValue(false);
        EXPECT_NEAR(plugin.Target(0), x, 1e-9) << "default shape at " << x;
    }
    e.shape.Points.DeleteAll();
    e.shape.Points.AddPoint(0.0, 0.0);
    e.shape.Points.AddPoint(1.0, 0.5);
    // The points were edited directly, so the shape is rebuilt before it is applied again. It now
    // runs from 0 to 0.5 and halves its input: 0.8 becomes 0.4.
    e.RebuildShape();
    // The closing 0.2 steps back after the rising values, so a lookup that can only move forwards
    // would fail.
    for (double x : {0.0, 0.3, 0.8, 1.0, 0.2}) {
        mp.SetValue(x);
        mp.ApplyValue(false);
        EXPECT_NEAR(plugin.Target(0), x / 2.0, 1e-9) << "half shape at " << x;
    }
}

TEST(MultiParameterApply, UseFirstRangeFollowsTheFirstEntryButKeepsItsOwnInvert) {
    NuMultiTestPlugin plugin;
    // This reference is used again after Drive has added a second entry, so entries must keep
    // their address while the list grows.
    NuMultiParameterEntry& first = plugin.Drive(0, 0, 0);
    first.rangeMode = kRangeInterval;
    first.value = 0.2;
    first.maxValue = 0.6;
    NuMultiParameterEntry& second = plugin.Drive(0, 1, 1);
    second.rangeMode = kRangeUpOnly;
    second.value = 0.9;
    second.range = 0.1;
    second.useFirstRange = true;
    second.invert = true;
    NuMultiParameter& mp = *plugin.multi[0];
    mp.SetValue(0.0);
    mp.ApplyValue(false);
    EXPECT_NEAR(plugin.Target(0), 0.2, 1e-12);
    // The second entry takes the interval 0.2 to 0.6 from the first but applies its own inversion,
    // so the value 0 lands on 0.6. Its own mode, value and range are ignored.
    EXPECT_NEAR(plugin.Target(1), 0.6, 1e-12);
    // The flag means nothing on the first entry.
    first.useFirstRange = true;
    first.invert = false;
    second.useFirstRange = false;
    mp.ApplyValue(false);
    EXPECT_NEAR(plugin.Target(0), 0.2, 1e-12);
    // With the flag off its own range counts again: 0.9 to 1.0, inverted, gives 1.0 at the value
    // 0.
    EXPECT_NEAR(plugin.Target(1), 1.0, 1e-12);
}

TEST(MultiParameterApply, HostRowsCopyIntoEntriesOneWayOnly) {
    NuMultiTestPlugin plugin;
    plugin.Drive(0, 0, 0);
    NuMultiParameterEntry& second = plugin.Drive(0, 1, 1);
    NuMultiParameterEntry& fourth = plugin.Drive(0, 3, 3);
    NuMultiParameter& mp = *plugin.multi[0];
    // The first entry has no host row, so row 0 belongs to entry 1 and row 2 to entry 3.
    mp.SetRowValue(0, NuMultiParameter::kFieldValue, 0.3);
    mp.SetRowValue(2, NuMultiParameter::kFieldRange, 0.25);
    mp.SyncHostRows();
    EXPECT_EQ(second.value, 0.3);
    EXPECT_EQ(fourth.range, 0.25);
    // An edit of the entry stays until the row changes again.
    second.value = 0.9;
    // A row is copied when it has changed since the last sync. Row 0 still holds 0.3 and must not
    // overwrite the 0.9 set in the entry, nor does the entry write back to the row.
    mp.SyncHostRows();
    EXPECT_EQ(second.value, 0.9);
    EXPECT_EQ(mp.GetRowValue(0, NuMultiParameter::kFieldValue), 0.3);
    mp.SetRowValue(0, NuMultiParameter::kFieldValue, 0.4);
    // There is no explicit sync here: ApplyValue has to fetch changed rows itself.
    mp.ApplyValue(false);
    EXPECT_EQ(second.value, 0.4);
}

TEST(MultiParameterApply, LearningDisabledEntriesAndSelfTargetsSetNothing) {
    NuMultiTestPlugin plugin;
    NuMultiParameter& mp = *plugin.multi[0];
    // A fresh multiparameter's only entry is disabled.
    mp.ApplyValue(false);
    EXPECT_EQ(plugin.target[0]->sets.load(), 0);
    plugin.Drive(0, 0, 0);
    NuMultiParameterEntry& off = plugin.Drive(0, 1, 1);
    off.enabled = false;
    mp.SetLearning(true);
    mp.SetValue(0.9);
    // While learning is on, applying sets nothing, even for an enabled entry. Once it is off, the
    // same call sets the first target once and still skips the disabled entry.
    mp.ApplyValue(false);
    EXPECT_EQ(plugin.target[0]->sets.load(), 0);
    mp.SetLearning(false);
    mp.ApplyValue(false);
    EXPECT_EQ(plugin.target[0]->sets.load(), 1);
    EXPECT_EQ(plugin.target[1]->sets.load(), 0);

    // An entry driving the multiparameter's own host parameter applies it
    // once, not endlessly.
    const int32_t self = plugin.FindParameterByName(NuString("MultiParameter 1"));
    // The host parameters come after the targets, so a smaller index would mean that the entry
    // drives something else.
    ASSERT_GE(self, NuMultiTestPlugin::kTargets);
    NuMultiParameterEntry& loop = plugin.Drive(0, 2, self);
    loop.rangeMode = kRangeInterval;
    loop.value = 0.9;
    loop.maxValue = 0.9;
    mp.ApplyFromOutside(false);
    // The count goes from 1 to exactly 2. A second pass started by the entry that drives its own
    // multiparameter would raise it further.
    EXPECT_EQ(plugin.target[0]->sets.load(), 2);
}

// Callers may hold the address of the first entry, so moving and removing must change its contents
// and not the object. The targets start in the order 0, 1, 2; moving 2 to 0 gives 2, 0, 1, moving
// 0 to 2 restores the order, and removing entry 0 leaves 1, 2.
TEST(MultiParameterApply, EntryListKeepsItsFirstObjectAndItsBound) {
    NuMultiTestPlugin plugin(false);
    NuMultiParameter& mp = *plugin.multi[0];
    NuMultiParameterEntry* first = &mp.GetFirstEntry();
    plugin.Drive(0, 0, 0);
    plugin.Drive(0, 1, 1).value = 0.11;
    plugin.Drive(0, 2, 2).value = 0.22;
    mp.MoveEntry(2, 0);
    EXPECT_EQ(&mp.GetFirstEntry(), first);
    EXPECT_EQ(mp.GetEntry(0).parameterIndex, 2);
    EXPECT_EQ(mp.GetEntry(1).parameterIndex, 0);
    EXPECT_EQ(mp.GetEntry(2).parameterIndex, 1);
    mp.MoveEntry(0, 2);
    EXPECT_EQ(&mp.GetFirstEntry(), first);
    EXPECT_EQ(mp.GetEntry(0).parameterIndex, 0);
    EXPECT_EQ(mp.GetEntry(2).parameterIndex, 2);
    mp.RemoveEntry(0);
    EXPECT_EQ(&mp.GetFirstEntry(), first);
    EXPECT_EQ(mp.GetEntryCount(), 2);
    EXPECT_EQ(mp.GetEntry(0).parameterIndex, 1);
    // An index outside the list throws and leaves the list as it was.
    EXPECT_THROW(mp.RemoveEntry(5), NuException);
    EXPECT_EQ(mp.GetEntryCount(), 2);
    // AddEntry reports a full list with a null pointer, which ends the loop.
    while (mp.AddEntry() != nullptr) {
    }
    EXPECT_EQ(mp.GetEntryCount(), NuMultiParameter::kMaxEntries);
}

}  // namespace
