// A parameter panel from the group builder as a real window of the build's
// window system (a native window under Wine): posted drags step a knob and
// a slider, over a test table and over the product's own, and the pointer
// ends back at the press point.
#include "tests/ui/files/dialog_fixture.h"

#include <memory>
#include <vector>

#include "equalizer/product/tonalign_audio_effect_plugin.h"
#include "plugin/plugin_parameter_records.h"
#include "plugin/product_protocol.h"
#include "ui/parameters/group_panel_builder.h"
#include "ui/parameters/plugin_parameters.h"
#include "ui/window/layout.h"
#include "ui/window/message_loops.h"

namespace {

// Win32 message numbers and, below them, the key bits that accompany mouse messages; they are
// posted to the native window as they are.
constexpr uint32_t kMouseMove = 512, kLeftDown = 513, kLeftUp = 514;
constexpr uintptr_t kMkLeft = 0x1, kMkControl = 0x8;

class Host : public NuPluginHost {
public:
    bool Connect(NuPluginInterfaceFunction) override { return false; }
};

class PanelDrag : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        for (int i = 0; i < 3; ++i) {
            // The vector owns the records and the table holds plain pointers to them. Allocating
            // each one separately keeps its address valid when the vector grows.
            records.push_back(std::make_unique<NuPluginParameterRecord>());
            NuPluginParameterRecord& record = *records.back();
            record.kind = NuPluginParameterRecord::kKindFloat;
            record.name = NuString::FromNarrow(i == 0 ? "Gain" : i == 1 ? "Mix" : "Width");
            record.key = record.name;
            record.floatMaximum = 1000.0;
            // Half of the range, so a short drag cannot run into either end and be clipped.
            record.floatValue = 500.0;
            table.records.Append(&record);
        }
        host.SetParameterTable(&table);
        // The builder is static and shared by all panels, so the earlier one is saved here and put
        // back in TearDown.
        previous = NuPluginParameters::GetGroupBuilder();
        NuPluginParameters::SetGroupBuilder(&NuBuildGroupPanel);
    }
    void TearDown() override {
        // Null when the test built no panel. Otherwise the panel lets go of the host first, while
        // both exist, and the window goes after its children.
        if (window != nullptr) {
            panel->SetParameters(nullptr, false);
            window->Hide();
            window->DestroyChildren(0);
            window.reset();
        }
        windows.Pump();
        NuPluginParameters::SetGroupBuilder(previous);
        DialogTest::TearDown();
    }
    void Build(int32_t mode) {
        table.editorMode = mode;
        BuildOver(host);
    }
    // Separate from Build so that a derived fixture can bind the same panel to a host of its own.
    void BuildOver(NuPluginHost& bound) {
        window = std::make_unique<NuWindow>(nullptr, NuString::FromNarrow("panel"));
        NuWindow::Create(*window, nullptr, NuString::FromNarrow("Parameters"), 0, 40, 40, 420, 200);
        window->GetFlags().autoSaveState = false;
        panel = new NuPluginParameters(window.get(), NuString::FromNarrow("MainPluginParameters"), false, false);
        window->SetClientControl(panel);
        panel->SetParameters(&bound, false);
        window->Open();
        // Handles what opening the window has queued before a test looks up controls or posts a
        // drag.
        windows.Pump();
    }
    void Post(uint32_t message, uintptr_t keys, int32_t x, int32_t y) {
        auto* queue = dynamic_cast<NuMessageQueue*>(NuWindowSystem::GetInstalled());
        // A failure returns from Post alone; the test goes on without the message.
        ASSERT_NE(queue, nullptr);
        // Packs y into the high 16 bits and x into the low 16. With x 50 and y 70 this is 70 *
        // 65536 + 50 = 4587570. The masks keep a negative x from spilling into y.
        const intptr_t point = intptr_t((uint32_t(y) & 0xFFFF) << 16 | (uint32_t(x) & 0xFFFF));
        queue->Post(window->GetNativeHandle(), message, keys, point);
        // Pumping after each post lets the control finish one mouse message before the next is
        // queued.
        windows.Pump();
    }
    // Drags the parameter's control ten pixels up; where the pointer is
    // afterwards.
    NuPoint DragUp(int32_t index, uintptr_t keys) { return DragUp(records[size_t(index)]->mainControl, keys); }
    NuPoint DragUp(NuControl* control, uintptr_t keys) {
        EXPECT_NE(control, nullptr);
        // EXPECT does not stop the function, so a missing control has to be caught here before it
        // is used.
        if (control == nullptr)
            return NuPoint{-1, -1};
        const NuPoint at = control->GetPositionInRoot();
        // The knob's picture (as wide as it is high) is where a drag starts.
        const int32_t x = at.x + control->GetEffectiveHeight() / 2;
        const int32_t y = at.y + control->GetEffectiveHeight() / 2;
        press = NuPoint{x, y};
        Post(kMouseMove, 0, x, y);
        Post(kLeftDown, kMkLeft | keys, x, y);
        Post(kMouseMove, kMkLeft | keys, x, y - 10);
        // The release carries the press coordinates and no left-button bit. The tests still expect
        // the full ten pixels, so the release itself must not count as a move back.
        Post(kLeftUp, keys, x, y);
        NuPoint pointer{-1, -1};
        // Asks the window system for the pointer, so the result shows where the control put it and
        // does not merely repeat the posted coordinates.
        windows.GetSystem().GetCursorPos(*window, pointer);
        return pointer;
    }

    std::vector<std::unique_ptr<NuPluginParameterRecord>> records;
    NuPluginParameterTable table;
    Host host;
    NuPluginParameters::GroupBuilder previous = nullptr;
    std::unique_ptr<NuWindow> window;
    NuPluginParameters* panel = nullptr;
    NuPoint press{0, 0};
};

}  // namespace

TEST_F(PanelDrag, KnobsStepFourIncrementsAPixelAndOneWithCtrl) {
    // Mode 1 shows the parameters as knobs, mode 0 as sliders.
    Build(1);
    // Increments of a two-thousandth of 0..1000.
    const NuPoint pointer = DragUp(0, 0);
    // One increment is 1000 / 2000 = 0.5. Ten pixels of four increments add 40 * 0.5 = 20 to the
    // initial 500.
    EXPECT_DOUBLE_EQ(records[0]->floatValue, 520.0);
    EXPECT_EQ(pointer.x, press.x);
    EXPECT_EQ(pointer.y, press.y) << "the pointer is back at the press point";
    DragUp(1, kMkControl);
    // With Ctrl a pixel is one increment, so 10 * 0.5 = 5 is added. This is another record, still
    // at 500 after the first drag.
    EXPECT_DOUBLE_EQ(records[1]->floatValue, 505.0);
}

TEST_F(PanelDrag, SlidersDragRelativelyWithCtrl) {
    Build(0);
    const NuPoint pointer = DragUp(2, kMkControl);
    // The same sum as for the knob with Ctrl. A slider that jumped to the pointer would land on a
    // value set by the press position instead.
    EXPECT_DOUBLE_EQ(records[2]->floatValue, 505.0);
    EXPECT_EQ(pointer.y, press.y);
}

namespace {

// The product's own definitions through its records; the host's interface
// function reaches the product, so an edit is heard where it is processed.
class ProductHost : public NuPluginHost {
public:
    // Fills in the connection directly, so Connect can refuse and edits still reach the product.
    // The host keeps a plain pointer, so the product must outlive it.
    explicit ProductHost(NuPlugin& product) {
        interfaceFunction_ = &ProductHost::Interface;
        pluginObject_ = &product;
    }
    bool Connect(NuPluginInterfaceFunction) override { return false; }

private:
    static int64_t Interface(void* object, int64_t operation, NuPluginCallArguments* arguments) {
        return static_cast<NuPlugin*>(object)->Dispatch(operation, arguments);
    }
};

class ProductPanelDrag : public PanelDrag {
protected:
    // The order matters: the host needs the product, the records need its parameter information,
    // and the table must be set before the panel is bound.
    void BuildProduct(int32_t mode) {
        product = std::make_unique<TonalignAudioEffectPlugin>(NuEdition{10, true, true, true});
        productHost = std::make_unique<ProductHost>(*product);
        productRecords.Build(product->GetInformation().parameters, NuString::FromNarrow("Tonalign"), mode);
        productHost->SetParameterTable(&productRecords.GetTable());
        BuildOver(*productHost);
    }
    // The base goes first because it unbinds the panel from productHost, which must still exist.
    // Then the host goes, and last the product it points to.
    void TearDown() override {
        PanelDrag::TearDown();
        productHost.reset();
        product.reset();
    }
    NuControl* ControlOf(NuProductParameter parameter) {
        // The panel finds controls by parameter index, so the product's parameter is translated
        // first.
        return panel->FindControl(product->ParameterIndex(parameter));
    }
    // Read from the product and not from the record, so a changed value proves that the edit went
    // through the host's interface function.
    double Gain() { return product->EffectiveValue(kProductParameterGain); }

    std::unique_ptr<TonalignAudioEffectPlugin> product;
    std::unique_ptr<ProductHost> productHost;
    NuPluginParameterRecords productRecords;
};

}  // namespace

TEST_F(ProductPanelDrag, TheProductsGainKnobStepsWhereTheProductProcessesIt) {
    BuildProduct(1);
    // Increments of a two-thousandth of -24 .. +24 dB.
    NuPoint pointer = DragUp(ControlOf(kProductParameterGain), 0);
    // One increment is 48 / 2000 = 0.024 dB, and ten pixels of four make 40 increments, or 0.96 dB
    // above the initial 0.
    EXPECT_NEAR(Gain(), 40 * 0.024, 1e-9);
    EXPECT_EQ(pointer.x, press.x);
    EXPECT_EQ(pointer.y, press.y) << "the pointer is back at the press point";
    pointer = DragUp(ControlOf(kProductParameterGain), kMkControl);
    // The second drag starts from the value the first one left: 40 increments plus 10 with Ctrl
    // make 50, or 1.2 dB.
    EXPECT_NEAR(Gain(), 50 * 0.024, 1e-9);
    EXPECT_EQ(pointer.y, press.y);
}

TEST_F(ProductPanelDrag, TheProductsGainSliderDragsRelativelyWithCtrl) {
    BuildProduct(0);
    const NuPoint pointer = DragUp(ControlOf(kProductParameterGain), kMkControl);
    // Ten pixels of one increment each give 0.24 dB, the same step as the knob with Ctrl.
    EXPECT_NEAR(Gain(), 10 * 0.024, 1e-9);
    EXPECT_EQ(pointer.y, press.y);
}
