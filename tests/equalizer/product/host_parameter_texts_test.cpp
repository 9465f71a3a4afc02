#include <gtest/gtest.h>

#include <cstring>
#include <set>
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

// What a host reads of whole instances' parameters: value texts that read
// back, texts that are no value refused without a change, defaults that are
// the values a new instance starts with, and VST 2 names that stay distinct
// in their 24 characters.

namespace {

using nu_analysis_test::EditionCase;
using nu_analysis_test::kNamedEditions;
using Vst3::kResultFalse;
using Vst3::kResultOk;
using Vst3::ParamValue;

std::string Narrow(const char16_t* text) {
    std::string out;
    for (; *text != 0; ++text)
        out += *text < 0x80 ? static_cast<char>(*text) : '?';
    return out;
}

std::u16string Wide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

// One whole instance behind the VST 3 adapter, initialised as a host does.
class Vst3Instance {
public:
    explicit Vst3Instance(const EditionCase& c) {
        NuTestEdition() = c.edition;
        NuTestEdition().productName = c.productName;
        auto* plugin = new NuKorvellAudioEffectPlugin(c.edition);
        plugin->InitializeEdition(NuString(c.productName), &TonalignAudioEffectPluginInterface);
        adapter = new NuAudioPluginVST3Adapter(plugin);
        EXPECT_EQ(adapter->initialize(&context_), kResultOk);
        count = plugin->GetVisibleParameterCount();
        plugin_ = plugin;
    }
    ~Vst3Instance() {
        adapter->terminate();
        adapter->release();
        NuTestEdition() = NuEdition{6, false, false, false};
    }
    Vst3Instance(const Vst3Instance&) = delete;
    Vst3Instance& operator=(const Vst3Instance&) = delete;

    std::string Text(int32_t id, double value) {
        Vst3::String128 text;
        std::fill(std::begin(text), std::end(text), char16_t(0x5A5A));
        EXPECT_EQ(adapter->getParamStringByValue(static_cast<Vst3::ParamID>(id), value, text), kResultOk);
        return Narrow(text);
    }
    std::string Title(int32_t id) {
        Vst3::ParameterInfo info{};
        EXPECT_EQ(adapter->getParameterInfo(id, info), kResultOk);
        return Narrow(info.title);
    }
    // Every plug-in value as the plug-in holds it.
    std::vector<double> Values() {
        std::vector<double> values;
        for (int32_t i = 0; i < count; ++i)
            values.push_back(plugin_->GetParameter(i));
        return values;
    }

    NuAudioPluginVST3Adapter* adapter = nullptr;
    int32_t count = 0;
    NuAudioPlugin* plugin_ = nullptr;

private:
    Vst3Host::HostApplication context_;
};

// One linear-phase and one minimum-phase edition, both full.
const EditionCase kTextEditions[] = {kNamedEditions[0], kNamedEditions[2]};

class HostParameterTextsTest : public ::testing::TestWithParam<EditionCase> {};

// value -> text -> value -> the same text, for every parameter: the value
// read back lies within the text's rounding of the one written.
TEST_P(HostParameterTextsTest, EveryValueTextReadsBackToItsValue) {
    Vst3Instance instance(GetParam());
    ASSERT_GT(instance.count, 300);
    const double values[] = {0.0, 0.03, 0.0625, 0.1, 0.25, 0.33, 0.5, 0.62, 0.75, 0.9, 0.97, 1.0};
    int32_t checked = 0;
    for (int32_t id = 0; id < instance.count; ++id) {
        const std::string title = instance.Title(id);
        for (double v : values) {
            const std::string text = instance.Text(id, v);
            SCOPED_TRACE(title + " " + std::to_string(v) + " \"" + text + "\"");
            std::u16string typed = Wide(text);
            ParamValue read = -1.0;
            ASSERT_EQ(instance.adapter->getParamValueByString(id, typed.data(), read), kResultOk);
            EXPECT_GE(read, 0.0);
            EXPECT_LE(read, 1.0);
            EXPECT_EQ(instance.Text(id, read), text);
            ++checked;
        }
    }
    EXPECT_EQ(checked, instance.count * 12);
}

// Texts that are no value of a parameter: kResultFalse, the out value
// untouched and nothing of the plug-in changed; at any id, also ids past
// the plug-in's parameters.
TEST_P(HostParameterTextsTest, TextsThatAreNoValueAreRefusedWithoutAChange) {
    Vst3Instance instance(GetParam());
    const std::vector<double> before = instance.Values();
    std::vector<std::string> texts = {"", " ", "abc", "1e999", "-1e999", "nan", "inf", "0x10", "12 abc",
                                      "Onward", "+", ".", std::string(10000, '7'), std::string(10000, ' ') + "1"};
    for (int32_t id = 0; id < instance.count + 2; ++id) {
        const Vst3::ParamID hostId = static_cast<Vst3::ParamID>(id < instance.count ? id : 32767 + (id - instance.count));
        const std::string title = id < instance.count ? instance.Title(id) : std::to_string(hostId);
        std::vector<std::string> refused = texts;
        // "On" is a switch's text, no gain.
        if (title.find("Gain") != std::string::npos)
            refused.push_back("On");
        for (const std::string& text : refused) {
            SCOPED_TRACE(title + " \"" + text.substr(0, 20) + "\"");
            std::u16string typed = Wide(text);
            ParamValue read = -7.0;
            EXPECT_EQ(instance.adapter->getParamValueByString(hostId, typed.data(), read), kResultFalse);
            EXPECT_EQ(read, -7.0);
        }
    }
    ParamValue read = -7.0;
    EXPECT_EQ(instance.adapter->getParamValueByString(0, nullptr, read), kResultFalse);
    EXPECT_EQ(read, -7.0);
    EXPECT_EQ(instance.Values(), before);
}

INSTANTIATE_TEST_SUITE_P(Editions, HostParameterTextsTest, ::testing::ValuesIn(kTextEditions),
                         [](const ::testing::TestParamInfo<EditionCase>& info) {
                             return std::string(info.param.productName);
                         });

class HostParameterEditionsTest : public ::testing::TestWithParam<EditionCase> {};

// A host's "reset to default" gives what a new instance starts with: the
// default of every parameter the controller reports is its fresh value.
TEST_P(HostParameterEditionsTest, ReportedDefaultsAreTheFreshValues) {
    Vst3Instance instance(GetParam());
    for (int32_t id = 0; id < instance.count; ++id) {
        Vst3::ParameterInfo info{};
        ASSERT_EQ(instance.adapter->getParameterInfo(id, info), kResultOk);
        EXPECT_EQ(info.defaultNormalizedValue, static_cast<double>(static_cast<float>(instance.plugin_->GetParameter(id))))
            << Narrow(info.title);
        EXPECT_EQ(info.defaultNormalizedValue, static_cast<double>(static_cast<float>(instance.adapter->getParamNormalized(id))))
            << Narrow(info.title);
    }
}

std::string Vst2Text(Vst2::AEffect* effect, int32_t opcode, int32_t index) {
    char text[256];
    std::memset(text, 0x5A, sizeof text);
    effect->dispatcher(effect, opcode, index, 0, text, 0.0f);
    text[sizeof text - 1] = 0;
    return text;
}

// Host automation is stored by index; the names only tell a user which row
// is which, so in their 24 characters they must differ.
TEST_P(HostParameterEditionsTest, Vst2NamesFitAndDiffer) {
    const EditionCase& c = GetParam();
    NuTestEdition() = c.edition;
    NuTestEdition().productName = c.productName;
    auto* plugin = new NuKorvellAudioEffectPlugin(c.edition);
    plugin->InitializeEdition(NuString(c.productName), &TonalignAudioEffectPluginInterface);
    auto* adapter = new Vst2::NuAudioPluginVSTAdapter(nullptr, plugin, Vst2::FourCharacters('N', 'u', 'N', 'm'));
    Vst2::AEffect* effect = adapter->getAeffect();
    std::set<std::string> names;
    for (int32_t i = 0; i < effect->numParams; ++i) {
        const std::string name = Vst2Text(effect, Vst2::effGetParamName, i);
        EXPECT_LE(name.size(), 24u) << name;
        EXPECT_FALSE(name.empty()) << i;
        EXPECT_TRUE(names.insert(name).second) << "\"" << name << "\" twice, at " << i;
    }
    EXPECT_EQ(static_cast<int32_t>(names.size()), effect->numParams);
    // The parameter's own words stay; the full name stays in VST 3.
    int32_t gain3 = -1;
    for (int32_t i = 0; i < effect->numParams && gain3 < 0; ++i)
        if (plugin->GetParameterID(i) == NuString("Bands - Equalizer band 3 - Gain 3"))
            gain3 = i;
    ASSERT_GE(gain3, 0);
    EXPECT_EQ(Vst2Text(effect, Vst2::effGetParamName, gain3), "Band 3 - Gain");

    // The adapter reads no typed texts: every text, also bytes that are no
    // UTF-8, answers the failure value and changes nothing.
    std::vector<float> before;
    for (int32_t i = 0; i < effect->numParams; ++i)
        before.push_back(effect->getParameter(effect, i));
    std::string texts[] = {"", "abc", "On", "1e999", "\xFF\xFE\x80\xC3", std::string(10000, '5'), "0.5"};
    for (int32_t i : {0, 1, effect->numParams - 1, effect->numParams, -1})
        for (std::string& text : texts)
            EXPECT_EQ(effect->dispatcher(effect, Vst2::effString2Parameter, i, 0, &text[0], 0.0f), 0) << i;
    EXPECT_EQ(effect->dispatcher(effect, Vst2::effString2Parameter, 0, 0, nullptr, 0.0f), 0);
    for (int32_t i = 0; i < effect->numParams; ++i)
        EXPECT_EQ(effect->getParameter(effect, i), before[static_cast<size_t>(i)]) << i;
    effect->dispatcher(effect, Vst2::effClose, 0, 0, nullptr, 0.0f);
    NuTestEdition() = NuEdition{6, false, false, false};
}

INSTANTIATE_TEST_SUITE_P(Editions, HostParameterEditionsTest, ::testing::ValuesIn(kNamedEditions),
                         [](const ::testing::TestParamInfo<EditionCase>& info) {
                             return std::string(info.param.productName);
                         });

}  // namespace
