// The creation entries inside this program, over a plug-in maker the tests
// control: the module's life across both formats, and creation failures.

#include <gtest/gtest.h>

#include <stdexcept>

#include "core/exception.h"
#include "core/module.h"
#include "plugin/exports/entry_points.h"
#include "plugin/format_instance.h"
#include "plugin/vst2/audio_plugin_vst_adapter.h"
#include "tests/plugin/host/test_library/stand_in_plugin.h"
#include "tests/plugin/module_fixture.h"

namespace {

enum class Maker { kStandIn, kNull, kNuException, kOther };
Maker gMaker = Maker::kStandIn;
// Counts calls of the maker, not plug-ins: it goes up before the outcome is chosen, so failed
// attempts count too.
int gMade = 0;

Vst2::VstIntPtr gVersion = 2400;

Vst2::VstIntPtr Callback(Vst2::AEffect*, Vst2::VstInt32 opcode, Vst2::VstInt32, Vst2::VstIntPtr, void*, float) {
    return opcode == Vst2::audioMasterVersion ? gVersion : 0;
}

// Resets the maker, the count and the version before each test, since a test that changes them
// does not put them back.
class InstanceCreationTest : public NuModuleFixture {
protected:
    void SetUp() override {
        NuModuleFixture::SetUp();
        gMaker = Maker::kStandIn;
        gMade = 0;
        gVersion = 2400;
    }
};

// The effect is destroyed by this call, so the pointer must not be used afterwards.
void CloseVst2(Vst2::AEffect* effect) { effect->dispatcher(effect, Vst2::effClose, 0, 0, nullptr, 0.0f); }

TEST_F(InstanceCreationTest, BothFormatsShareTheModuleUntilTheLastInstanceGoes) {
    Vst2::AEffect* vst2 = VSTPluginMain(&Callback);
    ASSERT_NE(vst2, nullptr);
    NuModule* module = NuGetModuleInstance();
    ASSERT_NE(module, nullptr);
    Vst3::FUnknown* vst3 = NuCreateVST3Plugin(nullptr);
    ASSERT_NE(vst3, nullptr);
    // The same pointer as before: the second format joined the module that the first one made.
    EXPECT_EQ(NuGetModuleInstance(), module);
    EXPECT_EQ(NuFormatInstance::GetCount(NuPluginFormat::kVST2), 1);
    EXPECT_EQ(NuFormatInstance::GetCount(NuPluginFormat::kVST3), 1);

    CloseVst2(vst2);
    EXPECT_EQ(NuFormatInstance::GetCount(NuPluginFormat::kVST2), 0);
    EXPECT_EQ(NuGetModuleInstance(), module);
    vst3->release();
    EXPECT_EQ(NuFormatInstance::GetCount(NuPluginFormat::kVST3), 0);
    EXPECT_EQ(NuGetModuleInstance(), nullptr);

    // A new instance makes a new module.
    Vst3::FUnknown* again = NuCreateVST3Plugin(nullptr);
    ASSERT_NE(again, nullptr);
    // Only its presence is checked. A new module may land at the old one's address, so comparing
    // the two pointers would prove nothing.
    EXPECT_NE(NuGetModuleInstance(), nullptr);
    again->release();
    EXPECT_EQ(NuGetModuleInstance(), nullptr);
}

TEST_F(InstanceCreationTest, TheInstanceCarriesTheEditionsIdentifier) {
    // Set before the creation, because the effect gets its identifier while it is made.
    NuTestEdition().vst2UniqueID = Vst2::FourCharacters('T', 'e', 's', 't');
    Vst2::AEffect* effect = VSTPluginMain(&Callback);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->uniqueID, Vst2::FourCharacters('T', 'e', 's', 't'));
    EXPECT_EQ(gMade, 1);
    CloseVst2(effect);
}

TEST_F(InstanceCreationTest, FailedCreationsAnswerNullAndCountNothing) {
    struct Case {
        const char* name;
        Maker maker;
        Vst2::VstIntPtr version;
    };
    const Case cases[] = {
        {"host without a version", Maker::kStandIn, 0},
        {"no plug-in", Maker::kNull, 2400},
        {"framework exception", Maker::kNuException, 2400},
        {"other exception", Maker::kOther, 2400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gMaker = c.maker;
        gVersion = c.version;
        gMade = 0;
        EXPECT_EQ(VSTPluginMain(&Callback), nullptr);
        // Without a version the entry gives up before it reaches the maker, so the count stays 0.
        // The direct creators below are tried only where the maker itself fails.
        if (c.version == 0) {
            EXPECT_EQ(gMade, 0);
            continue;
        }
        EXPECT_EQ(NuCreateVST2Plugin(&Callback), nullptr);
        EXPECT_EQ(NuCreateVST3Plugin(nullptr), nullptr);
        EXPECT_EQ(NuFormatInstance::GetCount(NuPluginFormat::kVST2), 0);
        EXPECT_EQ(NuFormatInstance::GetCount(NuPluginFormat::kVST3), 0);
    }
}

TEST_F(InstanceCreationTest, LoaderEntriesAnswerTrue) {
    EXPECT_TRUE(InitDll());
    EXPECT_TRUE(ExitDll());
    // The loader entries make no module; that waits for the first instance.
    EXPECT_EQ(NuGetModuleInstance(), nullptr);
}

}  // namespace

// This program's plug-in maker.
NuAudioPlugin* NuCreatePluginWrapper() {
    ++gMade;
    switch (gMaker) {
    case Maker::kNull:
        return nullptr;
    case Maker::kNuException:
        throw NuException(NuString("No plug-in."));
    case Maker::kOther:
        // This is no NuException, so an entry that caught only the framework's type would let it
        // through to the host instead of answering null.
        throw std::runtime_error("no plug-in");
    case Maker::kStandIn:
        break;
    }
    // Only kStandIn gets here; the other choices have returned or thrown.
    return new NuStandInPlugin();
}
