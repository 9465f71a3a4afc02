#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "effect/korvell_audio_effect_plugin.h"
#include "equalizer/product/product_interface.h"
#include "plugin/vst2/audio_plugin_vst_adapter.h"
#include "plugin/vst2/vst2_interface.h"
#include "plugin/vst3/audio_plugin_vst3_adapter.h"
#include "tests/equalizer/product/analysis_test_support.h"
#include "tests/plugin/test_edition.h"
#include "tools/vst3host/host_objects.h"

namespace {

using nu_analysis_test::EditionCase;

class HostValueStateTest : public ::testing::TestWithParam<EditionCase> {
protected:
    void SetUp() override {
        NuTestEdition() = GetParam().edition;
        NuTestEdition().productName = GetParam().productName;
    }
    void TearDown() override { NuTestEdition() = NuEdition{6, false, false, false}; }

    NuKorvellAudioEffectPlugin* MakeInstance() {
        auto* plugin = new NuKorvellAudioEffectPlugin(GetParam().edition);
        plugin->InitializeEdition(NuString(GetParam().productName), &TonalignAudioEffectPluginInterface);
        return plugin;
    }
    static int32_t IndexOf(NuAudioPlugin& plugin, const char* id) {
        for (int32_t i = 0; i < plugin.GetVisibleParameterCount(); ++i)
            if (NuToStdString(plugin.GetParameterID(i)) == id)
                return i;
        return -1;
    }
};

TEST_P(HostValueStateTest, Probe) {
    Vst3Host::HostApplication context;
    NuKorvellAudioEffectPlugin* firstPlugin = MakeInstance();
    auto* first = new NuAudioPluginVST3Adapter(firstPlugin);
    ASSERT_EQ(first->initialize(&context), Vst3::kResultOk);
    const int32_t gain = IndexOf(*firstPlugin, "Bands - Equalizer band 6 - Gain 6");
    const int32_t enable = IndexOf(*firstPlugin, "Bands - Equalizer band 1 - Enable 1");
    const int32_t out = IndexOf(*firstPlugin, "Gain");
    ASSERT_GE(gain, 0);
    ASSERT_GE(enable, 0);
    ASSERT_GE(out, 0);
    std::printf("gain %d %s enable %d %s out %d %s\n", gain, NuToStdString(firstPlugin->GetParameterValueName(gain)).c_str(),
                enable, NuToStdString(firstPlugin->GetParameterValueName(enable)).c_str(), out,
                NuToStdString(firstPlugin->GetParameterValueName(out)).c_str());
    first->setParamNormalized(gain, 0.75);
    first->setParamNormalized(enable, 1.0);
    first->setParamNormalized(out, 0.9);
    Vst3Host::MemoryStream saved;
    ASSERT_EQ(first->getState(&saved), Vst3::kResultOk);
    NuKorvellAudioEffectPlugin* secondPlugin = MakeInstance();
    auto* second = new NuAudioPluginVST3Adapter(secondPlugin);
    ASSERT_EQ(second->initialize(&context), Vst3::kResultOk);
    Vst3Host::MemoryStream reading(saved.data);
    EXPECT_EQ(second->setState(&reading), Vst3::kResultOk);
    std::printf("vst3: %s %s %s\n", NuToStdString(secondPlugin->GetParameterValueName(gain)).c_str(),
                NuToStdString(secondPlugin->GetParameterValueName(enable)).c_str(),
                NuToStdString(secondPlugin->GetParameterValueName(out)).c_str());
    first->terminate();
    second->terminate();
    first->release();
    second->release();

    NuKorvellAudioEffectPlugin* p2a = MakeInstance();
    auto* a2 = new Vst2::NuAudioPluginVSTAdapter(nullptr, p2a, Vst2::FourCharacters('N', 'u', 'A', 'r'));
    Vst2::AEffect* a = a2->getAeffect();
    a->setParameter(a, gain, 0.75f);
    a->setParameter(a, enable, 1.0f);
    a->setParameter(a, out, 0.9f);
    void* data = nullptr;
    const intptr_t size = a->dispatcher(a, Vst2::effGetChunk, 0, 0, &data, 0.0f);
    std::vector<uint8_t> chunk(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
    NuKorvellAudioEffectPlugin* p2b = MakeInstance();
    auto* b2 = new Vst2::NuAudioPluginVSTAdapter(nullptr, p2b, Vst2::FourCharacters('N', 'u', 'A', 'r'));
    Vst2::AEffect* b = b2->getAeffect();
    b->dispatcher(b, Vst2::effSetChunk, 0, static_cast<intptr_t>(chunk.size()), chunk.data(), 0.0f);
    std::printf("vst2: %s %s %s\n", NuToStdString(p2b->GetParameterValueName(gain)).c_str(),
                NuToStdString(p2b->GetParameterValueName(enable)).c_str(),
                NuToStdString(p2b->GetParameterValueName(out)).c_str());
    a->dispatcher(a, Vst2::effClose, 0, 0, nullptr, 0.0f);
    b->dispatcher(b, Vst2::effClose, 0, 0, nullptr, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Editions, HostValueStateTest, ::testing::ValuesIn(nu_analysis_test::kNamedEditions),
                         [](const ::testing::TestParamInfo<EditionCase>& info) {
                             return std::string(info.param.productName);
                         });

}  // namespace
