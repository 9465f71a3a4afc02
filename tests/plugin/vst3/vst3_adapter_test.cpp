#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "io/xml_item.h"
#include "plugin/audio_plugin.h"
#include "plugin/host_state.h"
#include "tests/core/mutex_held_elsewhere.h"
#include "tests/plugin/host_thread.h"
#include "tests/plugin/vst3/vst3_stand_in.h"

using namespace Vst3;
using Vst3Host::ComponentHandler;
using Vst3Host::EventList;
using Vst3Host::MemoryStream;
using Vst3Host::ParameterChanges;

namespace {

// One block for the adapter: stereo in and out of `frames` samples.
struct Block {
    explicit Block(int32_t frames, int32_t buses = 1) : frames_(frames) {
        for (int32_t c = 0; c < 2 * buses; ++c) {
            in.emplace_back(static_cast<size_t>(frames), 0.0f);
            out.emplace_back(static_cast<size_t>(frames), -7.0f);
            for (int32_t i = 0; i < frames; ++i)
                in.back()[static_cast<size_t>(i)] = 0.001f * static_cast<float>(i + 1) * static_cast<float>(c + 1);
        }
        for (int32_t b = 0; b < buses; ++b) {
            inPointers.push_back({in[2 * b].data(), in[2 * b + 1].data()});
            outPointers.push_back({out[2 * b].data(), out[2 * b + 1].data()});
        }
        for (int32_t b = 0; b < buses; ++b) {
            AudioBusBuffers bus{};
            bus.numChannels = 2;
            bus.channelBuffers32 = inPointers[static_cast<size_t>(b)].data();
            inBuses.push_back(bus);
            bus.channelBuffers32 = outPointers[static_cast<size_t>(b)].data();
            outBuses.push_back(bus);
        }
        std::memset(&data, 0, sizeof(data));
        data.symbolicSampleSize = kSample32;
        data.numSamples = frames;
        data.numInputs = buses;
        data.numOutputs = 1;
        data.inputs = inBuses.data();
        data.outputs = outBuses.data();
    }

    int32_t frames_;
    std::vector<std::vector<float>> in, out;
    std::vector<std::vector<float*>> inPointers, outPointers;
    std::vector<AudioBusBuffers> inBuses, outBuses;
    ProcessData data;
};

std::vector<uint8_t> BytesOf(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

}  // namespace

TEST_F(NuVst3AdapterTest, QueryInterfaceAnswersTheSevenFacesWithOneSharedCount) {
    NuAudioPluginVST3Adapter* adapter = Make(new NuVst3StandIn(), false);
    struct Case {
        const char* name;
        Uid iid;
        void* face;
    };
    const Case cases[] = {
        {"IComponent", kIComponentIID, static_cast<IComponent*>(adapter)},
        {"IAudioProcessor", kIAudioProcessorIID, static_cast<IAudioProcessor*>(adapter)},
        {"IEditController", kIEditControllerIID, static_cast<IEditController*>(adapter)},
        {"IConnectionPoint", kIConnectionPointIID, static_cast<IConnectionPoint*>(adapter)},
        {"IMidiMapping", kIMidiMappingIID, static_cast<IMidiMapping*>(adapter)},
        {"IPluginBase", kIPluginBaseIID, static_cast<IComponent*>(adapter)},
        {"FUnknown", kFUnknownIID, static_cast<IComponent*>(adapter)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32 before = adapter->GetReferenceCount();
        void* face = nullptr;
        EXPECT_EQ(adapter->queryInterface(c.iid.Data(), &face), kResultOk);
        EXPECT_EQ(face, c.face);
        EXPECT_EQ(adapter->GetReferenceCount(), before + 1);
        // Any face's release lowers the one count.
        static_cast<FUnknown*>(static_cast<IComponent*>(adapter))->release();
        EXPECT_EQ(adapter->GetReferenceCount(), before);
    }
    for (const Uid& refused : {kIEditController2IID, kIUnitInfoIID, kIPlugViewIID, kIPluginFactoryIID}) {
        void* face = reinterpret_cast<void*>(1);
        EXPECT_EQ(adapter->queryInterface(refused.Data(), &face), kNoInterface);
        EXPECT_EQ(face, nullptr);
    }
    EXPECT_EQ(adapter->queryInterface(kIComponentIID.Data(), nullptr), kInvalidArgument);
    EXPECT_EQ(adapter->GetReferenceCount(), 1u);
}

TEST_F(NuVst3AdapterTest, LiveCountFollowsConstructionAndLastRelease) {
    const int32_t before = NuFormatInstance::GetCount(NuPluginFormat::kVST3);
    auto* plugin = new NuVst3StandIn();
    auto* adapter = new NuAudioPluginVST3Adapter(plugin);
    EXPECT_TRUE(plugin->GetFormatName() == NuString("VST3"));
    EXPECT_EQ(NuFormatInstance::GetCount(NuPluginFormat::kVST3), before + 1);
    EXPECT_EQ(adapter->addRef(), 2u);
    EXPECT_EQ(adapter->release(), 1u);
    EXPECT_EQ(NuFormatInstance::GetCount(NuPluginFormat::kVST3), before + 1);
    // Released without initialize, as hosts do when they only inspect.
    EXPECT_EQ(adapter->release(), 0u);
    EXPECT_EQ(NuFormatInstance::GetCount(NuPluginFormat::kVST3), before);
}

TEST_F(NuVst3AdapterTest, SecondInitializeAnswersOkAndChangesNothing) {
    NuAudioPluginVST3Adapter* adapter = Make(new NuVst3StandIn());
    NuVst3StandIn& plugin = PluginOf(adapter);
    EXPECT_TRUE(adapter->IsInitialized());
    EXPECT_EQ(plugin.GetHostAdapter(), static_cast<NuAudioPluginAdapter*>(adapter));
    EXPECT_EQ(plugin.GetHostSampleRate(), 44100.0);
    ASSERT_EQ(adapter->setParamNormalized(0, 0.5), kResultOk);
    SpeakerArrangement mono = kMono;
    ASSERT_EQ(adapter->setBusArrangements(&mono, 1, &mono, 1), kResultOk);
    const int32 parameters = adapter->getParameterCount();

    IEditController* controller = static_cast<IEditController*>(adapter);
    EXPECT_EQ(controller->initialize(&context), kResultOk);
    EXPECT_EQ(adapter->GetInputArrangement(), kMono);
    EXPECT_EQ(adapter->getParameterCount(), parameters);
    ParameterInfo info{};
    ASSERT_EQ(adapter->getParameterInfo(0, info), kResultOk);
    EXPECT_EQ(adapter->getBusCount(kAudio, kInput), 1);

    // terminate removes the buses; a later initialize builds everything anew.
    EXPECT_EQ(adapter->terminate(), kResultOk);
    EXPECT_EQ(adapter->getBusCount(kAudio, kInput), 0);
    EXPECT_EQ(adapter->initialize(&context), kResultOk);
    EXPECT_EQ(adapter->GetInputArrangement(), kStereo);
    EXPECT_EQ(adapter->getBusCount(kAudio, kInput), 1);
}

TEST_F(NuVst3AdapterTest, ParameterListHoldsPluginBypassAndControllerParameters) {
    NuAudioPluginVST3Adapter* adapter = Make(new NuVst3StandIn(1, 40));
    ASSERT_EQ(adapter->getParameterCount(), 171);

    struct Expected {
        int32 index;
        ParamID id;
        const char* title;
        int32 steps;
        double defaultValue;
        int32 flags;
    };
    const Expected cases[] = {
        {0, 0, "Parameter 0", 0, 0.0, kCanAutomate},
        {1, 1, "Parameter 1", 1, static_cast<double>(0.1f), kCanAutomate},   // a switch
        {39, 39, "Parameter 39", 0, static_cast<double>(static_cast<float>(0.9)), kCanAutomate},
        {40, 32767, "Bypass", 1, 0.0, 0x10001},
        {41, 10000, "Controller 1", 0, 0.0, 0},
        {170, 10129, "Controller 130", 0, 0.0, 0},
    };
    for (const Expected& e : cases) {
        SCOPED_TRACE(e.title);
        ParameterInfo info;
        std::memset(&info, 0x5A, sizeof(info));
        ASSERT_EQ(adapter->getParameterInfo(e.index, info), kResultOk);
        EXPECT_EQ(info.id, e.id);
        EXPECT_EQ(NarrowOf(info.title), e.title);
        EXPECT_EQ(info.shortTitle[0], 0);
        EXPECT_EQ(info.units[0], 0);
        EXPECT_EQ(info.stepCount, e.steps);
        EXPECT_EQ(info.defaultNormalizedValue, e.defaultValue);
        EXPECT_EQ(info.unitId, kRootUnitId);
        EXPECT_EQ(info.flags, e.flags);
    }
    ParameterInfo info{};
    EXPECT_EQ(adapter->getParameterInfo(-1, info), kResultFalse);
    EXPECT_EQ(adapter->getParameterInfo(171, info), kResultFalse);
    EXPECT_EQ(adapter->normalizedParamToPlain(3, 0.25), 0.25);
    EXPECT_EQ(adapter->plainParamToNormalized(3, 0.25), 0.25);
}

TEST_F(NuVst3AdapterTest, TheControllerAnswersTheValuesItStoredLast) {
    NuAudioPluginVST3Adapter* adapter = Make(new NuVst3StandIn());
    NuVst3StandIn& plugin = PluginOf(adapter);
    // After set-up the controller holds the plug-in's values.
    EXPECT_EQ(adapter->getParamNormalized(2), 0.25);
    EXPECT_EQ(adapter->getParamNormalized(32767), 0.0);
    EXPECT_EQ(adapter->getParamNormalized(10005), 0.0);
    EXPECT_EQ(adapter->getParamNormalized(3), 0.0);   // beyond the plug-in's parameters

    // setParamNormalized: stored and answered, the plug-in untouched.
    struct Case {
        ParamID id;
        ParamValue sent, answered;
    };
    const Case cases[] = {
        {2, 0.625, 0.625}, {32767, 1.0, 1.0}, {10005, 0.7, 0.7}, {0, 2.0, 1.0}, {1, -0.5, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(adapter->setParamNormalized(c.id, c.sent), kResultOk);
        EXPECT_EQ(adapter->getParamNormalized(c.id), c.answered);
    }
    EXPECT_FALSE(plugin.GetBypass());
    EXPECT_TRUE(plugin.hostSets.empty());
    EXPECT_EQ(plugin.values[2], 0.25);
    // Refused values and ids change nothing.
    EXPECT_EQ(adapter->setParamNormalized(1, std::numeric_limits<double>::quiet_NaN()), kResultFalse);
    EXPECT_EQ(adapter->setParamNormalized(1, std::numeric_limits<double>::infinity()), kResultFalse);
    EXPECT_EQ(adapter->setParamNormalized(4444, 0.5), kResultFalse);
    EXPECT_EQ(adapter->getParamNormalized(1), 0.0);
    EXPECT_EQ(adapter->getParamNormalized(4444), 0.0);

    // Edits the plug-in sends are the controller's values too.
    ComponentHandler handler;
    adapter->setComponentHandler(&handler);
    adapter->SendAutomation(2, 0.125);
    adapter->SendBypassAutomation(false);
    EXPECT_EQ(adapter->getParamNormalized(2), 0.125);
    EXPECT_EQ(adapter->getParamNormalized(32767), 0.0);
    adapter->setComponentHandler(nullptr);

    // A state load gives the controller the loaded values.
    NuAudioPluginVST3Adapter* source = Make(new NuVst3StandIn());
    PluginOf(source).values[0] = 0.875;
    MemoryStream saved;
    ASSERT_EQ(source->getState(&saved), kResultOk);
    MemoryStream reading(saved.data);
    ASSERT_EQ(adapter->setState(&reading), kResultOk);
    EXPECT_EQ(adapter->getParamNormalized(0), 0.875);
    // The controller parameters are no part of the plug-in's state.
    EXPECT_EQ(adapter->getParamNormalized(10005), 0.7);
}

TEST_F(NuVst3AdapterTest, ValueTextsAreBoundedBothWays) {
    NuAudioPluginVST3Adapter* adapter = Make(new NuVst3StandIn());
    NuVst3StandIn& plugin = PluginOf(adapter);

    struct Buffer {
        char16 units[128 + 16];
    };
    Buffer buffer;
    std::fill(std::begin(buffer.units), std::end(buffer.units), char16(0x5A5A));
    EXPECT_EQ(adapter->getParamStringByValue(2, 0.5, buffer.units), kResultOk);
    EXPECT_EQ(NarrowOf(buffer.units), "2:0.50");

    plugin.valueText.assign(400, 'x');
    std::fill(std::begin(buffer.units), std::end(buffer.units), char16(0x5A5A));
    EXPECT_EQ(adapter->getParamStringByValue(0, 0.5, buffer.units), kResultOk);
    EXPECT_EQ(NarrowOf(buffer.units), std::string(127, 'x'));
    EXPECT_EQ(buffer.units[127], 0);
    for (size_t i = 128; i < 128 + 16; ++i)
        EXPECT_EQ(buffer.units[i], char16(0x5A5A));

    EXPECT_EQ(adapter->getParamStringByValue(32767, 0.5, buffer.units), kResultFalse);
    EXPECT_EQ(adapter->getParamStringByValue(10000, 0.5, buffer.units), kResultFalse);
    EXPECT_EQ(adapter->getParamStringByValue(0, std::nan(""), buffer.units), kResultFalse);
    EXPECT_EQ(adapter->getParamStringByValue(0, 0.5, nullptr), kResultFalse);

    // A host text is read no further than 1024 units; one without a
    // terminator there is no value (its start could read as one) and the
    // plug-in is not asked.
    std::vector<char16> text(2000, u'7');
    ParamValue value = -1.0;
    EXPECT_EQ(adapter->getParamValueByString(1, text.data(), value), kResultFalse);
    EXPECT_EQ(value, -1.0);
    EXPECT_EQ(plugin.parsedLength, -1);
    text[1023] = 0;
    EXPECT_EQ(adapter->getParamValueByString(1, text.data(), value), kResultOk);
    EXPECT_EQ(plugin.parsedLength, 1023);
    char16 shortText[] = u"0.5";
    EXPECT_EQ(adapter->getParamValueByString(1, shortText, value), kResultOk);
    EXPECT_EQ(plugin.parsedLength, 3);
    EXPECT_EQ(adapter->getParamValueByString(32767, shortText, value), kResultFalse);
    EXPECT_EQ(adapter->getParamValueByString(1, nullptr, value), kResultFalse);

    // Whatever the plug-in reads from a text, the host gets a value 0..1;
    // a text that is no value (NaN, an infinity) fails and leaves the out
    // value alone.
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double parsed;
        tresult result;
        double given;
    };
    for (const Case& k : {Case{3.5, kResultOk, 1.0}, Case{-2.0, kResultOk, 0.0}, Case{0.25, kResultOk, 0.25},
                          Case{std::nan(""), kResultFalse, -1.0}, Case{inf, kResultFalse, -1.0},
                          Case{-inf, kResultFalse, -1.0}}) {
        plugin.parseResult = k.parsed;
        value = -1.0;
        EXPECT_EQ(adapter->getParamValueByString(1, shortText, value), k.result) << k.parsed;
        EXPECT_EQ(value, k.given) << k.parsed;
    }
}

TEST_F(NuVst3AdapterTest, BusesFollowTheChannelLists) {
    struct Case {
        int32_t inputBuses;
        std::vector<std::string> inputs;
        std::vector<int32> inputFlags;
        std::vector<int32> inputTypes;
    };
    const Case cases[] = {
        {1, {"Stereo In"}, {kDefaultActive}, {kMain}},
        {2, {"Stereo In", "Sidechain"}, {kDefaultActive, 0}, {kMain, kAux}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inputBuses);
        NuAudioPluginVST3Adapter* adapter = Make(new NuVst3StandIn(c.inputBuses));
        ASSERT_EQ(adapter->getBusCount(kAudio, kInput), static_cast<int32>(c.inputs.size()));
        for (size_t b = 0; b < c.inputs.size(); ++b) {
            BusInfo info;
            std::memset(&info, 0x5A, sizeof(info));
            ASSERT_EQ(adapter->getBusInfo(kAudio, kInput, static_cast<int32>(b), info), kResultOk);
            EXPECT_EQ(NarrowOf(info.name), c.inputs[b]);
            EXPECT_EQ(info.mediaType, kAudio);
            EXPECT_EQ(info.direction, kInput);
            EXPECT_EQ(info.channelCount, 2);
            EXPECT_EQ(info.busType, c.inputTypes[b]);
            EXPECT_EQ(static_cast<int32>(info.flags), c.inputFlags[b]);
        }
        BusInfo info{};
        ASSERT_EQ(adapter->getBusCount(kAudio, kOutput), 1);
        ASSERT_EQ(adapter->getBusInfo(kAudio, kOutput, 0, info), kResultOk);
        EXPECT_EQ(NarrowOf(info.name), "Stereo Out");
        // The stand-in receives MIDI and sends none.
        ASSERT_EQ(adapter->getBusCount(kEvent, kInput), 1);
        ASSERT_EQ(adapter->getBusInfo(kEvent, kInput, 0, info), kResultOk);
        EXPECT_EQ(NarrowOf(info.name), "Midi In");
        EXPECT_EQ(info.channelCount, 16);
        EXPECT_EQ(adapter->getBusCount(kEvent, kOutput), 0);

        EXPECT_EQ(adapter->getBusInfo(kAudio, kInput, 5, info), kInvalidArgument);
        EXPECT_EQ(adapter->getBusInfo(kAudio, kInput, -1, info), kInvalidArgument);
        EXPECT_EQ(adapter->getBusInfo(7, kInput, 0, info), kInvalidArgument);
        EXPECT_EQ(adapter->getBusCount(kAudio, 9), 0);
        EXPECT_EQ(adapter->activateBus(kAudio, kInput, 0, 1), kResultTrue);
        EXPECT_EQ(adapter->activateBus(kAudio, kInput, 9, 1), kInvalidArgument);
        SpeakerArrangement arrangement = 0;
        EXPECT_EQ(adapter->getBusArrangement(kOutput, 0, arrangement), kResultTrue);
        EXPECT_EQ(arrangement, kStereo);
        EXPECT_EQ(adapter->getBusArrangement(kOutput, 3, arrangement), kInvalidArgument);
    }
}

TEST_F(NuVst3AdapterTest, BusArrangementsAreStoredOrSubstituted) {
    struct Case {
        const char* name;
        std::vector<SpeakerArrangement> inputs, outputs;
        tresult answer;
        SpeakerArrangement storedIn, storedOut;
        int32_t hostIn, hostOut;   // channel counts given to the plug-in
    };
    const Case cases[] = {
        {"eight channels in", {k80Music | (SpeakerArrangement(1) << 20)}, {kStereo}, kResultFalse, kStereo, kStereo,
         2, 2},
        {"mono in and out", {kMono}, {kMono}, kResultOk, kMono, kMono, 1, 1},
        {"unchanged", {kStereo}, {kStereo}, kResultOk, kStereo, kStereo, 2, 2},
        {"no inputs keeps the stored input", {}, {kMono}, kResultOk, kStereo, kMono, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NuAudioPluginVST3Adapter* adapter = Make(new NuVst3StandIn());
        NuVst3StandIn& plugin = PluginOf(adapter);
        std::vector<SpeakerArrangement> inputs = c.inputs, outputs = c.outputs;
        EXPECT_EQ(adapter->setBusArrangements(inputs.data(), static_cast<int32>(inputs.size()), outputs.data(),
                                              static_cast<int32>(outputs.size())),
                  c.answer);
        EXPECT_EQ(adapter->GetInputArrangement(), c.storedIn);
        EXPECT_EQ(adapter->GetOutputArrangement(), c.storedOut);
        EXPECT_EQ(plugin.GetHostInputChannels(), c.hostIn);
        EXPECT_EQ(plugin.GetHostOutputChannels(), c.hostOut);
        BusInfo info{};
        ASSERT_EQ(adapter->getBusInfo(kAudio, kInput, 0, info), kResultOk);
        EXPECT_EQ(info.channelCount, GetChannelCount(c.storedIn));
    }
    NuAudioPluginVST3Adapter* adapter = Make(new NuVst3StandIn());
    EXPECT_EQ(adapter->setBusArrangements(nullptr, 1, nullptr, 0), kInvalidArgument);
    EXPECT_EQ(adapter->setBusArrangements(nullptr, -1, nullptr, 0), kInvalidArgument);
    EXPECT_EQ(adapter->GetInputArrangement(), kStereo);
}

// A refused proposal stores the substitutes, which the host reads from the
// buses and plays: the plug-in runs with them at once, and proposing them
// afterwards is no change.
TEST_F(NuVst3AdapterTest, ARefusedProposalRunsTheSubstitutesItStores) {
    NuAudioPluginVST3Adapter* adapter = Make(new NuVst3StandIn());
    NuVst3StandIn& plugin = PluginOf(adapter);
    SpeakerArrangement mono = kMono, eight = k80Music, stereo = kStereo;
    ASSERT_EQ(adapter->setBusArrangements(&mono, 1, &mono, 1), kResultOk);
    ASSERT_EQ(plugin.GetHostInputChannels(), 1);
    EXPECT_EQ(adapter->setBusArrangements(&eight, 1, &eight, 1), kResultFalse);
    EXPECT_EQ(adapter->GetInputArrangement(), kStereo);
    EXPECT_EQ(plugin.GetHostInputChannels(), 2);
    EXPECT_EQ(plugin.GetHostOutputChannels(), 2);
    EXPECT_EQ(adapter->setBusArrangements(&stereo, 1, &stereo, 1), kResultOk);
    EXPECT_EQ(plugin.GetHostInputChannels(), 2);
    EXPECT_EQ(plugin.GetHostOutputChannels(), 2);
}

TEST_F(NuVst3AdapterTest, AFailedArrangementKeepsThePreviousOneWorking) {
    NuAudioPluginVST3Adapter* adapter = Make(new NuVst3StandIn());
    NuVst3StandIn& plugin = PluginOf(adapter);
    plugin.Product().gain = 0.5f;
    SpeakerArrangement stereo = kStereo;
    SpeakerArrangement mono = kMono;
    ASSERT_EQ(adapter->setBusArrangements(&stereo, 1, &stereo, 1), kResultOk);
    ASSERT_EQ(plugin.GetHostInputChannels(), 2);

    plugin.failSetUpForInputs = 1;
    EXPECT_EQ(adapter->setBusArrangements(&mono, 1, &mono, 1), kResultFalse);
    EXPECT_EQ(adapter->GetInputArrangement(), kStereo);
    EXPECT_EQ(adapter->GetOutputArrangement(), kStereo);
    SpeakerArrangement arrangement = 0;
    EXPECT_EQ(adapter->getBusArrangement(kInput, 0, arrangement), kResultTrue);
    EXPECT_EQ(arrangement, kStereo);
    BusInfo info{};
    ASSERT_EQ(adapter->getBusInfo(kAudio, kOutput, 0, info), kResultOk);
    EXPECT_EQ(info.channelCount, 2);
    EXPECT_EQ(plugin.GetHostInputChannels(), 2);
    EXPECT_EQ(plugin.GetHostOutputChannels(), 2);

    // Both channels still run through the plug-in.
    Block block(32);
    EXPECT_EQ(adapter->process(block.data), kResultOk);
    for (size_t ch = 0; ch < 2; ++ch)
        for (size_t i = 0; i < 32; ++i)
            ASSERT_NEAR(block.out[ch][i], block.in[ch][i] * 0.5f, 1e-6f) << "channel " << ch << " sample " << i;
}

TEST_F(NuVst3AdapterTest, SetupAndActivationPrepareTheProcessing) {
    NuAudioPluginVST3Adapter* adapter = Make(new NuVst3StandIn());
    NuVst3StandIn& plugin = PluginOf(adapter);
    EXPECT_EQ(adapter->canProcessSampleSize(kSample32), kResultTrue);
    EXPECT_EQ(adapter->canProcessSampleSize(kSample64), kResultFalse);

    struct Case {
        double rate;
        double applied;
    };
    const Case cases[] = {{48000.4, 48000.0}, {96000.5, 96001.0}, {100.0, 96001.0},
                          {std::numeric_limits<double>::quiet_NaN(), 96001.0},
                          {std::numeric_limits<double>::infinity(), 96001.0}};
    for (const Case& c : cases) {
        ProcessSetup setup{0, kSample32, 512, c.rate};
        const int32_t inits = plugin.Product().initCount;
        EXPECT_EQ(adapter->setupProcessing(setup), kResultOk);
        EXPECT_EQ(plugin.GetHostSampleRate(), c.applied);
        EXPECT_EQ(adapter->GetProcessSetup().maxSamplesPerBlock, 512);
        EXPECT_EQ(plugin.Product().initCount > inits, c.applied == c.rate || std::floor(c.rate + 0.5) == c.applied);
    }
    const int32_t inits = plugin.Product().initCount;
    EXPECT_EQ(adapter->setActive(1), kResultOk);
    EXPECT_GT(plugin.Product().initCount, inits);
    EXPECT_EQ(adapter->setActive(0), kResultOk);

    EXPECT_EQ(adapter->setProcessing(1), kNotImplemented);
    EXPECT_EQ(adapter->setIoMode(0), kNotImplemented);
    RoutingInfo a{}, b{};
    EXPECT_EQ(adapter->getRoutingInfo(a, b), kNotImplemented);
    EXPECT_EQ(adapter->setComponentState(nullptr), kInvalidArgument);
    TUID cid{};
    EXPECT_EQ(adapter->getControllerClassId(cid), kResultFalse);
}

// The process mode of the set-up counts until the first block; each
// block's own then says whether it is an offline render (a host may switch
// from one call to the next). Only kOffline is one.
TEST_F(NuVst3AdapterTest, TheProcessModeSaysWhenTheHostRendersOffline) {
    NuAudioPluginVST3Adapter* adapter = Make(new NuVst3StandIn());
    NuVst3StandIn& plugin = PluginOf(adapter);
    for (const int32 mode : {int32{kOffline}, int32{kRealtime}, int32{kPrefetch}, int32{7}}) {
        ProcessSetup setup{mode, kSample32, 512, 48000.0};
        EXPECT_EQ(adapter->setupProcessing(setup), kResultOk);
        EXPECT_EQ(plugin.IsOfflineProcessing(), mode == kOffline) << mode;
    }
    for (const int32 mode : {int32{kRealtime}, int32{kOffline}, int32{kPrefetch}, int32{kOffline}, int32{-1},
                             int32{3}, int32{kRealtime}}) {
        Block block(32);
        block.data.processMode = mode;
        plugin.offline.clear();
        EXPECT_EQ(adapter->process(block.data), kResultOk);
        ASSERT_FALSE(plugin.offline.empty()) << mode;
        for (bool offline : plugin.offline) EXPECT_EQ(offline, mode == kOffline) << mode;
    }
}

TEST_F(NuVst3AdapterTest, LatencyAndTailComeFromThePlugin) {
    NuAudioPluginVST3Adapter* adapter = Make(new NuVst3StandIn());
    NuVst3StandIn& plugin = PluginOf(adapter);
    plugin.Product().latency = 37;
    EXPECT_EQ(adapter->getLatencySamples(), 37u);
    plugin.tailLength = 100;
    EXPECT_EQ(adapter->getTailSamples(), 100u);
    plugin.tailLength = -1;
    EXPECT_EQ(adapter->getTailSamples(), kInfiniteTail);
}

TEST_F(NuVst3AdapterTest, ParameterQueuesApplyTheirLastPoint) {
    NuAudioPluginVST3Adapter* adapter = Make(new NuVst3StandIn());
    NuVst3StandIn& plugin = PluginOf(adapter);
    ParameterChanges changes;
    changes.Add(1, {0.2, 0.5, 0.9});
    changes.Add(2, {});
    changes.Add(0, {std::numeric_limits<double>::quiet_NaN()});
    changes.Add(0, {});   // the same queue again
    changes.Add(32767, {0.2, 0.7});
    changes.Add(10129, {1.0});
    changes.Add(10005, {0.25});
    changes.Add(10128, {1.5});   // clamped
    changes.Add(20000, {0.5});   // no such parameter
    Block block(16);
    block.data.inputParameterChanges = &changes;
    EXPECT_EQ(adapter->process(block.data), kResultOk);

    ASSERT_EQ(plugin.hostSets.size(), 1u);
    EXPECT_EQ(plugin.hostSets[0], std::make_pair(1, 0.9));
    EXPECT_TRUE(plugin.GetBypass());
    ASSERT_EQ(plugin.bends.size(), 1u);
    EXPECT_EQ(plugin.bends[0], 1.0);
    ASSERT_EQ(plugin.controllers.size(), 2u);
    EXPECT_EQ(plugin.controllers[0], std::make_pair(5, 0.25));
    EXPECT_EQ(plugin.controllers[1], std::make_pair(128, 1.0));

    ParameterChanges down;
    down.Add(10129, {0.0});
    down.Add(32767, {0.5});
    block.data.inputParameterChanges = &down;
    adapter->process(block.data);
    EXPECT_EQ(plugin.bends.back(), -1.0);
    EXPECT_FALSE(plugin.GetBypass());
}

// A state save or load holds the processing lock: the audio thread does not
// wait for it, and the changes it brings meanwhile reach the plug-in with
// the next processing call (a flush without audio as well), older than that
// call's own changes.
TEST_F(NuVst3AdapterTest, ChangesMeetingABusyProcessingLockWaitForTheNextCall) {
    NuAudioPluginVST3Adapter* adapter = Make(new NuVst3StandIn());
    NuVst3StandIn& plugin = PluginOf(adapter);
    NuPluginLock::SetOrderChecked(false);
    {
        MutexHeldElsewhere saving(&plugin.GetProcessingLock());
        adapter->SetParameterFromHost(1, 0.5);
        adapter->SetParameterFromHost(2, 0.25);
        adapter->SetParameterFromHost(2, 0.75);
        adapter->SetParameterFromHost(32767, 1.0);
        adapter->SetParameterFromHost(10005, 0.5);
        adapter->SetParameterFromHost(3, 0.5);      // beyond the plug-in's parameters
        adapter->SetParameterFromHost(20000, 0.5);  // no parameter
    }
    EXPECT_TRUE(plugin.hostSets.empty());
    EXPECT_FALSE(plugin.GetBypass());

    ParameterChanges changes;
    changes.Add(1, {0.125});
    ProcessData flush;
    std::memset(&flush, 0, sizeof(flush));
    flush.inputParameterChanges = &changes;
    EXPECT_EQ(adapter->process(flush), kResultOk);
    ASSERT_EQ(plugin.hostSets.size(), 3u);
    EXPECT_EQ(plugin.hostSets[0], std::make_pair(1, 0.5));
    EXPECT_EQ(plugin.hostSets[1], std::make_pair(2, 0.75));
    EXPECT_EQ(plugin.hostSets[2], std::make_pair(1, 0.125));
    EXPECT_TRUE(plugin.GetBypass());
    ASSERT_EQ(plugin.controllers.size(), 1u);
    EXPECT_EQ(plugin.controllers[0], std::make_pair(5, 0.5));

    // Delivered once.
    EXPECT_EQ(adapter->process(flush), kResultOk);
    EXPECT_EQ(plugin.hostSets.size(), 4u);
    EXPECT_EQ(plugin.controllers.size(), 1u);

    // A block while the lock is held is silence, and its changes wait.
    plugin.hostSets.clear();
    Block block(32);
    {
        MutexHeldElsewhere saving(&plugin.GetProcessingLock());
        block.data.inputParameterChanges = &changes;
        EXPECT_EQ(adapter->process(block.data), kResultOk);
        EXPECT_TRUE(plugin.hostSets.empty());
        EXPECT_EQ(block.out[0][0], 0.0f);
        EXPECT_EQ(block.out[1][31], 0.0f);
    }
    // A change that gets through replaces the one still waiting.
    adapter->SetParameterFromHost(1, 0.25);
    flush.inputParameterChanges = nullptr;
    EXPECT_EQ(adapter->process(flush), kResultOk);
    ASSERT_EQ(plugin.hostSets.size(), 1u);
    EXPECT_EQ(plugin.hostSets[0], std::make_pair(1, 0.25));
}

TEST_F(NuVst3AdapterTest, ChangesDuringTheAdaptersOwnEditAreIgnored) {
    NuAudioPluginVST3Adapter* adapter = Make(new NuVst3StandIn());
    NuVst3StandIn& plugin = PluginOf(adapter);
    ComponentHandler handler;
    bool flagSeen = false;
    handler.onEdit = [&](ParamID id, ParamValue value) {
        flagSeen = adapter->IsSendingAutomation();
        adapter->SetParameterFromHost(id, value);
    };
    EXPECT_EQ(adapter->setComponentHandler(&handler), kResultOk);
    adapter->SendAutomation(2, 0.3);
    adapter->SendAutomation(3, 0.3);   // beyond the plug-in's parameters
    adapter->SendAutomation(-1, 0.3);
    ASSERT_EQ(handler.edits.size(), 1u);
    EXPECT_EQ(handler.edits[0].id, 2u);
    EXPECT_EQ(handler.edits[0].value, 0.3);
    EXPECT_TRUE(flagSeen);
    EXPECT_FALSE(adapter->IsSendingAutomation());
    EXPECT_TRUE(plugin.hostSets.empty());
    EXPECT_TRUE(handler.begins.empty());
    EXPECT_TRUE(handler.ends.empty());

    adapter->SendBypassAutomation(true);
    adapter->SendBypassAutomation(false);
    ASSERT_EQ(handler.edits.size(), 3u);
    EXPECT_EQ(handler.edits[1].id, 32767u);
    EXPECT_EQ(handler.edits[1].value, 1.0);
    EXPECT_EQ(handler.edits[2].value, 0.0);
    // The bypass itself still reaches the plug-in: only plug-in ids wait.
    EXPECT_FALSE(plugin.GetBypass());

    adapter->setComponentHandler(nullptr);
    adapter->SendAutomation(0, 0.1);
    adapter->SendBypassAutomation(true);
    EXPECT_EQ(handler.edits.size(), 3u);
}

namespace {

// The host's processor call that hands one change over, without audio.
void DeliverThroughProcess(NuAudioPluginVST3Adapter* adapter, ParamID id, ParamValue value) {
    ParameterChanges changes;
    changes.Add(id, {value});
    ProcessData flush;
    std::memset(&flush, 0, sizeof(flush));
    flush.inputParameterChanges = &changes;
    EXPECT_EQ(adapter->process(flush), kResultOk);
}

}  // namespace

// While the plug-in's own edit is with the host, the host may set
// parameters from any thread. Only the echo is ignored: the edited
// parameter coming back on the sending thread. Each edit here places one
// host change inside performEdit, in turn on the host's other thread or on
// the sending one, of the edited parameter or another.
TEST_F(NuVst3AdapterTest, HostChangesArriveWhileThePlugInSendsItsOwnEdit) {
    NuAudioPluginVST3Adapter* adapter = Make(new NuVst3StandIn());
    NuVst3StandIn& plugin = PluginOf(adapter);
    ComponentHandler handler;
    ASSERT_EQ(adapter->setComponentHandler(&handler), kResultOk);
    struct Case {
        bool otherThread;
        ParamID id;
    };
    const Case cases[] = {{true, 1}, {true, 0}, {false, 2}, {true, 2}, {false, 1}};
    constexpr ParamID kSent = 0;
    constexpr int32_t kSends = 200;
    NuHostThread audio;
    std::vector<std::pair<int32_t, double>> expected;
    int32_t step = 0;
    int32_t wrongReadBacks = 0;
    handler.onEdit = [&](ParamID id, ParamValue sent) {
        EXPECT_EQ(id, kSent);
        EXPECT_TRUE(adapter->IsSendingAutomation());
        DeliverThroughProcess(adapter, id, sent);
        const Case& c = cases[step % 5];
        // Never the value being sent, so an echo let through shows.
        const ParamValue value = (step % 50 + 1) / 128.0;
        auto set = [&] {
            EXPECT_EQ(adapter->setParamNormalized(c.id, value), kResultOk);
            DeliverThroughProcess(adapter, c.id, value);
            wrongReadBacks += adapter->getParamNormalized(c.id) == value ? 0 : 1;
        };
        if (c.otherThread)
            audio.Run(set);
        else
            set();
        expected.emplace_back(static_cast<int32_t>(c.id), value);
    };
    for (step = 0; step < kSends; ++step)
        adapter->SendAutomation(static_cast<int32_t>(kSent), step % 2 == 0 ? 0.8125 : 0.9375);
    EXPECT_EQ(plugin.hostSets, expected);
    EXPECT_EQ(wrongReadBacks, 0);
    EXPECT_EQ(handler.edits.size(), static_cast<size_t>(kSends));
    EXPECT_FALSE(adapter->IsSendingAutomation());
}

// The same two threads running freely: one sends the plug-in's edits in a
// loop until the other, a host setting other parameters (bad values and
// unknown ids among them) on its controller and its processor, is done.
// Every host value arrives as it was clamped; nothing else reaches the
// plug-in.
TEST_F(NuVst3AdapterTest, HostChangesFromAnotherThreadArriveBesideASendingLoop) {
    NuAudioPluginVST3Adapter* adapter = Make(new NuVst3StandIn());
    NuVst3StandIn& plugin = PluginOf(adapter);
    ComponentHandler handler;
    ASSERT_EQ(adapter->setComponentHandler(&handler), kResultOk);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        ParamID id;
        ParamValue value;
        bool applied;
        double stored;
    };
    const Case cases[] = {
        {1, 0.125, true, 0.125}, {2, 1.5, true, 1.0},     {1, nan, false, 0},  {2, 0.375, true, 0.375},
        {20000, 0.5, false, 0},  {1, -0.25, true, 0.0},   {2, -inf, false, 0}, {3, 0.5, false, 0},
        {1, 0.625, true, 0.625}, {2, 0.0625, true, 0.0625},
    };
    constexpr int32_t kRounds = 300;
    NuSendingLoop editor([&](int32_t i) { adapter->SendAutomation(0, i % 2 == 0 ? 0.8125 : 0.9375); });
    std::vector<std::pair<int32_t, double>> expected;
    int32_t wrongReadBacks = 0;
    for (int32_t round = 0; round < kRounds; ++round)
        for (const Case& c : cases) {
            adapter->setParamNormalized(c.id, c.value);
            DeliverThroughProcess(adapter, c.id, c.value);
            if (!c.applied)
                continue;
            expected.emplace_back(static_cast<int32_t>(c.id), c.stored);
            wrongReadBacks += adapter->getParamNormalized(c.id) == c.stored ? 0 : 1;
        }
    const int32_t sends = editor.Stop();
    EXPECT_EQ(plugin.hostSets, expected);
    EXPECT_EQ(wrongReadBacks, 0);
    EXPECT_EQ(handler.edits.size(), static_cast<size_t>(sends));
}

TEST_F(NuVst3AdapterTest, LatencyChangesRestartTheComponentOutsideActivation) {
    NuAudioPluginVST3Adapter* adapter = Make(new NuVst3StandIn());
    NuVst3StandIn& plugin = PluginOf(adapter);
    adapter->ReportLatency();   // no handler yet
    ComponentHandler handler;
    adapter->setComponentHandler(&handler);
    adapter->ReportLatency();
    ASSERT_EQ(handler.restarts.size(), 1u);
    EXPECT_EQ(handler.restarts[0], kLatencyChanged);

    // Activation re-initialises the processing, which reports the new
    // latency: no restart from inside setActive.
    plugin.Product().latency = 77;
    EXPECT_EQ(adapter->setActive(1), kResultOk);
    EXPECT_EQ(plugin.GetLastReportedLatency(), 77);
    EXPECT_EQ(handler.restarts.size(), 1u);
}

TEST_F(NuVst3AdapterTest, TransportFollowsTheProcessContext) {
    NuAudioPluginVST3Adapter* adapter = Make(new NuVst3StandIn());
    NuVst3StandIn& plugin = PluginOf(adapter);
    ProcessContext context;
    std::memset(&context, 0, sizeof(context));
    context.state = kPlaying | kProjectTimeMusicValid | kTempoValid | kTimeSigValid | kBarPositionValid |
                    kCycleActive;
    context.projectTimeMusic = 1.0;
    context.tempo = 90.0;
    context.timeSigNumerator = 6;
    context.timeSigDenominator = 8;
    context.barPositionMusic = 0.74;   // q = 2: round(1.48) / 2
    context.cycleStartMusic = 4.0;
    context.cycleEndMusic = 8.0;
    Block block(8);
    block.data.processContext = &context;
    adapter->process(block.data);
    EXPECT_EQ(plugin.songPosition, 1.0);
    EXPECT_EQ(plugin.tempo, 90.0);
    EXPECT_EQ(plugin.timeSignatureNumerator, 6);
    EXPECT_EQ(plugin.timeSignatureDenominator, 8);
    EXPECT_EQ(plugin.barStart, 0.5);
    EXPECT_EQ(plugin.cycleStart, 4.0);
    EXPECT_EQ(plugin.cycleEnd, 8.0);
    EXPECT_TRUE(plugin.playing_);
    EXPECT_EQ(adapter->GetPreviousPPQ(), 1.0);

    // A jump of 4 quarter notes while playing leaves the flag as it was.
    plugin.SetPlaying(false);
    context.projectTimeMusic = 5.0;
    adapter->process(block.data);
    EXPECT_FALSE(plugin.playing_);
    EXPECT_EQ(adapter->GetPreviousPPQ(), 5.0);
    context.projectTimeMusic = 6.5;
    adapter->process(block.data);
    EXPECT_TRUE(plugin.playing_);

    // Stopped: cleared; no cycle: both -1.
    context.state = kProjectTimeMusicValid;
    adapter->process(block.data);
    EXPECT_FALSE(plugin.playing_);
    EXPECT_EQ(plugin.cycleStart, -1.0);
    EXPECT_EQ(plugin.cycleEnd, -1.0);

    // Without the plug-in's song-position flag the context is not read.
    plugin.advanceSongPosition_ = false;
    context.projectTimeMusic = 20.0;
    adapter->process(block.data);
    EXPECT_EQ(plugin.songPosition, 6.5);
}

TEST_F(NuVst3AdapterTest, InputEventsReachTheMidiProcessor) {
    NuAudioPluginVST3Adapter* adapter = Make(new NuVst3StandIn());
    NuVst3StandIn& plugin = PluginOf(adapter);
    EventList events;
    Event on;
    std::memset(&on, 0, sizeof(on));
    on.busIndex = 3;   // not looked at
    on.sampleOffset = 10;
    on.type = kNoteOnEvent;
    on.noteOn.channel = 3;
    on.noteOn.pitch = 60;
    on.noteOn.velocity = 0.5f;
    events.events.push_back(on);
    Event off = on;
    off.type = kNoteOffEvent;
    off.sampleOffset = 12;
    off.noteOff.channel = 3;
    off.noteOff.pitch = 60;
    off.noteOff.velocity = 0.25f;
    events.events.push_back(off);
    const uint8_t bytes[] = {0xB1, 0x07, 0x40, 0x99, 0x99};
    Event data;
    std::memset(&data, 0, sizeof(data));
    data.type = kDataEvent;
    data.sampleOffset = 4;
    data.data.size = 2;   // the third byte is not the event's
    data.data.bytes = bytes;
    events.events.push_back(data);
    data.data.bytes = nullptr;
    events.events.push_back(data);
    Event wild = on;
    wild.noteOn.channel = 259;   // would be channel 3 as a byte
    events.events.push_back(wild);
    wild = on;
    wild.noteOn.pitch = 300;
    events.events.push_back(wild);
    wild = on;
    wild.noteOn.velocity = std::numeric_limits<float>::quiet_NaN();
    events.events.push_back(wild);
    Event other;
    std::memset(&other, 0, sizeof(other));
    other.type = 9;
    events.events.push_back(other);

    ProcessContext context;
    std::memset(&context, 0, sizeof(context));
    context.state = kProjectTimeMusicValid | kTempoValid;
    context.projectTimeMusic = 2.0;
    context.tempo = 120.0;
    Block block(32);
    block.data.inputEvents = &events;
    block.data.processContext = &context;
    EXPECT_EQ(adapter->process(block.data), kResultOk);

    ASSERT_EQ(plugin.notes.size(), 2u);
    EXPECT_EQ(plugin.notes[0].time, 10);
    EXPECT_EQ(plugin.notes[0].channel, 3);
    EXPECT_EQ(plugin.notes[0].note, 60);
    EXPECT_EQ(plugin.notes[0].velocity, 0.5);
    EXPECT_TRUE(plugin.notes[0].on);
    EXPECT_DOUBLE_EQ(plugin.notes[0].position, 2.0 + 10 * 120.0 / (44100.0 * 60.0));
    EXPECT_FALSE(plugin.notes[1].on);
    EXPECT_EQ(plugin.notes[1].velocity, 0.25);
    ASSERT_EQ(plugin.midiIn.size(), 1u);
    EXPECT_EQ(plugin.midiIn[0].time, 4);
    EXPECT_EQ(plugin.midiIn[0].bytes[0], 0xB1);
    EXPECT_EQ(plugin.midiIn[0].bytes[1], 0x07);
    EXPECT_EQ(plugin.midiIn[0].bytes[2], 0x00);
    EXPECT_EQ(plugin.midiIn[0].bytes[3], 0x00);
}

TEST_F(NuVst3AdapterTest, ABlockWithoutBusesAppliesChangesAndRunsNoAudio) {
    NuAudioPluginVST3Adapter* adapter = Make(new NuVst3StandIn());
    NuVst3StandIn& plugin = PluginOf(adapter);
    ParameterChanges changes;
    changes.Add(0, {0.4});
    EventList out;
    adapter->GenerateMIDIEvent(0, std::vector<uint8_t>{0x90, 60, 100}.data());
    Block block(64);
    block.data.numInputs = 0;
    block.data.numOutputs = 0;
    block.data.inputParameterChanges = &changes;
    block.data.outputEvents = &out;
    const int32_t processed = plugin.Product().processCount;
    EXPECT_EQ(adapter->process(block.data), kResultOk);
    EXPECT_EQ(plugin.hostSets.size(), 1u);
    EXPECT_EQ(plugin.Product().processCount, processed);
    EXPECT_TRUE(out.events.empty());
    EXPECT_EQ(adapter->GetQueuedMIDICount(), 1);

    block.data.numSamples = 0;
    changes.Add(1, {0.4});
    adapter->process(block.data);
    EXPECT_EQ(plugin.hostSets.size(), 3u);
    EXPECT_EQ(plugin.Product().processCount, processed);
}

// Hosts deliver changes with zero-sample calls while the transport stands.
TEST_F(NuVst3AdapterTest, AZeroSampleFlushAppliesChangesAndEventsAndRunsNoAudio) {
    NuAudioPluginVST3Adapter* adapter = Make(new NuVst3StandIn());
    NuVst3StandIn& plugin = PluginOf(adapter);
    ComponentHandler handler;
    adapter->setComponentHandler(&handler);
    ASSERT_EQ(adapter->setParamNormalized(32767, 1.0), kResultOk);
    ASSERT_EQ(adapter->getParamNormalized(32767), 1.0);

    ParameterChanges changes;
    changes.Add(32767, {1.0});
    changes.Add(0, {0.1, 0.6});
    changes.Add(1, {1.7});       // clamped
    changes.Add(2, {0.3});
    changes.Add(20000, {0.5});   // no such parameter
    changes.Add(10006, {});      // no points
    EventList events;
    Event on;
    std::memset(&on, 0, sizeof(on));
    on.type = kNoteOnEvent;
    on.noteOn.pitch = 64;
    on.noteOn.velocity = 0.5f;
    events.events.push_back(on);
    EventList out;
    adapter->GenerateMIDIEvent(0, std::vector<uint8_t>{0x90, 60, 100}.data());

    // Null buffers and no context: nothing of the audio path may be touched.
    ProcessData data;
    std::memset(&data, 0, sizeof(data));
    data.symbolicSampleSize = kSample32;
    data.numSamples = 0;
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputParameterChanges = &changes;
    data.inputEvents = &events;
    data.outputEvents = &out;
    const int32_t processed = plugin.Product().processCount;
    EXPECT_EQ(adapter->process(data), kResultOk);

    EXPECT_TRUE(plugin.GetBypass());
    ASSERT_EQ(plugin.hostSets.size(), 3u);
    EXPECT_EQ(plugin.hostSets[0], std::make_pair(0, 0.6));
    EXPECT_EQ(plugin.hostSets[1], std::make_pair(1, 1.0));
    EXPECT_EQ(plugin.hostSets[2], std::make_pair(2, 0.3));
    EXPECT_TRUE(plugin.controllers.empty());
    ASSERT_EQ(plugin.notes.size(), 1u);
    EXPECT_EQ(plugin.notes[0].note, 64);
    EXPECT_EQ(plugin.Product().processCount, processed);
    EXPECT_TRUE(out.events.empty());
    EXPECT_EQ(adapter->GetQueuedMIDICount(), 1);
    // The controller keeps what it was given; the flush does not echo.
    EXPECT_EQ(adapter->getParamNormalized(32767), 1.0);
    EXPECT_TRUE(handler.edits.empty());

    // A negative count is no block either.
    ParameterChanges off;
    off.Add(32767, {0.0});
    data.numSamples = -4;
    data.inputParameterChanges = &off;
    data.inputEvents = nullptr;
    EXPECT_EQ(adapter->process(data), kResultOk);
    EXPECT_FALSE(plugin.GetBypass());
    EXPECT_EQ(plugin.Product().processCount, processed);
    adapter->setComponentHandler(nullptr);
}

TEST_F(NuVst3AdapterTest, AudioRunsThroughThePluginBus) {
    struct Case {
        const char* name;
        int32_t inputBuses;
        int32 hostInputs;
        int32 sampleSize;
        bool expectGain;
    };
    const Case cases[] = {
        {"stereo", 1, 1, kSample32, true},
        {"with side chain", 2, 2, kSample32, true},
        {"side chain missing", 2, 1, kSample32, true},
        {"64-bit samples give no pointers", 1, 1, kSample64, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NuAudioPluginVST3Adapter* adapter = Make(new NuVst3StandIn(c.inputBuses));
        NuVst3StandIn& plugin = PluginOf(adapter);
        plugin.Product().gain = 0.5f;
        Block block(100, c.inputBuses);
        block.data.numInputs = c.hostInputs;
        block.data.symbolicSampleSize = c.sampleSize;
        EXPECT_EQ(adapter->process(block.data), kResultOk);
        for (int32_t ch = 0; ch < 2; ++ch)
            for (int32_t i = 0; i < 100; ++i) {
                const float expected = c.expectGain ? block.in[static_cast<size_t>(ch)][static_cast<size_t>(i)] * 0.5f
                                                    : -7.0f;
                ASSERT_NEAR(block.out[static_cast<size_t>(ch)][static_cast<size_t>(i)], expected, 1e-6f)
                    << "channel " << ch << " sample " << i;
            }
    }

    // A host bus claiming more channels than it has pointers for is read
    // no further than eight.
    NuAudioPluginVST3Adapter* adapter = Make(new NuVst3StandIn());
    Block block(10);
    std::vector<float*> many(8, block.in[0].data());
    block.inBuses[0].numChannels = 1000;
    block.inBuses[0].channelBuffers32 = many.data();
    block.outBuses[0].numChannels = -5;
    EXPECT_EQ(adapter->process(block.data), kResultOk);
}

TEST_F(NuVst3AdapterTest, OutgoingNotesAreQueuedAndHandedOverAfterTheBlock) {
    NuAudioPluginVST3Adapter* adapter = Make(new NuVst3StandIn());
    const uint8_t noteOn[] = {0x93, 0x3C, 0x40};
    const uint8_t noteOff[] = {0x85, 0x3E, 0x7F};
    const uint8_t controller[] = {0xB0, 0x07, 0x40};
    adapter->GenerateMIDIEvent(7, noteOn);
    adapter->GenerateMIDIEvent(9, controller);
    adapter->GenerateMIDIEvent(11, noteOff);
    adapter->GenerateMIDIEvent(11, nullptr);
    ASSERT_EQ(adapter->GetQueuedMIDICount(), 2);

    Block block(16);
    adapter->process(block.data);   // no output list: kept
    EXPECT_EQ(adapter->GetQueuedMIDICount(), 2);
    EventList out;
    block.data.outputEvents = &out;
    adapter->process(block.data);
    EXPECT_EQ(adapter->GetQueuedMIDICount(), 0);
    ASSERT_EQ(out.events.size(), 2u);
    const Event& on = out.events[0];
    EXPECT_EQ(on.type, kNoteOnEvent);
    EXPECT_EQ(on.busIndex, 0);
    EXPECT_EQ(on.sampleOffset, 7);
    EXPECT_EQ(on.ppqPosition, 0.0);
    EXPECT_EQ(on.flags, 0);
    EXPECT_EQ(on.noteOn.channel, 3);
    EXPECT_EQ(on.noteOn.pitch, 60);
    EXPECT_EQ(on.noteOn.tuning, 0.0f);
    EXPECT_EQ(on.noteOn.velocity, 64.0f * (1.0f / 127.0f));
    EXPECT_EQ(on.noteOn.length, 0);
    EXPECT_EQ(on.noteOn.noteId, -1);
    const Event& off = out.events[1];
    EXPECT_EQ(off.type, kNoteOffEvent);
    EXPECT_EQ(off.noteOff.channel, 5);
    EXPECT_EQ(off.noteOff.pitch, 0x3E);
    EXPECT_EQ(off.noteOff.velocity, 127.0f * (1.0f / 127.0f));
    EXPECT_EQ(off.noteOff.noteId, -1);

    // Capacity: small counts as they are, then powers of two.
    for (int i = 0; i < 5; ++i)
        adapter->GenerateMIDIEvent(0, noteOn);
    EXPECT_EQ(adapter->GetQueuedMIDICount(), 5);
    EXPECT_EQ(adapter->GetQueuedMIDICapacity() & (adapter->GetQueuedMIDICapacity() - 1), 0u);
}

TEST_F(NuVst3AdapterTest, MidiControllersMapToTheControllerParameters) {
    NuAudioPluginVST3Adapter* adapter = Make(new NuVst3StandIn());
    struct Case {
        int32 bus;
        int16 channel;
        int16 controller;
        tresult answer;
        ParamID id;
    };
    const Case cases[] = {
        {0, 0, 0, kResultOk, 10000},      {3, 15, 7, kResultOk, 10007},   {0, 0, 128, kResultOk, 10128},
        {0, 0, 129, kResultOk, 10129},    {0, 0, 130, kResultFalse, 77},   {0, 0, 131, kResultFalse, 77},
        {0, 0, -1, kResultFalse, 77},     {0, 0, 32000, kResultFalse, 77},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.controller);
        ParamID id = 77;
        EXPECT_EQ(adapter->getMidiControllerAssignment(c.bus, c.channel, c.controller, id), c.answer);
        EXPECT_EQ(id, c.id);
    }
}

TEST_F(NuVst3AdapterTest, ConnectionPointKeepsOnePeer) {
    NuAudioPluginVST3Adapter* adapter = Make(new NuVst3StandIn());
    NuAudioPluginVST3Adapter* other = Make(new NuVst3StandIn());
    IConnectionPoint* a = static_cast<IConnectionPoint*>(other);
    EXPECT_EQ(adapter->connect(nullptr), kInvalidArgument);
    EXPECT_EQ(adapter->connect(a), kResultOk);
    EXPECT_EQ(adapter->connect(a), kResultFalse);
    EXPECT_EQ(adapter->GetPeer(), a);
    EXPECT_EQ(adapter->notify(nullptr), kResultFalse);
    EXPECT_EQ(adapter->disconnect(nullptr), kResultFalse);
    EXPECT_EQ(adapter->disconnect(a), kResultOk);
    EXPECT_EQ(adapter->GetPeer(), nullptr);
}

TEST_F(NuVst3AdapterTest, StateRoundTripsThroughStreamsOfAnyPieceSize) {
    NuAudioPluginVST3Adapter* first = Make(new NuVst3StandIn());
    PluginOf(first).Product().gain = 0.375f;
    PluginOf(first).values[0] = 0.8125;
    MemoryStream saved;
    saved.writePiece = 100;   // a stream that takes 100 bytes per write
    ASSERT_EQ(first->getState(&saved), kResultOk);
    ASSERT_GT(saved.data.size(), 2u);
    EXPECT_EQ(saved.data[0], 0x78);

    for (int32 piece : {100, 1, 1024, 0}) {
        SCOPED_TRACE(piece);
        NuAudioPluginVST3Adapter* second = Make(new NuVst3StandIn());
        MemoryStream reading(saved.data);
        reading.readPiece = piece;
        // The controller face loads the same state.
        EXPECT_EQ(static_cast<IEditController*>(second)->setState(&reading), kResultOk);
        EXPECT_EQ(PluginOf(second).Product().gain, 0.375f);
        EXPECT_EQ(PluginOf(second).values[0], 0.8125);
    }

    // Plain XML is accepted as well.
    NuAudioPluginVST3Adapter* plain = Make(new NuVst3StandIn());
    MemoryStream xml(BytesOf("<?xml version=\"1.0\" encoding=\"utf-8\"?><Settings gain=\"0.25\" first=\"0.5\"/>"));
    EXPECT_EQ(plain->setState(&xml), kResultOk);
    EXPECT_EQ(PluginOf(plain).Product().gain, 0.25f);
}

TEST_F(NuVst3AdapterTest, RefusedStatesLeaveThePluginAsItWas) {
    NuAudioPluginVST3Adapter* source = Make(new NuVst3StandIn());
    MemoryStream saved;
    ASSERT_EQ(source->getState(&saved), kResultOk);

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        int32 failReadsAfter;
    };
    std::vector<uint8_t> truncated(saved.data.begin(), saved.data.begin() + saved.data.size() / 2);
    const Case cases[] = {
        {"random bytes", {0x13, 0x99, 0x01, 0xFE, 0x55, 0x00, 0x42, 0x17, 0x88, 0x20}, -1},
        {"truncated zlib", truncated, -1},
        {"another root", BytesOf("<?xml version=\"1.0\"?><preset gain=\"0.25\"/>"), -1},
        {"empty", {}, -1},
        {"stream failing mid-way", saved.data, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NuAudioPluginVST3Adapter* adapter = Make(new NuVst3StandIn());
        NuVst3StandIn& plugin = PluginOf(adapter);
        plugin.Product().gain = 0.625f;
        MemoryStream stream(c.bytes);
        stream.readPiece = 10;
        stream.failReadsAfter = c.failReadsAfter;
        const int32_t stores = plugin.storeCount;
        EXPECT_EQ(adapter->setState(&stream), kResultFalse);
        EXPECT_EQ(plugin.Product().gain, 0.625f);
        EXPECT_EQ(plugin.storeCount, stores);
        // The controller side refuses the same streams and changes nothing.
        MemoryStream again(c.bytes);
        again.readPiece = 10;
        again.failReadsAfter = c.failReadsAfter;
        const double first = adapter->getParamNormalized(0);
        EXPECT_EQ(adapter->setComponentState(&again), kResultFalse);
        EXPECT_EQ(plugin.storeCount, stores);
        EXPECT_EQ(adapter->getParamNormalized(0), first);
    }
    NuAudioPluginVST3Adapter* adapter = Make(new NuVst3StandIn());
    EXPECT_EQ(adapter->setState(nullptr), kInvalidArgument);
    EXPECT_EQ(adapter->getState(nullptr), kInvalidArgument);
}

// What hosts do after loading a project: the component's setState, then the
// controller's setComponentState with the same bytes. The state is loaded
// once and the controller shows the loaded values.
TEST_F(NuVst3AdapterTest, TheControllerTakesTheComponentStateWithoutLoadingItAgain) {
    NuAudioPluginVST3Adapter* source = Make(new NuVst3StandIn());
    PluginOf(source).values[0] = 0.375;
    MemoryStream saved;
    ASSERT_EQ(source->getState(&saved), kResultOk);

    NuAudioPluginVST3Adapter* adapter = Make(new NuVst3StandIn());
    NuVst3StandIn& plugin = PluginOf(adapter);
    const int32_t stores = plugin.storeCount;
    MemoryStream forComponent(saved.data);
    ASSERT_EQ(adapter->setState(&forComponent), kResultOk);
    const int32_t loaded = plugin.storeCount;
    EXPECT_GT(loaded, stores);
    // A value the controller still shows from before is brought up to date.
    plugin.values[0] = 0.5;
    MemoryStream forController(saved.data);
    forController.readPiece = 7;
    EXPECT_EQ(adapter->setComponentState(&forController), kResultOk);
    EXPECT_EQ(plugin.storeCount, loaded) << "not loaded a second time";
    EXPECT_EQ(plugin.values[0], 0.5);
    EXPECT_EQ(adapter->getParamNormalized(0), 0.5);
}

TEST_F(NuVst3AdapterTest, StateWrittenOnlyPartlyIsAFailure) {
    NuAudioPluginVST3Adapter* adapter = Make(new NuVst3StandIn());
    MemoryStream failing;
    failing.writePiece = 10;
    failing.failWritesAfter = 2;
    EXPECT_EQ(adapter->getState(&failing), kResultFalse);

    PluginOf(adapter).fault = NuVst2StandIn::Fault::kFramework;
    MemoryStream stream;
    EXPECT_EQ(adapter->getState(&stream), kResultFalse);
    EXPECT_TRUE(stream.data.empty());
}

// Every entry is an exception boundary: a failing plug-in gives the
// neutral answer, whatever it throws.
TEST_F(NuVst3AdapterTest, FailuresInsideThePluginGiveTheNeutralAnswer) {
    for (auto fault : {NuVst2StandIn::Fault::kFramework, NuVst2StandIn::Fault::kOther}) {
        SCOPED_TRACE(fault == NuVst2StandIn::Fault::kFramework ? "NuException" : "other exception");
        NuAudioPluginVST3Adapter* adapter = Make(new NuVst3StandIn());
        NuVst3StandIn& plugin = PluginOf(adapter);
        ComponentHandler handler;
        adapter->setComponentHandler(&handler);
        MemoryStream saved;
        ASSERT_EQ(adapter->getState(&saved), kResultOk);
        plugin.fault = fault;

        NuAudioPluginVST3Adapter* fresh = Make(new NuVst3StandIn(), false);
        PluginOf(fresh).fault = fault;
        EXPECT_EQ(fresh->initialize(&context), kResultOk);

        ProcessSetup setup{0, kSample32, 256, 48000.0};
        EXPECT_EQ(adapter->setupProcessing(setup), kResultOk);
        EXPECT_EQ(adapter->setActive(1), kResultOk);
        SpeakerArrangement mono = kMono;
        EXPECT_EQ(adapter->setBusArrangements(&mono, 1, &mono, 1), kResultFalse);
        ParameterChanges changes;
        changes.Add(0, {0.5});
        EventList events;
        Event on;
        std::memset(&on, 0, sizeof(on));
        on.type = kNoteOnEvent;
        events.events.push_back(on);
        Block block(16);
        block.data.inputParameterChanges = &changes;
        block.data.inputEvents = &events;
        EXPECT_EQ(adapter->process(block.data), kResultOk);
        EXPECT_EQ(adapter->getLatencySamples(), 0u);
        // The controller's own copy needs no plug-in call.
        EXPECT_EQ(adapter->getParamNormalized(0), 0.25);
        String128 text;
        EXPECT_EQ(adapter->getParamStringByValue(0, 0.5, text), kResultFalse);
        char16 value[] = u"1";
        ParamValue parsed = 0.0;
        EXPECT_EQ(adapter->getParamValueByString(0, value, parsed), kResultFalse);
        MemoryStream stream;
        EXPECT_EQ(adapter->getState(&stream), kResultFalse);
        MemoryStream reading(saved.data);
        EXPECT_EQ(adapter->setState(&reading), kResultFalse);
        adapter->SendAutomation(0, 0.5);   // reads the parameter count
        EXPECT_TRUE(handler.edits.empty());
        adapter->ReportLatency();
        adapter->GenerateMIDIEvent(0, std::vector<uint8_t>{0x90, 1, 2}.data());
        EXPECT_EQ(adapter->terminate(), kResultOk);
    }
}
