/*
 * Drives an effect through a stored collection of ten presets and checks when a preset step is
 * taken. The fixture builds a product with one level parameter, writes the collection and starts
 * at preset 5. The tests then ask for a step, through a host parameter or directly, run blocks or
 * the event queue, and read back the pending step, the queue count, the current index and the
 * level. As preset n stores level 10 + n, the level tells whether a preset was really loaded and
 * which one.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "core/event_processor.h"
#include "core/file.h"
#include "tests/effect/effect_fixture.h"
#include "tests/effect/lock_probe.h"

// The two preset triggers and the preset step: edge detection at 2/3, the
// pending step without a window system, the queued step with one, and the
// audio thread that never waits for the editor mutex.

namespace {

using Definition = NuPluginParameterDefinition;

constexpr int32_t kPresets = 10;

// Installed as the product's configuration callback, so it must be set before the adapter is
// initialised. The maximum of 100 leaves room for the stored levels 10 to 19.
void DescribeLevelProduct(NuEffectTestProduct& p) {
    Definition& level = p.Add(Definition::kKindFloat, "Level", 0x01, 1);
    level.key = NuString("level");
    level.maximum = 100.0;
}

double Level(NuTestEffectAdapter& adapter) {
    return adapter.TestProduct()->GetInformation().parameters[0].value;
}

// A collection of presets 0 to 9 whose level is 10 + the preset's number.
void WriteCollection(NuTestEffectAdapter& adapter) {
    auto& manager = adapter.GetPresetManager();
    NuXMLItem root(manager.GetCollectionRootName());
    Definition& level = adapter.TestProduct()->GetInformation().parameters[0];
    for (int32_t i = 0; i < kPresets; ++i) {
        NuXMLItem* preset = root.AddSubItem(NuString("preset"));
        preset->SetAttribute(NuString("name"), NuString::FromInteger(i, 10, 0, u'0'));
        // StoreSettings writes the live record, so the value has to be set before each store.
        level.value = 10.0 + i;
        NuStoreContext context(true, preset);
        adapter.StoreSettings(context);
    }
    // Back to 0, a level that no preset holds, so that a level of 10 or more later shows a load.
    level.value = 0.0;
    const NuString path = manager.GetPresetFilePath();
    NuFile::CreatePath(NuFile::ExtractDirectory(path));
    root.SaveToFile(path, false);
}

class PresetSteps : public NuEffectEditionTest {
protected:
    void SetUp() override {
        NuEffectEditionTest::SetUp();
        NuEffectTestProduct::Configure = DescribeLevelProduct;
        adapter_ = std::make_unique<NuTestEffectAdapter>(Edition());
        adapter_->InitializeWith();
        ASSERT_NE(adapter_->GetProduct(), nullptr);
        PrepareStereo(*adapter_);
        WriteCollection(*adapter_);
        // Preset 5 leaves room for two steps either way without wrapping.
        adapter_->GetPresetManager().SetCurrentPresetIndex(5);
        // Host indices: the level, then the two triggers.
        ASSERT_EQ(adapter_->GetParameterID(1), NuString("Preset trigger - previous"));
        ASSERT_EQ(adapter_->GetParameterID(2), NuString("Preset trigger - next"));
    }
    void TearDown() override {
        adapter_.reset();
        NuEffectEditionTest::TearDown();
    }

    void Block() {
        block_.Rebind();
        adapter_->ProcessHostBuffers(block_.inPointers, block_.outPointers, block_.n, true);
    }

    std::unique_ptr<NuTestEffectAdapter> adapter_;
    NuEffectHostBlock block_{32};
};

INSTANTIATE_TEST_SUITE_P(Editions, PresetSteps, ::testing::Values(true, false), NuEditionTestName);

}  // namespace

TEST_P(PresetSteps, TriggersStepOnceForEachRiseToTwoThirds) {
    struct Case {
        const char* name;
        std::vector<double> values;   // one host value per block
        int32_t steps;
    };
    // Every case starts from a host value of 0, so the first entry can itself be the rise: 1.0
    // then 0.2 steps once at the 1.0, and a value that starts at 2/3 and stays there or above
    // steps once at the start.
    const Case cases[] = {
        {"0.5 to 0.7", {0.5, 0.7}, 1},
        {"staying at 0.7", {0.5, 0.7, 0.7, 0.7}, 1},
        {"0.6 and 0.7 again", {0.5, 0.7, 0.6, 0.7}, 2},
        {"0 to exactly 2/3", {0.0, 2.0 / 3.0}, 1},
        {"staying at or above 2/3", {2.0 / 3.0, 0.9, 1.0, 2.0 / 3.0}, 1},
        {"just below 2/3", {0.0, 0.6666, 0.5}, 0},
        {"falling only", {1.0, 0.2}, 1},
    };
    for (int32_t trigger : {1, 2}) {
        const int32_t direction = trigger == 1 ? -1 : 1;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(trigger == 1 ? "previous" : "next");
            // Start below the threshold.
            adapter_->SetParameter(trigger, 0.0);
            // A block has to see the 0, or the last value of the case before could hide the next
            // rise.
            Block();
            adapter_->GetPresetManager().SetCurrentPresetIndex(5);
            for (double v : c.values) {
                adapter_->SetParameter(trigger, v);
                Block();
            }
            // Without a window system each step loads at the block that saw it.
            EXPECT_EQ(adapter_->GetPendingPresetStep(), 0);
            const int32_t expected = 5 + direction * c.steps;
            EXPECT_EQ(adapter_->GetPresetManager().GetCurrentPresetIndex(), expected);
            // With no step the level may still be the one an earlier case loaded, so it is checked
            // only after a step: two back from 5 give preset 3 and level 13.
            if (c.steps > 0) {
                EXPECT_EQ(Level(*adapter_), 10.0 + expected);
            }
        }
    }
}

TEST_P(PresetSteps, APendingStepLoadsAtTheNextBlock) {
    adapter_->RequestPresetStep(1);
    EXPECT_EQ(adapter_->GetPendingPresetStep(), 1);
    EXPECT_EQ(adapter_->GetPresetManager().GetCurrentPresetIndex(), 5);
    Block();
    EXPECT_EQ(adapter_->GetPendingPresetStep(), 0);
    EXPECT_EQ(adapter_->GetPresetManager().GetCurrentPresetIndex(), 6);
    EXPECT_EQ(Level(*adapter_), 16.0);
    // Stepping back before the first preset wraps around.
    adapter_->GetPresetManager().SetCurrentPresetIndex(0);
    // Index 0 minus 1 becomes 9, the last preset.
    adapter_->RequestPresetStep(-1);
    Block();
    EXPECT_EQ(adapter_->GetPresetManager().GetCurrentPresetIndex(), kPresets - 1);
}

TEST_P(PresetSteps, WithTheWindowSystemTheStepIsQueuedForTheUserInterfaceThread) {
    NuWindowsScope windows;
    // Earlier wake-ups are cleared, so the one seen below comes from this step.
    windows.ClearWakeUps();
    adapter_->SetParameter(2, 1.0);
    Block();
    EXPECT_EQ(adapter_->GetPendingPresetStep(), 0);
    EXPECT_EQ(adapter_->GetPresetStepEvent().GetQueueCount(), 1);
    EXPECT_TRUE(windows.WokeTheUserInterface());
    EXPECT_EQ(adapter_->GetPresetManager().GetCurrentPresetIndex(), 5);
    NuGetEventProcessor().ExecuteEvents();
    EXPECT_EQ(adapter_->GetPresetStepEvent().GetQueueCount(), 0);
    EXPECT_EQ(adapter_->GetPresetManager().GetCurrentPresetIndex(), 6);
    EXPECT_EQ(Level(*adapter_), 16.0);
}

TEST_P(PresetSteps, AQueuedStepOfADestroyedInstanceIsDropped) {
    NuWindowsScope windows;
    adapter_->RequestPresetStep(1);
    EXPECT_EQ(adapter_->GetPresetStepEvent().GetQueueCount(), 1);
    // The event is still queued here; executing the queue afterwards must neither reach the
    // destroyed adapter nor leave an entry.
    adapter_.reset();
    NuGetEventProcessor().ExecuteEvents();
    EXPECT_EQ(NuGetEventProcessor().GetCount(), 0);
}

TEST_P(PresetSteps, WhileTheEditorMutexIsBusyTheStepWaitsAndTheAudioThreadGoesOn) {
    adapter_->RequestPresetStep(1);
    std::mutex mutex;
    std::condition_variable changed;
    bool held = false;
    bool release = false;
    std::thread editor([&]() {
        // Another thread takes the lock, since a lock held by the thread that runs the blocks
        // might not stand in their way.
        adapter_->GetSetUpLock().Lock(kNuWaitForever);
        {
            std::unique_lock<std::mutex> guard(mutex);
            held = true;
            changed.notify_all();
            // The wait gives up the small mutex but not the set-up lock, which stays held until
            // release is set.
            changed.wait(guard, [&]() { return release; });
        }
        adapter_->GetSetUpLock().Unlock();
    });
    {
        // No block runs before the editor thread reports the lock as held; otherwise the step
        // could load at once.
        std::unique_lock<std::mutex> guard(mutex);
        changed.wait(guard, [&]() { return held; });
    }
    block_.Fill(0, 0.5f);
    for (int32_t i = 0; i < 3; ++i)
        Block();
    // The blocks were processed, the step still waits.
    EXPECT_EQ(block_.out[0][0], 0.5f);
    EXPECT_EQ(adapter_->GetPendingPresetStep(), 1);
    EXPECT_EQ(adapter_->GetPresetManager().GetCurrentPresetIndex(), 5);
    {
        std::lock_guard<std::mutex> guard(mutex);
        release = true;
        changed.notify_all();
    }
    // Joining first makes sure the set-up lock is free before the next block tries for it.
    editor.join();
    Block();
    EXPECT_EQ(adapter_->GetPendingPresetStep(), 0);
    EXPECT_EQ(adapter_->GetPresetManager().GetCurrentPresetIndex(), 6);
}

TEST_P(PresetSteps, AStepWithoutACollectionChangesNothing) {
    NuFile::Delete(adapter_->GetPresetManager().GetPresetFilePath());
    adapter_->RequestPresetStep(1);
    Block();
    // The step is used up, not kept for later, although there was nothing to load.
    EXPECT_EQ(adapter_->GetPendingPresetStep(), 0);
    EXPECT_EQ(adapter_->GetPresetManager().GetCurrentPresetIndex(), 5);
    EXPECT_EQ(Level(*adapter_), 0.0);
}

// Applying a preset of the collection: the load holds the instance's locks,
// so a block from another thread meanwhile comes out silent; then every host
// parameter goes to the host, in index order; and the stepped position wins
// over the index the preset carries (every preset was stored at index 0).
TEST_P(PresetSteps, ApplyingAPresetHoldsTheLocksThenSendsEveryParameterInIndexOrder) {
    NuRecordingHostAdapter host;
    adapter_->SetHostAdapter(&host);
    NuLockProbe probe;
    probe.plugin = adapter_.get();
    adapter_->TestProduct()->onStore = [&probe]() { probe.Run(); };
    probe.armed = true;

    ASSERT_TRUE(adapter_->GetPresetManager().LoadAdjacentPreset(nullptr, 1));
    // The callback refers to the local probe and the host is local too, so both are detached
    // before they go out of scope.
    adapter_->TestProduct()->onStore = nullptr;
    adapter_->SetHostAdapter(nullptr);

    EXPECT_TRUE(probe.HeldAll());
    EXPECT_EQ(Level(*adapter_), 16.0);
    EXPECT_EQ(adapter_->GetPresetManager().GetCurrentPresetIndex(), 6);
    const int32_t count = adapter_->GetVisibleParameterCount();
    // The level and the two triggers make at least three; the host must get exactly one message
    // for each parameter.
    ASSERT_GE(count, 3);
    ASSERT_EQ(host.automation.size(), static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        EXPECT_EQ(host.automation[static_cast<size_t>(i)].first, i);
        EXPECT_EQ(host.automation[static_cast<size_t>(i)].second, adapter_->GetParameter(i));
    }
}
