#pragma once

#include <cstdint>

#include "core/array.h"

// One note event handed to ProcessNote.
struct NuMIDINoteEvent {
    int32_t time = 0;        // sample offset in the block
    double position = 0.0;   // quarter notes
    uint8_t channel = 0;     // 0 to 15 (16 for the extra channel row)
    uint8_t note = 0;
    double velocity = 0.0;   // 0 to 1
    bool on = false;
    int32_t heldCount = 0;          // this note, after the event
    int32_t channelHeldCount = 0;   // the channel, after the event
    bool sustained = false;         // pedal state when the event was made
};

class NuMIDIProcessor;

// The event interface of a MIDI processor (no state).
class NuMIDIProcessorBase {
public:
    virtual ~NuMIDIProcessorBase() = default;

    virtual void ProcessNote(NuMIDINoteEvent& event) = 0;
    virtual void ProcessAllNotesOff(int32_t time) = 0;
    virtual void ProcessMonoMode(int32_t time, double position, uint8_t channel) = 0;
    // note 255 is channel pressure.
    virtual void ProcessAftertouch(int32_t time, double position, uint8_t channel, uint8_t note, double value) = 0;
    virtual void ProcessProgramChange(int32_t time, double position, uint8_t channel, uint8_t program) = 0;
    virtual void ProcessVolume(int32_t time, double position, uint8_t channel, double value) = 0;
    virtual void ProcessPan(int32_t time, double position, uint8_t channel, double value) = 0;
    virtual void ProcessPitchBend(int32_t time, double position, uint8_t channel, double value) = 0;
    virtual bool ProcessMIDIController(int32_t time, double position, uint8_t channel, uint8_t controller,
                                       double value) = 0;
    virtual bool ProcessMIDIEvent(int32_t time, const uint8_t* data) = 0;
    virtual void GenerateNote(int32_t time, uint8_t channel, uint8_t note, double velocity, bool on) = 0;
    virtual void GenerateMIDIEvent(int32_t time, const uint8_t* message) = 0;
};

// What the MIDI events imply, plus the host transport.
struct NuMIDIState {
    static constexpr int32_t kChannels = 17;
    static constexpr int32_t kNotes = 128;

    double volume = 0.5;
    double pan = 0.0;
    double pitchBend = 0.0;
    // Processors that receive a copy of every event; not owned.
    NuArray<NuMIDIProcessor*> receivers;
    // Channels accepted when this processor is itself a receiver.
    uint32_t channelMask = 0xFFFFFFFFu;
    // When set and false, nothing is received as a receiver.
    const bool* enabled = nullptr;
    double tempo = 120.0;
    double songPosition = 0.0;   // quarter notes
    double barStart = 0.0;
    int32_t timeSignatureNumerator = 4;
    int32_t timeSignatureDenominator = 4;
    double sampleRate = 44100.0;   // processing rate
    double cycleStart = -1.0;
    double cycleEnd = -1.0;
    bool sustain = false;
    int32_t sustainedNotes[kChannels * kNotes] = {};
    int32_t heldNotes[kChannels * kNotes] = {};
    int32_t heldPerChannel[kChannels] = {};
};

// Turns raw MIDI messages into typed events, keeps the state they imply and
// forwards every event to its receivers and to its own virtual operations.
class NuMIDIProcessor : public NuMIDIProcessorBase, public NuMIDIState {
public:
    NuMIDIProcessor() = default;
    ~NuMIDIProcessor() override;
    NuMIDIProcessor(const NuMIDIProcessor&) = delete;
    NuMIDIProcessor& operator=(const NuMIDIProcessor&) = delete;

    void ProcessNote(NuMIDINoteEvent& event) override;
    void ProcessAllNotesOff(int32_t time) override;
    void ProcessMonoMode(int32_t time, double position, uint8_t channel) override;
    void ProcessAftertouch(int32_t time, double position, uint8_t channel, uint8_t note, double value) override;
    void ProcessProgramChange(int32_t time, double position, uint8_t channel, uint8_t program) override;
    void ProcessVolume(int32_t time, double position, uint8_t channel, double value) override;
    void ProcessPan(int32_t time, double position, uint8_t channel, double value) override;
    void ProcessPitchBend(int32_t time, double position, uint8_t channel, double value) override;
    bool ProcessMIDIController(int32_t time, double position, uint8_t channel, uint8_t controller,
                               double value) override;
    bool ProcessMIDIEvent(int32_t time, const uint8_t* data) override;
    void GenerateNote(int32_t time, uint8_t channel, uint8_t note, double velocity, bool on) override;
    // Empty in the bare processor.
    void GenerateMIDIEvent(int32_t time, const uint8_t* message) override;

    // Updates the held-note tables for a note event and passes it on;
    // a note off for a note that is not held is dropped.
    void ProcessNotePerform(NuMIDINoteEvent& event);

    void AddReceiver(NuMIDIProcessor* receiver);
    void RemoveReceiver(NuMIDIProcessor* receiver) noexcept;

    // Whether the event of a channel goes to this processor as a receiver.
    bool Accepts(uint8_t channel) const noexcept;

private:
    void ProcessNotePerformUnguarded(NuMIDINoteEvent& event);
    void ProcessAllNotesOffUnguarded(int32_t time);
    bool ProcessMIDIControllerUnguarded(int32_t time, double position, uint8_t channel, uint8_t controller,
                                        double value);
    bool ProcessMIDIEventUnguarded(int32_t time, const uint8_t* data);
};
