/*
 * Sends raw MIDI messages and host controller values into a test plug-in and checks which
 * parameter sets, preset steps and learn notifications come out. A test fills controller records
 * or trigger settings, sends its input, then reads the set count and value of a parameter or the
 * list of recorded steps. Learn notifications take a longer way: they wait in a queue until
 * ExecuteEvents hands them to the listener. The parameters are numbered before any message is
 * sent, because a record names its target by index.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/event_processor.h"
#include "tests/midi/midi_fixture.h"
#include "ui/window/windows.h"

namespace {

// Gain (parameter 0) driven by controller 7 over the whole range.
void BindGain(NuControllerRecord& record, int32_t source, int32_t channel) {
    record.parameterIndex = 0;
    record.controller = source;
    record.channel = channel;
    // With an interval from 0.0 to 1.0 the parameter receives the normalised input unchanged, so a
    // test can compare it directly with data / 127.
    record.value = 0.0;
    record.maxValue = 1.0;
    record.rangeMode = kRangeInterval;
    record.enabled = true;
}

// Records the learn notifications delivered on the user-interface side.
class LearnListener : public NuEventTarget {
public:
    // The point carries the channel in x, counted from 1, and the source or note number in y.
    // Status 0xB2 with controller 7 therefore arrives as {3, 7}.
    void OnController(NuOnItemParams<NuPoint>* p) { controllers.push_back({p->item.x, p->item.y}); }
    void OnNote(NuOnItemParams<NuPoint>* p) { notes.push_back({p->item.x, p->item.y}); }
    std::vector<std::pair<int32_t, int32_t>> controllers;
    std::vector<std::pair<int32_t, int32_t>> notes;
};

class MIDIDispatch : public ::testing::Test {
protected:
    void SetUp() override {
        plugin.Number();
        // This switch covers the controller records; tests of the trigger or of the note
        // controllers turn those on themselves.
        plugin.controllers.SetControllersEnabled(true);
    }
    NuMIDITestParameter& Gain() { return *plugin.own[0]; }

    NuMIDITestPlugin plugin;
};

// One channel setting of a record against one status nibble. Field 0 accepts each channel tried,
// and 1 to 16 stand for nibbles 0 to 15, so field 3 reacts to nibble 2. Values outside that range,
// such as 17 and -1, match nothing.
struct ChannelCase {
    int32_t field;
    uint8_t statusChannel;
    bool reacts;
};

TEST_F(MIDIDispatch, ChannelFieldsMatchTheStatusNibble) {
    const ChannelCase cases[] = {
        {0, 0, true}, {0, 9, true}, {0, 15, true}, {3, 2, true}, {3, 3, false},
        {3, 0, false}, {16, 15, true}, {17, 15, false}, {-1, 0, false},
    };
    for (const ChannelCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "field " << c.field << " channel " << int(c.statusChannel));
        BindGain(plugin.controllers.GetController(0), 7, c.field);
        // The plug-in is shared by the cases, so the count must start again. The value is not
        // reset and may still be 1.0 from an earlier case, which is why silence is judged by the
        // count alone.
        Gain().setCount = 0;
        plugin.Raw(static_cast<uint8_t>(0xB0 | c.statusChannel), 7, 127);
        EXPECT_EQ(Gain().setCount, c.reacts ? 1 : 0);
        if (c.reacts) {
            EXPECT_DOUBLE_EQ(Gain().value, 1.0);
            EXPECT_FALSE(Gain().lastSilent);
        }
    }
}

// One message against one record source. Sources below 128 are controller numbers, 128 is channel
// or polyphonic pressure, 129 is pitch bend, 130 is the velocity of note-on and note-off, and 131
// is the velocity of note-on.
struct SourceCase {
    const char* what;
    int32_t source;
    uint8_t bytes[3];
    int32_t sets;    // SetValue calls on Gain
    double value;    // the value left
};

// Most data bytes are divided by 127, but velocity is first lowered by one: 101 gives 100 / 127.
// Pitch bend joins two 7-bit bytes, so 0x7F, 0x7F is 16383 of 16383, which is exactly 1.0.
TEST_F(MIDIDispatch, RawMessagesReachTheRecordsOfTheirSource) {
    const SourceCase cases[] = {
        {"control change 7", 7, {0xB0, 7, 64}, 1, 64.0 / 127.0},
        {"control change 8 on a record for 7", 7, {0xB0, 8, 64}, 0, 0.0},
        {"channel pressure", 128, {0xD4, 100, 0}, 1, 100.0 / 127.0},
        {"polyphonic pressure", 128, {0xA1, 60, 32}, 1, 32.0 / 127.0},
        {"pitch bend full up", 129, {0xE0, 0x7F, 0x7F}, 1, 1.0},
        {"pitch bend full down", 129, {0xE0, 0, 0}, 1, 0.0},
        {"note-on on velocity on and off", 130, {0x90, 60, 101}, 1, 100.0 / 127.0},
        {"note-on on velocity on", 131, {0x90, 60, 101}, 1, 100.0 / 127.0},
        {"a controller never feeds velocity", 131, {0xB0, 1, 100}, 0, 0.0},
    };
    for (const SourceCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new plug-in for each case keeps the count and the value at zero, so a case that
        // expects no set can also check that the value is still 0.0.
        NuMIDITestPlugin fresh;
        fresh.Number();
        fresh.controllers.SetControllersEnabled(true);
        BindGain(fresh.controllers.GetController(4), c.source, 0);
        fresh.Raw(c.bytes[0], c.bytes[1], c.bytes[2]);
        EXPECT_EQ(fresh.own[0]->setCount, c.sets);
        EXPECT_NEAR(fresh.own[0]->value, c.value, 1e-12);
    }
}

TEST_F(MIDIDispatch, CentredBendIsJustAboveTheMiddle) {
    BindGain(plugin.controllers.GetController(0), 129, 0);
    // The second data byte holds the high seven bits: 0x40 << 7 is 8192, and 8192 / 16383 is about
    // 0.50003. The centre therefore has no exact 0.5, and the test accepts a narrow band above it.
    plugin.Raw(0xE0, 0x00, 0x40);  // 8192 of 16383
    EXPECT_GT(Gain().value, 0.5);
    EXPECT_LT(Gain().value, 0.5001);
}

TEST_F(MIDIDispatch, NoteOffsReachOnlyVelocityOnAndOff) {
    BindGain(plugin.controllers.GetController(0), 130, 0);
    NuControllerRecord& onOnly = plugin.controllers.GetController(1);
    BindGain(onOnly, 131, 0);
    // The second record drives another parameter, so the two set counts show separately which
    // source reacted.
    onOnly.parameterIndex = 1;
    plugin.Raw(0x90, 60, 101);
    EXPECT_EQ(plugin.own[0]->setCount, 1);
    EXPECT_EQ(plugin.own[1]->setCount, 1);
    // The release velocity follows the same rule as the note-on: 41 gives 40 / 127. Parameter 1
    // keeps its count of 1, since source 131 ignores note-offs.
    plugin.Raw(0x80, 60, 41);  // note-off with its own velocity
    EXPECT_EQ(plugin.own[0]->setCount, 2);
    EXPECT_NEAR(plugin.own[0]->value, 40.0 / 127.0, 1e-12);
    EXPECT_EQ(plugin.own[1]->setCount, 1);
}

TEST_F(MIDIDispatch, NoteVelocityRecordsAreVisitedInRecordOrder) {
    NuControllerRecord& onOnly = plugin.controllers.GetController(2);
    BindGain(onOnly, 131, 0);
    onOnly.value = 0.9;
    onOnly.maxValue = 0.9;
    NuControllerRecord& onAndOff = plugin.controllers.GetController(5);
    BindGain(onAndOff, 130, 0);
    onAndOff.value = 0.1;
    onAndOff.maxValue = 0.1;
    plugin.Raw(0x90, 60, 100);
    EXPECT_EQ(Gain().setCount, 2);
    EXPECT_DOUBLE_EQ(Gain().value, 0.1);
}

TEST_F(MIDIDispatch, HighestRecordWinsOnOneParameter) {
    BindGain(plugin.controllers.GetController(2), 7, 0);
    NuControllerRecord& later = plugin.controllers.GetController(9);
    BindGain(later, 7, 0);
    later.value = 0.5;
    later.maxValue = 0.5;
    // Data 0 makes record 2 write 0.0, then record 9 writes its constant 0.5. Both sets are
    // counted, so the earlier one is overwritten and not skipped.
    plugin.Raw(0xB0, 7, 0);
    EXPECT_EQ(Gain().setCount, 2);
    EXPECT_DOUBLE_EQ(Gain().value, 0.5);
}

// The controller switch stops the records alone. The same message must still reach the base
// processor's volume, step the trigger and post a learn notification.
TEST_F(MIDIDispatch, SwitchedOffControllersLeaveBaseAndTrigger) {
    plugin.controllers.SetControllersEnabled(false);
    BindGain(plugin.controllers.GetController(0), 7, 0);
    plugin.controllers.SetTriggerEnabled(true);
    plugin.controllers.SetTriggerController(7);
    LearnListener listener;
    plugin.controllers.GetControllerEvent().AddMethodHandler(&listener, &LearnListener::OnController);
    NuWindows windows(nullptr);
    NuSetWindows(&windows);
    plugin.Raw(0xB0, 7, 127);
    // The global pointer is cleared before the local window system goes out of scope, so it cannot
    // dangle in later tests.
    NuSetWindows(nullptr);
    EXPECT_EQ(Gain().setCount, 0);
    EXPECT_DOUBLE_EQ(plugin.volume, 1.0);  // the base's standard controller
    ASSERT_EQ(plugin.steps.size(), 1u);
    EXPECT_EQ(plugin.steps[0], 1);
    // The notification was only queued by Raw; the listener hears of it here.
    NuGetEventProcessor().ExecuteEvents();
    const std::vector<std::pair<int32_t, int32_t>> learned = {{1, 7}};
    EXPECT_EQ(listener.controllers, learned);
}

TEST_F(MIDIDispatch, HostControllerParametersArriveOnChannelZero) {
    // A VST 3 host's controller parameter 10000 + n is controller n on
    // channel 0; n = 128 is aftertouch.
    BindGain(plugin.controllers.GetController(0), 128, 1);
    // Channel 0 in this call matches field 1 of a record. After the record moves to field 2, the
    // second call must leave the count at 1.
    plugin.ProcessMIDIController(0, 0.0, 0, 128, 0.25);
    EXPECT_EQ(Gain().setCount, 1);
    EXPECT_DOUBLE_EQ(Gain().value, 0.25);
    BindGain(plugin.controllers.GetController(0), 128, 2);
    plugin.ProcessMIDIController(0, 0.0, 0, 128, 0.75);
    EXPECT_EQ(Gain().setCount, 1);
}

TEST_F(MIDIDispatch, TriggerStepsOnThirdCrossings) {
    plugin.controllers.SetTriggerEnabled(true);
    plugin.controllers.SetTriggerController(1);
    const double values[] = {0.5, 0.2, 0.1, 0.5, 0.7, 0.9};
    for (double v : values)
        plugin.ProcessMIDIController(0, 0.0, 0, 1, v);
    ASSERT_EQ(plugin.steps.size(), 2u);
    EXPECT_EQ(plugin.steps[0], -1);
    EXPECT_EQ(plugin.steps[1], 1);
    EXPECT_DOUBLE_EQ(plugin.controllers.GetTriggerLastValue(), 0.9);
}

TEST_F(MIDIDispatch, TriggerChannelAndSourceMustMatch) {
    plugin.controllers.SetTriggerEnabled(true);
    plugin.controllers.SetTriggerController(129);
    plugin.controllers.SetTriggerChannel(2);
    // A message on the wrong channel must not update the last value either. If it did, the last
    // value would be 1.0 and the next full bend on channel 2 would cross no threshold.
    plugin.Raw(0xE0, 0x7F, 0x7F);  // channel 1: no step, and L stays
    EXPECT_TRUE(plugin.steps.empty());
    EXPECT_DOUBLE_EQ(plugin.controllers.GetTriggerLastValue(), 0.5);
    plugin.Raw(0xE1, 0x7F, 0x7F);
    ASSERT_EQ(plugin.steps.size(), 1u);
    EXPECT_EQ(plugin.steps[0], 1);
    plugin.controllers.SetTriggerEnabled(false);
    plugin.Raw(0xE1, 0, 0);
    EXPECT_EQ(plugin.steps.size(), 1u);
}

// Steps expected for one key press and release: source 130 counts both messages, 131 counts the
// note-on, and pressure (128) counts neither.
struct NoteTriggerCase {
    int32_t source;
    size_t stepsPerKeyPress;
};

TEST_F(MIDIDispatch, NoteSourcesOfTheTrigger) {
    const NoteTriggerCase cases[] = {{130, 2}, {131, 1}, {128, 0}};
    for (const NoteTriggerCase& c : cases) {
        SCOPED_TRACE(c.source);
        NuMIDITestPlugin fresh;
        fresh.Number();
        fresh.controllers.SetTriggerEnabled(true);
        fresh.controllers.SetTriggerController(c.source);
        for (int i = 0; i < 3; ++i) {
            fresh.Raw(0x90, 60, 100);
            fresh.Raw(0x80, 60, 0);
        }
        EXPECT_EQ(fresh.steps.size(), 3 * c.stepsPerKeyPress);
        // Notes step forward whatever their velocity, even on a release with velocity 0, and they
        // leave the last value at its initial 0.5.
        for (int32_t step : fresh.steps)
            EXPECT_EQ(step, 1);
        EXPECT_DOUBLE_EQ(fresh.controllers.GetTriggerLastValue(), 0.5);
    }
}

TEST_F(MIDIDispatch, LearnIsPostedOnlyWhileTheWindowSystemExists) {
    plugin.controllers.SetNoteControllersEnabled(true);
    LearnListener listener;
    plugin.controllers.GetControllerEvent().AddMethodHandler(&listener, &LearnListener::OnController);
    plugin.controllers.GetNoteEvent().AddMethodHandler(&listener, &LearnListener::OnNote);
    ASSERT_EQ(NuGetWindows(), nullptr);
    plugin.Raw(0xB2, 7, 10);
    // An empty queue shows that nothing was posted, which is stronger than finding that nothing
    // was delivered.
    EXPECT_EQ(plugin.controllers.GetControllerEvent().GetQueueCount(), 0);

    NuWindows windows(nullptr);
    NuSetWindows(&windows);
    plugin.Raw(0xB2, 7, 10);       // {3, 7}
    plugin.Raw(0xD0, 5, 0);        // {1, 128}
    plugin.Raw(0xE5, 0, 0x40);     // {6, 129}
    plugin.Raw(0x93, 61, 90);      // {4, 131} and note {4, 61}
    plugin.Raw(0x83, 61, 0);       // {4, 131} and note {4, 61}
    NuSetWindows(nullptr);
    // The window system is gone again, so this message adds nothing. The five posted before it are
    // still delivered by ExecuteEvents, in the order they were sent.
    plugin.Raw(0xB2, 7, 10);
    NuGetEventProcessor().ExecuteEvents();

    const std::vector<std::pair<int32_t, int32_t>> controllers = {{3, 7}, {1, 128}, {6, 129}, {4, 131}, {4, 131}};
    const std::vector<std::pair<int32_t, int32_t>> notes = {{4, 61}, {4, 61}};
    EXPECT_EQ(listener.controllers, controllers);
    EXPECT_EQ(listener.notes, notes);
}

}  // namespace
