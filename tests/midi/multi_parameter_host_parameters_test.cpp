/*
 * Checks how multiparameters appear to the host as automatable parameters. Names lead to indices,
 * indices lead back to identifiers and to an adapter that carries the order key, and the key
 * decides the numbering behind the plugin's own targets. Values written through SetParameter must
 * arrive in the multiparameter, its first entry or one of its rows, and from there in the driven
 * target.
 */
#include <gtest/gtest.h>

#include "tests/midi/multi_parameter_fixture.h"

namespace {

TEST(MultiParameterHostParameters, NamesOrderKeysAndFields) {
    NuMultiTestPlugin plugin;
    // Per multiparameter: the value, 3 entry fields, the switch time, 9 rows.
    EXPECT_EQ(plugin.GetTotalParameterCount(), NuMultiTestPlugin::kTargets + 4 * 14);
    struct Case {
        const char* id;
        uint32_t order;
    };
    // The keys group by kind, not by multiparameter: 0 for the values, 3 for the entry fields and
    // switch time, 71 for the rows.
    const Case cases[] = {
        {"MultiParameter 1", 0},
        {"MultiParameter 4", 0},
        {"MultiParameter 2 - Value", 3},
        {"MultiParameter 2 - MaxValue", 3},
        {"MultiParameter 2 - Range", 3},
        {"MultiParameter 3 - Switch time", 3},
        {"MultiParameter 1 - Parameter 2 Value", 71},
        {"MultiParameter 4 - Parameter 4 Range", 71},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        NuString found;
        const int32_t index = plugin.FindParameterByName(NuString(c.id), &found);
        EXPECT_EQ(plugin.GetParameterID(index), NuString(c.id));
        uint32_t local = 0;
        NuAudioPlugin::AutomationAdapter* adapter = plugin.FindAutomationAdapter(index, local);
        ASSERT_NE(adapter, nullptr);
        EXPECT_EQ(adapter->order, c.order);
    }
    // Numbered by order key: the values first, the rows last.
    EXPECT_EQ(plugin.GetParameterID(NuMultiTestPlugin::kTargets), NuString("MultiParameter 1"));
    EXPECT_EQ(plugin.GetParameterID(plugin.GetTotalParameterCount() - 1),
              NuString("MultiParameter 4 - Parameter 4 Range"));
}

TEST(MultiParameterHostParameters, HostChangesReachTheMultiparameter) {
    NuMultiTestPlugin plugin;
    NuMultiParameterEntry& e = plugin.Drive(1, 0, 0);
    // An interval from 0 to 1 passes the value through, so 0.6 sent by the host must give 0.6 at
    // target 0.
    e.rangeMode = kRangeInterval;
    e.value = 0.0;
    e.maxValue = 1.0;
    plugin.SetParameter(plugin.FindParameterByName(NuString("MultiParameter 2")), 0.6, false);
    EXPECT_EQ(plugin.multi[1]->GetValue(), 0.6);
    EXPECT_NEAR(plugin.Target(0), 0.6, 1e-12);
    plugin.SetParameter(plugin.FindParameterByName(NuString("MultiParameter 2 - MaxValue")), 0.5, false);
    EXPECT_EQ(e.maxValue, 0.5);
    // The host's 0..1 spans 0 to 60 seconds here, so 0.5 becomes 30.
    plugin.SetParameter(plugin.FindParameterByName(NuString("MultiParameter 2 - Switch time")), 0.5, false);
    EXPECT_EQ(plugin.multi[1]->GetSwitchTime(), 30.0);
    // Rows begin with the second entry, so "Parameter 3" is row 1.
    plugin.SetParameter(plugin.FindParameterByName(NuString("MultiParameter 2 - Parameter 3 Range")), 0.2, false);
    EXPECT_EQ(plugin.multi[1]->GetRowValue(1, NuMultiParameter::kFieldRange), 0.2);
    // The entry's fields speak in the target's units, the depth in percent.
    const int32_t value = plugin.FindParameterByName(NuString("MultiParameter 2 - Value"));
    EXPECT_EQ(plugin.GetParameterValueNameFrom01(value, 0.5), NuString::FromDouble(50.0, 6));
}

}  // namespace
