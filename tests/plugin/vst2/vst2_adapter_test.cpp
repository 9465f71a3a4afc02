#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "tests/core/mutex_held_elsewhere.h"
#include "tests/plugin/host_thread.h"
#include "tests/plugin/vst2/vst2_stand_in.h"

using namespace Vst2;

namespace {

std::string TextOf(AEffect* effect, int32_t opcode, size_t size, int32_t index = 0, bool* intact = nullptr) {
    NuCanaryBuffer buffer(size);
    effect->dispatcher(effect, opcode, index, 0, buffer.Data(), 0.0f);
    if (intact != nullptr)
        *intact = buffer.CanaryIntact();
    return buffer.Text();
}

}  // namespace

TEST_F(NuVst2AdapterTest, ConstructionFillsTheRecordTheHostReads) {
    auto* plugin = new NuVst2StandIn();
    NuAudioPluginVSTAdapter* adapter = Make(plugin);
    AEffect* effect = adapter->getAeffect();

    EXPECT_EQ(effect->magic, 0x56737450);
    EXPECT_EQ(effect->flags, 0x31);   // editor, replacing, chunks; no double replacing
    EXPECT_EQ(effect->numPrograms, 0);
    EXPECT_EQ(effect->numParams, 3);
    EXPECT_EQ(effect->numInputs, 2);
    EXPECT_EQ(effect->numOutputs, 2);
    EXPECT_EQ(effect->version, 1);
    EXPECT_EQ(effect->uniqueID, FourCharacters('N', 'u', 'T', 's'));
    EXPECT_EQ(effect->object, static_cast<void*>(static_cast<AudioEffect*>(adapter)));
    EXPECT_EQ(plugin->GetHostAdapter(), static_cast<NuAudioPluginAdapter*>(adapter));
    EXPECT_TRUE(plugin->GetFormatName() == NuString("VST"));
    EXPECT_EQ(adapter->getSampleRate(), 44100.0f);
    EXPECT_EQ(adapter->getBlockSize(), 1024);

    EXPECT_EQ(Dispatch(effect, effGetVendorVersion), 1);
    EXPECT_EQ(Dispatch(effect, effGetVstVersion), 2400);
    EXPECT_EQ(Dispatch(effect, effGetPlugCategory), kPlugCategUnknown);
    bool intact = false;
    EXPECT_EQ(TextOf(effect, effGetVendorString, 64, 0, &intact), "Korvell");
    EXPECT_TRUE(intact);
    EXPECT_EQ(TextOf(effect, effGetEffectName, 32, 0, &intact), "TonalignTest");
    EXPECT_TRUE(intact);
    EXPECT_EQ(TextOf(effect, effGetProductString, 64, 0, &intact), "TonalignTest");
    EXPECT_TRUE(intact);

    // Latency reported, then resume: the plug-in receives MIDI.
    EXPECT_EQ(host.CountOf(audioMasterVersion), 1);
    EXPECT_EQ(host.CountOf(audioMasterIOChanged), 1);
    ASSERT_EQ(host.CountOf(audioMasterWantMidi), 1);
    for (const auto& call : host.calls)
        if (call.opcode == audioMasterWantMidi) {
            EXPECT_EQ(call.value, 1);
        }
    EXPECT_EQ(NuAudioPluginVSTAdapter::GetLiveCount(), 1);
    Close(adapter);
    EXPECT_EQ(NuAudioPluginVSTAdapter::GetLiveCount(), 0);
}

TEST_F(NuVst2AdapterTest, AFailedConstructionFreesThePlugInAndCountsNothing) {
    const int32_t products = NuTestProduct::liveCount;
    auto* plugin = new NuVst2StandIn();
    plugin->failSetUp = true;
    EXPECT_EQ(NuTestProduct::liveCount, products + 1);
    EXPECT_THROW(Vst2::NuAudioPluginVSTAdapter(&NuScriptedVst2Host::Callback, plugin, 1), NuException);
    EXPECT_EQ(NuTestProduct::liveCount, products);
    EXPECT_EQ(NuAudioPluginVSTAdapter::GetLiveCount(), 0);
    EXPECT_THROW(Vst2::NuAudioPluginVSTAdapter(&NuScriptedVst2Host::Callback, nullptr, 1), NuException);
    EXPECT_EQ(NuAudioPluginVSTAdapter::GetLiveCount(), 0);
}

TEST_F(NuVst2AdapterTest, WithoutHostNothingIsAskedAndOnlyTheEditorIsAdded) {
    NuAudioPluginVSTAdapter* adapter = Make(new NuVst2StandIn(), false);
    EXPECT_TRUE(host.calls.empty());
    EXPECT_EQ(adapter->getAeffect()->flags, effFlagsHasEditor);
    EXPECT_NE(adapter->getAeffect()->uniqueID, FourCharacters('N', 'u', 'T', 's'));
}

TEST_F(NuVst2AdapterTest, ChannelNegotiationFollowsTheHostVersion) {
    struct Case {
        intptr_t version;
        int32_t inputBuses;
        bool surround;
        bool noInputs;
        int32_t inputs, outputs, perBus, flags;
    };
    const Case cases[] = {
        {2200, 2, true, false, 4, 2, 2, 0x31},       // old host: stereo buses only
        {2400, 2, true, false, 16, 8, 8, 0x31},      // current host: as the plug-in has them
        {2200, 1, false, false, 2, 2, 2, 0x31},
        {0, 1, false, false, 2, 2, 2, 0x31},         // 0 counts as version 1
        {50, 1, false, true, 2, 2, 2, 0x131},        // no inputs: a synth, still reported 2 inputs
        {2400, 1, false, true, 0, 2, 2, 0x131},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "version " << c.version << " buses " << c.inputBuses);
        host.version = c.version;
        auto* plugin = new NuVst2StandIn(c.inputBuses, c.surround);
        if (c.noInputs)
            plugin->inputChannelNames_.RemoveAll();
        NuAudioPluginVSTAdapter* adapter = Make(plugin);
        AEffect* effect = adapter->getAeffect();
        EXPECT_EQ(effect->numInputs, c.inputs);
        EXPECT_EQ(effect->numOutputs, c.outputs);
        EXPECT_EQ(plugin->GetChannelsPerBus(), c.perBus);
        EXPECT_EQ(effect->flags, c.flags);
        if (!c.noInputs) {
            EXPECT_EQ(plugin->GetInputChannelNames().GetCount(), c.inputs);
        }
        EXPECT_EQ(plugin->GetOutputChannelNames().GetCount(), c.outputs);
        EXPECT_EQ(Dispatch(effect, effGetPlugCategory), c.noInputs ? kPlugCategSynth : kPlugCategUnknown);
        Close(adapter);
    }
}

TEST(Vst2ChannelSpreading, HostPointersFillEightSlotsPerBus) {
    float samples[16][4] = {};
    float* p[16];
    for (int i = 0; i < 16; ++i)
        p[i] = samples[i];
    struct Case {
        const char* name;
        int32_t hostCount, channels, perBus;
        std::vector<int> firstNull;   // host pointers set to null
        std::vector<int> expected;    // host index per slot 0..15, -1 for null
    };
    const Case cases[] = {
        {"two stereo buses", 4, 4, 2, {}, {0, 1, 1, 1, 1, 1, 1, 1, 2, 3, 3, 3, 3, 3, 3, 3}},
        {"one stereo bus", 2, 2, 2, {}, {0, 1, 1, 1, 1, 1, 1, 1, -1, -1, -1, -1, -1, -1, -1, -1}},
        {"side chain missing", 4, 4, 2, {2}, {0, 1, 1, 1, 1, 1, 1, 1, -1, -1, -1, -1, -1, -1, -1, -1}},
        {"host gave fewer pointers", 2, 4, 2, {}, {0, 1, 1, 1, 1, 1, 1, 1, -1, -1, -1, -1, -1, -1, -1, -1}},
        {"odd pointer count", 3, 4, 2, {}, {0, 1, 1, 1, 1, 1, 1, 1, 2, -1, -1, -1, -1, -1, -1, -1}},
        {"eight per bus", 16, 16, 8, {}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
        {"mono", 1, 1, 1, {}, {0, 0, 0, 0, 0, 0, 0, 0, -1, -1, -1, -1, -1, -1, -1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        float* hostArray[16];
        for (int i = 0; i < 16; ++i)
            hostArray[i] = p[i];
        for (int i : c.firstNull)
            hostArray[i] = nullptr;
        float* slots[128];
        for (float*& slot : slots)
            slot = reinterpret_cast<float*>(&slots);   // anything but null
        NuAudioPluginVSTAdapter::SpreadChannels(hostArray, c.hostCount, c.channels, c.perBus, slots);
        for (int s = 0; s < 16; ++s) {
            EXPECT_EQ(slots[s], c.expected[s] < 0 ? nullptr : p[c.expected[s]]) << "slot " << s;
        }
        for (int s = 16; s < 128; ++s) {
            EXPECT_EQ(slots[s], nullptr) << "slot " << s;
        }
    }
    float* slots[128];
    NuAudioPluginVSTAdapter::SpreadChannels(nullptr, 2, 2, 2, slots);
    for (float* slot : slots) {
        EXPECT_EQ(slot, nullptr);
    }
}

TEST_F(NuVst2AdapterTest, ProcessingRunsThePlugInOnTheHostArrays) {
    auto* plugin = new NuVst2StandIn();
    plugin->Product().gain = 0.5f;
    NuAudioPluginVSTAdapter* adapter = Make(plugin);
    AEffect* effect = adapter->getAeffect();
    constexpr int kFrames = 64;
    std::vector<float> inL(kFrames), inR(kFrames), outL(kFrames, 9.0f), outR(kFrames, 9.0f);
    for (int i = 0; i < kFrames; ++i) {
        inL[i] = 0.001f * i;
        inR[i] = -0.002f * i;
    }
    float* in[2] = {inL.data(), inR.data()};
    float* out[2] = {outL.data(), outR.data()};

    // Nothing at all for an empty block or a missing output array.
    effect->processReplacing(effect, in, out, 0);
    effect->processReplacing(effect, in, nullptr, kFrames);
    EXPECT_EQ(host.CountOf(audioMasterGetTime), 0);
    EXPECT_EQ(outL[0], 9.0f);

    effect->processReplacing(effect, in, out, kFrames);
    EXPECT_EQ(host.CountOf(audioMasterGetTime), 1);
    for (int i = 0; i < kFrames; ++i) {
        EXPECT_NEAR(outL[i], inL[i] * 0.5f, 1e-6f) << i;
        EXPECT_NEAR(outR[i], inR[i] * 0.5f, 1e-6f) << i;
    }
    // The accumulating call reaches the same path.
    effect->process(effect, in, out, kFrames);
    EXPECT_EQ(host.CountOf(audioMasterGetTime), 2);
    EXPECT_EQ(plugin->Product().processCount, 2);
}

// The host is asked before every block; only the offline level makes the
// block an offline render, whatever else it answers (without a host the
// answer is 0).
TEST_F(NuVst2AdapterTest, TheProcessLevelSaysWhenTheHostRendersOffline) {
    auto* plugin = new NuVst2StandIn();
    NuAudioPluginVSTAdapter* adapter = Make(plugin);
    AEffect* effect = adapter->getAeffect();
    std::vector<float> left(32), right(32);
    float* channels[2] = {left.data(), right.data()};
    struct Case {
        intptr_t level;
        bool offline;
    };
    const Case cases[] = {{kVstProcessLevelRealtime, false}, {kVstProcessLevelOffline, true},
                          {kVstProcessLevelPrefetch, false}, {kVstProcessLevelOffline, true},
                          {kVstProcessLevelUser, false},     {kVstProcessLevelUnknown, false},
                          {5, false},                        {-4, false},
                          {kVstProcessLevelOffline + (intptr_t{1} << 40), false}};
    for (const Case& c : cases) {
        host.processLevel = c.level;
        plugin->offline.clear();
        const int32_t asked = host.CountOf(audioMasterGetCurrentProcessLevel);
        effect->processReplacing(effect, channels, channels, 32);
        EXPECT_EQ(host.CountOf(audioMasterGetCurrentProcessLevel), asked + 1) << c.level;
        ASSERT_FALSE(plugin->offline.empty()) << c.level;
        for (bool offline : plugin->offline) EXPECT_EQ(offline, c.offline) << c.level;
    }
}

TEST_F(NuVst2AdapterTest, TransportFollowsTheHostAndIgnoresJumps) {
    auto* plugin = new NuVst2StandIn();
    NuAudioPluginVSTAdapter* adapter = Make(plugin);
    AEffect* effect = adapter->getAeffect();
    float buffer[2][16] = {};
    float* io[2] = {buffer[0], buffer[1]};
    host.giveTime = true;
    host.time.tempo = 128.0;
    host.time.timeSigNumerator = 6;
    host.time.timeSigDenominator = 8;
    host.time.barStartPos = 1.3;   // q = 2: round(2.6) / 2
    host.time.cycleStartPos = 4.0;
    host.time.cycleEndPos = 8.0;

    struct Step {
        double ppq;
        bool hostPlaying;
        bool before;   // the plug-in's flag before the block
        bool after;
    };
    const Step steps[] = {
        {0.5, true, false, true},    // a small step from the start: playing
        {4.5, true, false, false},   // a jump of 4 quarter notes: left as it was
        {4.5, true, true, true},     //   (also when it was set)
        {4.6, true, false, true},    // the next small step sets it
        {0.5, true, true, true},     // a jump back leaves it
        {0.6, false, true, false},   // the host stopped
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(::testing::Message() << "ppq " << step.ppq);
        host.time.ppqPos = step.ppq;
        host.time.flags = step.hostPlaying ? kVstTransportPlaying : 0;
        plugin->playing_ = step.before;
        effect->processReplacing(effect, io, io, 16);
        EXPECT_EQ(plugin->playing_, step.after);
        EXPECT_EQ(plugin->songPosition, step.ppq);
    }
    EXPECT_DOUBLE_EQ(adapter->GetPreviousPPQ(), 0.5);
    EXPECT_EQ(plugin->tempo, 128.0);
    EXPECT_EQ(plugin->timeSignatureNumerator, 6);
    EXPECT_EQ(plugin->timeSignatureDenominator, 8);
    EXPECT_DOUBLE_EQ(plugin->barStart, 1.5);
    EXPECT_EQ(plugin->cycleStart, 4.0);
    EXPECT_EQ(plugin->cycleEnd, 8.0);
    for (const auto& call : host.calls)
        if (call.opcode == audioMasterGetTime) {
            EXPECT_EQ(call.value, 0x3EC7);
        }

    // An empty cycle reads as none; a missing record changes nothing.
    host.time.cycleEndPos = 4.0;
    effect->processReplacing(effect, io, io, 16);
    EXPECT_EQ(plugin->cycleStart, -1.0);
    EXPECT_EQ(plugin->cycleEnd, -1.0);
    host.giveTime = false;
    plugin->tempo = 99.0;
    effect->processReplacing(effect, io, io, 16);
    EXPECT_EQ(plugin->tempo, 99.0);
}

TEST_F(NuVst2AdapterTest, HostParameterChanges) {
    auto* plugin = new NuVst2StandIn();
    NuAudioPluginVSTAdapter* adapter = Make(plugin);
    AEffect* effect = adapter->getAeffect();
    struct Case {
        int32_t index;
        float value;
        bool applied;
        double stored;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {1, 0.75f, true, 0.75}, {2, 1.5f, true, 1.0}, {0, -0.5f, true, 0.0}, {1, nan, false, 0},
        {1, inf, false, 0},     {-1, 0.5f, false, 0}, {3, 0.5f, false, 0},   {1 << 30, 0.5f, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "index " << c.index << " value " << c.value);
        plugin->sets.clear();
        effect->setParameter(effect, c.index, c.value);
        if (c.applied) {
            ASSERT_EQ(plugin->sets.size(), 1u);
            EXPECT_EQ(plugin->sets[0].first, c.index);
            EXPECT_DOUBLE_EQ(plugin->sets[0].second, c.stored);
            EXPECT_FLOAT_EQ(effect->getParameter(effect, c.index), static_cast<float>(c.stored));
        } else {
            EXPECT_TRUE(plugin->sets.empty());
        }
    }
    EXPECT_EQ(effect->getParameter(effect, -1), 0.0f);
    EXPECT_EQ(effect->getParameter(effect, 3), 0.0f);
    EXPECT_EQ(adapter->getAutomationState(), kVstAutomationReadWrite);
    EXPECT_EQ(Dispatch(effect, effCanBeAutomated, 0), 1);
}

// While a chunk is saved or loaded on another thread the processing lock
// is held: a change set meanwhile neither waits nor writes beside the save.
// It reads back at once, reaches the plug-in before the next block (which
// is silence while the lock stays held) or the next chunk, and a later
// change that gets through replaces it.
TEST_F(NuVst2AdapterTest, ChangesMeetingABusyProcessingLockWaitForTheNextBlock) {
    auto* plugin = new NuVst2StandIn();
    plugin->Product().gain = 0.5f;
    NuAudioPluginVSTAdapter* adapter = Make(plugin);
    AEffect* effect = adapter->getAeffect();
    NuPluginLock::SetOrderChecked(false);
    std::vector<float> inL(16, 0.5f), inR(16, 0.5f), outL(16, 9.0f), outR(16, 9.0f);
    float* in[2] = {inL.data(), inR.data()};
    float* out[2] = {outL.data(), outR.data()};

    {
        MutexHeldElsewhere saving(&plugin->GetProcessingLock());
        effect->setParameter(effect, 1, 0.75f);
        effect->setParameter(effect, 2, 0.5f);
        effect->setParameter(effect, 2, 1.5f);
        effect->setParameter(effect, 3, 0.5f);
        EXPECT_TRUE(plugin->sets.empty());
        EXPECT_EQ(effect->getParameter(effect, 1), 0.75f);
        EXPECT_EQ(effect->getParameter(effect, 2), 1.0f);
        effect->processReplacing(effect, in, out, 16);
        EXPECT_TRUE(plugin->sets.empty());
        EXPECT_EQ(plugin->Product().processCount, 0);
        EXPECT_EQ(outL[0], 0.0f);
        EXPECT_EQ(outR[15], 0.0f);
    }
    effect->processReplacing(effect, in, out, 16);
    ASSERT_EQ(plugin->sets.size(), 2u);
    EXPECT_EQ(plugin->sets[0], std::make_pair(1, 0.75));
    EXPECT_EQ(plugin->sets[1], std::make_pair(2, 1.0));
    EXPECT_EQ(plugin->Product().processCount, 1);
    EXPECT_NEAR(outL[0], 0.25f, 1e-6f);

    // Kept again, then handed over by the chunk's save.
    plugin->sets.clear();
    {
        MutexHeldElsewhere saving(&plugin->GetProcessingLock());
        effect->setParameter(effect, 0, 0.125f);
    }
    void* data = nullptr;
    EXPECT_GT(effect->dispatcher(effect, effGetChunk, 0, 0, &data, 0.0f), 0);
    ASSERT_EQ(plugin->sets.size(), 1u);
    EXPECT_EQ(plugin->sets[0], std::make_pair(0, 0.125));

    // A change that gets through replaces the one still waiting.
    plugin->sets.clear();
    {
        MutexHeldElsewhere saving(&plugin->GetProcessingLock());
        effect->setParameter(effect, 0, 0.5f);
    }
    effect->setParameter(effect, 0, 0.375f);
    effect->processReplacing(effect, in, out, 16);
    ASSERT_EQ(plugin->sets.size(), 1u);
    EXPECT_EQ(plugin->sets[0], std::make_pair(0, 0.375));
    EXPECT_EQ(effect->getParameter(effect, 0), 0.375f);
}

TEST_F(NuVst2AdapterTest, OwnAutomationDoesNotComeBackToThePlugIn) {
    auto* plugin = new NuVst2StandIn();
    NuAudioPluginVSTAdapter* adapter = Make(plugin);
    host.echoAutomation = true;
    host.calls.clear();
    plugin->SendAutomationToHost(2, 0.625);
    EXPECT_TRUE(plugin->sets.empty());
    EXPECT_FALSE(adapter->IsSendingAutomation());
    ASSERT_EQ(host.CountOf(audioMasterAutomate), 1);
    EXPECT_EQ(host.calls[0].index, 2);
    EXPECT_FLOAT_EQ(host.calls[0].opt, 0.625f);
    // Out of range: nothing goes to the host.
    adapter->SendAutomation(3, 0.5);
    adapter->SendAutomation(-1, 0.5);
    EXPECT_EQ(host.CountOf(audioMasterAutomate), 1);
    // Afterwards the host's own changes arrive again.
    adapter->getAeffect()->setParameter(adapter->getAeffect(), 2, 0.25f);
    EXPECT_EQ(plugin->sets.size(), 1u);
}

// While the plug-in sends its own change (the editor moves a control), the
// host may set parameters from any thread. Only the echo is ignored: the
// call on the sending thread for the parameter being sent. Each send here
// places one host call inside that moment, in turn on the host's other
// thread or on the sending thread, for the sent parameter or another, or
// for the sent parameter of a second instance.
TEST_F(NuVst2AdapterTest, HostChangesArriveWhileThePlugInSendsItsOwn) {
    auto* plugin = new NuVst2StandIn();
    NuAudioPluginVSTAdapter* adapter = Make(plugin);
    auto* secondPlugin = new NuVst2StandIn();
    AEffect* second = Make(secondPlugin)->getAeffect();
    AEffect* effect = adapter->getAeffect();
    host.echoAutomation = true;
    host.calls.clear();
    struct Case {
        bool otherThread;
        bool secondInstance;
        int32_t index;
    };
    const Case cases[] = {{true, false, 1}, {true, false, 0},  {false, false, 2},
                          {true, false, 2}, {false, false, 1}, {false, true, 0}};
    constexpr int32_t kCases = static_cast<int32_t>(sizeof(cases) / sizeof(cases[0]));
    constexpr int32_t kSent = 0;
    constexpr int32_t kSends = 240;
    NuHostThread automation;
    std::vector<std::pair<int32_t, double>> expected;
    std::vector<std::pair<int32_t, double>> expectedSecond;
    int32_t step = 0;
    int32_t wrongReadBacks = 0;
    host.onAutomate = [&](int32_t index, float) {
        EXPECT_EQ(index, kSent);
        EXPECT_TRUE(adapter->IsSendingAutomation());
        const Case& c = cases[step % kCases];
        AEffect* target = c.secondInstance ? second : effect;
        // Never the value being sent, so an echo let through shows.
        const float value = static_cast<float>(step % 50 + 1) / 128.0f;
        auto set = [&] {
            target->setParameter(target, c.index, value);
            wrongReadBacks += target->getParameter(target, c.index) == value ? 0 : 1;
        };
        if (c.otherThread)
            automation.Run(set);
        else
            set();
        (c.secondInstance ? expectedSecond : expected).emplace_back(c.index, static_cast<double>(value));
    };
    for (step = 0; step < kSends; ++step)
        plugin->SendAutomationToHost(kSent, step % 2 == 0 ? 0.8125 : 0.9375);
    EXPECT_EQ(plugin->sets, expected);
    EXPECT_EQ(secondPlugin->sets, expectedSecond);
    EXPECT_EQ(wrongReadBacks, 0);
    EXPECT_EQ(host.CountOf(audioMasterAutomate), kSends);
    EXPECT_FALSE(adapter->IsSendingAutomation());
}

// The same two threads running freely: one sends the plug-in's automation
// in a loop until the other, a host setting other parameters (and bad
// values, bad indices among them), is done. Every host value arrives as it
// was clamped; nothing else reaches the plug-in.
TEST_F(NuVst2AdapterTest, HostChangesFromAnotherThreadArriveBesideASendingLoop) {
    auto* plugin = new NuVst2StandIn();
    NuAudioPluginVSTAdapter* adapter = Make(plugin);
    AEffect* effect = adapter->getAeffect();
    host.echoAutomation = true;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        int32_t index;
        float value;
        bool applied;
        double stored;
    };
    const Case cases[] = {
        {1, 0.125f, true, 0.125}, {2, 1.5f, true, 1.0},       {1, nan, false, 0},     {2, 0.375f, true, 0.375},
        {-1, 0.5f, false, 0},     {1, -0.25f, true, 0.0},     {2, -inf, false, 0},    {3, 0.5f, false, 0},
        {1, 0.625f, true, 0.625}, {1 << 30, 0.5f, false, 0},  {2, 0.0625f, true, 0.0625},
    };
    constexpr int32_t kRounds = 300;
    NuSendingLoop editor([&](int32_t i) { plugin->SendAutomationToHost(0, i % 2 == 0 ? 0.8125 : 0.9375); });
    std::vector<std::pair<int32_t, double>> expected;
    int32_t wrongReadBacks = 0;
    for (int32_t round = 0; round < kRounds; ++round)
        for (const Case& c : cases) {
            effect->setParameter(effect, c.index, c.value);
            if (!c.applied)
                continue;
            expected.emplace_back(c.index, c.stored);
            wrongReadBacks += effect->getParameter(effect, c.index) == static_cast<float>(c.stored) ? 0 : 1;
        }
    const int32_t sends = editor.Stop();
    EXPECT_EQ(plugin->sets, expected);
    EXPECT_EQ(wrongReadBacks, 0);
    EXPECT_EQ(host.CountOf(audioMasterAutomate), sends);
}

TEST_F(NuVst2AdapterTest, ParameterTextsAreBoundedAndTerminated) {
    auto* plugin = new NuVst2StandIn();
    plugin->names[0] = "A parameter name longer than twenty-four characters";
    plugin->names[1] = "Gain";
    plugin->displays = std::string(200, '7');
    plugin->units = "dB";
    NuAudioPluginVSTAdapter* adapter = Make(plugin);
    AEffect* effect = adapter->getAeffect();
    struct Case {
        int32_t opcode;
        int32_t index;
        std::string expected;
    };
    const Case cases[] = {
        {effGetParamName, 0, "A parameter name longer "},
        {effGetParamName, 1, "Gain"},
        {effGetParamDisplay, 1, std::string(24, '7')},
        {effGetParamLabel, 1, "dB"},
        {effGetParamName, 3, ""},
        {effGetParamDisplay, -1, ""},
        {effGetParamLabel, 99, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "opcode " << c.opcode << " index " << c.index);
        bool intact = false;
        EXPECT_EQ(TextOf(effect, c.opcode, 25, c.index, &intact), c.expected);
        EXPECT_TRUE(intact);
    }
    // A null buffer is left alone.
    for (int32_t opcode : {effGetParamName, effGetParamDisplay, effGetParamLabel, effGetEffectName,
                           effGetVendorString, effGetProductString})
        EXPECT_EQ(Dispatch(effect, opcode, 0, 0, nullptr), 0);
}

TEST_F(NuVst2AdapterTest, CanDoAnswers) {
    struct Case {
        const char* text;
        bool receives, sends;
        intptr_t expected;
    };
    const Case cases[] = {
        {"receiveVstEvents", true, false, 1},    {"receiveVstEvent", false, false, -1},
        {"receiveVstMidiEvents", true, false, 1}, {"receiveVstMidiEvent", false, true, -1},
        {"sendVstEvents", false, true, 1},       {"sendVstEvent", true, false, -1},
        {"sendVstMidiEvents", false, true, 1},   {"sendVstMidiEvent", true, false, -1},
        {"plugAsChannelInsert", false, false, 1}, {"canMono", false, false, 1},
        {"plugAsSend", false, false, 1},         {"receiveVstTimeInfo", false, false, 1},
        {"bypass", true, true, -1},              {"something", true, true, 0},
        {"", true, true, 0},                     {"BYPASS", true, true, 0},
    };
    auto* plugin = new NuVst2StandIn();
    AEffect* effect = Make(plugin)->getAeffect();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        plugin->receivesMIDI_ = c.receives;
        plugin->sendsMIDI_ = c.sends;
        EXPECT_EQ(Dispatch(effect, effCanDo, 0, 0, const_cast<char*>(c.text)), c.expected);
    }
    EXPECT_EQ(Dispatch(effect, effCanDo, 0, 0, nullptr), 0);
    // A host text without terminator is read no further than 256 bytes.
    std::vector<char> unterminated(256, 'b');
    EXPECT_EQ(Dispatch(effect, effCanDo, 0, 0, unterminated.data()), 0);
    std::string bypassThenMore = "bypass" + std::string(300, '\0');
    EXPECT_EQ(Dispatch(effect, effCanDo, 0, 0, &bypassThenMore[0]), -1);
}

TEST_F(NuVst2AdapterTest, FixedAnswersAndUnknownOpcodes) {
    AEffect* effect = Make(new NuVst2StandIn())->getAeffect();
    struct Case {
        int32_t opcode;
        intptr_t expected;
    };
    const Case cases[] = {
        {effSetBypass, 0},     {effGetTailSize, 0},  {effStartProcess, 0},   {effStopProcess, 0},
        {effSetProcessPrecision, 0}, {effString2Parameter, 0}, {effOpen, 0}, {effSetProgram, 0},
        {effGetProgram, 0},    {3000, 0},            {-5, 0},                {effSetEditKnobMode, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Dispatch(effect, c.opcode, 1, 1, nullptr), c.expected) << "opcode " << c.opcode;
    }
    VstSpeakerArrangement arrangement{};
    VstSpeakerArrangement* in = &arrangement;
    VstSpeakerArrangement* out = &arrangement;
    EXPECT_EQ(Dispatch(effect, effGetSpeakerArrangement, 0, reinterpret_cast<intptr_t>(&in), &out), 0);
    EXPECT_EQ(in, nullptr);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(Dispatch(effect, effGetSpeakerArrangement, 0, 0, nullptr), 0);
}

TEST_F(NuVst2AdapterTest, SampleRateReachesThePlugInAboveOneHundred) {
    auto* plugin = new NuVst2StandIn();
    NuAudioPluginVSTAdapter* adapter = Make(plugin);
    AEffect* effect = adapter->getAeffect();
    const int32_t before = plugin->Product().initCount;
    Dispatch(effect, effSetSampleRate, 0, 0, nullptr, 96000.0f);
    EXPECT_EQ(adapter->getSampleRate(), 96000.0f);
    EXPECT_EQ(plugin->GetHostSampleRate(), 96000.0);
    EXPECT_GT(plugin->Product().initCount, before);
    for (float rate : {50.0f, 0.0f, -44100.0f, std::numeric_limits<float>::quiet_NaN(),
                       std::numeric_limits<float>::infinity()}) {
        Dispatch(effect, effSetSampleRate, 0, 0, nullptr, rate);
        EXPECT_EQ(plugin->GetHostSampleRate(), 96000.0) << rate;
    }
    // The block size stays with the adapter.
    Dispatch(effect, effSetBlockSize, 0, 333);
    EXPECT_EQ(adapter->getBlockSize(), 333);
    // Resume asks for MIDI again and sets processing up.
    const int32_t wants = host.CountOf(audioMasterWantMidi);
    const int32_t inits = plugin->Product().initCount;
    Dispatch(effect, effMainsChanged, 0, 1);
    EXPECT_EQ(host.CountOf(audioMasterWantMidi), wants + 1);
    EXPECT_GT(plugin->Product().initCount, inits);
    Dispatch(effect, effMainsChanged, 0, 0);
    EXPECT_EQ(host.CountOf(audioMasterWantMidi), wants + 1);
}

TEST_F(NuVst2AdapterTest, AnEmptyEventBlockMarksTheModuleActive) {
    AEffect* effect = Make(new NuVst2StandIn())->getAeffect();
    ASSERT_NE(NuGetModuleInstance(), nullptr);
    EXPECT_FALSE(NuGetModuleInstance()->IsProcessingActive());
    VstEvents none{};
    EXPECT_EQ(Dispatch(effect, effProcessEvents, 0, 0, &none), 1);
    EXPECT_TRUE(NuGetModuleInstance()->IsProcessingActive());
}

TEST_F(NuVst2AdapterTest, MIDIEventsIn) {
    auto* plugin = new NuVst2StandIn();
    AEffect* effect = Make(plugin)->getAeffect();
    host.giveTime = true;
    host.time.ppqPos = 12.0;
    host.time.tempo = 90.0;
    host.time.timeSigDenominator = 4;
    host.time.barStartPos = 11.6;
    VstMidiEvent noteOn{};
    noteOn.type = kVstMidiType;
    noteOn.byteSize = sizeof(VstMidiEvent);
    noteOn.deltaFrames = 5;
    noteOn.midiData[0] = static_cast<char>(0x90);
    noteOn.midiData[1] = 60;
    noteOn.midiData[2] = 100;
    VstMidiEvent sysEx{};
    sysEx.type = kVstSysExType;
    VstMidiEvent noteOff = noteOn;
    noteOff.deltaFrames = 9;
    noteOff.midiData[0] = static_cast<char>(0x80);
    struct Block {
        int32_t numEvents;
        intptr_t reserved;
        VstEvent* events[4];
    } block{4, 0, {reinterpret_cast<VstEvent*>(&noteOn), reinterpret_cast<VstEvent*>(&sysEx), nullptr,
                   reinterpret_cast<VstEvent*>(&noteOff)}};
    EXPECT_EQ(Dispatch(effect, effProcessEvents, 0, 0, &block), 1);
    ASSERT_EQ(plugin->midiIn.size(), 2u);
    EXPECT_EQ(plugin->midiIn[0].time, 5);
    EXPECT_EQ(plugin->midiIn[0].bytes[0], 0x90);
    EXPECT_EQ(plugin->midiIn[0].bytes[1], 60);
    EXPECT_EQ(plugin->midiIn[1].time, 9);
    EXPECT_EQ(plugin->midiIn[1].bytes[0], 0x80);
    EXPECT_EQ(plugin->songPosition, 12.0);
    EXPECT_EQ(plugin->tempo, 90.0);
    EXPECT_DOUBLE_EQ(plugin->barStart, 12.0);
    ASSERT_EQ(host.CountOf(audioMasterGetTime), 1);
    for (const auto& call : host.calls)
        if (call.opcode == audioMasterGetTime) {
            EXPECT_EQ(call.value, 0x2E00);
        }

    ASSERT_NE(NuGetModuleInstance(), nullptr);
    EXPECT_TRUE(NuGetModuleInstance()->IsProcessingActive());

    // Empty, negative and missing blocks: answered, no time asked for.
    block.numEvents = 0;
    EXPECT_EQ(Dispatch(effect, effProcessEvents, 0, 0, &block), 1);
    block.numEvents = -3;
    EXPECT_EQ(Dispatch(effect, effProcessEvents, 0, 0, &block), 1);
    EXPECT_EQ(Dispatch(effect, effProcessEvents, 0, 0, nullptr), 1);
    EXPECT_EQ(host.CountOf(audioMasterGetTime), 1);
    EXPECT_EQ(plugin->midiIn.size(), 2u);
}

TEST_F(NuVst2AdapterTest, MIDIEventsOutGoInOneBlockAfterTheBlock) {
    auto* plugin = new NuVst2StandIn();
    NuAudioPluginVSTAdapter* adapter = Make(plugin);
    AEffect* effect = adapter->getAeffect();
    const size_t capacities[] = {1, 2, 4, 4, 8};
    for (int i = 0; i < 5; ++i) {
        plugin->GenerateNote(i * 3, 2, static_cast<uint8_t>(60 + i), 1.0, true);
        EXPECT_EQ(adapter->GetQueuedMIDICapacity(), capacities[i]) << i;
    }
    EXPECT_EQ(adapter->GetQueuedMIDICount(), 5);
    EXPECT_TRUE(host.sentEvents.empty());
    float buffer[2][8] = {};
    float* io[2] = {buffer[0], buffer[1]};
    effect->processReplacing(effect, io, io, 8);
    ASSERT_EQ(host.sentEvents.size(), 1u);
    ASSERT_EQ(host.sentEvents[0].size(), 5u);
    for (int i = 0; i < 5; ++i) {
        const VstMidiEvent& e = host.sentEvents[0][static_cast<size_t>(i)];
        EXPECT_EQ(e.type, kVstMidiType);
        EXPECT_EQ(e.byteSize, 32);
        EXPECT_EQ(e.deltaFrames, i * 3);
        EXPECT_EQ(static_cast<uint8_t>(e.midiData[0]), 0x92);
        EXPECT_EQ(e.midiData[1], 60 + i);
        EXPECT_EQ(e.flags | e.noteLength | e.noteOffset | e.detune | e.noteOffVelocity, 0);
    }
    EXPECT_EQ(adapter->GetQueuedMIDICount(), 0);
    // Nothing queued: nothing sent.
    effect->processReplacing(effect, io, io, 8);
    EXPECT_EQ(host.sentEvents.size(), 1u);
}

TEST_F(NuVst2AdapterTest, MIDIOutputWithoutHostIsDroppedAtTheNextBlock) {
    auto* plugin = new NuVst2StandIn();
    NuAudioPluginVSTAdapter* adapter = Make(plugin, false);
    plugin->GenerateNote(0, 0, 64, 0.5, true);
    EXPECT_EQ(adapter->GetQueuedMIDICount(), 1);
    float buffer[2][8] = {};
    float* io[2] = {buffer[0], buffer[1]};
    adapter->getAeffect()->processReplacing(adapter->getAeffect(), io, io, 8);
    EXPECT_EQ(adapter->GetQueuedMIDICount(), 0);
    EXPECT_TRUE(host.sentEvents.empty());
}

TEST_F(NuVst2AdapterTest, ReportLatencySetsTheDelayAndTellsTheHost) {
    auto* plugin = new NuVst2StandIn();
    NuAudioPluginVSTAdapter* adapter = Make(plugin);
    EXPECT_EQ(adapter->getAeffect()->initialDelay, 0);
    plugin->Product().latency = 321;
    const int32_t before = host.CountOf(audioMasterIOChanged);
    adapter->ReportLatency();
    EXPECT_EQ(adapter->getAeffect()->initialDelay, 321);
    EXPECT_EQ(host.CountOf(audioMasterIOChanged), before + 1);
}

TEST_F(NuVst2AdapterTest, PinPropertiesFollowTheBusWidth) {
    struct Case {
        int32_t perBus;
        int32_t flags, arrangement;
    };
    const Case cases[] = {{1, kVstPinIsActive, kSpeakerArrMono},
                          {2, kVstPinIsActive | kVstPinIsStereo, kSpeakerArrStereo},
                          {8, kVstPinIsActive | kVstPinUseSpeaker, kSpeakerArr80Music}};
    auto* plugin = new NuVst2StandIn(2);
    AEffect* effect = Make(plugin)->getAeffect();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.perBus);
        plugin->channelsPerBus_ = c.perBus;
        for (int32_t opcode : {effGetInputProperties, effGetOutputProperties}) {
            struct {
                VstPinProperties pin;
                char canary[16];
            } record;
            std::memset(&record, 0x5A, sizeof(record));
            ASSERT_EQ(Dispatch(effect, opcode, 1, 0, &record.pin), 1);
            EXPECT_STREQ(record.pin.label, opcode == effGetInputProperties ? "In R" : "Out R");
            EXPECT_EQ(record.pin.flags, c.flags);
            EXPECT_EQ(record.pin.arrangementType, c.arrangement);
            for (char k : record.canary) {
                EXPECT_EQ(k, '\x5A');
            }
        }
    }
    VstPinProperties pin{};
    EXPECT_EQ(Dispatch(effect, effGetInputProperties, 3, 0, &pin), 1);   // the side chain
    EXPECT_STREQ(pin.label, "Sidechain R");
    EXPECT_EQ(Dispatch(effect, effGetInputProperties, 4, 0, &pin), 0);
    EXPECT_EQ(Dispatch(effect, effGetOutputProperties, 2, 0, &pin), 0);
    EXPECT_EQ(Dispatch(effect, effGetInputProperties, -1, 0, &pin), 0);
    EXPECT_EQ(Dispatch(effect, effGetInputProperties, 0, 0, nullptr), 0);
}

TEST_F(NuVst2AdapterTest, SpeakerArrangementSetsTheChannelCounts) {
    auto* plugin = new NuVst2StandIn();
    AEffect* effect = Make(plugin)->getAeffect();
    auto arrangement = [](int32_t channels) {
        VstSpeakerArrangement a{};
        a.numChannels = channels;
        return a;
    };
    struct Case {
        int32_t in, out;   // -1: not given
        intptr_t answer;
        int32_t hostIn, hostOut;
    };
    const Case cases[] = {
        {1, 1, 1, 1, 1}, {2, 2, 1, 2, 2}, {-1, 2, 1, -1, 2}, {2, -1, 1, 2, 1},
        {2, 0, 1, 2, 1}, {3, 2, 0, 0, 0}, {2, 3, 0, 0, 0},   {-4, 2, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.in << " in, " << c.out << " out");
        plugin->SetChannelCounts(7, 7);
        VstSpeakerArrangement in = arrangement(c.in);
        VstSpeakerArrangement out = arrangement(c.out);
        const intptr_t answer =
            Dispatch(effect, effSetSpeakerArrangement, 0, c.in == -1 ? 0 : reinterpret_cast<intptr_t>(&in),
                     c.out == -1 ? nullptr : &out);
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(plugin->GetHostInputChannels(), c.answer ? c.hostIn : 7);
        EXPECT_EQ(plugin->GetHostOutputChannels(), c.answer ? c.hostOut : 7);
    }
}

TEST_F(NuVst2AdapterTest, AFailedSpeakerArrangementKeepsThePreviousOneWorking) {
    auto* plugin = new NuVst2StandIn();
    plugin->Product().gain = 0.5f;
    AEffect* effect = Make(plugin)->getAeffect();
    VstSpeakerArrangement stereo{};
    stereo.numChannels = 2;
    VstSpeakerArrangement mono{};
    mono.numChannels = 1;
    ASSERT_EQ(Dispatch(effect, effSetSpeakerArrangement, 0, reinterpret_cast<intptr_t>(&stereo), &stereo), 1);

    plugin->failSetUpForInputs = 1;
    EXPECT_EQ(Dispatch(effect, effSetSpeakerArrangement, 0, reinterpret_cast<intptr_t>(&mono), &mono), 0);
    EXPECT_EQ(plugin->GetHostInputChannels(), 2);
    EXPECT_EQ(plugin->GetHostOutputChannels(), 2);

    // The stereo path runs as before the call.
    constexpr int kFrames = 32;
    std::vector<float> inL(kFrames), inR(kFrames), outL(kFrames, 9.0f), outR(kFrames, 9.0f);
    for (int i = 0; i < kFrames; ++i) {
        inL[i] = 0.01f * (i + 1);
        inR[i] = -0.02f * (i + 1);
    }
    float* in[2] = {inL.data(), inR.data()};
    float* out[2] = {outL.data(), outR.data()};
    effect->processReplacing(effect, in, out, kFrames);
    for (int i = 0; i < kFrames; ++i) {
        ASSERT_NEAR(outL[i], inL[i] * 0.5f, 1e-6f) << i;
        ASSERT_NEAR(outR[i], inR[i] * 0.5f, 1e-6f) << i;
    }
}

TEST_F(NuVst2AdapterTest, EveryOperationIsAnExceptionBoundary) {
    struct Case {
        const char* name;
        std::function<intptr_t(AEffect*)> call;
        intptr_t neutral;
    };
    static float buffer[2][8];
    static float* io[2] = {buffer[0], buffer[1]};
    static char text[25];
    static VstSpeakerArrangement stereo{0, 2, {}};
    static VstMidiEvent event{kVstMidiType, 32, 0, 0, 0, 0, {static_cast<char>(0x90), 60, 64, 0}, 0, 0, 0, 0};
    static struct {
        int32_t n;
        intptr_t reserved;
        VstEvent* events[1];
    } events{1, 0, {reinterpret_cast<VstEvent*>(&event)}};
    const Case cases[] = {
        {"getParameter", [](AEffect* e) { return static_cast<intptr_t>(e->getParameter(e, 0) * 1000.0f); }, 0},
        {"setParameter",
         [](AEffect* e) {
             e->setParameter(e, 0, 0.5f);
             return intptr_t(0);
         },
         0},
        {"getParamName",
         [](AEffect* e) {
             e->dispatcher(e, effGetParamName, 0, 0, text, 0);
             return intptr_t(text[0]);
         },
         0},
        {"getParamDisplay",
         [](AEffect* e) {
             e->dispatcher(e, effGetParamDisplay, 0, 0, text, 0);
             return intptr_t(text[0]);
         },
         0},
        {"getParamLabel",
         [](AEffect* e) {
             e->dispatcher(e, effGetParamLabel, 0, 0, text, 0);
             return intptr_t(text[0]);
         },
         0},
        {"processEvents", [](AEffect* e) { return e->dispatcher(e, effProcessEvents, 0, 0, &events, 0); }, 0},
        {"getChunk",
         [](AEffect* e) {
             void* data = nullptr;
             return e->dispatcher(e, effGetChunk, 0, 0, &data, 0);
         },
         0},
        {"setChunk",
         [](AEffect* e) { return e->dispatcher(e, effSetChunk, 0, 11, const_cast<char*>("<settings/>"), 0); }, 0},
        {"setSampleRate", [](AEffect* e) { return e->dispatcher(e, effSetSampleRate, 0, 0, nullptr, 48000.0f); }, 0},
        {"resume", [](AEffect* e) { return e->dispatcher(e, effMainsChanged, 0, 1, nullptr, 0); }, 0},
        {"setSpeakerArrangement",
         [](AEffect* e) {
             return e->dispatcher(e, effSetSpeakerArrangement, 0, reinterpret_cast<intptr_t>(&stereo), &stereo, 0);
         },
         0},
        {"processReplacing",
         [](AEffect* e) {
             e->processReplacing(e, io, io, 8);
             return intptr_t(0);
         },
         0},
        {"process",
         [](AEffect* e) {
             e->process(e, io, io, 8);
             return intptr_t(0);
         },
         0},
        {"getAutomationState",
         [](AEffect* e) {
             return intptr_t(static_cast<NuAudioPluginVSTAdapter*>(AudioEffect::FromAEffect(e))->getAutomationState());
         },
         0},
        {"ReportLatency",
         [](AEffect* e) {
             static_cast<NuAudioPluginVSTAdapter*>(AudioEffect::FromAEffect(e))->ReportLatency();
             return intptr_t(0);
         },
         0},
    };
    for (auto fault : {NuVst2StandIn::Fault::kFramework, NuVst2StandIn::Fault::kOther}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message()
                         << c.name << (fault == NuVst2StandIn::Fault::kOther ? " other" : " framework"));
            auto* plugin = new NuVst2StandIn();
            NuAudioPluginVSTAdapter* adapter = Make(plugin);
            plugin->SetChannelCounts(1, 1);
            plugin->values[0] = 0.5;
            plugin->fault = fault;
            std::memset(text, 'x', sizeof(text));
            EXPECT_EQ(c.call(adapter->getAeffect()), c.neutral);
            plugin->fault = NuVst2StandIn::Fault::kNone;
            EXPECT_EQ(plugin->values[0], 0.5);
            // Also a channel set-up that failed half-way leaves the counts.
            EXPECT_EQ(plugin->GetHostInputChannels(), 1);
            Close(adapter);
        }
    }
}
