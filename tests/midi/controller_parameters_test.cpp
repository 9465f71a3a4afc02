/*
 * Checks how the fields of the MIDI controller records appear as plugin parameters, and how a
 * parameter name is attached to a record. The host parameters follow the plugin's own ones in the
 * index, and getting or setting one works on the record behind it. The Attach tests edit records
 * by hand and look at which one AttachMIDIController picks: a record that already holds the name,
 * else the first free one, else an exception. Each of those tests gets a new plugin from the
 * fixture, so no record carries over.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/exception.h"
#include "midi/midi_field_parameter.h"
#include "tests/midi/midi_fixture.h"

namespace {

TEST(ControllerParameters, NamesOrderAndKinds) {
    NuMIDITestPlugin plugin;
    plugin.WithHostParameters();
    const int32_t first = NuMIDITestPlugin::kOwnParameters;
    ASSERT_EQ(plugin.GetTotalParameterCount(), first + NuMIDIControllers::kParameterCount);
    EXPECT_EQ(NuMIDIControllers::kParameterCount, 256);
    struct NameCase {
        int32_t index;
        const char* identifier;
        int32_t type;
    };
    // A controller has five fields and a note controller three, which makes 32 * 5 + 32 * 3 = 256.
    // Controller 3 Range is therefore 2 * 5 + 3 = 13, and the last note field is 160 + 31 * 3 + 2
    // = 255. Changing the field order moves these indices.
    const NameCase cases[] = {
        {first + 0, "MIDI controllers - Controller 1 Enabled", 4},
        {first + 1, "MIDI controllers - Controller 1 Value", 1},
        {first + 2, "MIDI controllers - Controller 1 MaxValue", 1},
        {first + 3, "MIDI controllers - Controller 1 Range", 1},
        {first + 4, "MIDI controllers - Controller 1 Invert", 4},
        {first + 13, "MIDI controllers - Controller 3 Range", 1},
        {first + 159, "MIDI controllers - Controller 32 Invert", 4},
        {first + 160, "MIDI note controllers - Note controller 1 Enabled", 4},
        {first + 162, "MIDI note controllers - Note controller 1 MaxValue", 1},
        {first + 255, "MIDI note controllers - Note controller 32 MaxValue", 1},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.identifier);
        EXPECT_EQ(NuToStdString(plugin.GetParameterID(c.index)), c.identifier);
        EXPECT_EQ(plugin.GetParameterType(c.index), c.type);
        EXPECT_EQ(plugin.FindParameterByName(NuString(c.identifier)), c.index);
    }
    for (int32_t i = 0; i < NuMIDIControllers::kParameterCount; ++i)
        EXPECT_EQ(plugin.controllers.GetFieldParameter(i)->order, NuMIDIControllers::kParameterOrder);
    // Created once only.
    plugin.WithHostParameters();
    // The second call must find the parameters in place and add none.
    EXPECT_EQ(plugin.GetTotalParameterCount(), first + NuMIDIControllers::kParameterCount);
}

TEST(ControllerParameters, ParametersWorkOnTheRecordFields) {
    NuMIDITestPlugin plugin;
    plugin.WithHostParameters();
    const int32_t range3 = plugin.FindParameterByName(NuString("MIDI controllers - Controller 3 Range"));
    plugin.SetParameter(range3, 0.25);
    // Names count from 1 and records from 0, so Controller 3 is record 2. Its neighbour must keep
    // the default of 1.0.
    EXPECT_DOUBLE_EQ(plugin.controllers.GetController(2).range, 0.25);
    EXPECT_DOUBLE_EQ(plugin.controllers.GetController(3).range, 1.0);

    const int32_t enabled = plugin.FindParameterByName(NuString("MIDI note controllers - Note controller 7 Enabled"));
    plugin.SetParameter(enabled, 0.7);
    EXPECT_TRUE(plugin.controllers.GetNoteController(6).enabled);
    // A switch has two states: 0.7 counts as on and shows the same text as 1.0, and 0.2 counts as
    // off.
    EXPECT_EQ(NuToStdString(plugin.GetParameterValueName(enabled)),
              NuToStdString(plugin.GetParameterValueNameFrom01(enabled, 1.0)));
    plugin.SetParameter(enabled, 0.2);
    EXPECT_FALSE(plugin.controllers.GetNoteController(6).enabled);

    // Written straight to the record, past the parameter. GetParameter must still see it, so a
    // parameter may not keep a value of its own.
    plugin.controllers.GetController(31).maxValue = 0.125;
    const int32_t max32 = plugin.FindParameterByName(NuString("MIDI controllers - Controller 32 MaxValue"));
    EXPECT_DOUBLE_EQ(plugin.GetParameter(max32), 0.125);
    EXPECT_DOUBLE_EQ(plugin.GetParameterDefaultValue(max32), 1.0);
    EXPECT_DOUBLE_EQ(plugin.ParseParameterValueName(max32, NuString("0.75")), 0.75);
    // Typed text is bounded to the range, so 7 becomes 1.0.
    EXPECT_DOUBLE_EQ(plugin.ParseParameterValueName(max32, NuString("7")), 1.0);
}

// Counts the change notifications of the records.
class ChangeListener : public NuEventTarget {
public:
    void OnChange() { ++changes; }
    int32_t changes = 0;
};

TEST(ControllerParameters, ChangesReachTheRecordsChangedCallback) {
    NuMIDITestPlugin plugin;
    plugin.WithHostParameters();
    ChangeListener listener;
    plugin.controllers.GetRecordsChangedCallback().AddMethodHandler(&listener, &ChangeListener::OnChange);
    // Delivered from the editor-update queue on the user-interface thread.
    plugin.controllers.OnControllerParameterChanged(nullptr);
    // Checked right after the call, so the notification must have been delivered by then, and just
    // once.
    EXPECT_EQ(listener.changes, 1);
    // The listener is declared after the plugin and destroyed before it, so it has to be
    // disconnected while it still exists.
    plugin.controllers.GetRecordsChangedCallback().DisconnectTarget(&listener);
}

class Attach : public ::testing::Test {
protected:
    void SetUp() override { plugin.Number(); }
    NuMIDITestPlugin plugin;
};

TEST_F(Attach, FirstAttachSwitchesControllersOnAndClearsTheRecords) {
    NuMIDIControllers& c = plugin.controllers;
    // Leftover state from before the controllers were switched on. If the first attach did not
    // clear it, record 0 would count as in use and Mix could not get it with controller 1.
    c.GetController(0).enabled = true;
    c.GetController(0).controller = 5;
    EXPECT_EQ(c.AttachMIDIController(NuString("Mix")), 0);
    EXPECT_TRUE(c.GetControllersEnabled());
    const NuControllerRecord& r = c.GetController(0);
    EXPECT_TRUE(r.enabled);
    EXPECT_EQ(r.parameterIndex, 3);
    EXPECT_EQ(NuToStdString(r.parameterName), "Mix");
    EXPECT_EQ(r.controller, 1);
    EXPECT_EQ(r.rangeMode, kRangeInterval);
    EXPECT_DOUBLE_EQ(r.maxValue, 1.0);
    for (int32_t k = 1; k < NuMIDIControllers::kRecordCount; ++k)
        EXPECT_FALSE(c.GetController(k).enabled);
}

TEST_F(Attach, ANameAlreadyBoundIsReusedUnchanged) {
    NuMIDIControllers& c = plugin.controllers;
    // Already on, so the attach below is not a first one and does not clear record 4.
    c.SetControllersEnabled(true);
    NuControllerRecord& four = c.GetController(4);
    four.enabled = true;
    four.parameterName = NuString("MultiParameter 2");
    four.controller = 22;
    four.value = 0.3;
    // The match ignores case and comes before the search for a free record, since records 0 to 3
    // are still free here. The stored spelling stays as it was.
    EXPECT_EQ(c.AttachMIDIController(NuString("multiparameter 2")), 4);
    EXPECT_EQ(four.controller, 22);
    EXPECT_DOUBLE_EQ(four.value, 0.3);
    EXPECT_EQ(NuToStdString(four.parameterName), "MultiParameter 2");
    // The next name takes the first free record.
    EXPECT_EQ(c.AttachMIDIController(NuString("Gain")), 0);
    EXPECT_EQ(c.AttachMIDIController(NuString("Q")), 1);
}

TEST_F(Attach, AllRecordsInUseChangesNothing) {
    NuMIDIControllers& c = plugin.controllers;
    c.SetControllersEnabled(true);
    for (int32_t k = 0; k < NuMIDIControllers::kRecordCount; ++k) {
        c.GetController(k).enabled = true;
        c.GetController(k).parameterName = NuString("Gain");
        // Each record gets a different number, so a record that was overwritten or moved shows up
        // in the check after the exception.
        c.GetController(k).controller = k;
    }
    try {
        c.AttachMIDIController(NuString("Mix"));
        FAIL() << "no exception";
    } catch (const NuException& e) {
        EXPECT_EQ(NuToStdString(e.GetMessageText()), "Sorry, all controllers are already in use.");
    }
    for (int32_t k = 0; k < NuMIDIControllers::kRecordCount; ++k) {
        EXPECT_TRUE(c.GetController(k).enabled);
        EXPECT_EQ(c.GetController(k).controller, k);
        EXPECT_EQ(NuToStdString(c.GetController(k).parameterName), "Gain");
    }
}

TEST_F(Attach, RebindFindsTheStoredNamesAgain) {
    NuMIDIControllers& c = plugin.controllers;
    c.GetController(0).parameterName = NuString("Q");
    c.GetNoteController(3).parameterName = NuString("Mix");
    // Setting a name by hand does not update the index. The lookup goes by name and covers both
    // kinds of record, though neither one was enabled here.
    c.RebindParameters();
    EXPECT_EQ(c.GetController(0).parameterIndex, 2);
    EXPECT_EQ(c.GetNoteController(3).parameterIndex, 3);
    EXPECT_EQ(NuToStdString(c.GetController(0).parameterName), "Q");
}

}  // namespace
