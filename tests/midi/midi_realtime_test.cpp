/*
 * Loads the MIDI dispatch with many active records and checks that it does not allocate once
 * warmed up and that it survives edits from another thread. EnableAll prepares the records and
 * Block then sends a fixed mix of 512 messages, which both tests repeat. The allocation test
 * depends on no window system being present, because learn notifications would otherwise be
 * posted.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "tests/midi/midi_fixture.h"
#include "tests/support/allocation_counter.h"
#include "ui/window/windows.h"

namespace {

// 32 controller records on controller 7 and 32 note controllers in turn in
// every mode, all enabled.
void EnableAll(NuMIDITestPlugin& plugin) {
    NuMIDIControllers& c = plugin.controllers;
    c.SetControllersEnabled(true);
    c.SetNoteControllersEnabled(true);
    c.SetTriggerEnabled(true);
    c.SetTriggerController(7);
    for (int32_t k = 0; k < NuMIDIControllers::kRecordCount; ++k) {
        NuControllerRecord& r = c.GetController(k);
        r.enabled = true;
        r.controller = 7;
        r.rangeMode = k % 5;
        // The 32 records share four parameters, so eight of them compete for each one.
        r.parameterIndex = k % NuMIDITestPlugin::kOwnParameters;
        NuNoteControllerRecord& n = c.GetNoteController(k);
        n.enabled = true;
        n.mode = k % 6;
        n.parameterIndex = k % NuMIDITestPlugin::kOwnParameters;
    }
}

// Each block holds 128 messages of each kind. The controller value moves by one from block to
// block, so repeated blocks are not identical.
void Block(NuMIDITestPlugin& plugin, int32_t block) {
    for (int32_t e = 0; e < 512; ++e) {
        switch (e % 4) {
        case 0: plugin.Raw(0xB0, 7, static_cast<uint8_t>((e + block) & 0x7F)); break;
        case 1: plugin.Raw(0x90, static_cast<uint8_t>(36 + e % 48), 100); break;
        case 2: plugin.Raw(0xE0, static_cast<uint8_t>(e & 0x7F), static_cast<uint8_t>((e >> 2) & 0x7F)); break;
        // Subtracting 2 releases the key pressed two events earlier: event 1 presses note 37 and
        // event 3 releases note 37.
        default: plugin.Raw(0x80, static_cast<uint8_t>(36 + (e - 2) % 48), 0); break;
        }
    }
}

TEST(MIDIRealTime, NoAllocationAfterWarmUp) {
    ASSERT_EQ(NuGetWindows(), nullptr);
    NuMIDITestPlugin plugin;
    plugin.Number();
    EnableAll(plugin);
    // The first block runs before the counter exists, so one-time allocations are not counted.
    Block(plugin, 0);
    plugin.steps.clear();
    NuAllocationCounter counter;
    for (int32_t block = 1; block <= 8; ++block) {
        Block(plugin, block);
        // Clearing keeps the vector's capacity, so later steps still fit without a new allocation.
        plugin.steps.clear();
    }
    EXPECT_EQ(counter.GetCount(), 0);
    // Guards against a run that allocates nothing because it does nothing. Nine blocks carry 1152
    // messages for controller 7, so a single set per message already passes the bound of 1024.
    EXPECT_GT(plugin.own[0]->setCount, 8 * 128);
}

// The user-interface thread edits records and host automation changes the
// field parameters while the audio thread dispatches.
TEST(MIDIRealTime, EditingWhileDispatching) {
    NuMIDITestPlugin plugin;
    // The host parameters must exist here, since the editor thread addresses them by index.
    plugin.WithHostParameters();
    EnableAll(plugin);
    std::atomic<bool> done{false};
    std::thread editor([&]() {
        int32_t round = 0;
        while (!done.load()) {
            NuControllerRecord& r = plugin.controllers.GetController(round % 32);
            r.value = (round % 10) / 10.0;
            r.channel = round % 3;
            NuNoteControllerRecord& n = plugin.controllers.GetNoteController(round % 32);
            n.maxValue = (round % 7) / 7.0;
            n.enabled = round % 2 == 0;
            plugin.controllers.SetTriggerChannel(round % 2);
            // Host automation of "Controller n Value" and "Note controller n Enabled".
            plugin.SetParameter(NuMIDITestPlugin::kOwnParameters + 5 * (round % 32) + 1, (round % 5) / 5.0);
            // Each controller record has five host parameters, so the note controllers begin 32 *
            // 5 = 160 further on, with three each. In round 33 the record is 1 and the two indices
            // are 10 and 167.
            plugin.SetParameter(NuMIDITestPlugin::kOwnParameters + 160 + 3 * (round % 32), round % 3 == 0 ? 1.0 : 0.0);
            ++round;
        }
    });
    for (int32_t block = 0; block < 20; ++block)
        Block(plugin, block);
    // The thread uses the plug-in by reference, so it must be stopped and joined before the
    // plug-in is destroyed. The interleaving varies between runs, so the test checks no values and
    // passes by finishing.
    done = true;
    editor.join();
    SUCCEED();
}

}  // namespace
