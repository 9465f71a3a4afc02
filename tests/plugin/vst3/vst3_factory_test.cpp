#include <cstring>

#include "plugin/vst3/plugin_factory.h"
#include "tests/plugin/vst3/vst3_stand_in.h"

using namespace Vst3;

namespace {

const Uid kClassId = VST3_UID(0xA1B2C3D4, 0x01020304, 0x05060708, 0x090A0B0C);

int gCreations = 0;
bool gFailCreation = false;

FUnknown* CreateTestInstance(void* context) {
    (void)context;
    ++gCreations;
    if (gFailCreation)
        return nullptr;
    return (new NuAudioPluginVST3Adapter(new NuVst3StandIn()))->GetUnknown();
}

class NuVst3FactoryTest : public NuVst3AdapterTest {
protected:
    void SetUp() override {
        NuVst3AdapterTest::SetUp();
        gCreations = 0;
        gFailCreation = false;
        factory = new NuVST3PluginFactory(kClassId, "TonalignTest", &CreateTestInstance);
    }
    void TearDown() override {
        EXPECT_EQ(factory->release(), 0u);
        NuVst3AdapterTest::TearDown();
    }
    NuVST3PluginFactory* factory = nullptr;
};

}  // namespace

TEST_F(NuVst3FactoryTest, DescribesOneEffectClass) {
    PFactoryInfo info;
    std::memset(&info, 0x5A, sizeof(info));
    ASSERT_EQ(factory->getFactoryInfo(&info), kResultOk);
    EXPECT_STREQ(info.vendor, "Korvell");
    EXPECT_STREQ(info.url, "");
    EXPECT_STREQ(info.email, "");
    EXPECT_EQ(info.flags, 16);
    EXPECT_EQ(factory->countClasses(), 1);

    PClassInfo2 classInfo;
    std::memset(&classInfo, 0x5A, sizeof(classInfo));
    ASSERT_EQ(factory->getClassInfo2(0, &classInfo), kResultOk);
    EXPECT_EQ(std::memcmp(classInfo.cid, kClassId.bytes, 16), 0);
    EXPECT_EQ(classInfo.cardinality, 0x7FFFFFFF);
    EXPECT_STREQ(classInfo.category, "Audio Module Class");
    EXPECT_STREQ(classInfo.name, "TonalignTest");
    EXPECT_EQ(classInfo.classFlags, 0u);
    EXPECT_STREQ(classInfo.subCategories, "Fx|EQ");
    EXPECT_STREQ(classInfo.vendor, "");
    EXPECT_STREQ(classInfo.version, "7.10");
    EXPECT_STREQ(classInfo.sdkVersion, "VST 3.5.2");

    PClassInfo plain;
    std::memset(&plain, 0x5A, sizeof(plain));
    ASSERT_EQ(factory->getClassInfo(0, &plain), kResultOk);
    EXPECT_EQ(std::memcmp(plain.cid, kClassId.bytes, 16), 0);
    EXPECT_EQ(plain.cardinality, 0x7FFFFFFF);
    EXPECT_STREQ(plain.category, "Audio Module Class");
    EXPECT_STREQ(plain.name, "TonalignTest");

    EXPECT_EQ(factory->getClassInfo(1, &plain), kInvalidArgument);
    EXPECT_EQ(factory->getClassInfo(-1, &plain), kInvalidArgument);
    EXPECT_EQ(factory->getClassInfo2(1, &classInfo), kInvalidArgument);
    EXPECT_EQ(factory->getClassInfo(0, nullptr), kInvalidArgument);
    EXPECT_EQ(factory->getFactoryInfo(nullptr), kInvalidArgument);

    // A name longer than the record is cut and terminated.
    std::string longName(100, 'n');
    auto* other = new NuVST3PluginFactory(kClassId, longName.c_str(), &CreateTestInstance);
    EXPECT_EQ(std::string(other->GetClassInfo().name), std::string(63, 'n'));
    other->release();
}

TEST_F(NuVst3FactoryTest, CreatesInstancesOfItsClassOnly) {
    const int32_t before = NuFormatInstance::GetCount(NuPluginFormat::kVST3);
    void* object = reinterpret_cast<void*>(1);
    const Uid wrongClass = VST3_UID(0xA1B2C3D4, 0x01020304, 0x05060708, 0x090A0B0D);
    EXPECT_EQ(factory->createInstance(wrongClass.Data(), kIComponentIID.Data(), &object), kNoInterface);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(gCreations, 0);
    EXPECT_EQ(factory->createInstance(nullptr, kIComponentIID.Data(), &object), kNoInterface);
    EXPECT_EQ(factory->createInstance(kClassId.Data(), kIComponentIID.Data(), nullptr), kInvalidArgument);

    // An interface the object lacks: the new object goes again at once.
    EXPECT_EQ(factory->createInstance(kClassId.Data(), kIUnitInfoIID.Data(), &object), kNoInterface);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(gCreations, 1);
    EXPECT_EQ(NuFormatInstance::GetCount(NuPluginFormat::kVST3), before);

    for (const Uid& iid : {kIComponentIID, kIEditControllerIID, kIAudioProcessorIID}) {
        ASSERT_EQ(factory->createInstance(kClassId.Data(), iid.Data(), &object), kResultOk);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(NuFormatInstance::GetCount(NuPluginFormat::kVST3), before + 1);
        // The host's reference is the only one.
        EXPECT_EQ(static_cast<FUnknown*>(object)->release(), 0u);
        EXPECT_EQ(NuFormatInstance::GetCount(NuPluginFormat::kVST3), before);
    }

    gFailCreation = true;
    EXPECT_EQ(factory->createInstance(kClassId.Data(), kIComponentIID.Data(), &object), kNoInterface);
    EXPECT_EQ(object, nullptr);

    void* face = nullptr;
    EXPECT_EQ(factory->queryInterface(kIPluginFactoryIID.Data(), &face), kResultOk);
    EXPECT_EQ(face, static_cast<IPluginFactory2*>(factory));
    factory->release();
    EXPECT_EQ(factory->queryInterface(kIComponentIID.Data(), &face), kNoInterface);
    EXPECT_EQ(face, nullptr);
}

TEST(NuVst3ProcessFactory, IsMadeOnceAndCountsEveryRequest) {
    IPluginFactory* first = NuVST3PluginFactory::GetProcessFactory(kClassId, "TonalignTest", &CreateTestInstance);
    const uint32 references = static_cast<NuVST3PluginFactory*>(first)->GetReferenceCount();
    IPluginFactory* second = NuVST3PluginFactory::GetProcessFactory(kClassId, "Other", nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(static_cast<NuVST3PluginFactory*>(second)->GetReferenceCount(), references + 1);
    EXPECT_STREQ(static_cast<NuVST3PluginFactory*>(second)->GetClassInfo().name, "TonalignTest");
    // Hosts release what they got; the process keeps the factory.
    second->release();
    first->release();
    EXPECT_GE(static_cast<NuVST3PluginFactory*>(first)->GetReferenceCount(), 1u);
}
