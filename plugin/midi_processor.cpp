/*
 * Decodes MIDI messages, tracks held notes and passes the results on to a list of receivers.
 * ProcessMIDIEvent splits a message by its status byte; notes go through ProcessNotePerform, which
 * updates the counts before ProcessNote forwards them, and controllers go through
 * ProcessMIDIController. The sustain flag links the two paths: releases made while it is set are
 * settled when the pedal comes up. The methods paired with an Unguarded one run it inside
 * NuGuardBoundary.
 */
#include "plugin/midi_processor.h"

#include "core/exception.h"

namespace {

constexpr uint8_t kStatusMask = 0xF0;

}  // namespace

NuMIDIProcessor::~NuMIDIProcessor() = default;

// The sender asks this of a receiver before forwarding. A null enabled pointer counts as enabled,
// and the test against 32 keeps the shift defined. A mask of 5 accepts channels 0 and 2.
bool NuMIDIProcessor::Accepts(uint8_t channel) const noexcept {
    if (enabled != nullptr && !*enabled)
        return false;
    return channel < 32 && (channelMask & (1u << channel)) != 0;
}

void NuMIDIProcessor::AddReceiver(NuMIDIProcessor* receiver) {
    // A processor that received from itself would recurse without end. Longer loops through other
    // processors are not detected here, so the caller must not build them.
    if (receiver != nullptr && receiver != this)
        receivers.Append(receiver);
}

void NuMIDIProcessor::RemoveReceiver(NuMIDIProcessor* receiver) noexcept {
    // Going backwards, a removal does not shift entries still to be visited, so repeated entries
    // are all found.
    for (int32_t i = receivers.GetCount() - 1; i >= 0; --i) {
        if (receivers[i] == receiver) {
            try {
                receivers.RemoveAt(i);
            } catch (...) {
            }
        }
    }
}

// The receivers share one event by reference, so a change made by one is seen by the next.
void NuMIDIProcessor::ProcessNote(NuMIDINoteEvent& event) {
    for (NuMIDIProcessor* receiver : receivers)
        if (receiver->Accepts(event.channel))
            receiver->ProcessNote(event);
}

void NuMIDIProcessor::ProcessMonoMode(int32_t time, double position, uint8_t channel) {
    for (NuMIDIProcessor* receiver : receivers)
        if (receiver->Accepts(channel))
            receiver->ProcessMonoMode(time, position, channel);
}

void NuMIDIProcessor::ProcessAftertouch(int32_t time, double position, uint8_t channel, uint8_t note, double value) {
    for (NuMIDIProcessor* receiver : receivers)
        if (receiver->Accepts(channel))
            receiver->ProcessAftertouch(time, position, channel, note, value);
}

void NuMIDIProcessor::ProcessProgramChange(int32_t time, double position, uint8_t channel, uint8_t program) {
    for (NuMIDIProcessor* receiver : receivers)
        if (receiver->Accepts(channel))
            receiver->ProcessProgramChange(time, position, channel, program);
}

void NuMIDIProcessor::ProcessVolume(int32_t time, double position, uint8_t channel, double value) {
    // The value is kept even when no receiver accepts the channel.
    volume = value;
    for (NuMIDIProcessor* receiver : receivers)
        if (receiver->Accepts(channel))
            receiver->ProcessVolume(time, position, channel, value);
}

void NuMIDIProcessor::ProcessPan(int32_t time, double position, uint8_t channel, double value) {
    pan = value;
    for (NuMIDIProcessor* receiver : receivers)
        if (receiver->Accepts(channel))
            receiver->ProcessPan(time, position, channel, value);
}

void NuMIDIProcessor::ProcessPitchBend(int32_t time, double position, uint8_t channel, double value) {
    pitchBend = value;
    for (NuMIDIProcessor* receiver : receivers)
        if (receiver->Accepts(channel))
            receiver->ProcessPitchBend(time, position, channel, value);
}

void NuMIDIProcessor::GenerateNote(int32_t time, uint8_t channel, uint8_t note, double velocity, bool on) {
    // The channel must be 0 to 15, or it would spill into the status bits: note-on for channel 2
    // gives 0x92. Velocity is expected in 0..1 and is truncated, so 0.5 becomes 63.
    const uint8_t message[4] = {static_cast<uint8_t>((on ? 0x90 : 0x80) | channel), note,
                                static_cast<uint8_t>(static_cast<int32_t>(velocity * 127.0)), 1};
    GenerateMIDIEvent(time, message);
}

// Drops the message, so a GenerateNote that ends here sends nothing.
void NuMIDIProcessor::GenerateMIDIEvent(int32_t time, const uint8_t* message) {
    (void)time;
    (void)message;
}

void NuMIDIProcessor::ProcessNotePerform(NuMIDINoteEvent& event) {
    NuGuardBoundary("NuMIDIProcessor::ProcessNotePerform", [&] { ProcessNotePerformUnguarded(event); });
}

void NuMIDIProcessor::ProcessNotePerformUnguarded(NuMIDINoteEvent& event) {
    // Both values index the count arrays, so they are checked first.
    if (event.channel >= kChannels || event.note >= kNotes)
        return;
    // One row of kNotes entries per channel: if kNotes is 128, channel 1, note 60 is entry 188.
    const int32_t i = event.channel * kNotes + event.note;
    if (event.on) {
        // This is a count, not a flag: a key struck twice needs two releases. The channel's total
        // changes along with it.
        heldNotes[i] += 1;
        heldPerChannel[event.channel] += 1;
    } else {
        // A release with no matching note-on is dropped, which keeps the counts from going
        // negative.
        if (heldNotes[i] < 1)
            return;
        if (!sustain) {
            heldNotes[i] -= 1;
            heldPerChannel[event.channel] -= 1;
        } else {
            // With the pedal down the note still counts as held; only the release is noted, for
            // controller 64 to settle later.
            sustainedNotes[i] += 1;
        }
    }
    // Taken after the update, so a first note-on carries 1 and the last release 0.
    event.heldCount = heldNotes[i];
    event.channelHeldCount = heldPerChannel[event.channel];
    event.sustained = sustain;
    ProcessNote(event);
}

void NuMIDIProcessor::ProcessAllNotesOff(int32_t time) {
    NuGuardBoundary("NuMIDIProcessor::ProcessAllNotesOff", [&] { ProcessAllNotesOffUnguarded(time); });
}

void NuMIDIProcessor::ProcessAllNotesOffUnguarded(int32_t time) {
    // Receivers are told without asking Accepts, so a disabled one or one masked for a channel
    // also gets the call.
    for (NuMIDIProcessor* receiver : receivers)
        receiver->ProcessAllNotesOff(time);
    for (int32_t channel = 0; channel < kChannels; ++channel) {
        for (int32_t note = 0; note < kNotes; ++note) {
            const int32_t i = channel * kNotes + note;
            // Pending releases are forgotten, or the next pedal-up would lower the counts a second
            // time.
            sustainedNotes[i] = 0;
            // One event goes out per count: a key held twice sends heldCount 1, then 0.
            while (heldNotes[i] > 0) {
                heldNotes[i] -= 1;
                heldPerChannel[channel] -= 1;
                NuMIDINoteEvent event;
                event.time = time;
                event.channel = static_cast<uint8_t>(channel);
                event.note = static_cast<uint8_t>(note);
                event.heldCount = heldNotes[i];
                event.channelHeldCount = heldPerChannel[channel];
                ProcessNote(event);
            }
        }
    }
}

bool NuMIDIProcessor::ProcessMIDIController(int32_t time, double position, uint8_t channel, uint8_t controller,
                                            double value) {
    return NuGuardBoundary("NuMIDIProcessor::ProcessMIDIController", false,
                           [&] { return ProcessMIDIControllerUnguarded(time, position, channel, controller, value); });
}

bool NuMIDIProcessor::ProcessMIDIControllerUnguarded(int32_t time, double position, uint8_t channel,
                                                     uint8_t controller, double value) {
    // Receivers get each controller, whatever its number, before it is handled here; their results
    // are ignored.
    for (NuMIDIProcessor* receiver : receivers)
        if (receiver->Accepts(channel))
            receiver->ProcessMIDIController(time, position, channel, controller, value);
    switch (controller) {
        case 7:
            ProcessVolume(time, position, channel, value);
            return true;
        case 10:
            // Maps 0..1 to -1..1, with 0.5 in the centre.
            ProcessPan(time, position, channel, value * 2.0 - 1.0);
            return true;
        case 64: {
            const bool wasDown = sustain;
            // From a MIDI message, 64 gives 64/127, about 0.504, and is down; 63 gives about 0.496
            // and is up.
            sustain = value >= 0.5;
            // Only the change from down to up releases notes, and the channel is checked because
            // it indexes the arrays.
            if (wasDown && !sustain && channel < kChannels) {
                for (int32_t note = 0; note < kNotes; ++note) {
                    const int32_t i = channel * kNotes + note;
                    // Each noted release now lowers the held counts and sends its own event, so
                    // two of them give two events.
                    while (sustainedNotes[i] > 0) {
                        sustainedNotes[i] -= 1;
                        heldNotes[i] -= 1;
                        heldPerChannel[channel] -= 1;
                        NuMIDINoteEvent event;
                        event.time = time;
                        event.channel = channel;
                        event.note = static_cast<uint8_t>(note);
                        event.heldCount = heldNotes[i];
                        event.channelHeldCount = heldPerChannel[channel];
                        ProcessNote(event);
                    }
                }
            }
            return true;
        }
        case 123:
            ProcessAllNotesOff(time);
            return true;
        case 126:
            ProcessMonoMode(time, position, channel);
            return true;
        default:
            return false;
    }
}

bool NuMIDIProcessor::ProcessMIDIEvent(int32_t time, const uint8_t* data) {
    return NuGuardBoundary("NuMIDIProcessor::ProcessMIDIEvent", false,
                           [&] { return ProcessMIDIEventUnguarded(time, data); });
}

bool NuMIDIProcessor::ProcessMIDIEventUnguarded(int32_t time, const uint8_t* data) {
    if (data == nullptr)
        return false;
    // Done before position is computed, which uses the lowered time. Zero stays zero, so times 0
    // and 1 both give 0.
    if (time > 0)
        time -= 1;
    // The low four bits are the channel and the high four the type: 0x93 is a note-on for channel
    // 3.
    const uint8_t channel = data[0] & 0x0F;
    const uint8_t type = data[0] & kStatusMask;
    // With tempo 120 and sampleRate 48000, a time of 24000 adds 1.0 to songPosition.
    const double position = time * tempo / (sampleRate * 60.0) + songPosition;
    switch (type) {
        case 0x80:
        case 0x90: {
            int32_t v = data[2] & 0x7F;
            if (v > 0)
                v -= 1;
            NuMIDINoteEvent event;
            event.time = time;
            event.position = position;
            event.channel = channel;
            event.note = data[1] & 0x7F;
            event.velocity = v / 127.0;
            // Read from the raw byte, since a note-on with velocity 0 is a release in MIDI.
            // Velocity 1 has become 0.0 above but still counts as on.
            event.on = type == 0x90 && data[2] != 0;
            ProcessNotePerform(event);
            return true;
        }
        case 0xA0:
            ProcessAftertouch(time, position, channel, data[1], (data[2] & 0x7F) / 127.0);
            return true;
        case 0xB0:
            return ProcessMIDIController(time, position, channel, data[1], (data[2] & 0x7F) / 127.0);
        case 0xC0:
            ProcessProgramChange(time, position, channel, data[1]);
            return false;
        case 0xD0:
            // Channel pressure names no key; 255 lies outside the MIDI notes 0 to 127 and tells it
            // apart from a single key's aftertouch.
            ProcessAftertouch(time, position, channel, 255, (data[1] & 0x7F) / 127.0);
            return true;
        case 0xE0:
            // The two data bytes form a 14-bit number, low seven bits first: 0 gives -1.0 and
            // 16383 gives 1.0.
            ProcessPitchBend(time, position, channel, ((data[2] << 7) | data[1]) / 8191.5 - 1.0);
            return true;
        default:
            return false;
    }
}
