#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "plugin/vst3/plugin_factory.h"
#include "tests/plugin/vst3/vst3_stand_in.h"

using namespace Vst3;

namespace {

std::string Hex(const Uid& uid) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (uint8_t byte : uid.bytes) {
        text.push_back(kDigits[byte >> 4]);
        text.push_back(kDigits[byte & 15]);
    }
    return text;
}

// Words of the identifier, read back from its POSIX byte string.
void WordsOf(const char* posixHex, uint32_t words[4]) {
    for (int w = 0; w < 4; ++w)
        words[w] = static_cast<uint32_t>(std::stoul(std::string(posixHex + 8 * w, 8), nullptr, 16));
}

// Calls slot `slot` of an object's table as a host does: through a plain
// function pointer that takes the object first.
template <typename R, typename... A>
R CallSlot(void* face, int slot, A... args) {
    using Function = R (*)(void*, A...);
    void** table = *static_cast<void***>(face);
    return reinterpret_cast<Function>(table[slot])(face, args...);
}

// The three slots every interface starts with.
void CheckUnknownSlots(void* face, const Uid& iid, const std::function<uint32()>& count) {
    const uint32 before = count();
    void* other = nullptr;
    EXPECT_EQ((CallSlot<tresult, const char*, void**>(face, 0, iid.Data(), &other)), kResultOk);
    EXPECT_EQ(other, face);
    EXPECT_EQ(count(), before + 1);
    EXPECT_EQ(CallSlot<uint32>(face, 1), before + 2);
    EXPECT_EQ(CallSlot<uint32>(face, 2), before + 1);
    EXPECT_EQ(CallSlot<uint32>(face, 2), before);
}

}  // namespace

TEST(NuVst3Identifiers, WordsGiveTheWindowsAndThePosixBytes) {
    struct Case {
        const char* name;
        Uid uid;
        const char* windows;
        const char* posix;
    };
    const Case cases[] = {
        {"FUnknown", kFUnknownIID, "0000000000000000C000000000000046", "0000000000000000C000000000000046"},
        {"IPluginBase", kIPluginBaseIID, "DB8D88226E15AE458358B34808190625", "22888DDB156E45AE8358B34808190625"},
        {"IPluginFactory", kIPluginFactoryIID, "1C814D7A11521F4AAED9D2EE0B43BF9F", "7A4D811C52114A1FAED9D2EE0B43BF9F"},
        {"IPluginFactory2", kIPluginFactory2IID, "50B607004BF20B4CA464EDB9F00B2ABB", "0007B650F24B4C0BA464EDB9F00B2ABB"},
        {"IComponent", kIComponentIID, "31FF31E8D5F20143928EBBEE25697802", "E831FF31F2D54301928EBBEE25697802"},
        {"IAudioProcessor", kIAudioProcessorIID, "993F0442DAB73C45A569E79D9AAEC33D", "42043F99B7DA453CA569E79D9AAEC33D"},
        {"IEditController", kIEditControllerIID, "E3BBD7DC42778D44A874AACC979C759E", "DCD7BBE37742448DA874AACC979C759E"},
        {"IConnectionPoint", kIConnectionPointIID, "6F15A4706E6E2640989148BFAA60D8D1", "70A4156F6E6E4026989148BFAA60D8D1"},
        {"IMidiMapping", kIMidiMappingIID, "F7F90FDFB7496946B63AB7327ADBF5E5", "DF0FF9F749B74669B63AB7327ADBF5E5"},
        {"IComponentHandler", kIComponentHandlerIID, "A3BEA093D00BDB458E890B0CC1E46AC6", "93A0BEA30BD045DB8E890B0CC1E46AC6"},
        {"IPlugView", kIPlugViewIID, "0725C35B60D0EA49A6151B522B755B29", "5BC32507D06049EAA6151B522B755B29"},
        {"IPlugFrame", kIPlugFrameIID, "01AF7F36A9AF93468D4DA2A0ED0882A3", "367FAF01AFA946938D4DA2A0ED0882A3"},
        {"IBStream", kIBStreamIID, "A26EBFC3993052479B6BF9901EE33E9B", "C3BF6EA2309947529B6BF9901EE33E9B"},
        {"IParameterChanges", kIParameterChangesIID, "639677A4B60B564AB44384A8466FEB9D", "A47796630BB64A56B44384A8466FEB9D"},
        {"IParamValueQueue", kIParamValueQueueIID, "183A260107ED6F4F98C9D3564686F9BA", "01263A18ED074F6F98C9D3564686F9BA"},
        {"IEventList", kIEventListIID, "14422C3A6334FE49B2C4F397B9695A44", "3A2C4214346349FEB2C4F397B9695A44"},
        {"IHostApplication", kIHostApplicationIID, "CC95E5582DDB69498B6AAF8C36A664E5", "58E595CCDB2D49698B6AAF8C36A664E5"},
        {"IEditController2", kIEditController2IID, "59FE4E7F20F36749AC27A3AEAFB63038", "7F4EFE59F3204967AC27A3AEAFB63038"},
        {"IUnitInfo", kIUnitInfoIID, "B5D64B3D3A91D24FA886E768A5EB92C1", "3D4BD6B5913A4FD2A886E768A5EB92C1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uint32_t w[4];
        WordsOf(c.posix, w);
        EXPECT_EQ(Hex(MakeWindowsUid(w[0], w[1], w[2], w[3])), c.windows);
        EXPECT_EQ(Hex(MakePosixUid(w[0], w[1], w[2], w[3])), c.posix);
#if defined(_WIN32)
        EXPECT_EQ(Hex(c.uid), c.windows);
#else
        EXPECT_EQ(Hex(c.uid), c.posix);
#endif
        EXPECT_TRUE(c.uid.Matches(c.uid.bytes));
    }
    EXPECT_FALSE(kIComponentIID.Matches(nullptr));
    EXPECT_NE(kIComponentIID, kIAudioProcessorIID);
}

TEST(NuVst3Identifiers, ResultCodesFollowThePlatform) {
    EXPECT_EQ(kResultOk, 0);
    EXPECT_EQ(kResultTrue, 0);
    EXPECT_EQ(kResultFalse, 1);
#if defined(_WIN32)
    const uint32_t expected[] = {0x80004002u, 0x80070057u, 0x80004001u, 0x80004005u, 0x8000FFFFu, 0x8007000Eu};
#else
    const uint32_t expected[] = {static_cast<uint32_t>(-1), 2, 3, 4, 5, 6};
#endif
    const tresult codes[] = {kNoInterface, kInvalidArgument, kNotImplemented, kInternalError, kNotInitialized,
                             kOutOfMemory};
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(static_cast<uint32_t>(codes[i]), expected[i]) << i;
    EXPECT_EQ(GetChannelCount(kStereo), 2);
    EXPECT_EQ(GetChannelCount(kMono), 1);
    EXPECT_EQ(GetChannelCount(k80Music), 8);
}

// Each face's table, slot by slot, as a host built from the published
// order calls it.
TEST_F(NuVst3AdapterTest, EverySlotOfTheComponentFacesRunsItsMethod) {
    NuAudioPluginVST3Adapter* adapter = Make(new NuVst3StandIn(), false);
    NuVst3StandIn& plugin = PluginOf(adapter);
    auto count = [adapter]() { return adapter->GetReferenceCount(); };
    Vst3Host::HostApplication host;

    void* component = static_cast<IComponent*>(adapter);
    CheckUnknownSlots(component, kIComponentIID, count);
    EXPECT_EQ((CallSlot<tresult, FUnknown*>(component, 3, &host)), kResultOk);
    EXPECT_TRUE(adapter->IsInitialized());
    TUID cid{};
    EXPECT_EQ((CallSlot<tresult, char*>(component, 5, cid)), kResultFalse);
    EXPECT_EQ((CallSlot<tresult, int32>(component, 6, 0)), kNotImplemented);
    EXPECT_EQ((CallSlot<int32, int32, int32>(component, 7, kEvent, kInput)), 1);
    BusInfo bus{};
    EXPECT_EQ((CallSlot<tresult, int32, int32, int32, BusInfo*>(component, 8, kAudio, kOutput, 0, &bus)), kResultOk);
    EXPECT_EQ(NarrowOf(bus.name), "Stereo Out");
    RoutingInfo a{}, b{};
    EXPECT_EQ((CallSlot<tresult, RoutingInfo*, RoutingInfo*>(component, 9, &a, &b)), kNotImplemented);
    EXPECT_EQ((CallSlot<tresult, int32, int32, int32, TBool>(component, 10, kAudio, kInput, 0, 0)), kResultTrue);
    const int32_t inits = plugin.Product().initCount;
    EXPECT_EQ((CallSlot<tresult, TBool>(component, 11, 1)), kResultOk);
    EXPECT_GT(plugin.Product().initCount, inits);
    Vst3Host::MemoryStream saved;
    EXPECT_EQ((CallSlot<tresult, IBStream*>(component, 13, &saved)), kResultOk);
    EXPECT_FALSE(saved.data.empty());
    EXPECT_EQ(saved.reads, 0);
    Vst3Host::MemoryStream loading(saved.data);
    EXPECT_EQ((CallSlot<tresult, IBStream*>(component, 12, &loading)), kResultOk);
    EXPECT_GT(loading.reads, 0);
    EXPECT_EQ(loading.writes, 0);

    void* processor = static_cast<IAudioProcessor*>(adapter);
    CheckUnknownSlots(processor, kIAudioProcessorIID, count);
    SpeakerArrangement mono = kMono;
    EXPECT_EQ((CallSlot<tresult, SpeakerArrangement*, int32, SpeakerArrangement*, int32>(processor, 3, &mono, 1,
                                                                                         &mono, 1)),
              kResultOk);
    EXPECT_EQ(adapter->GetInputArrangement(), kMono);
    SpeakerArrangement arrangement = 0;
    EXPECT_EQ((CallSlot<tresult, int32, int32, SpeakerArrangement*>(processor, 4, kOutput, 0, &arrangement)),
              kResultTrue);
    EXPECT_EQ(arrangement, kMono);
    EXPECT_EQ((CallSlot<tresult, int32>(processor, 5, kSample64)), kResultFalse);
    EXPECT_EQ((CallSlot<tresult, int32>(processor, 5, kSample32)), kResultTrue);
    plugin.Product().latency = 37;
    EXPECT_EQ(CallSlot<uint32>(processor, 6), 37u);
    ProcessSetup setup{0, kSample32, 333, 48000.0};
    EXPECT_EQ((CallSlot<tresult, ProcessSetup*>(processor, 7, &setup)), kResultOk);
    EXPECT_EQ(adapter->GetProcessSetup().maxSamplesPerBlock, 333);
    EXPECT_EQ((CallSlot<tresult, TBool>(processor, 8, 1)), kNotImplemented);
    ProcessData data;
    std::memset(&data, 0, sizeof(data));
    data.numSamples = 8;
    data.numOutputs = 1;
    std::vector<float> left(8), right(8);
    float* pointers[] = {left.data(), right.data()};
    AudioBusBuffers out{};
    out.numChannels = 2;
    out.channelBuffers32 = pointers;
    data.outputs = &out;
    const int32_t processed = plugin.Product().processCount;
    EXPECT_EQ((CallSlot<tresult, ProcessData*>(processor, 9, &data)), kResultOk);
    EXPECT_GT(plugin.Product().processCount, processed);
    plugin.tailLength = 55;
    EXPECT_EQ(CallSlot<uint32>(processor, 10), 55u);

    void* controller = static_cast<IEditController*>(adapter);
    CheckUnknownSlots(controller, kIEditControllerIID, count);
    EXPECT_EQ((CallSlot<tresult, FUnknown*>(controller, 3, &host)), kResultOk);
    EXPECT_EQ((CallSlot<tresult, IBStream*>(controller, 5, nullptr)), kInvalidArgument);
    Vst3Host::MemoryStream loadingAgain(saved.data);
    EXPECT_EQ((CallSlot<tresult, IBStream*>(controller, 6, &loadingAgain)), kResultOk);
    EXPECT_GT(loadingAgain.reads, 0);
    Vst3Host::MemoryStream savedAgain;
    EXPECT_EQ((CallSlot<tresult, IBStream*>(controller, 7, &savedAgain)), kResultOk);
    EXPECT_FALSE(savedAgain.data.empty());
    EXPECT_EQ(CallSlot<int32>(controller, 8), 3 + 1 + 130);
    ParameterInfo info{};
    EXPECT_EQ((CallSlot<tresult, int32, ParameterInfo*>(controller, 9, 3, &info)), kResultOk);
    EXPECT_EQ(info.id, 32767u);
    char16 text[128] = {};
    EXPECT_EQ((CallSlot<tresult, ParamID, ParamValue, char16*>(controller, 10, 2, 0.5, text)), kResultOk);
    EXPECT_EQ(NarrowOf(text), "2:0.50");
    char16 input[] = u"abcde";
    ParamValue parsed = 0.0;
    EXPECT_EQ((CallSlot<tresult, ParamID, char16*, ParamValue*>(controller, 11, 1, input, &parsed)), kResultOk);
    EXPECT_EQ(parsed, 0.75);
    EXPECT_EQ(plugin.parsedLength, 5);
    EXPECT_EQ((CallSlot<ParamValue, ParamID, ParamValue>(controller, 12, 0, 0.3)), 0.3);
    EXPECT_EQ((CallSlot<ParamValue, ParamID, ParamValue>(controller, 13, 0, 0.4)), 0.4);
    EXPECT_EQ((CallSlot<tresult, ParamID, ParamValue>(controller, 15, 2, 0.125)), kResultOk);
    EXPECT_EQ((CallSlot<ParamValue, ParamID>(controller, 14, 2)), 0.125);
    EXPECT_EQ((CallSlot<tresult, ParamID, ParamValue>(controller, 15, 10005, 0.7)), kResultOk);
    EXPECT_EQ((CallSlot<tresult, ParamID, ParamValue>(controller, 15, 4444, 0.7)), kResultFalse);
    Vst3Host::ComponentHandler handler;
    EXPECT_EQ((CallSlot<tresult, IComponentHandler*>(controller, 16, &handler)), kResultOk);
    EXPECT_EQ(adapter->GetComponentHandler(), &handler);
    IPlugView* view = CallSlot<IPlugView*, const char*>(controller, 17, "editor");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(static_cast<void*>(adapter->GetView()), static_cast<void*>(view));
    view->release();

    void* connection = static_cast<IConnectionPoint*>(adapter);
    CheckUnknownSlots(connection, kIConnectionPointIID, count);
    Vst3Host::ComponentHandler peerObject;   // any object serves as a peer here
    auto* peer = reinterpret_cast<IConnectionPoint*>(&peerObject);
    EXPECT_EQ((CallSlot<tresult, IConnectionPoint*>(connection, 3, peer)), kResultOk);
    EXPECT_EQ(adapter->GetPeer(), peer);
    EXPECT_EQ((CallSlot<tresult, IConnectionPoint*>(connection, 4, peer)), kResultOk);
    EXPECT_EQ(adapter->GetPeer(), nullptr);
    EXPECT_EQ((CallSlot<tresult, IMessage*>(connection, 5, nullptr)), kResultFalse);

    void* mapping = static_cast<IMidiMapping*>(adapter);
    CheckUnknownSlots(mapping, kIMidiMappingIID, count);
    ParamID id = 0;
    EXPECT_EQ((CallSlot<tresult, int32, int16, int16, ParamID*>(mapping, 3, 0, 0, 7, &id)), kResultOk);
    EXPECT_EQ(id, 10007u);

    EXPECT_EQ(CallSlot<tresult>(component, 4), kResultOk);
    EXPECT_EQ(adapter->getBusCount(kAudio, kInput), 0);
    EXPECT_FALSE(adapter->IsInitialized());
}

TEST_F(NuVst3AdapterTest, EverySlotOfTheFactoryRunsItsMethod) {
    const Uid classId = VST3_UID(0x11223344, 0x55667788, 0x99AABBCC, 0xDDEEFF00);
    auto* factory = new NuVST3PluginFactory(classId, "TonalignTest", [](void*) -> FUnknown* {
        return (new NuAudioPluginVST3Adapter(new NuVst3StandIn()))->GetUnknown();
    });
    void* face = static_cast<IPluginFactory2*>(factory);
    auto count = [factory]() { return factory->GetReferenceCount(); };
    CheckUnknownSlots(face, kIPluginFactory2IID, count);
    CheckUnknownSlots(face, kIPluginFactoryIID, count);
    PFactoryInfo info{};
    EXPECT_EQ((CallSlot<tresult, PFactoryInfo*>(face, 3, &info)), kResultOk);
    EXPECT_STREQ(info.vendor, "Korvell");
    EXPECT_EQ(CallSlot<int32>(face, 4), 1);
    PClassInfo classInfo{};
    EXPECT_EQ((CallSlot<tresult, int32, PClassInfo*>(face, 5, 0, &classInfo)), kResultOk);
    EXPECT_STREQ(classInfo.name, "TonalignTest");
    void* object = nullptr;
    EXPECT_EQ((CallSlot<tresult, const char*, const char*, void**>(face, 6, classId.Data(), kIComponentIID.Data(),
                                                                   &object)),
              kResultOk);
    ASSERT_NE(object, nullptr);
    static_cast<IComponent*>(object)->release();
    PClassInfo2 classInfo2{};
    EXPECT_EQ((CallSlot<tresult, int32, PClassInfo2*>(face, 7, 0, &classInfo2)), kResultOk);
    EXPECT_STREQ(classInfo2.subCategories, "Fx|EQ");
    EXPECT_EQ(factory->release(), 0u);
}
