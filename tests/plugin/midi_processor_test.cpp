/*
 * Feeds raw MIDI messages to a processor and checks the decoded events, the bookkeeping of held
 * notes and the messages it generates. RecordingProcessor sits on the virtual operations: it notes
 * what arrives and then calls the base class, so that held counts, controller values and
 * forwarding to receivers go on as usual. Events are stored in the order they are processed, and
 * the tests address them by index; some clear the list between two phases so that the indices
 * start again at the phase of interest.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "plugin/midi_processor.h"

namespace {

// One flat record for all kinds; what a kind does not use stays zero or false. For volume, pan and
// mono the number is the controller's (7, 10, 126), for a program change it is the program. The
// held count belongs to the single note, not to its channel.
struct Event {
    char kind;   // 'n' note, 'a' aftertouch, 'p' program, 'v' volume, 'c' pan, 'b' bend, 'o' all off, 'm' mono
    int32_t time;
    int32_t channel;
    int32_t number;
    double value;
    bool on;
    int32_t held;
};

// Records every event that reaches its virtual operations.
class RecordingProcessor : public NuMIDIProcessor {
public:
    void ProcessNote(NuMIDINoteEvent& e) override {
        // Recorded before the base class gets the event, which is passed by a reference it could
        // change.
        events.push_back({'n', e.time, e.channel, e.note, e.velocity, e.on, e.heldCount});
        NuMIDIProcessor::ProcessNote(e);
    }
    void ProcessAftertouch(int32_t time, double position, uint8_t channel, uint8_t note, double value) override {
        events.push_back({'a', time, channel, note, value, false, 0});
        NuMIDIProcessor::ProcessAftertouch(time, position, channel, note, value);
    }
    void ProcessProgramChange(int32_t time, double position, uint8_t channel, uint8_t program) override {
        events.push_back({'p', time, channel, program, 0.0, false, 0});
        NuMIDIProcessor::ProcessProgramChange(time, position, channel, program);
    }
    void ProcessVolume(int32_t time, double position, uint8_t channel, double value) override {
        events.push_back({'v', time, channel, 7, value, false, 0});
        NuMIDIProcessor::ProcessVolume(time, position, channel, value);
    }
    void ProcessPan(int32_t time, double position, uint8_t channel, double value) override {
        events.push_back({'c', time, channel, 10, value, false, 0});
        NuMIDIProcessor::ProcessPan(time, position, channel, value);
    }
    void ProcessPitchBend(int32_t time, double position, uint8_t channel, double value) override {
        events.push_back({'b', time, channel, 0, value, false, 0});
        // Only pitch bends store a position, so an index into this list counts bends and not
        // events.
        positions.push_back(position);
        NuMIDIProcessor::ProcessPitchBend(time, position, channel, value);
    }
    void ProcessAllNotesOff(int32_t time) override {
        events.push_back({'o', time, 0, 0, 0.0, false, 0});
        NuMIDIProcessor::ProcessAllNotesOff(time);
    }
    void ProcessMonoMode(int32_t time, double position, uint8_t channel) override {
        events.push_back({'m', time, channel, 126, 0.0, false, 0});
        NuMIDIProcessor::ProcessMonoMode(time, position, channel);
    }
    void GenerateMIDIEvent(int32_t time, const uint8_t* message) override {
        generatedTime = time;
        // Copies the bytes, since the pointer is only known to be good during the call. The four
        // are the status, two data bytes and a last byte that the tests expect to be 1.
        generated.assign(message, message + 4);
    }

    // The second data byte defaults to 0 for messages that have only one, such as a program
    // change.
    bool Send(int32_t time, uint8_t status, uint8_t a, uint8_t b = 0) {
        const uint8_t data[3] = {status, a, b};
        return ProcessMIDIEvent(time, data);
    }

    std::vector<Event> events;
    std::vector<double> positions;
    std::vector<uint8_t> generated;
    int32_t generatedTime = -1;
};

TEST(MIDIProcessor, DecodesMessagesToValues) {
    struct Case {
        uint8_t status, a, b;
        char kind;
        double value;
        bool consumed;
    };
    // For a bend the second data byte is the upper half of a 14-bit number: 0x7F, 0x7F gives 127 *
    // 128 + 127 = 16383, and 16383 / 8191.5 - 1 = 1. The bytes 0x00, 0x40 give 64 * 128 = 8192,
    // which lands about 0.00006 above zero because the range has no exact middle.
    const Case cases[] = {
        {0xE0, 0x7F, 0x7F, 'b', 1.0, true},                 // pitch bend 0x3FFF
        {0xE0, 0x00, 0x00, 'b', -1.0, true},                // 0x0000
        {0xE0, 0x00, 0x40, 'b', 8192.0 / 8191.5 - 1.0, true}, // 0x2000: 0.5 / 8191.5, not 0
        {0xB0, 10, 127, 'c', 1.0, true},                    // pan right
        {0xB0, 10, 0, 'c', -1.0, true},                     // pan left
        {0xB0, 7, 127, 'v', 1.0, true},                     // volume
        {0xA3, 60, 127, 'a', 1.0, true},                    // polyphonic aftertouch
        {0xD0, 64, 0, 'a', 64 / 127.0, true},               // channel pressure
        {0xC0, 5, 0, 'p', 0.0, false},                      // program change: forwarded, not consumed
    };
    for (const Case& c : cases) {
        // A new processor for each case, so that exactly one event is expected and no state
        // carries over.
        RecordingProcessor midi;
        EXPECT_EQ(midi.Send(0, c.status, c.a, c.b), c.consumed) << int(c.status);
        ASSERT_EQ(midi.events.size(), 1u) << int(c.status);
        EXPECT_EQ(midi.events[0].kind, c.kind);
        EXPECT_DOUBLE_EQ(midi.events[0].value, c.value) << int(c.status);
        // The low four bits of the status are the channel, so 0xA3 arrives on channel 3.
        EXPECT_EQ(midi.events[0].channel, c.status & 0x0F);
    }
    RecordingProcessor midi;
    midi.Send(0, 0xE0, 0x00, 0x40);
    // Besides raising an event, the processor keeps the last decoded value in its own fields.
    EXPECT_NEAR(midi.pitchBend, 0.5 / 8191.5, 1e-15);
    EXPECT_GT(midi.pitchBend, 0.0);
    midi.Send(0, 0xE0, 0x7F, 0x7F);
    EXPECT_DOUBLE_EQ(midi.pitchBend, 1.0);
    midi.Send(0, 0xB0, 10, 0);
    EXPECT_DOUBLE_EQ(midi.pan, -1.0);
    EXPECT_FALSE(midi.Send(0, 0xF0, 0, 0));
    EXPECT_FALSE(midi.Send(0, 0xB0, 20, 64));   // unhandled controller
}

TEST(MIDIProcessor, VelocityAndNoteOnZero) {
    RecordingProcessor midi;
    EXPECT_TRUE(midi.Send(0, 0x90, 60, 127));
    EXPECT_TRUE(midi.Send(0, 0x90, 62, 1));
    EXPECT_TRUE(midi.Send(0, 0x90, 60, 0));   // note on with velocity 0 is a note off
    ASSERT_EQ(midi.events.size(), 3u);
    // Velocity is expected as (v - 1) / 127: 127 gives 126/127 and 1 gives 0.0. A sounding note
    // can therefore carry the value 0, and only the on flag tells it from a note off.
    EXPECT_DOUBLE_EQ(midi.events[0].value, 126.0 / 127.0);
    EXPECT_TRUE(midi.events[0].on);
    EXPECT_DOUBLE_EQ(midi.events[1].value, 0.0);
    EXPECT_FALSE(midi.events[2].on);
    EXPECT_EQ(midi.events[2].held, 0);
    EXPECT_EQ(midi.heldNotes[60], 0);
    EXPECT_EQ(midi.heldNotes[62], 1);
    EXPECT_EQ(midi.heldPerChannel[0], 1);
}

TEST(MIDIProcessor, NoteOffForNoteNotHeldMakesNoEvent) {
    RecordingProcessor midi;
    midi.Send(0, 0x80, 64, 64);
    // An off without a matching on is dropped before it reaches ProcessNote, so counts cannot fall
    // below zero this way.
    EXPECT_TRUE(midi.events.empty());
    // Two note ons, one off: held once.
    midi.Send(0, 0x91, 64, 100);
    midi.Send(0, 0x91, 64, 100);
    midi.Send(0, 0x81, 64, 0);
    // The table is indexed by channel * 128 + note, here 1 * 128 + 64 = 192.
    EXPECT_EQ(midi.heldNotes[128 + 64], 1);
    EXPECT_EQ(midi.events.back().held, 1);
}

TEST(MIDIProcessor, SustainDefersNoteOffsInNoteOrder) {
    RecordingProcessor midi;
    midi.Send(0, 0x90, 67, 100);
    midi.Send(0, 0x90, 60, 100);
    midi.Send(0, 0xB0, 64, 127);   // pedal down
    midi.Send(0, 0x80, 67, 0);
    midi.Send(0, 0x80, 60, 0);
    ASSERT_EQ(midi.events.size(), 4u);
    // An off under the pedal still makes an event, but the note's count stays at 1 and the release
    // is remembered in sustainedNotes.
    EXPECT_EQ(midi.events[2].held, 1);   // still held while sustained
    EXPECT_EQ(midi.sustainedNotes[67], 1);
    midi.events.clear();
    // A pedal value of 10 already counts as up; zero is not required.
    midi.Send(5, 0xB0, 64, 10);    // pedal up
    ASSERT_EQ(midi.events.size(), 2u);
    // The keys were let go as 67, then 60. The deferred offs come out as 60, then 67, in rising
    // note order.
    EXPECT_EQ(midi.events[0].number, 60);
    EXPECT_EQ(midi.events[1].number, 67);
    EXPECT_FALSE(midi.events[0].on);
    EXPECT_EQ(midi.events[0].time, 4);
    EXPECT_EQ(midi.heldPerChannel[0], 0);
}

TEST(MIDIProcessor, EventTimeAndPosition) {
    RecordingProcessor midi;
    midi.tempo = 120.0;
    midi.sampleRate = 48000.0;
    midi.songPosition = 8.0;
    midi.Send(10, 0xE0, 0, 0x40);
    midi.Send(0, 0xE0, 0, 0x40);
    ASSERT_EQ(midi.events.size(), 2u);
    // Events are stamped one sample earlier than the time sent, but not before 0: 10 becomes 9,
    // while 0 stays 0.
    EXPECT_EQ(midi.events[0].time, 9);
    EXPECT_EQ(midi.events[1].time, 0);
    // The position is in beats and starts from the adjusted time: 9 * 120 / (48000 * 60) =
    // 0.000375, added to the song position 8.
    EXPECT_DOUBLE_EQ(midi.positions[0], 9 * 120.0 / (48000.0 * 60.0) + 8.0);
}

TEST(MIDIProcessor, AllNotesOffReleasesHeldNotes) {
    RecordingProcessor midi;
    midi.Send(0, 0x90, 60, 100);
    midi.Send(0, 0x90, 60, 100);
    midi.Send(0, 0x92, 61, 100);
    midi.events.clear();
    EXPECT_TRUE(midi.Send(0, 0xB0, 123, 0));
    int offs = 0;
    for (const Event& e : midi.events)
        offs += e.kind == 'n' && !e.on;
    // Note 60 was struck twice and needs two offs, note 61 one more. The message came on channel 0
    // yet also releases channel 2, so it is not limited to its own channel.
    EXPECT_EQ(offs, 3);
    EXPECT_EQ(midi.heldPerChannel[0], 0);
    EXPECT_EQ(midi.heldPerChannel[2], 0);
    EXPECT_TRUE(midi.Send(0, 0xB0, 126, 0));
    EXPECT_EQ(midi.events.back().kind, 'm');
}

TEST(MIDIProcessor, GenerateNoteBuildsMessage) {
    RecordingProcessor midi;
    midi.GenerateNote(7, 3, 64, 0.5, true);
    EXPECT_EQ(midi.generatedTime, 7);
    // The status is 0x90 plus channel 3, and 0.5 * 127 = 63.5 is cut down to 63. A note off uses
    // 0x80 and keeps its velocity, as the second message shows with 127.
    EXPECT_EQ(midi.generated, (std::vector<uint8_t>{0x93, 64, 63, 1}));
    midi.GenerateNote(0, 0, 60, 1.0, false);
    EXPECT_EQ(midi.generated, (std::vector<uint8_t>{0x80, 60, 127, 1}));
}

TEST(MIDIProcessor, ReceiversGetEventsOfTheirChannels) {
    RecordingProcessor source;
    RecordingProcessor all;
    RecordingProcessor channel1;
    RecordingProcessor disabled;
    // One bit for each channel: this mask lets only channel 1 through, so of the two messages
    // below just the bend 0xE1 arrives.
    channel1.channelMask = 1u << 1;
    const bool off = false;
    // The receiver holds a pointer to the flag and not its value, so the flag has to outlive the
    // sending.
    disabled.enabled = &off;
    source.AddReceiver(&all);
    source.AddReceiver(&channel1);
    source.AddReceiver(&disabled);
    source.Send(0, 0x90, 60, 100);
    source.Send(0, 0xE1, 0, 0x40);
    EXPECT_EQ(all.events.size(), 2u);
    ASSERT_EQ(channel1.events.size(), 1u);
    EXPECT_EQ(channel1.events[0].kind, 'b');
    EXPECT_TRUE(disabled.events.empty());
    source.RemoveReceiver(&all);
    source.Send(0, 0x90, 61, 100);
    // Still the two events from before: the note sent after the removal did not arrive.
    EXPECT_EQ(all.events.size(), 2u);
}

}  // namespace
