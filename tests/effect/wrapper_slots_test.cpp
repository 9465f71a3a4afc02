/*
 * Drives the plug-in wrapper directly, without its editor, and checks how it moves between its
 * settings slots. A switch stores the live settings in the slot being left and loads the requested
 * one. MIDI program changes take a second path: they leave a pending slot that the next audio
 * block applies, or that goes through the event queue when a window system runs. The remaining
 * tests cover set-up reruns, host notifications, the header's captions and the parameter model.
 * Most tests run once for each of two editions.
 */
#include <gtest/gtest.h>

#include <thread>

#include "core/event_processor.h"
#include "core/string_list.h"
#include "effect/online_update.h"
#include "plugin/plugin_configuration.h"
#include "tests/effect/state_fixture.h"
#include "ui/lists/string_list_box_with_tree.h"
#include "ui/lists/tree_item.h"
#include "ui/window/caption_button.h"
#include "ui/window/control.h"

// The wrapper's settings slots, MIDI program changes, upsampling and the
// header bar's logic; the parameter selector's item model.

namespace {

// The test parameter chooses the edition: true opens "TonalignLinearPhase", false its "Mini" form.
class WrapperTest : public NuEffectEditionTest {
protected:
    void SetUp() override {
        NuEffectEditionTest::SetUp();
        // Has to be set before InitializeWith, which creates the product that this function
        // describes.
        NuEffectTestProduct::Configure = DescribeStateProduct;
        plugin_ = std::make_unique<NuTestKorvellPlugin>(Edition());
        plugin_->InitializeWith(GetParam() ? "TonalignLinearPhase" : "TonalignLinearPhaseMini");
        ASSERT_NE(plugin_->GetProduct(), nullptr);
        PrepareStereo(*plugin_);
    }
    void TearDown() override {
        plugin_.reset();
        NuEffectEditionTest::TearDown();
    }
    // A switch takes two calls: the first only records the wanted slot, the second carries the
    // switch out.
    void Switch(int32_t slot) {
        plugin_->SetRequestedSlot(slot);
        plugin_->OnChangePreset();
    }
    // Hands one block of 64 samples to the wrapper, which is the moment when a pending slot is
    // taken up.
    void Block() {
        NuEffectHostBlock block(64);
        plugin_->ProcessHostBuffers(block.inPointers, block.outPointers, block.n, true);
    }
    std::unique_ptr<NuTestKorvellPlugin> plugin_;
};

// Slot 0 is checked for real content first; otherwise eight equally empty slots would pass the
// comparison. The previous slot is -1 until a first switch has happened.
TEST_P(WrapperTest, InitializeFillsEverySlotWithTheInitialSettings) {
    const NuXMLItem first = plugin_->GetSlot(0);
    ASSERT_EQ(first.GetAttribute(NuString("parameterlevel"), NuString()), NuString("0"));
    for (int32_t i = 1; i < NuKorvellAudioEffectPlugin::kSlotCount; ++i)
        EXPECT_EQ(DocumentBytes(plugin_->GetSlot(i)), DocumentBytes(first)) << "slot " << i;
    EXPECT_EQ(plugin_->GetCurrentSlot(), 0);
    EXPECT_EQ(plugin_->GetRequestedSlot(), 0);
    EXPECT_EQ(plugin_->GetPreviousSlot(), -1);
}

// The level lives in the plug-in, not in the slot. Switch(5) writes 22 into slot 2 and loads the
// initial 0, and the second Switch(2) writes 55 into slot 5 and brings 22 back.
TEST_P(WrapperTest, LeavingASlotKeepsItAsItWasLeft) {
    Switch(2);
    plugin_->Level() = 22.0;
    Switch(5);
    EXPECT_EQ(plugin_->Level(), 0.0);
    plugin_->Level() = 55.0;
    Switch(2);
    EXPECT_EQ(plugin_->Level(), 22.0);
    EXPECT_EQ(plugin_->GetPreviousSlot(), 5);
    EXPECT_EQ(plugin_->GetCurrentSlot(), 2);
    Switch(5);
    EXPECT_EQ(plugin_->Level(), 55.0);
}

// All three values are set while slot 1 is current. Had they been part of the slot, loading slot 0
// would have put back the earlier ones.
TEST_P(WrapperTest, SlotsCarryOnlyTheSettingsLevel) {
    Switch(1);
    plugin_->SetBypass(true);
    plugin_->SetRequestedChannelMode(3);
    plugin_->SetMaxLFOBlockSize(128);
    Switch(0);
    EXPECT_TRUE(plugin_->GetBypass());
    EXPECT_EQ(plugin_->GetRequestedChannelMode(), 3);
    EXPECT_EQ(plugin_->GetMaxLFOBlockSize(), 128);
}

// Level 9 exists only in the plug-in, while slot 0 still holds 0. Storing would change the slot's
// document and loading would reset the level, so the two comparisons rule out either half of a
// switch.
TEST_P(WrapperTest, ASwitchToTheCurrentSlotDoesNothing) {
    plugin_->Level() = 9.0;
    const std::string slotBefore = DocumentBytes(plugin_->GetSlot(0));
    Switch(0);
    EXPECT_EQ(plugin_->GetPreviousSlot(), -1);
    EXPECT_EQ(DocumentBytes(plugin_->GetSlot(0)), slotBefore);
    EXPECT_EQ(plugin_->Level(), 9.0);
}

// The slots run from 0 to 7, so 8 is the first number past the end. A refused request leaves the
// earlier one standing.
TEST_P(WrapperTest, OutOfRangeSlotRequestsAreRefused) {
    for (int32_t slot : {-1, 8, 1000})
        plugin_->SetRequestedSlot(slot);
    EXPECT_EQ(plugin_->GetRequestedSlot(), 0);
}

TEST_P(WrapperTest, ProgramChangesWithoutWindowSystemApplyAtTheNextBlock) {
    struct Case {
        uint8_t program;
        int32_t slot;
    };
    // The slot is the program modulo 8: 9 gives 1, 8 gives 0, and 127 = 15 * 8 + 7 gives 7. The
    // order makes each round move to a slot other than the current one.
    for (const Case& c : {Case{9, 1}, Case{8, 0}, Case{127, 7}, Case{3, 3}}) {
        SCOPED_TRACE(c.program);
        const int32_t before = plugin_->GetCurrentSlot();
        plugin_->ProcessProgramChange(0, 0.0, 0, c.program);
        // Nothing is stored or loaded on the delivering thread.
        EXPECT_EQ(plugin_->GetCurrentSlot(), before);
        EXPECT_EQ(plugin_->GetPendingSlot(), c.slot);
        Block();
        EXPECT_EQ(plugin_->GetPendingSlot(), -1);
        EXPECT_EQ(plugin_->GetCurrentSlot(), c.slot);
    }
}

// There is room for one pending slot, so 6 overwrites 4. The previous slot 0 confirms that slot 4
// was not visited on the way.
TEST_P(WrapperTest, ALaterProgramChangeReplacesAnEarlierOne) {
    plugin_->ProcessProgramChange(0, 0.0, 0, 4);
    plugin_->ProcessProgramChange(0, 0.0, 0, 6);
    Block();
    EXPECT_EQ(plugin_->GetCurrentSlot(), 6);
    EXPECT_EQ(plugin_->GetPreviousSlot(), 0);
}

TEST_P(WrapperTest, APendingSlotWaitsWhileTheEditorMutexIsBusy) {
    plugin_->ProcessProgramChange(0, 0.0, 0, 2);
    // The lock is held by a second thread so that the block meets it as taken by someone else.
    std::thread holder;
    std::atomic<bool> held{false}, release{false};
    holder = std::thread([&]() {
        plugin_->GetSetUpLock().Lock(kNuWaitForever);
        // Set only after the lock is owned, so the main thread cannot start its block too early.
        held = true;
        while (!release)
            std::this_thread::yield();
        plugin_->GetSetUpLock().Unlock();
    });
    while (!held)
        std::this_thread::yield();
    // The block must return while the lock is still held, because the release comes only
    // afterwards. If it waited for the lock, the test would hang here.
    Block();
    EXPECT_EQ(plugin_->GetCurrentSlot(), 0);
    // The request is kept, not dropped, and the next block tries again.
    EXPECT_EQ(plugin_->GetPendingSlot(), 2);
    release = true;
    // The checks above are EXPECTs, which do not return from the test: leaving with the thread
    // unjoined would end the whole program in std::thread's destructor.
    holder.join();
    Block();
    EXPECT_EQ(plugin_->GetCurrentSlot(), 2);
}

TEST_P(WrapperTest, WithTheWindowSystemProgramChangesGoToTheUserInterfaceThread) {
    NuWindowsScope windows;
    // Clears earlier wake-ups, so the one found below must come from this program change.
    windows.ClearWakeUps();
    plugin_->Level() = 5.0;
    plugin_->ProcessProgramChange(0, 0.0, 0, 9);
    Block();
    EXPECT_EQ(plugin_->GetCurrentSlot(), 0);
    // The request has left the pending field and now waits as one queued event, while the current
    // slot is still 0.
    EXPECT_EQ(plugin_->GetPendingSlot(), -1);
    EXPECT_EQ(plugin_->GetSlotEvent().GetQueueCount(), 1);
    EXPECT_TRUE(windows.WokeTheUserInterface());
    // Does the work of the user interface thread. The switch happens in here and stores level 5 in
    // slot 0 as it leaves it.
    NuGetEventProcessor().ExecuteEvents();
    EXPECT_EQ(plugin_->GetCurrentSlot(), 1);
    EXPECT_EQ(plugin_->GetSlot(0).GetAttribute(NuString("parameterlevel"), NuString()), NuString("5"));
}

TEST_P(WrapperTest, AQueuedSlotOfADestroyedInstanceIsDropped) {
    NuWindowsScope windows;
    plugin_->ProcessProgramChange(0, 0.0, 0, 3);
    // The instance goes before the events are run, so an event left in the queue would be executed
    // for an object that no longer exists.
    plugin_.reset();
    NuGetEventProcessor().ExecuteEvents();
    EXPECT_EQ(NuGetEventProcessor().GetCount(), 0);
}

// With no previous slot yet, the first press goes from 0 to 1. After that, current and previous
// change places with each press.
TEST_P(WrapperTest, PresetABReturnsToThePreviousSlot) {
    plugin_->OnPresetAB();
    EXPECT_EQ(plugin_->GetCurrentSlot(), 1);
    EXPECT_EQ(plugin_->GetPreviousSlot(), 0);
    plugin_->OnPresetAB();
    EXPECT_EQ(plugin_->GetCurrentSlot(), 0);
    EXPECT_EQ(plugin_->GetPreviousSlot(), 1);
}

// The product's init counter shows whether the set-up ran. Factor 1 is already in force and 2 is
// new, so only the first update with 2 adds one.
TEST_P(WrapperTest, UpsamplingRunsTheSetUpOnlyForANewFactor) {
    const int32_t inits = plugin_->TestProduct()->initCount;
    plugin_->SetUpsamplingFactor(1);
    EXPECT_EQ(plugin_->TestProduct()->initCount, inits);
    // Setting the value alone is not enough; UpdateUpsamplingFactor reads it and applies it.
    plugin_->GetUpsamplingValue().SetValue(2);
    plugin_->UpdateUpsamplingFactor();
    EXPECT_EQ(plugin_->GetOversamplingFactor(), 2);
    EXPECT_EQ(plugin_->TestProduct()->initCount, inits + 1);
    plugin_->UpdateUpsamplingFactor();
    EXPECT_EQ(plugin_->TestProduct()->initCount, inits + 1);
}

TEST_P(WrapperTest, PanicRerunsTheSetUp) {
    const int32_t inits = plugin_->TestProduct()->initCount;
    plugin_->OnPanic();
    EXPECT_EQ(plugin_->TestProduct()->initCount, inits + 1);
}

TEST_P(WrapperTest, BypassChangeReachesTheHost) {
    struct BypassHost : NuRecordingHostAdapter {
        void SendBypassAutomation(bool on) override { sent.push_back(on); }
        std::vector<bool> sent;
    } host;
    plugin_->OnBypassChange();  // no host: nothing
    plugin_->SetHostAdapter(&host);
    plugin_->SetBypass(true);
    plugin_->OnBypassChange();
    // The host is a local object and plugin_ lives until TearDown, so the pointer is taken back
    // before the host goes out of scope.
    plugin_->SetHostAdapter(nullptr);
    ASSERT_EQ(host.sent.size(), 1u);
    EXPECT_TRUE(host.sent[0]);
}

// Index 17 is answered with false and sends nothing; the single recorded automation belongs to
// index 0.
TEST_P(WrapperTest, ParameterPanelChangesSendTheirAdapterOnly) {
    NuRecordingHostAdapter host;
    plugin_->SetHostAdapter(&host);
    EXPECT_TRUE(plugin_->OnProductParameterChanged(0));
    EXPECT_FALSE(plugin_->OnProductParameterChanged(17));
    plugin_->SetHostAdapter(nullptr);
    ASSERT_EQ(host.automation.size(), 1u);
    EXPECT_EQ(host.automation[0].first, 0);
}

TEST_P(WrapperTest, TitleText) {
    EXPECT_EQ(plugin_->GetTitleText(),
              NuString(GetParam() ? "<p singleline=1>TonalignLinearPhase <normal>(7.10)"
                                  : "<p singleline=1>TonalignLinearPhaseMini <normal>(7.10)"));
    // The title names the version the update check compares with.
    NuString ownVersion("(");
    // Builds "(7.10)" from the update check's constant, so a version changed in only one of the
    // two places makes this test fail.
    ownVersion += NuUpdateCheck::kOwnVersion;
    ownVersion += ")";
    const NuString title = plugin_->GetTitleText();
    // Keeps the start position in the next line from becoming negative if the title were shorter
    // than the version.
    ASSERT_GE(title.GetLength(), ownVersion.GetLength());
    EXPECT_EQ(title.SubString(title.GetLength() - ownVersion.GetLength(), ownVersion.GetLength()), ownVersion);
}

TEST_P(WrapperTest, OnlineExchangeSwitchIsWrittenWhenMissing) {
    NuXMLItem configuration;
    NuPluginConfiguration::Load(configuration);
    // Saved without the attribute so that ConfigureOnlineExchange meets a configuration that lacks
    // the switch. It must then write "0" and leave the exchange address as it was.
    configuration.RemoveAttribute(NuString("OnlinePresetExchange"));
    NuPluginConfiguration::Save(configuration);
    const NuString before = plugin_->GetPresetManager().GetExchangeAddress();
    plugin_->ConfigureOnlineExchange();
    NuXMLItem written;
    NuPluginConfiguration::Load(written);
    EXPECT_EQ(written.GetAttribute(NuString("OnlinePresetExchange"), NuString()), NuString("0"));
    EXPECT_EQ(plugin_->GetPresetManager().GetExchangeAddress(), before);

    // Only the value "1" in the saved configuration is changed, and the next call has to read it
    // again to set the endpoint.
    written.SetAttribute(NuString("OnlinePresetExchange"), NuString("1"));
    NuPluginConfiguration::Save(written);
    plugin_->ConfigureOnlineExchange();
    EXPECT_EQ(plugin_->GetPresetManager().GetExchangeAddress(), NuKorvellAudioEffectPlugin::GetExchangeEndpoint());
}

TEST_P(WrapperTest, ChannelModeButtonFollowsTheModeAndForgetsADestroyedEditor) {
    plugin_->UpdateChannelModeButton();  // no button: nothing
    EXPECT_EQ(plugin_->GetChannelModeButtonCaption(), NuString());
    NuCaptionButton button(NuString("ChannelMode"), false);
    plugin_->SetHeaderControls(nullptr, nullptr, &button);
    // The caption is there as soon as the button is registered, with no separate update: mode 0
    // shows "L+R".
    EXPECT_EQ(plugin_->GetChannelModeButtonCaption(), NuString("L+R"));
    EXPECT_EQ(button.GetContent()->GetText(), NuString("L+R"));
    plugin_->SetRequestedChannelMode(5);
    plugin_->UpdateChannelModeButton();
    EXPECT_EQ(plugin_->GetChannelModeButtonCaption(), NuString("M+S"));
    EXPECT_EQ(button.GetContent()->GetText(), NuString("M+S"));
    // The same mode again keeps the content record itself.
    const NuContentData* shown = button.GetContent().Get();
    plugin_->UpdateChannelModeButton();
    // Compares the pointers, not the texts: an equal caption in a new record would fail.
    EXPECT_EQ(button.GetContent().Get(), shown);
    NuControl editor;
    // The wrapper holds plain pointers to the header controls. All three are cleared here, since a
    // later caption update would otherwise touch a destroyed button.
    plugin_->BeforeEditorDestroyed(editor);
    EXPECT_EQ(plugin_->GetChannelModeButton(), nullptr);
    EXPECT_EQ(plugin_->GetProgramSelector(), nullptr);
    EXPECT_EQ(plugin_->GetUpsamplingControl(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Editions, WrapperTest, ::testing::Values(true, false), NuEditionTestName);

// The reduced editions have a smaller editor but use the preset category of the full edition, that
// is, their own name without "Mini".
TEST_F(NuEffectTest, EditionsOpenAtTheirSizeAndShareTheFullCollection) {
    struct Case {
        bool full;
        const char* product;
        int32_t width, height;
        const char* collection;
    };
    for (const Case& c : {Case{true, "TonalignLinearPhase", 800, 560, "TonalignLinearPhase"},
                          Case{true, "Tonalign", 800, 560, "Tonalign"},
                          Case{false, "TonalignLinearPhaseMini", 650, 400, "TonalignLinearPhase"},
                          Case{false, "TonalignMini", 650, 400, "Tonalign"}}) {
        SCOPED_TRACE(c.product);
        NuEffectTestProduct::Configure = DescribeStateProduct;
        NuTestKorvellPlugin plugin(c.full ? FullEdition() : ReducedEdition());
        plugin.InitializeEdition(NuString(c.product), &NuEffectTestProduct::Interface);
        ASSERT_NE(plugin.GetProduct(), nullptr);
        EXPECT_EQ(plugin.GetEditorSize().width, c.width);
        EXPECT_EQ(plugin.GetEditorSize().height, c.height);
        EXPECT_EQ(plugin.GetPresetManager().GetCategory(), NuString(c.collection));
        EXPECT_EQ(plugin.VendorName, NuString("Korvell"));
    }
}

TEST_F(NuEffectTest, WithoutAProductTheSlotsStayEmpty) {
    // Makes the creation of the product fail, so the wrapper has to cope with a null product from
    // here on.
    NuEffectTestProduct::refuseCreation = true;
    NuTestKorvellPlugin plugin(FullEdition());
    plugin.InitializeWith();
    EXPECT_EQ(plugin.GetProduct(), nullptr);
    EXPECT_EQ(plugin.GetSlot(0).GetAttributeCount(), 0);
    plugin.SetRequestedSlot(3);
    // Neither way of switching moves off slot 0 without a product: not the direct request for 3,
    // nor the program change to 5 followed by a block.
    plugin.OnChangePreset();
    EXPECT_EQ(plugin.GetCurrentSlot(), 0);
    plugin.ProcessProgramChange(0, 0.0, 0, 5);
    NuEffectHostBlock block(16);
    plugin.ProcessHostBuffers(block.inPointers, block.outPointers, block.n, true);
    EXPECT_EQ(plugin.GetCurrentSlot(), 0);
}

TEST(ChannelModeCaptions, TableAndComparison) {
    // The index is the mode number, so the order matters: 5 is "M+S" and 6 is "L+R-".
    const char* const captions[] = {"L+R", "L", "R", "M", "S", "M+S", "L+R-", "7.1"};
    for (int32_t mode = 0; mode < 8; ++mode) {
        EXPECT_EQ(NuKorvellAudioEffectPlugin::GetChannelModeCaption(mode), NuString(captions[mode]));
        EXPECT_TRUE(NuKorvellAudioEffectPlugin::ChannelModeCaptionShows(NuString(captions[mode]), mode));
    }
    EXPECT_TRUE(NuKorvellAudioEffectPlugin::ChannelModeCaptionShows(NuString("m+s"), 5));
    // The whole caption counts, not its beginning: "L+R" also starts the "L+R-" of mode 6 but
    // belongs to mode 0.
    EXPECT_FALSE(NuKorvellAudioEffectPlugin::ChannelModeCaptionShows(NuString("L+R"), 6));
}

TEST_F(NuEffectTest, ParameterSelectorSplitsIdentifiers) {
    NuEffectTestProduct::Configure = DescribeStateProduct;
    NuTestKorvellPlugin plugin(FullEdition());
    plugin.InitializeWith();
    // The model is filled without a parent and without a window on the screen, so the grouping can
    // be checked by itself.
    NuStringListBoxWithTree model(nullptr, NuString("picker"), NuString("Global"));
    plugin.FillParameterSelector(model);
    ASSERT_EQ(static_cast<int32_t>(model.GetEntries().size()), plugin.GetTotalParameterCount());
    // "Preset trigger - previous" lists "previous" in the group "Preset trigger".
    const auto* trigger = model.FindGroup(NuString("Preset trigger"));
    ASSERT_NE(trigger, nullptr);
    // Searches by group and name together, since the name "previous" alone would not show that the
    // identifier was split.
    bool found = false;
    for (const auto& entry : model.GetEntries())
        found = found || (entry->group == trigger && entry->name == NuString("previous"));
    EXPECT_TRUE(found);
    // An identifier without " - " goes directly under the root, and the entries keep the
    // parameters' order, so "Level" comes first.
    EXPECT_EQ(model.GetEntries()[0]->group, model.GetRoot());
    EXPECT_EQ(model.GetEntries()[0]->name, NuString("Level"));
}

}  // namespace
