/*
 * Provides a plug-in whose parameters record what MIDI input does to them. Raw bytes enter through
 * Raw, the base class decodes them and calls the overridden entry points, and each of these runs
 * the base processing before it passes the event to the controllers. Results end up in the
 * parameters' counters and in the list of preset steps.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "midi/midi_controllers.h"
#include "plugin/audio_plugin.h"

// One plain host parameter holding its value.
class NuMIDITestParameter : public NuAudioPlugin::AutomationAdapter {
public:
    explicit NuMIDITestParameter(const char* parameterName) { name = NuString(parameterName); }
    void SetValue(uint32_t, double v, bool silent) override {
        value = v;
        lastSilent = silent;
        ++setCount;
    }
    double GetValue(uint32_t) override { return value; }

    double value = 0.0;
    // Starts as true so that a false reading proves a set that was not silent.
    bool lastSilent = true;
    int32_t setCount = 0;
};

// A plug-in with four parameters ("Gain", "Frequency", "Q", "Mix") whose MIDI
// entry points run the base processor and then the controllers, as the
// effect adapter does. Preset steps are recorded.
class NuMIDITestPlugin : public NuAudioPlugin {
public:
    static constexpr int32_t kOwnParameters = 4;

    NuMIDITestPlugin() : controllers(*this, &NuMIDITestPlugin::RecordStep, this) {
        static const char* const kNames[kOwnParameters] = {"Gain", "Frequency", "Q", "Mix"};
        for (int32_t i = 0; i < kOwnParameters; ++i) {
            own[i] = new NuMIDITestParameter(kNames[i]);
            own[i]->owner = this;
            AddAutomationAdapter(own[i]);
        }
        // Reserved up front so that recording a step does not allocate while the real-time test
        // counts allocations. This holds for up to 4096 steps between two clears.
        steps.reserve(4096);
    }
    // Runs while the members of this class are still alive, before the base destructor.
    ~NuMIDITestPlugin() override { DestroyEditor(); }

    void WithHostParameters() {
        controllers.CreateControllerParameters();
        // Numbering again after the creation gives the new host parameters their indices, which
        // start behind the four own ones.
        UpdateParameterIndices();
    }
    void Number() { UpdateParameterIndices(); }

    bool ProcessMIDIController(int32_t time, double position, uint8_t channel, uint8_t controller,
                               double value) override {
        NuAudioPlugin::ProcessMIDIController(time, position, channel, controller, value);
        // The controllers are called whatever the base returned, and the result is true in either
        // case.
        controllers.OnMIDIController(channel, controller, value);
        return true;
    }
    void ProcessAftertouch(int32_t time, double position, uint8_t channel, uint8_t note, double value) override {
        NuAudioPlugin::ProcessAftertouch(time, position, channel, note, value);
        // The note is dropped here, so pressure on any key acts as one source per channel.
        controllers.OnAftertouch(channel, value);
    }
    void ProcessPitchBend(int32_t time, double position, uint8_t channel, double value) override {
        NuAudioPlugin::ProcessPitchBend(time, position, channel, value);
        controllers.OnPitchBend(channel, value);
    }
    void ProcessNote(NuMIDINoteEvent& event) override {
        NuAudioPlugin::ProcessNote(event);
        controllers.OnNote(event);
    }

    void Raw(uint8_t status, uint8_t data1, uint8_t data2) {
        // Two-byte messages such as channel pressure still pass a third byte, for which callers
        // give 0. The fourth byte is padding.
        const uint8_t bytes[4] = {status, data1, data2, 0};
        ProcessMIDIEvent(0, bytes);
    }

    static void RecordStep(void* context, int32_t step) {
        static_cast<NuMIDITestPlugin*>(context)->steps.push_back(step);
    }

    NuMIDITestParameter* own[kOwnParameters] = {};
    NuMIDIControllers controllers;
    std::vector<int32_t> steps;
};
