/*
 * Carries the visual areas of one plugin instance to another through real host calls. Each test
 * fills the areas of a first instance, saves its state, loads it into a second one that starts
 * without areas, checks the values one by one and compares a second save byte for byte. FillAreas
 * and ExpectFilled belong together: a value changed in one must be changed in the other. The
 * fixture sets the global test edition around each test, and MakeInstance builds plugins of that
 * same edition.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "effect/korvell_audio_effect_plugin.h"
#include "equalizer/product/product_interface.h"
#include "equalizer/product/tonalign_audio_effect_plugin.h"
#include "plugin/vst2/audio_plugin_vst_adapter.h"
#include "plugin/vst2/vst2_interface.h"
#include "plugin/vst3/audio_plugin_vst3_adapter.h"
#include "tests/equalizer/product/analysis_test_support.h"
#include "tests/plugin/test_edition.h"
#include "tools/vst3host/host_objects.h"

// The product's visual areas travel with the host state: a whole instance
// saves them through the VST 2 chunk and the VST 3 state, a second instance
// loads them, and saving that one again gives the same bytes.

namespace {

using Graph = NuAreasGraphT<NuValueFrequencyLog>;

class AreasHostStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        const nu_analysis_test::EditionCase& c = nu_analysis_test::kNamedEditions[0];
        // NuTestEdition returns a reference to shared state, so this assignment is seen outside
        // the fixture until TearDown replaces it.
        NuTestEdition() = c.edition;
        NuTestEdition().productName = c.productName;
    }
    // Sets the six-band minimum-phase edition, so the full edition does not leak into later tests
    // of the same program.
    void TearDown() override { NuTestEdition() = NuEdition{6, false, false, false}; }

    static NuKorvellAudioEffectPlugin* MakeInstance() {
        const nu_analysis_test::EditionCase& c = nu_analysis_test::kNamedEditions[0];
        // The caller gets a raw pointer and passes it to an adapter; the tests do not delete the
        // plugin themselves.
        auto* plugin = new NuKorvellAudioEffectPlugin(c.edition);
        plugin->InitializeEdition(NuString(c.productName), &TonalignAudioEffectPluginInterface);
        return plugin;
    }
    static Graph& AreasOf(NuKorvellAudioEffectPlugin& plugin) {
        auto* product = dynamic_cast<TonalignAudioEffectPlugin*>(plugin.GetProduct());
        EXPECT_NE(product, nullptr);
        // A reference into the live product: changes made through it are what the next save
        // writes, and it must not be used after the plugin is closed.
        return product->GetEqualizer().areas;
    }
    // Two areas and every global away from its default.
    static void FillAreas(Graph& graph) {
        // The second name holds the characters that markup must escape (<, &, ", >), so a
        // text-based state that skipped the escaping would not load back the same. Row, height and
        // check differ between the two areas, so swapped records would show.
        const struct {
            const char* name;
            double from, to;
            NuColor color;
            int32_t row, height, check;
        } areas[] = {{"Bass", 1.5, 2.4, {0x10, 0x20, 0xC0, 0x80}, 0, 2, 3},
                     {"Presence <&\">", 3.3, 3.8, {0xF0, 0x40, 0x00, 0xFF}, 4, 1, 0}};
        for (const auto& a : areas) {
            auto* item = new Graph::Item();
            item->name = NuString(a.name);
            item->minimum.SetValue(a.from);
            item->maximum.SetValue(a.to);
            item->color = a.color;
            item->row = a.row;
            item->height = a.height;
            item->StoreCheck(a.check);
            graph.GetItems().Add(item);
        }
        graph.RowHeight = 31;
        graph.FromTop = true;
        graph.InvertRows = true;
        graph.MaximizeRows = false;
        graph.Alpha = 0.75;
    }
    static void ExpectFilled(const Graph& graph) {
        // Guards the two index accesses below. ASSERT leaves only this helper, so the calling test
        // carries on after a failure here.
        ASSERT_EQ(graph.GetItems().GetCount(), 2);
        const Graph::Item& first = *graph.GetItems()[0];
        const Graph::Item& second = *graph.GetItems()[1];
        EXPECT_EQ(NuToStdString(first.name), "Bass");
        // Compared without a tolerance: 1.5 is exact in binary but 2.4 is not, so the saved form
        // must keep every digit a double needs.
        EXPECT_EQ(first.minimum.GetValue(), 1.5);
        EXPECT_EQ(first.maximum.GetValue(), 2.4);
        // The fourth colour byte ends up highest and the first lowest: {0x10, 0x20, 0xC0, 0x80}
        // gives 0x80C02010.
        EXPECT_EQ(first.color.ToPixel(), 0x80C02010u);
        EXPECT_EQ(first.height, 2);
        EXPECT_EQ(first.GetCheck(), 3);
        EXPECT_EQ(NuToStdString(second.name), "Presence <&\">");
        EXPECT_EQ(second.row, 4);
        EXPECT_EQ(second.GetCheck(), 0);
        EXPECT_EQ(graph.RowHeight, 31);
        EXPECT_TRUE(graph.FromTop);
        EXPECT_TRUE(graph.InvertRows);
        EXPECT_FALSE(graph.MaximizeRows);
        EXPECT_EQ(graph.Alpha, 0.75);
    }
};

std::vector<uint8_t> GetChunk(Vst2::AEffect* effect) {
    void* data = nullptr;
    // The effect returns the size and points data at its own buffer. The bytes are copied out, so
    // the result does not depend on how long that buffer lives. An empty vector stands for a
    // failed save.
    const intptr_t size = effect->dispatcher(effect, Vst2::effGetChunk, 0, 0, &data, 0.0f);
    if (size <= 0 || data == nullptr)
        return {};
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    return std::vector<uint8_t>(bytes, bytes + size);
}

TEST_F(AreasHostStateTest, TheVst2ChunkCarriesTheAreas) {
    NuKorvellAudioEffectPlugin* firstPlugin = MakeInstance();
    FillAreas(AreasOf(*firstPlugin));
    auto* first = new Vst2::NuAudioPluginVSTAdapter(nullptr, firstPlugin, Vst2::FourCharacters('N', 'u', 'A', 'r'));
    Vst2::AEffect* a = first->getAeffect();
    const std::vector<uint8_t> chunk = GetChunk(a);
    ASSERT_FALSE(chunk.empty());

    NuKorvellAudioEffectPlugin* secondPlugin = MakeInstance();
    auto* second = new Vst2::NuAudioPluginVSTAdapter(nullptr, secondPlugin, Vst2::FourCharacters('N', 'u', 'A', 'r'));
    Vst2::AEffect* b = second->getAeffect();
    // Shows that the areas found after the load come from the chunk and not from the defaults.
    EXPECT_TRUE(AreasOf(*secondPlugin).GetItems().IsEmpty());
    EXPECT_EQ(b->dispatcher(b, Vst2::effSetChunk, 0, static_cast<intptr_t>(chunk.size()),
                            const_cast<uint8_t*>(chunk.data()), 0.0f),
              1);
    ExpectFilled(AreasOf(*secondPlugin));
    // Saving the loaded state must give the same bytes, which also covers the parts of the state
    // that ExpectFilled does not look at.
    EXPECT_EQ(GetChunk(b), chunk);
    // effClose ends a VST 2 effect, so neither effect, nor its plugin, may be touched after this.
    a->dispatcher(a, Vst2::effClose, 0, 0, nullptr, 0.0f);
    b->dispatcher(b, Vst2::effClose, 0, 0, nullptr, 0.0f);
}

TEST_F(AreasHostStateTest, TheVst3StateCarriesTheAreas) {
    Vst3Host::HostApplication context;
    NuKorvellAudioEffectPlugin* firstPlugin = MakeInstance();
    FillAreas(AreasOf(*firstPlugin));
    auto* first = new NuAudioPluginVST3Adapter(firstPlugin);
    // A VST 3 component has to be initialized before its state is read or written.
    ASSERT_EQ(first->initialize(&context), Vst3::kResultOk);
    Vst3Host::MemoryStream saved;
    ASSERT_EQ(first->getState(&saved), Vst3::kResultOk);
    ASSERT_FALSE(saved.data.empty());

    NuKorvellAudioEffectPlugin* secondPlugin = MakeInstance();
    auto* second = new NuAudioPluginVST3Adapter(secondPlugin);
    ASSERT_EQ(second->initialize(&context), Vst3::kResultOk);
    // A new stream starts reading at the first byte and leaves the saved one untouched for the
    // comparison at the end.
    Vst3Host::MemoryStream reading(saved.data);
    EXPECT_EQ(second->setState(&reading), Vst3::kResultOk);
    ExpectFilled(AreasOf(*secondPlugin));
    Vst3Host::MemoryStream again;
    ASSERT_EQ(second->getState(&again), Vst3::kResultOk);
    EXPECT_EQ(again.data, saved.data);
    first->terminate();
    second->terminate();
    // Release returns the remaining reference count; 0 shows that neither the host context nor the
    // state calls left a reference behind.
    EXPECT_EQ(first->release(), 0u);
    EXPECT_EQ(second->release(), 0u);
}

}  // namespace
