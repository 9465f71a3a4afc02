// A burst of 512 MIDI messages per block (controllers, notes, bends) with
// 32 controller and 32 note-controller records enabled, with and without the
// window-system singleton, beside the same bytes through the plug-in base's
// decoding alone.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "midi/midi_controllers.h"
#include "plugin/audio_plugin.h"
#include "ui/window/windows.h"

namespace {

// Stores the last value and ignores the index and the flag, so a parameter write costs next to
// nothing and the routing dominates.
class ValueParameter : public NuAudioPlugin::AutomationAdapter {
public:
    void SetValue(uint32_t, double v, bool) override { value = v; }
    double GetValue(uint32_t) override { return value; }
    double value = 0.0;
};

// The base plug-in with four parameters; Routed adds the controllers.
class BasePlugin : public NuAudioPlugin {
public:
    BasePlugin() {
        for (ValueParameter*& p : parameters) {
            p = new ValueParameter();
            p->owner = this;
            AddAutomationAdapter(p);
        }
        // Runs once all four adapters are added, so the indices cover the complete set.
        UpdateParameterIndices();
    }
    ValueParameter* parameters[4] = {};
};

// Each override calls the base handler first and then passes the message to the controllers, so
// the extra time over BasePlugin is the cost of routing.
class RoutedPlugin : public BasePlugin {
public:
    RoutedPlugin() : controllers(*this, nullptr, nullptr) {
        controllers.SetControllersEnabled(true);
        controllers.SetNoteControllersEnabled(true);
        // Every record listens to controller 7, the one Burst sends, so each controller message
        // concerns all of them. The remainders spread modes and targets: record 7 gets range mode
        // 2, note mode 1 and parameter 3, and k % 4 stays within the four parameters.
        for (int32_t k = 0; k < NuMIDIControllers::kRecordCount; ++k) {
            NuControllerRecord& r = controllers.GetController(k);
            r.enabled = true;
            r.controller = 7;
            r.rangeMode = k % 5;
            r.parameterIndex = k % 4;
            NuNoteControllerRecord& n = controllers.GetNoteController(k);
            n.enabled = true;
            n.mode = k % 6;
            n.parameterIndex = k % 4;
        }
    }
    bool ProcessMIDIController(int32_t time, double position, uint8_t channel, uint8_t controller,
                               double value) override {
        NuAudioPlugin::ProcessMIDIController(time, position, channel, controller, value);
        controllers.OnMIDIController(channel, controller, value);
        return true;
    }
    void ProcessPitchBend(int32_t time, double position, uint8_t channel, double value) override {
        NuAudioPlugin::ProcessPitchBend(time, position, channel, value);
        controllers.OnPitchBend(channel, value);
    }
    void ProcessNote(NuMIDINoteEvent& event) override {
        NuAudioPlugin::ProcessNote(event);
        controllers.OnNote(event);
    }
    NuMIDIControllers controllers;
};

// Messages cycle through controller, note on, bend and note off. The block number shifts the
// controller values, so they differ from one block to the next: e = 4 in block 127 sends 131 &
// 0x7F = 3.
void Burst(NuAudioPlugin& plugin, int32_t block) {
    uint8_t bytes[4] = {0, 0, 0, 0};
    for (int32_t e = 0; e < 512; ++e) {
        switch (e % 4) {
        case 0: bytes[0] = 0xB0; bytes[1] = 7; bytes[2] = static_cast<uint8_t>((e + block) & 0x7F); break;
        case 1: bytes[0] = 0x90; bytes[1] = static_cast<uint8_t>(36 + e % 48); bytes[2] = 100; break;
        case 2: bytes[0] = 0xE0; bytes[1] = static_cast<uint8_t>(e & 0x7F); bytes[2] = 0x40; break;
        // Releases the note started two messages earlier: e = 3 gives 36 + 1 = 37, the note that e
        // = 1 switched on.
        default: bytes[0] = 0x80; bytes[1] = static_cast<uint8_t>(36 + (e - 2) % 48); bytes[2] = 0; break;
        }
        plugin.ProcessMIDIEvent(0, bytes);
    }
}

void BM_BaseDecodingOnly(benchmark::State& state) {
    BasePlugin plugin;
    int32_t block = 0;
    for (auto _ : state)
        Burst(plugin, block++);
    state.SetItemsProcessed(state.iterations() * 512);
}
BENCHMARK(BM_BaseDecodingOnly);

void BM_ControllersWithoutWindowSystem(benchmark::State& state) {
    RoutedPlugin plugin;
    int32_t block = 0;
    for (auto _ : state)
        Burst(plugin, block++);
    state.SetItemsProcessed(state.iterations() * 512);
}
BENCHMARK(BM_ControllersWithoutWindowSystem);

void BM_ControllersWithWindowSystem(benchmark::State& state) {
    RoutedPlugin plugin;
    NuWindows windows(nullptr);
    // The plug-in is built before the singleton is set, as in the run without it, so only the
    // burst differs. The pointer refers to a local object and has to be cleared before the
    // function returns.
    NuSetWindows(&windows);
    int32_t block = 0;
    for (auto _ : state)
        Burst(plugin, block++);
    NuSetWindows(nullptr);
    state.SetItemsProcessed(state.iterations() * 512);
}
BENCHMARK(BM_ControllersWithWindowSystem);

}  // namespace
