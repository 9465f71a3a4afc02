/*
 * Checks how the controller and note controller records are saved to an XML tree and loaded back.
 * StoreControllers does both, with the direction set by the first argument of the store context.
 * The fixture's Save turns the tree into one line of text for exact comparison, and its Load
 * parses hand-written XML, so a test can supply missing, odd or out-of-range attributes. Two of
 * the tests then send raw MIDI messages to see how records with such values respond.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "io/memory_stream.h"
#include "tests/midi/midi_fixture.h"

namespace {

std::string CompactText(const NuXMLItem& root) {
    NuMemoryStream stream;
    root.Save(stream, true);
    std::string text(reinterpret_cast<const char*>(stream.GetData()), static_cast<size_t>(stream.GetLength()));
    const size_t start = text.find("?>");
    // Cuts off the XML declaration, which ends with "?>", and keeps the whole text if there is
    // none. Just line breaks are dropped after that, so indentation would show up in the
    // comparison.
    std::string body = start == std::string::npos ? text : text.substr(start + 2);
    std::string flat;
    for (char ch : body)
        if (ch != '\n' && ch != '\r')
            flat += ch;
    return flat;
}

void Parse(NuXMLItem& root, const std::string& text) {
    NuMemoryStream stream;
    stream.AttachData(text.data(), static_cast<int32_t>(text.size()));
    // A failed assertion leaves this helper but not its caller, so the test goes on with whatever
    // the tree holds.
    ASSERT_TRUE(root.Load(stream));
}

class ControllerStorage : public ::testing::Test {
protected:
    void SetUp() override { plugin.Number(); }
    std::string Save() {
        NuXMLItem root(NuString("Settings"));
        NuStoreContext context(true, &root);
        plugin.controllers.StoreControllers(context);
        return CompactText(root);
    }
    void Load(NuMIDITestPlugin& target, const std::string& text) {
        NuXMLItem root;
        Parse(root, text);
        // The tests use both Settings and S as the root name, so loading must not depend on it.
        NuStoreContext context(false, &root);
        target.controllers.StoreControllers(context);
    }

    NuMIDITestPlugin plugin;
};

TEST_F(ControllerStorage, OnlyEnabledRecordsAreWritten) {
    NuMIDIControllers& c = plugin.controllers;
    c.GetController(0).enabled = true;
    c.GetController(0).parameterName = NuString("Gain");
    NuControllerRecord& five = c.GetController(5);
    five.enabled = true;
    five.parameterName = NuString("Q");
    five.value = 0.25;
    // Written with 12 digits as 0.333333333333, so such a value does not come back bit for bit.
    five.maxValue = 1.0 / 3.0;
    five.range = 0.5;
    five.channel = 3;
    five.controller = 74;
    five.rangeMode = kRangeFullRange;
    five.invert = true;
    c.GetController(7).parameterName = NuString("Mix");  // not enabled
    NuNoteControllerRecord& note = c.GetNoteController(31);
    note.enabled = true;
    note.parameterName = NuString("Frequency");
    note.mode = kNoteControllerSwitchAllOctaves;
    note.note = 50;
    note.channel = 16;
    note.value = 0.5;
    note.maxValue = 0.75;
    c.GetNoteController(2).enabled = true;
    c.GetNoteController(2).parameterName = NuString("Gain");
    // Attributes equal to their stored default are left out, as Channel and Range are for record
    // 0. A new record still writes FullRange and MaxValue, because its 4 and 1 differ from what a
    // missing attribute loads as. Mode is written even when it is Logarithmic. Attributes come in
    // alphabetical order, and record 7 is absent because it is not enabled.
    EXPECT_EQ(Save(),
              "<Settings><Controllers>"
              "<Controller0 Enabled=\"1\" FullRange=\"4\" MaxValue=\"1\" ParameterName=\"Gain\"/>"
              "<Controller5 Channel=\"3\" Controller=\"74\" Enabled=\"1\" FullRange=\"1\" Invert=\"1\" "
              "MaxValue=\"0.333333333333\" ParameterName=\"Q\" Range=\"0.5\" Value=\"0.25\"/>"
              "</Controllers><NoteControllers>"
              "<NoteController2 Enabled=\"1\" Mode=\"Logarithmic\" ParameterName=\"Gain\"/>"
              "<NoteController31 Channel=\"16\" Enabled=\"1\" MaxValue=\"0.75\" Mode=\"Switch (all octaves)\" "
              "Note=\"50\" ParameterName=\"Frequency\" Value=\"0.5\"/>"
              "</NoteControllers></Settings>");

    // Disabling a record removes its element from an existing tree.
    NuXMLItem root(NuString("Settings"));
    NuStoreContext saving(true, &root);
    c.StoreControllers(saving);
    five.enabled = false;
    // Saves into the same tree a second time. The element of record 5 must go, or a later load
    // would enable it again, so just Controller0 is left.
    c.StoreControllers(saving);
    EXPECT_EQ(root.FindSubItem(NuString("Controllers"))->GetSubItemCount(), 1);

    NuMIDITestPlugin copy;
    copy.Number();
    NuStoreContext loading(false, &root);
    copy.controllers.StoreControllers(loading);
    NuNoteControllerRecord& back = copy.controllers.GetNoteController(31);
    EXPECT_TRUE(back.enabled);
    EXPECT_EQ(back.mode, kNoteControllerSwitchAllOctaves);
    EXPECT_EQ(back.note, 50);
    EXPECT_EQ(back.channel, 16);
    // The index is not stored. It is found again from the name Frequency when the record is
    // loaded.
    EXPECT_EQ(back.parameterIndex, 1);
    EXPECT_DOUBLE_EQ(back.maxValue, 0.75);
}

TEST_F(ControllerStorage, MissingAttributesLoadTheirStoredDefaults) {
    Load(plugin,
         "<Settings><Controllers><Controller1 Enabled=\"1\" ParameterName=\"Mix\"/></Controllers>"
         "<NoteControllers><NoteController0 Enabled=\"1\"/></NoteControllers></Settings>");
    const NuControllerRecord& r = plugin.controllers.GetController(1);
    EXPECT_TRUE(r.enabled);
    EXPECT_EQ(r.parameterIndex, 3);
    EXPECT_EQ(r.rangeMode, kRangeUpOnly);
    // A missing MaxValue loads as 0 for a controller but as 1 for a note controller. Changing
    // either default changes what existing files mean, and which values must be written when
    // saving.
    EXPECT_DOUBLE_EQ(r.maxValue, 0.0);
    EXPECT_DOUBLE_EQ(r.value, 0.0);
    EXPECT_DOUBLE_EQ(r.range, 1.0);
    EXPECT_EQ(r.controller, 1);
    EXPECT_EQ(r.channel, 0);
    EXPECT_FALSE(r.invert);
    const NuNoteControllerRecord& n = plugin.controllers.GetNoteController(0);
    EXPECT_EQ(n.mode, kNoteControllerLogarithmic);
    EXPECT_EQ(n.note, 48);
    EXPECT_DOUBLE_EQ(n.maxValue, 1.0);
}

struct ModeCase {
    const char* attributes;
    int32_t mode;
};

TEST_F(ControllerStorage, NoteControllerModeNamesAndTheOlderFlag) {
    // The Logarithmic attribute wins over Mode whenever it is present: 0 gives Linear and 7 gives
    // Logarithmic. Names match without regard to case or accents. An empty or unknown name gives
    // Linear, while a missing Mode gives Logarithmic. The cases share one plugin, so the last two
    // also show that the earlier Switch is not kept.
    const ModeCase cases[] = {
        {"Mode=\"Switch\" Logarithmic=\"0\"", kNoteControllerLinear},
        {"Mode=\"Linear\" Logarithmic=\"7\"", kNoteControllerLogarithmic},
        {"Mode=\"on/off (ALL OCTAVES)\"", kNoteControllerOnOffAllOctaves},
        {"Mode=\"Swïtch\"", kNoteControllerSwitch},
        {"Mode=\"\"", kNoteControllerLinear},
        {"Mode=\"Sawtooth\"", kNoteControllerLinear},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.attributes);
        Load(plugin, std::string("<S><NoteControllers><NoteController4 Enabled=\"1\" ") + c.attributes +
                         "/></NoteControllers></S>");
        EXPECT_EQ(plugin.controllers.GetNoteController(4).mode, c.mode);
    }
}

TEST_F(ControllerStorage, RecordsWithoutElementAreDisabledAndKeepTheirFields) {
    NuControllerRecord& three = plugin.controllers.GetController(3);
    three.enabled = true;
    three.controller = 21;
    three.value = 0.4;
    three.parameterName = NuString("Q");
    plugin.controllers.GetNoteController(8).enabled = true;
    Load(plugin, "<S><Controllers><Controller0 Enabled=\"1\"/><Controller5 Enabled=\"1\"/></Controllers></S>");
    EXPECT_TRUE(plugin.controllers.GetController(0).enabled);
    EXPECT_TRUE(plugin.controllers.GetController(5).enabled);
    // Without an element the record is switched off and nothing else is touched, so its
    // controller, value and name survive.
    EXPECT_FALSE(three.enabled);
    EXPECT_EQ(three.controller, 21);
    EXPECT_DOUBLE_EQ(three.value, 0.4);
    EXPECT_EQ(NuToStdString(three.parameterName), "Q");
    // The whole NoteControllers element is missing here, which disables its records just as a
    // missing single element does.
    EXPECT_FALSE(plugin.controllers.GetNoteController(8).enabled);
    // An element whose Enabled is missing loads a disabled record.
    Load(plugin, "<S><Controllers><Controller0 Controller=\"9\"/></Controllers></S>");
    EXPECT_FALSE(plugin.controllers.GetController(0).enabled);
    EXPECT_EQ(plugin.controllers.GetController(0).controller, 9);
}

// The attributes of one Controller2 element and the fields expected after loading it. A field
// whose attribute is not given is expected at its stored default, such as 1 for the controller.
struct ClampCase {
    const char* attributes;
    double value;
    double maxValue;
    double range;
    int32_t channel;
    int32_t controller;
    int32_t mode;
};

TEST_F(ControllerStorage, BadNumbersAreBounded) {
    // Fractions are held to 0..1, so 50 gives 1 and -3 gives 0, and infinities go to the nearer
    // end. NaN falls back to the default of its field, which is 1 for Range and 0 for the other
    // two. Integers are held to the int32 range and no further, so channel 17 and controller 400
    // are kept. Text without a number gives 0, even for Controller, where a missing attribute
    // gives 1.
    const ClampCase cases[] = {
        {"Value=\"50\" MaxValue=\"-3\" Range=\"2\"", 1.0, 0.0, 1.0, 0, 1, kRangeUpOnly},
        {"Value=\"nan\" MaxValue=\"NaN\" Range=\"nan\"", 0.0, 0.0, 1.0, 0, 1, kRangeUpOnly},
        {"Value=\"inf\" MaxValue=\"-inf\" Range=\"1e400\"", 1.0, 0.0, 1.0, 0, 1, kRangeUpOnly},
        {"Channel=\"99999999999999\" Controller=\"-99999999999999\" FullRange=\"12\"", 0.0, 0.0, 1.0, 2147483647,
         -2147483647 - 1, 12},
        {"Channel=\"17\" Controller=\"400\" FullRange=\"-1\"", 0.0, 0.0, 1.0, 17, 400, -1},
        {"Channel=\"abc\" Controller=\"\" FullRange=\"x\"", 0.0, 0.0, 1.0, 0, 0, 0},
    };
    for (const ClampCase& c : cases) {
        SCOPED_TRACE(c.attributes);
        Load(plugin,
             std::string("<S><Controllers><Controller2 Enabled=\"1\" ") + c.attributes + "/></Controllers></S>");
        const NuControllerRecord& r = plugin.controllers.GetController(2);
        EXPECT_DOUBLE_EQ(r.value, c.value);
        EXPECT_DOUBLE_EQ(r.maxValue, c.maxValue);
        EXPECT_DOUBLE_EQ(r.range, c.range);
        EXPECT_EQ(r.channel, c.channel);
        EXPECT_EQ(r.controller, c.controller);
        EXPECT_EQ(r.rangeMode, c.mode);
    }
    // Values outside the tables never match and map to Value.
    plugin.controllers.SetControllersEnabled(true);
    Load(plugin, "<S><Controllers><Controller2 Enabled=\"1\" Value=\"0.3\" Channel=\"17\" Controller=\"7\"/>"
                 "<Controller3 Enabled=\"1\" Value=\"0.3\" MaxValue=\"0.9\" FullRange=\"9\" Controller=\"7\" "
                 "ParameterName=\"Q\"/></Controllers></S>");
    // A control change on channel 16 for controller 7 with value 127. Record 2 asks for channel
    // 17, which a message cannot have, so it stays silent. Record 3 has channel 0 and accepts the
    // message, but its range mode 9 is unknown, so Q gets the plain Value 0.3 and not the 0.9 of
    // MaxValue.
    plugin.Raw(0xBF, 7, 127);
    EXPECT_EQ(plugin.own[0]->setCount, 0);
    EXPECT_DOUBLE_EQ(plugin.own[2]->value, 0.3);
}

TEST_F(ControllerStorage, NoteControllerNumbersAreBounded) {
    Load(plugin, "<S><NoteControllers><NoteController1 Enabled=\"1\" Mode=\"On/Off (all octaves)\" "
                 "Value=\"-1\" MaxValue=\"nan\" Note=\"-2147483649\"/></NoteControllers></S>");
    const NuNoteControllerRecord& n = plugin.controllers.GetNoteController(1);
    EXPECT_DOUBLE_EQ(n.value, 0.0);
    EXPECT_DOUBLE_EQ(n.maxValue, 1.0);
    // The stored number is one below the int32 range and is held at its lower end.
    EXPECT_EQ(n.note, -2147483647 - 1);
    plugin.controllers.SetNoteControllersEnabled(true);
    // 60 % 12 is 0, while -2147483648 % 12 is -8 in C++, so the two differ even when octaves are
    // ignored.
    plugin.Raw(0x90, 60, 100);  // a pitch class no note has: nothing
    EXPECT_EQ(plugin.own[0]->setCount, 0);
}

TEST_F(ControllerStorage, OlderParameterNamesTakeTheCurrentIdentifier) {
    Load(plugin, "<S><Controllers><Controller0 Enabled=\"1\" ParameterName=\"Frequency\"/>"
                 "<Controller1 Enabled=\"1\" ParameterName=\"Nothing like it\"/></Controllers></S>");
    EXPECT_EQ(plugin.controllers.GetController(0).parameterIndex, 1);
    EXPECT_EQ(NuToStdString(plugin.controllers.GetController(0).parameterName), "Frequency");
    // A name that fits no parameter still gets a valid index. Which one it gets is left open here.
    EXPECT_GE(plugin.controllers.GetController(1).parameterIndex, 0);
}

TEST_F(ControllerStorage, NoElementAtAllIsNoFailure) {
    plugin.controllers.GetController(0).enabled = true;
    // With no element to read from, the load changes nothing and record 0 stays enabled. An empty
    // root, as below, counts as a file without records and disables it.
    NuStoreContext none(false, nullptr);
    plugin.controllers.StoreControllers(none);
    EXPECT_TRUE(plugin.controllers.GetController(0).enabled);
    NuXMLItem root(NuString("S"));
    NuStoreContext loading(false, &root);
    plugin.controllers.StoreControllers(loading);
    EXPECT_FALSE(plugin.controllers.GetController(0).enabled);
}

}  // namespace
