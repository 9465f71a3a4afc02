/*
 * Drives UpdateUpsamplingFactor on a plugin whose product is a test double. The plugin creates and
 * calls the double through a static interface function, and the double records the setting it is
 * handed. The test arms the lock probe by giving the double a plugin pointer just before the
 * update and takes it away afterwards, then compares setting, factor and resampling flag for each
 * table row.
 */
#include <gtest/gtest.h>

#include <thread>

#include "tests/effect/state_fixture.h"

// The upsampling change of a linear-phase product: the product's own
// setting, the oversampler's filter type, and the three locks held while the
// processing set-up runs.

namespace {

class NuUpsamplingTestProduct : public NuEffectTestProduct {
public:
    static int64_t Interface(void* object, int64_t operation, NuPluginCallArguments* arguments) {
        NuUpsamplingTestProduct* product = static_cast<NuUpsamplingTestProduct*>(object);
        // A null object means there is no product yet: one is created and described first, then
        // the same operation is handled on it.
        if (product == nullptr) {
            product = new NuUpsamplingTestProduct();
            DescribeStateProduct(*product);
        }
        // The cast to the base comes first, so the integer holds a NuEffectTestProduct address and
        // must be turned back into exactly that type.
        if (operation == 7)
            return reinterpret_cast<intptr_t>(static_cast<NuEffectTestProduct*>(product));
        return product->Dispatch(operation, arguments);
    }

    void SetUpsamplingSetting(int32_t factor) override {
        NuEffectTestProduct::SetUpsamplingSetting(factor);
        setting = factor;
    }

    int32_t InitProcessing(int32_t channelCount, double sampleRate) override {
        // The pointer is null outside the measured update, so set-up runs during initialisation
        // skip the probe.
        if (plugin != nullptr) {
            // Another thread finds all three locks taken.
            std::thread probe([&]() {
                // Lock(0) does not wait, and a non-zero result means the lock was not obtained. A
                // lock that was obtained is released at once by this same thread.
                heldA = plugin->GetProcessingLock().Lock(0) != 0;
                if (!heldA)
                    plugin->GetProcessingLock().Unlock();
                heldC = plugin->GetSetUpLock().Lock(0) != 0;
                if (!heldC)
                    plugin->GetSetUpLock().Unlock();
                heldB = plugin->GetStateLock().Lock(0) != 0;
                if (!heldB)
                    plugin->GetStateLock().Unlock();
            });
            // Joining here keeps the locks' state fixed while it is probed and makes the plain
            // bools readable afterwards without atomics.
            probe.join();
        }
        return NuEffectTestProduct::InitProcessing(channelCount, sampleRate);
    }

    int32_t setting = 0;
    NuAudioPlugin* plugin = nullptr;
    bool heldA = false, heldC = false, heldB = false;
};

TEST_F(NuEffectTest, LinearPhaseProductTakesTheUpsamplingSetting) {
    const NuEdition linear{10, true, true, true};
    NuTestKorvellPlugin plugin(linear);
    plugin.Initialize(NuString("TonalignLinearPhase"), NuString("Korvell"), &NuUpsamplingTestProduct::Interface,
                      NuAudioEffectPluginToAudioPluginAdapter::EditorSize{800, 560});
    auto* product = dynamic_cast<NuUpsamplingTestProduct*>(plugin.GetProduct());
    ASSERT_NE(product, nullptr);
    PrepareStereo(plugin);
    plugin.GetProcessingState(0);

    struct Case {
        int32_t value;
        bool highQuality;
        int32_t filterWord;
        int32_t setting;
        bool linearResampling;
    };
    // High quality turns factor 2 into setting 1, while 3 and 4 without it pass through unchanged.
    // The first row comes again last to show that the linear flag returns after filter word 5
    // cleared it.
    for (const Case& c : {Case{2, true, 0, 1, true}, Case{3, false, 0, 3, true}, Case{4, false, 5, 4, false},
                          Case{2, true, 0, 1, true}}) {
        SCOPED_TRACE(c.value);
        product->SetFilterTypeWord(c.filterWord);
        plugin.SetHighQualityUpsampling(c.highQuality);
        plugin.GetUpsamplingValue().SetValue(c.value);
        product->plugin = &plugin;
        // Cleared for each row, so an update that never reaches InitProcessing fails instead of
        // passing on old results.
        product->heldA = product->heldB = product->heldC = false;
        plugin.UpdateUpsamplingFactor();
        product->plugin = nullptr;
        EXPECT_EQ(product->setting, c.setting);
        EXPECT_EQ(plugin.GetOversamplingFactor(), c.value);
        EXPECT_EQ(plugin.GetProcessingState(0).linearPhaseResampling, c.linearResampling);
        EXPECT_TRUE(product->heldA && product->heldC && product->heldB);
    }
}

}  // namespace
