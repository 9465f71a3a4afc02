/*
 * Sends raw MIDI messages to the plugin and checks what note controllers write to its parameters.
 * Some modes turn the note's frequency into a value, logarithmically or linearly, and follow the
 * pitch bend while a note is held. The others react to one note or its pitch class, either for as
 * long as it is held or by toggling. The write counters tell a message that was ignored from one
 * that wrote the same value again.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tests/midi/midi_fixture.h"

namespace {

class NoteControllers : public ::testing::Test {
protected:
    void SetUp() override {
        plugin.Number();
        plugin.controllers.SetNoteControllersEnabled(true);
    }
    NuNoteControllerRecord& Bind(int32_t k, int32_t mode, int32_t parameter = 0) {
        // The record is changed in place and the reference stays usable for more settings. Note
        // and channel are left alone, so the tests rely on their initial state, in which note 48
        // on the first channel reacts.
        NuNoteControllerRecord& r = plugin.controllers.GetNoteController(k);
        r.mode = mode;
        r.parameterIndex = parameter;
        r.enabled = true;
        return r;
    }
    double Value(int32_t parameter = 0) { return plugin.own[parameter]->value; }

    NuMIDITestPlugin plugin;
};

struct PitchCase {
    int32_t mode;
    uint8_t note;
    double expected;
};

TEST_F(NoteControllers, PitchFollowingModes) {
    // The logarithmic mode spreads the three decades from 20 to 20000 Hz over 0..1, the linear one
    // divides by the 19980 Hz between them. Note 60 counts as 523.25 Hz. Note 0 is five octaves
    // lower, 523.25 / 32 = 16.35 Hz, which gives about -0.029.
    const PitchCase cases[] = {
        {kNoteControllerLogarithmic, 60, std::log10(523.2511306 / 20.0) / 3.0},
        {kNoteControllerLogarithmic, 84, std::log10(4.0 * 523.2511306 / 20.0) / 3.0},
        {kNoteControllerLinear, 60, (523.2511306 - 20.0) / 19980.0},
        // Below 20 Hz the mapping is not clamped.
        {kNoteControllerLogarithmic, 0, (std::log10(523.2511306 / 32.0) - std::log10(20.0)) / 3.0},
    };
    for (const PitchCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " note " << int(c.note));
        Bind(0, c.mode);
        plugin.Raw(0x90, c.note, 100);
        EXPECT_NEAR(Value(), c.expected, 1e-9);
        // Releasing the note keeps it from staying held into the next case.
        plugin.Raw(0x80, c.note, 0);
    }
    // These lines check the expected formulas themselves against rounded figures, without
    // involving the plugin.
    EXPECT_NEAR(std::log10(523.2511306 / 20.0) / 3.0, 0.4726, 1e-4);
    EXPECT_NEAR(std::log10(4.0 * 523.2511306 / 20.0) / 3.0, 0.6732, 1e-4);
    EXPECT_NEAR((523.2511306 - 20.0) / 19980.0, 0.0252, 1e-4);
    EXPECT_LT(cases[3].expected, 0.0);
}

TEST_F(NoteControllers, ValueAndMaxValueScaleTheMapping) {
    NuNoteControllerRecord& r = Bind(0, kNoteControllerLogarithmic);
    r.value = 0.2;
    r.maxValue = 0.6;
    plugin.Raw(0x90, 60, 100);
    // The mapped 0.4726 is stretched over 0.2..0.6, giving about 0.389.
    EXPECT_NEAR(Value(), 0.2 + 0.4 * std::log10(523.2511306 / 20.0) / 3.0, 1e-12);
}

TEST_F(NoteControllers, BendCountsAsOneSemitone) {
    Bind(0, kNoteControllerLinear);
    plugin.Raw(0x90, 60, 100);
    // The low seven bits come first. Full up is 16383, 8191 steps above the centre of 8192, while
    // full down is 8192 steps below it; the tolerance demands a whole semitone at both ends.
    plugin.Raw(0xE0, 0x7F, 0x7F);  // full up
    EXPECT_NEAR(Value(), (523.2511306 * std::pow(2.0, 1.0 / 12.0) - 20.0) / 19980.0, 1e-12);
    plugin.Raw(0xE0, 0, 0);  // full down
    EXPECT_NEAR(Value(), (523.2511306 * std::pow(2.0, -1.0 / 12.0) - 20.0) / 19980.0, 1e-12);
    // A later note-on takes the current bend.
    plugin.Raw(0x90, 72, 100);
    EXPECT_NEAR(Value(), (2.0 * 523.2511306 * std::pow(2.0, -1.0 / 12.0) - 20.0) / 19980.0, 1e-12);
}

TEST_F(NoteControllers, BendWithoutHeldNoteChangesNothing) {
    Bind(0, kNoteControllerLogarithmic);
    plugin.Raw(0xE0, 0x7F, 0x7F);
    EXPECT_EQ(plugin.own[0]->setCount, 0);
    plugin.Raw(0x90, 60, 100);
    plugin.Raw(0x80, 60, 0);
    EXPECT_EQ(plugin.controllers.GetHeldNotes(), 0);
    // Counting from here separates the writes of the note itself from one caused by the bend. The
    // bend returns to the centre from full up, so it is a real change.
    const int32_t sets = plugin.own[0]->setCount;
    plugin.Raw(0xE0, 0, 0x40);
    EXPECT_EQ(plugin.own[0]->setCount, sets);
}

TEST_F(NoteControllers, HeldNoteButNoPitchNoteYetReappliesNothing) {
    // A held note on a switch record gives no last note to bend.
    Bind(0, kNoteControllerOnOff);
    Bind(1, kNoteControllerLinear, 1);
    // Record 1 is off while the note arrives, so no pitch mode sees the note, yet it still counts
    // as held. Switching the record on afterwards leaves a held note with no last note, and the
    // bend must not compute a frequency from -1.
    plugin.controllers.GetNoteController(1).enabled = false;
    plugin.Raw(0x90, 48, 100);
    plugin.controllers.GetNoteController(1).enabled = true;
    ASSERT_EQ(plugin.controllers.GetHeldNotes(), 1);
    EXPECT_EQ(plugin.controllers.GetLastNote(), -1);
    plugin.Raw(0xE0, 0x7F, 0x7F);
    EXPECT_EQ(plugin.own[1]->setCount, 0);
}

struct OnOffCase {
    int32_t mode;
    uint8_t note;
    bool reacts;
};

TEST_F(NoteControllers, OnOffOnTheNoteOrItsPitchClass) {
    // 36, 48 and 60 share a pitch class, being multiples of 12, whereas 49 does not.
    const OnOffCase cases[] = {
        {kNoteControllerOnOff, 48, true},          {kNoteControllerOnOff, 60, false},
        {kNoteControllerOnOffAllOctaves, 36, true}, {kNoteControllerOnOffAllOctaves, 48, true},
        {kNoteControllerOnOffAllOctaves, 60, true}, {kNoteControllerOnOffAllOctaves, 49, false},
    };
    for (const OnOffCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " note " << int(c.note));
        NuNoteControllerRecord& r = Bind(0, c.mode);
        r.value = 0.1;
        r.maxValue = 0.9;
        // 0.5 differs from both 0.1 and 0.9, so an unwanted write in either direction would be
        // noticed.
        plugin.own[0]->value = 0.5;
        plugin.Raw(0x90, c.note, 100);
        EXPECT_DOUBLE_EQ(Value(), c.reacts ? 0.9 : 0.5);
        plugin.Raw(0x80, c.note, 0);
        EXPECT_DOUBLE_EQ(Value(), c.reacts ? 0.1 : 0.5);
    }
}

TEST_F(NoteControllers, SwitchTogglesOnNoteOnsOnly) {
    NuNoteControllerRecord& r = Bind(0, kNoteControllerSwitch);
    r.value = 0.2;
    r.maxValue = 0.8;
    const double expected[] = {0.8, 0.2, 0.8};
    // Note-offs must leave the value alone, so it is checked after each message.
    for (double e : expected) {
        plugin.Raw(0x90, 48, 100);
        EXPECT_DOUBLE_EQ(Value(), e);
        plugin.Raw(0x80, 48, 0);
        EXPECT_DOUBLE_EQ(Value(), e);
    }
    plugin.Raw(0x90, 60, 100);  // another octave: not this mode
    EXPECT_DOUBLE_EQ(Value(), 0.8);
    // The toggle state outlives the change of mode: the value was 0.8, so the next accepted note
    // gives 0.2.
    r.mode = kNoteControllerSwitchAllOctaves;
    plugin.Raw(0x90, 60, 100);
    EXPECT_DOUBLE_EQ(Value(), 0.2);
}

TEST_F(NoteControllers, MasterSwitchChannelAndModesOutsideTheTable) {
    NuNoteControllerRecord& r = Bind(0, kNoteControllerOnOff);
    // Channels count from 1 in the record, so 2 matches status 0x91 and not 0x90.
    r.channel = 2;
    plugin.Raw(0x90, 48, 100);
    EXPECT_EQ(plugin.own[0]->setCount, 0);
    plugin.Raw(0x91, 48, 100);
    EXPECT_EQ(plugin.own[0]->setCount, 1);
    r.mode = 6;
    plugin.Raw(0x91, 50, 100);
    EXPECT_EQ(plugin.own[0]->setCount, 1);
    r.mode = kNoteControllerOnOff;
    plugin.controllers.SetNoteControllersEnabled(false);
    const int32_t held = plugin.controllers.GetHeldNotes();
    // With the master switch off the note is neither applied nor added to the held notes.
    plugin.Raw(0x91, 48, 100);
    EXPECT_EQ(plugin.own[0]->setCount, 1);
    EXPECT_EQ(plugin.controllers.GetHeldNotes(), held);
    // The notes above were not released, so the count needs this reset to return to 0.
    plugin.controllers.ResetHeldNotes();
    EXPECT_EQ(plugin.controllers.GetHeldNotes(), 0);
}

}  // namespace
