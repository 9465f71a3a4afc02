// The product's parameter panel over the layer's own value path: the
// product behind its interface function, the layer's parameter adapters and
// a host adapter that records what the host hears. An edit reaches the
// value the product processes and the host hears of it once; automation and
// a state load come back into the records and refresh what they changed.
#include "tests/ui/files/dialog_fixture.h"

#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/erw_lock.h"
#include "effect/audio_effect_plugin_to_audio_plugin_adapter.h"
#include "equalizer/product/product_interface.h"
#include "equalizer/product/tonalign_audio_effect_plugin.h"
#include "io/xml_item.h"
#include "plugin/audio_plugin_adapter.h"
#include "plugin/plugin_parameter_records.h"
#include "tests/core/scratch_folder.h"
#include "tests/plugin/test_edition.h"
#include "ui/controls/control_value.h"
#include "ui/parameters/group_panel_builder.h"
#include "ui/parameters/plugin_parameters.h"

namespace {

// The full linear-phase edition, which has every definition.
const NuEdition kEdition{10, true, true, true};

// Initialize runs in the constructor, so GetProduct can be asked as soon as the layer is made, as
// the fixture does.
class Layer : public NuAudioEffectPluginToAudioPluginAdapter {
public:
    Layer() : NuAudioEffectPluginToAudioPluginAdapter(kEdition) {
        Initialize(NuString("Tonalign"), NuString("Korvell"), &TonalignAudioEffectPluginInterface,
                   EditorSize{800, 560});
    }
};

// Keeps what is sent in order of arrival, index first. Nothing is merged, so a value sent twice
// shows as two entries and fails a test that compares the whole list.
class HostRecorder : public NuAudioPluginAdapter {
public:
    void SendAutomation(int32_t index, double value) override { sent.emplace_back(index, value); }
    void SendBypassAutomation(bool) override {}
    void GenerateMIDIEvent(int32_t, const uint8_t*) override {}
    void ReportLatency() override {}
    bool ChangeEditorSize(int32_t, int32_t) override { return false; }
    std::vector<std::pair<int32_t, double>> sent;
};

// The layer's panel as far as the value path goes: an edit makes the
// adapter that owns the parameter send its values to the host.
class LayerPanel : public NuPluginParameters {
public:
    LayerPanel(NuControl* parent, Layer& layer)
        : NuPluginParameters(parent, NuString("MainPluginParameters"), false, false), layer_(layer) {}
    // The index is the product's, not the host's. Find gives null for a parameter the host does
    // not see, such as the mode, and then nothing is sent; the index is noted before that, so
    // edited holds such parameters too.
    void OnParameterEdited(int32_t index) override {
        edited.push_back(index);
        if (NuAudioPlugin::AutomationAdapter* adapter = layer_.GetParameterLists().Find(uint32_t(index)))
            adapter->SendAllAutomation();
    }
    void ParameterChanged(int32_t index) override { changed.push_back(index); }
    std::vector<int32_t> edited;
    std::vector<int32_t> changed;

private:
    Layer& layer_;
};

// A null control or one without content gives an empty string, since dynamic_cast of null is null.
// A test that searches the text then fails on a missing control instead of dereferencing it.
std::string TextOf(NuControl* control) {
    auto* content = dynamic_cast<NuControlContent*>(control);
    if (content == nullptr)
        return std::string();
    NuContentDataRef data;
    content->GetContent(data);
    return data.IsNull() ? std::string() : NuToStdString(data->GetText());
}

class ValuePath : public DialogTest {
protected:
    // The edition is set before the layer is made, and the current group builder is read before it
    // is replaced. GoogleTest runs TearDown after a skipped SetUp too, with layer and window still
    // null.
    void SetUp() override {
        DialogTest::SetUp();
        if (IsSkipped())
            return;
        NuTestEdition() = kEdition;
        layer = std::make_unique<Layer>();
        product = dynamic_cast<TonalignAudioEffectPlugin*>(layer->GetProduct());
        ASSERT_NE(product, nullptr);
        layer->SetHostAdapter(&recorder);
        previous = NuPluginParameters::GetGroupBuilder();
        NuPluginParameters::SetGroupBuilder(&NuBuildGroupPanel);
    }
    // The window goes first, because the panel holds a reference to the layer; then the link to
    // the recorder, the layer and the static settings. product came from the layer and must not be
    // used after the reset.
    void TearDown() override {
        Close();
        if (layer != nullptr)
            layer->SetHostAdapter(nullptr);
        layer.reset();
        NuPluginParameters::SetGroupBuilder(previous);
        NuTestEdition() = NuEdition{6, false, false, false};
        DialogTest::TearDown();
    }
    NuArray<NuPluginParameterDefinition>& Definitions() { return product->GetInformation().parameters; }
    int32_t Index(NuProductParameter parameter) const { return product->ParameterIndex(parameter); }
    // The host's index of a product parameter.
    int32_t Global(int32_t index) const {
        // EXPECT and not ASSERT, because ASSERT needs a function that returns void. A parameter
        // without an adapter is reported and yields -1 instead of a null dereference.
        NuAudioPlugin::AutomationAdapter* adapter = layer->GetParameterLists().Find(uint32_t(index));
        EXPECT_NE(adapter, nullptr) << index;
        return adapter != nullptr ? int32_t(adapter->firstIndex) : -1;
    }
    // The records take the definitions' values as they are at this call. The panel is given the
    // host alone, which is why the host needs the table before SetParameters. A new panel is made
    // here, so its edited and changed lists start empty.
    void Build(int32_t mode) {
        records.Build(Definitions(), NuString("Tonalign"), mode);
        layer->GetProductHost()->SetParameterTable(&records.GetTable());
        window = std::make_unique<NuWindow>(nullptr, NuString("panel"));
        NuWindow::Create(*window, nullptr, NuString("Parameters"), 0, 40, 40, 420, 300);
        window->GetFlags().autoSaveState = false;
        panel = new LayerPanel(window.get(), *layer);
        window->SetClientControl(panel);
        *layer->GetPanelSlot() = panel;
        panel->SetParameters(layer->GetProductHost(), false);
        window->Open();
        windows.Pump();
    }
    // Can be called twice: with no window it returns at once, as in TearDown after a test that
    // closed its own. The slot and the panel's host are cleared while the panel still exists.
    // panel keeps its old address and is not to be used until the next Build.
    void Close() {
        if (window == nullptr)
            return;
        *layer->GetPanelSlot() = nullptr;
        panel->SetParameters(nullptr, false);
        window->Hide();
        window->DestroyChildren(0);
        window.reset();
        windows.Pump();
    }
    NuControlValue* Control(int32_t index) { return dynamic_cast<NuControlValue*>(panel->FindControl(index)); }

    NuScratchFolder scratch;
    HostRecorder recorder;
    std::unique_ptr<Layer> layer;
    TonalignAudioEffectPlugin* product = nullptr;
    NuPluginParameterRecords records;
    NuPluginParameters::GroupBuilder previous = nullptr;
    std::unique_ptr<NuWindow> window;
    LayerPanel* panel = nullptr;
};

}  // namespace

TEST_F(ValuePath, AnEditReachesTheProcessedValueAndTheHostHearsOfItOnce) {
    const int32_t gain = Index(kProductParameterGain);
    const int32_t dryWet = Index(kProductParameterDryWet);
    const int32_t mode = Index(kProductParameterMode);
    for (int32_t editorMode = 0; editorMode < 3; ++editorMode) {
        SCOPED_TRACE(editorMode);
        Build(editorMode);
        // The recorder outlives the panels, so what the previous mode sent has to go.
        recorder.sent.clear();
        const double before = Definitions()[gain].value;
        ASSERT_NE(Control(gain), nullptr);
        Control(gain)->StepValue(10);
        windows.Pump();
        const double after = records.GetRecord(gain).floatValue;
        EXPECT_NE(after, before);
        EXPECT_EQ(Definitions()[gain].value.Load(), after);
        EXPECT_EQ(product->EffectiveValue(kProductParameterGain), after) << "what the processing reads";
        using Sent = std::vector<std::pair<int32_t, double>>;
        // The host hears a normalised value: the gain runs from -24 to +24 dB, so 0 dB is 0.5 and
        // 12 dB is 0.75.
        EXPECT_EQ(recorder.sent, (Sent{{Global(gain), (after + 24.0) / 48.0}}));
        EXPECT_EQ(panel->edited, std::vector<int32_t>{gain});

        // A second edit, a second sequence.
        const double dryWetBefore = Definitions()[dryWet].value;
        // Downwards, since the dry/wet starts at 1.0, the top of its range, and has no room for a
        // step up.
        Control(dryWet)->StepValue(-10);
        windows.Pump();
        EXPECT_EQ(Definitions()[dryWet].value.Load(), records.GetRecord(dryWet).floatValue);
        EXPECT_NE(Definitions()[dryWet].value.Load(), dryWetBefore);
        ASSERT_EQ(recorder.sent.size(), 2u);
        EXPECT_EQ(recorder.sent[1].first, Global(dryWet));
        EXPECT_EQ(recorder.sent[1].second, layer->GetParameter(Global(dryWet)));

        // The mode switcher: an enumeration the host does not see, whose
        // change resets the product.
        const int32_t modeBefore = Definitions()[mode].valueIndex;
        ASSERT_NE(Control(mode), nullptr);
        Control(mode)->StepValue(1);
        windows.Pump();
        EXPECT_NE(records.GetRecord(mode).enumValue, modeBefore);
        EXPECT_EQ(Definitions()[mode].valueIndex, records.GetRecord(mode).enumValue);
        EXPECT_EQ(product->EffectiveValue(kProductParameterMode), records.GetRecord(mode).enumValue);
        EXPECT_EQ(recorder.sent.size(), 2u) << "no host parameter, nothing sent";
        EXPECT_EQ(panel->edited, (std::vector<int32_t>{gain, dryWet, mode}));
        // The panel goes before the definitions are written back, so no control is attached to
        // them then; the next Build starts its records from the restored values.
        Close();
        // Back to the start for the next mode.
        Definitions()[gain].value = before;
        Definitions()[dryWet].value = dryWetBefore;
        Definitions()[mode].valueIndex = modeBefore;
    }
}

TEST_F(ValuePath, HostAutomationRefreshesOnlyItsControlAndIsNotSentBack) {
    Build(0);
    const int32_t gain = Index(kProductParameterGain);
    std::vector<int32_t> invalidations;
    // The repaint count of each control before the change. A parameter without a control gets 0,
    // which keeps the list index equal to the parameter index.
    for (int32_t i = 0; i < Definitions().GetCount(); ++i)
        invalidations.push_back(panel->FindControl(i) != nullptr ? panel->FindControl(i)->GetInvalidateCount() : 0);
    const int32_t attempts = NuERWLock::GetRealTimeAttemptCount();

    // A real second thread plays the audio thread. It is marked while SetParameter runs, so that
    // its lock attempts are counted, and it is joined before the count is compared.
    std::thread audio([&] {
        NuERWLock::MarkRealTimeThread(true);
        layer->SetParameter(Global(gain), 0.75);
        NuERWLock::MarkRealTimeThread(false);
    });
    audio.join();
    EXPECT_EQ(NuERWLock::GetRealTimeAttemptCount(), attempts) << "the audio thread reached no window lock";
    EXPECT_EQ(records.GetRecord(gain).floatValue, 0.0) << "the record follows on the user-interface thread";

    // What the editor-update thread hands to the user-interface thread.
    layer->OnAutomationUpdateRequest();
    windows.Pump();
    // 0.75 of the 48 dB span, counted from its lower end: -24 + 0.75 * 48 = 12.
    EXPECT_DOUBLE_EQ(records.GetRecord(gain).floatValue, 12.0);
    EXPECT_NE(TextOf(panel->FindControl(gain)).find("+12.00 dB"), std::string::npos)
        << TextOf(panel->FindControl(gain));
    for (int32_t i = 0; i < Definitions().GetCount(); ++i) {
        NuControl* control = panel->FindControl(i);
        if (control == nullptr || i == gain)
            continue;
        EXPECT_EQ(control->GetInvalidateCount(), invalidations[size_t(i)]) << "parameter " << i << " untouched";
    }
    EXPECT_GT(panel->FindControl(gain)->GetInvalidateCount(), invalidations[size_t(gain)]);
    EXPECT_TRUE(recorder.sent.empty()) << "the host's own change is not sent back";
    EXPECT_TRUE(panel->edited.empty());
    EXPECT_EQ(panel->changed, std::vector<int32_t>{gain});
}

TEST_F(ValuePath, AStateLoadComesBackIntoEveryRecord) {
    Build(1);
    const int32_t gain = Index(kProductParameterGain);
    const int32_t dryWet = Index(kProductParameterDryWet);
    // Written past the panel, so no edit is reported. After the save both get other values, and a
    // load that did nothing would leave 0.0 and 1.0 and fail below.
    Definitions()[gain].value = -6.0;
    Definitions()[dryWet].value = 0.25;
    NuXMLItem state(NuString("state"));
    product->SaveToNode(&state);
    Definitions()[gain].value = 0.0;
    Definitions()[dryWet].value = 1.0;

    product->LoadFromNode(&state);
    // The layer tells the panel from the thread that loaded.
    std::thread loader([&] { layer->GetProductHost()->NotifyParametersChanged(); });
    // The join ends the notifying thread first; the records are checked after the pump, which runs
    // on the thread that made the panel.
    loader.join();
    windows.Pump();
    EXPECT_DOUBLE_EQ(records.GetRecord(gain).floatValue, -6.0);
    EXPECT_DOUBLE_EQ(records.GetRecord(dryWet).floatValue, 0.25);
    EXPECT_NE(TextOf(panel->FindControl(gain)).find("-6.00 dB"), std::string::npos) << TextOf(panel->FindControl(gain));
    // The three value fields are compared whatever the parameter's kind, so a definition that was
    // loaded without its record following is named by its index.
    for (int32_t i = 0; i < Definitions().GetCount(); ++i) {
        const NuPluginParameterDefinition& d = Definitions()[i];
        const NuPluginParameterRecord& r = records.GetRecord(i);
        EXPECT_EQ(r.floatValue, d.value.Load()) << i;
        EXPECT_EQ(r.enumValue, d.valueIndex) << i;
        EXPECT_EQ(r.boolValue, d.boolValue != 0) << i;
    }
    EXPECT_TRUE(recorder.sent.empty());
    EXPECT_TRUE(panel->edited.empty());
}
