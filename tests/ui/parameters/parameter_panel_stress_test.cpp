// Host automation on the audio thread, a host thread setting parameters and
// loading state, and the user-interface thread refreshing the panel through
// the editor-update path while a scripted drag moves a tracker. Run under
// the thread sanitizer; the audio thread must never reach a GUI lock.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "core/erw_lock.h"
#include "io/xml_item.h"
#include "plugin/audio_plugin.h"
#include "plugin/parameters/parameter_special.h"
#include "plugin/plugin_parameter_records.h"
#include "tests/plugin/host_path_fixture.h"
#include "tests/plugin/parameters/parameter_fixture.h"
#include "tests/ui/parameters/parameters_fixture.h"
#include "ui/controls/tracker.h"
#include "ui/values/value_number.h"

using namespace nu_parameters_test;

namespace {

constexpr int32_t kParameters = 16;
constexpr int32_t kAudioSteps = 100000;
constexpr int32_t kHostSteps = 10000;

// A product whose change count is shared by the audio and the host thread.
class CountingProduct : public NuAudioEffectPlugin {
public:
    void OnParameterChanged(int32_t) override { changes.fetch_add(1, std::memory_order_relaxed); }
    std::atomic<int32_t> changes{0};
};

class PanelStress : public PanelWindow {
protected:
    // The panel in the opened window, over the product's parameters on the
    // plug-in.
    LoggingPanel* OpenPanel(NuAudioPlugin& plugin, NuAudioEffectPlugin& product) {
        auto* panel = new LoggingPanel(&root, "panel", true, log);
        root.SetClientControl(panel);
        Open();
        panel->SetParameters(&host, false);
        editorMap_ = panel;
        CreateParameterAdapters(plugin, product, &editorMap_);
        plugin.UpdateParameterIndices();
        return panel;
    }

private:
    // The adapters keep the slot's address for the test's length.
    NuParameterEditorMap* editorMap_ = nullptr;
};

}  // namespace

TEST_F(PanelStress, AutomationStateLoadsAndADragNeverMakeTheAudioThreadWait) {
    CountingProduct product;
    NuArray<NuPluginParameterDefinition>& definitions = product.GetInformation().parameters;
    for (int32_t i = 0; i < kParameters; ++i)
        definitions.Append(MakeFloat("P", "p", 0.0, 1.0, 0.5, 0, 10));
    NuAudioPlugin plugin;

    std::vector<int32_t> kinds(kParameters, kKindValue);
    host.AddRecords(kinds);
    LoggingPanel* panel = OpenPanel(plugin, product);
    ASSERT_EQ(plugin.GetTotalParameterCount(), kParameters);

    // The dragged tracker shows a value of the user-interface thread and
    // reports its changes to the panel as parameter 0.
    double dragged = 0.0;
    auto* tracker = new NuTracker(panel->GetTargetContainer(), NuString("dragged"),
                                  new NuValueDouble(NuValue::ValueRef<double>::Bind(dragged), 0.0, 1.0), true);
    tracker->SetSize(200, 16);
    NuPluginParameters::SetParameterIndex(tracker->GetAttachedData(), 0);
    tracker->notify.AddMethodHandler(panel, &NuPluginParameters::OnParameterControlChanged);

    NuXMLItem state(NuString("state"));
    product.SaveToNode(&state);

    std::atomic<bool> audioDone{false};
    std::atomic<bool> hostDone{false};
    const int32_t attemptsBefore = NuERWLock::GetRealTimeAttemptCount();
    std::thread audio([&] {
        NuERWLock::MarkRealTimeThread(true);
        for (int32_t step = 0; step < kAudioSteps; ++step)
            plugin.SetParameter(step % (kParameters / 2), (step % 101) / 100.0);
        NuERWLock::MarkRealTimeThread(false);
        audioDone.store(true);
    });
    std::thread hostThread([&] {
        for (int32_t step = 0; step < kHostSteps; ++step) {
            plugin.SetParameter(kParameters / 2 + step % (kParameters / 2), (step % 7) / 6.0);
            if (step % 64 == 0) {
                product.LoadFromNode(&state);
                for (int32_t i = 0; i < plugin.GetAutomationAdapterCount(); ++i)
                    plugin.NeedUpdateEditor(plugin.GetAutomationAdapterAt(i));
            }
        }
        hostDone.store(true);
    });

    int32_t x = 0;
    int32_t refreshes = 0;
    tracker->StartAbsoluteDrag(x, false);
    while (!audioDone.load() || !hostDone.load() || plugin.GetUpdateListCount() > 0) {
        x = (x + 7) % 200;
        tracker->AbsoluteDragTo(x, false);
        plugin.SetParameter(0, dragged);
        plugin.OnAutomationUpdateRequest();
        Deliver();
        panel->ActualiseParameter(refreshes % kParameters);
        ++refreshes;
    }
    tracker->EndDrag();
    audio.join();
    hostThread.join();
    plugin.OnAutomationUpdateRequest();
    Deliver();

    EXPECT_EQ(NuERWLock::GetRealTimeAttemptCount(), attemptsBefore);
    EXPECT_GT(product.changes.load(), kAudioSteps);
    // The editor-update path reached the panel's controls.
    int32_t actualised = 0;
    for (int32_t i = 0; i < kParameters; ++i)
        actualised += dynamic_cast<ParameterView*>(Built().controls.at(i))->actualised;
    EXPECT_GT(actualised, refreshes);
    // Hiding saves the controls' state, the tracker's bound value with it:
    // hide while that variable lives.
    root.Hide();
    Deliver();
}

// Every kind of definition behind the panel's own records, over a plug-in
// whose gain ramps across 64-sample sub-blocks at 44.1 kHz.
class PanelOverEveryKind : public PanelStress {
protected:
    static constexpr int32_t kHostGain = 2;
    static constexpr int32_t kGain = 1;

    void SetUp() override {
        FillTestDefinitions(Definitions(), &groupSwitch_);
        records_.Build(Definitions(), NuString("MainPluginParameters"), 0);
        host.SetParameterTable(&records_.GetTable());
        panel_ = OpenPanel(plugin_, product_);
        plugin_.interpolationBlockSetting = 64;
        plugin_.Configure(44100.0, 1, true, 0, 0);
    }
    void TearDown() override {
        host.SetParameterTable(&host.table);
        root.Hide();
        Deliver();
    }
    NuArray<NuPluginParameterDefinition>& Definitions() { return product_.GetInformation().parameters; }
    // The user's edit: the record takes the value a quarter up its range,
    // the panel gives it.
    void Edit(int32_t index) {
        NuPluginParameterRecord& record = records_.GetRecord(index);
        record.floatValue = record.floatMinimum + 0.25 * (record.floatMaximum - record.floatMinimum);
        record.intValue = record.intMinimum;
        record.enumValue = 0;
        record.boolValue = !record.boolValue;
        NuOnNotifyParams params;
        params.sender = Built().controls.at(size_t(index));
        if (params.sender != nullptr)
            panel_->OnParameterControlChanged(&params);
    }
    double EditedGain() {
        const NuPluginParameterDefinition& gain = Definitions()[kGain];
        return gain.minimum + 0.25 * (gain.maximum - gain.minimum);
    }

    CountingProduct product_;
    uint8_t groupSwitch_ = 1;
    NuPluginParameterRecords records_;
    LoggingPanel* panel_ = nullptr;
    NuHostPathTestPlugin plugin_;
};

// The audio thread plays host blocks in which the gain ramps across
// sub-blocks and automates every host parameter thousands of times a
// second, from one end of its range to the other; a host thread loads
// state, and the user-interface thread edits the records through the panel
// and refreshes them from the definitions. Every value, each step of the
// gain's ramps with them, stays in range and the
// audio thread never reaches a GUI lock; an edit of the gain made after its
// automation stops is kept. It is there for the thread sanitizer: that an
// edit inside a running ramp is kept is shown by
// AnEditInsideARunningRampIsKept, which holds a ramp open.
TEST_F(PanelOverEveryKind, EditsRampsAndStateLoadsOverEveryKindKeepValuesInRange) {
    NuArray<NuPluginParameterDefinition>& definitions = Definitions();
    NuHostPathTestPlugin& plugin = plugin_;
    const int32_t hostCount = plugin.GetTotalParameterCount();
    ASSERT_EQ(hostCount, 7);

    NuXMLItem state(NuString("state"));
    product_.SaveToNode(&state);

    std::atomic<bool> automateGain{true};
    std::atomic<bool> stop{false};
    std::atomic<int64_t> blocks{0};
    std::atomic<int32_t> outOfRange{0};
    // Every sub-block's step of the gain's ramp, which runs between the
    // ends of its range, stays inside it.
    const NuPluginParameterDefinition& gain = definitions[kGain];
    std::atomic<int32_t> rampSteps{0};
    plugin.beforeProcess = [&] {
        const double v = gain.interpolatedValue;
        if (!(v >= gain.minimum && v <= gain.maximum))
            outOfRange.fetch_add(1);
        if (v != gain.minimum && v != gain.maximum)
            rampSteps.fetch_add(1, std::memory_order_relaxed);
    };
    const int32_t attemptsBefore = NuERWLock::GetRealTimeAttemptCount();
    std::thread audio([&] {
        ParameterSpecialMainBase::ProcessingThreadScope processing;
        NuERWLock::MarkRealTimeThread(true);
        NuHostBuffers buffers{2, 512};
        for (int64_t k = 0; !stop.load(); ++k) {
            for (int32_t i = 0; i < hostCount; ++i)
                if (i != kHostGain || automateGain.load())
                    plugin.SetParameter(i, double((k + i) % 13) / 12.0);
            buffers.Point(0, false);
            plugin.ProcessHostBuffers(buffers.inPointers, buffers.outPointers, 512, true);
            for (int32_t i = 0; i < hostCount; ++i) {
                const double v = plugin.GetParameter(i);
                if (!(v >= -1e-12 && v <= 1.0 + 1e-12))
                    outOfRange.fetch_add(1);
            }
            blocks.store(k + 1);
        }
        NuERWLock::MarkRealTimeThread(false);
    });
    std::thread loader([&] {
        for (int32_t i = 0; i < 200 && !stop.load(); ++i) {
            product_.LoadFromNode(&state);
            plugin.NeedUpdateEditor(plugin.GetAutomationAdapterAt(0));
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });

    for (int32_t round = 0; round < 300 || blocks.load() < 1000; ++round) {
        Edit(round % 7);
        plugin.OnAutomationUpdateRequest();
        Deliver();
        for (int32_t i = 0; i < definitions.GetCount(); ++i)
            panel_->RefreshParameterControl(uint32_t(i));
    }
    loader.join();
    automateGain.store(false);
    // A pass that read the flag before may still set the gain: the edit
    // comes after it.
    const int64_t stopped = blocks.load();
    while (blocks.load() < stopped + 2)
        std::this_thread::yield();
    Edit(kGain);
    const int64_t edited = blocks.load();
    while (blocks.load() < edited + 20)
        std::this_thread::yield();
    stop.store(true);
    audio.join();
    plugin.OnAutomationUpdateRequest();
    Deliver();

    EXPECT_EQ(NuERWLock::GetRealTimeAttemptCount(), attemptsBefore);
    EXPECT_EQ(outOfRange.load(), 0);
    EXPECT_GT(rampSteps.load(), 0) << "the gain ramped";
    EXPECT_DOUBLE_EQ(gain.value.Load(), EditedGain()) << "the edit is kept";
    EXPECT_EQ(gain.flags & NuPluginParameterDefinition::kFlagInterpolating, 0);
    for (const NuPluginParameterDefinition& d : {definitions[4], definitions[5]}) {
        EXPECT_GE(d.kind == NuPluginParameterDefinition::kKindInteger ? d.intValue.Load() : d.valueIndex.Load(),
                  d.kind == NuPluginParameterDefinition::kKindInteger ? d.intMinimum : 0);
        EXPECT_LE(d.kind == NuPluginParameterDefinition::kKindInteger ? d.intValue.Load() : d.valueIndex.Load(),
                  d.kind == NuPluginParameterDefinition::kKindInteger ? d.intMaximum : d.valueCount - 1);
    }
}

// The host moves the gain; the audio thread's block is held after its third
// sub-block of the ramp while the user edits the gain through the panel.
// The sub-blocks after it play the edit, which stays the gain's value, and
// the next block starts from it.
TEST_F(PanelOverEveryKind, AnEditInsideARunningRampIsKept) {
    NuPluginParameterDefinition& gain = Definitions()[kGain];
    std::atomic<int32_t> subBlocks{0};
    std::atomic<bool> held{false};
    std::atomic<bool> editMade{false};
    std::vector<double> played;
    plugin_.beforeProcess = [&] {
        played.push_back(gain.interpolatedValue);
        if (subBlocks.fetch_add(1) + 1 == 3) {
            held.store(true);
            while (!editMade.load())
                std::this_thread::yield();
        }
    };
    const auto play = [&] {
        std::thread audio([&] {
            ParameterSpecialMainBase::ProcessingThreadScope processing;
            NuHostBuffers buffers{2, 512};
            buffers.Point(0, false);
            plugin_.ProcessHostBuffers(buffers.inPointers, buffers.outPointers, 512, true);
        });
        return audio;
    };
    // A first block that only takes the values in.
    editMade.store(true);
    play().join();
    editMade.store(false);
    held.store(false);
    subBlocks.store(0);
    played.clear();

    plugin_.SetParameter(kHostGain, 1.0);
    std::thread audio = play();
    while (!held.load())
        std::this_thread::yield();
    ASSERT_NE(gain.flags & NuPluginParameterDefinition::kFlagInterpolating, 0) << "the ramp runs";
    Edit(kGain);
    editMade.store(true);
    audio.join();
    plugin_.OnAutomationUpdateRequest();
    Deliver();

    ASSERT_EQ(played.size(), 8u);
    EXPECT_GT(played[2], played[0]) << "the ramp ran up to the edit";
    for (size_t k = 3; k < played.size(); ++k)
        EXPECT_DOUBLE_EQ(played[k], EditedGain()) << "sub-block " << k;
    EXPECT_DOUBLE_EQ(gain.value.Load(), EditedGain()) << "the edit is kept";
    EXPECT_EQ(gain.flags & NuPluginParameterDefinition::kFlagInterpolating, 0);

    played.clear();
    play().join();
    ASSERT_FALSE(played.empty());
    for (double v : played)
        EXPECT_DOUBLE_EQ(v, EditedGain());
    EXPECT_DOUBLE_EQ(gain.value.Load(), EditedGain());
}
