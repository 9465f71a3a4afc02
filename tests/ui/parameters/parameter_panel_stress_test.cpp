// Host automation on the audio thread, a host thread setting parameters and
// loading state, and the user-interface thread refreshing the panel through
// the editor-update path while a scripted drag moves a tracker. Run under
// the thread sanitizer; the audio thread must never reach a GUI lock.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "core/erw_lock.h"
#include "io/xml_item.h"
#include "plugin/audio_plugin.h"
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

class PanelStress : public PanelWindow {};

}  // namespace

TEST_F(PanelStress, AutomationStateLoadsAndADragNeverMakeTheAudioThreadWait) {
    CountingProduct product;
    NuArray<NuPluginParameterDefinition>& definitions = product.GetInformation().parameters;
    for (int32_t i = 0; i < kParameters; ++i)
        definitions.Append(MakeFloat("P", "p", 0.0, 1.0, 0.5, 0, 10));
    NuAudioPlugin plugin;

    std::vector<int32_t> kinds(kParameters, kKindValue);
    host.AddRecords(kinds);
    auto* panel = new LoggingPanel(&root, "panel", true, log);
    root.SetClientControl(panel);
    Open();
    panel->SetParameters(&host, false);
    NuParameterEditorMap* editorMap = panel;
    CreateParameterAdapters(plugin, product, &editorMap);
    plugin.UpdateParameterIndices();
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
