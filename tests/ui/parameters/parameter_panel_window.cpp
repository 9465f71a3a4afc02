/*
 * Builds a window around a parameter panel whose records live in a small host inside that same
 * window. MakePanelWindow installs SampleBuilder just long enough for SetParameters to turn the
 * host's records into labelled controls. The trackers are bound straight to the records' values,
 * so the controls must be destroyed before the host. Both public factories end in MakePanelWindow
 * and differ only in who owns the style.
 */
#include "tests/ui/parameters/parameter_panel_window.h"

#include <vector>

#include "core/content_data.h"
#include "plugin/product_protocol.h"
#include "tests/ui/controls/controls_gallery.h"
#include "ui/controls/button.h"
#include "ui/controls/edit.h"
#include "ui/controls/tracker.h"
#include "ui/draw/drawer.h"
#include "ui/graphics/color_op.h"
#include "ui/parameters/parameter_text_converter.h"
#include "ui/parameters/plugin_parameters.h"
#include "ui/values/value_number.h"
#include "ui/window/layout.h"

namespace {

// Of the 320-pixel window, the two 8-pixel borders leave 304, so a tracker of 180 leaves 124 for
// the label column and any gaps.
constexpr int32_t kTrackerWidth = 180;
constexpr int32_t kTrackerHeight = 18;

struct SampleParameter {
    const char* name;
    int32_t kind;
    double value;
};
// The order here is the parameter index: SampleHost makes its records in this order and
// SampleBuilder takes each name by the same index.
const SampleParameter kSample[] = {
    {"Gain", 1, 0.75}, {"Mix", 1, 0.4}, {"Width", 1, 0.2}, {"Reset", NuPluginParameterRecord::kKindButton, 0.0},
    {"Label", NuPluginParameterRecord::kKindText, 0.0}};


// A host whose plug-in is not there: the panel only reads its table.
class SampleHost : public NuPluginHost {
public:
    SampleHost() {
        for (const SampleParameter& p : kSample) {
            records_.emplace_back();
            records_.back().kind = p.kind;
            records_.back().value = p.value;
            if (p.kind == NuPluginParameterRecord::kKindText)
                records_.back().text = NuString("Bus A");
        }
        // Gain shows its own text: -24 to +24 dB.
        records_[0].textFunction = [](NuPluginParameterRecord& record) {
            // Maps the 0 to 1 value linearly: the sample's 0.75 gives -24 + 36, shown as 12.0 dB.
            return NuString::FromDouble(-24.0 + 48.0 * record.value, 1) + NuString(" dB");
        };
        // Pointers are taken only once the vector is complete, because a growing vector moves its
        // records and would leave earlier pointers dangling.
        for (NuPluginParameterRecord& record : records_)
            table_.records.Append(&record);
        SetParameterTable(&table_);
    }
    bool Connect(NuPluginInterfaceFunction) override { return false; }

private:
    std::vector<NuPluginParameterRecord> records_;
    NuPluginParameterTable table_;
};

void SampleBuilder(NuPluginParameters& panel, NuContainer& target, const NuArray<NuPluginParameterRecord*>& records,
                   const NuPluginParameterGroupRecord*, bool advanced) {
    // A grid is added only to a container without a layout, so building again into the same one
    // does not stack a second grid.
    if (target.GetLayoutCount() == 0)
        new NuLayoutGrid(&target, 2, 0);
    // Bounded by both counts, since names come from kSample and records from the table.
    for (int32_t i = 0; i < records.GetCount() && i < static_cast<int32_t>(std::size(kSample)); ++i) {
        NuPluginParameterRecord& record = *records[i];
        const NuString id(kSample[i].name);
        NuControl* control = nullptr;
        if (record.kind == NuPluginParameterRecord::kKindButton) {
            control = new NuButton(&target, id, NuContentData::CreateFromString(id, 0));
            control->leftClick.AddMethodHandler(&panel, &NuPluginParameters::OnParameterButton);
        } else if (record.kind == NuPluginParameterRecord::kKindText) {
            control = new NuEdit(&target, id, record.text, false);
            control->notify.AddMethodHandler(&panel, &NuPluginParameters::OnParameterControlChanged);
        } else {
            // The value is bound by reference: the tracker works on record.value itself, so the
            // record must outlive it.
            auto* tracker = new NuTracker(&target, id,
                                          new NuValueDouble(NuValue::ValueRef<double>::Bind(record.value), 0.0, 1.0),
                                          true);
            // A value shown through the parameter's text takes no typed text.
            tracker->SetForHostParameter(record.textFunction == nullptr);
            if (record.textFunction != nullptr)
                NuSetParameterTextConverter(*tracker->GetValue(), record);
            tracker->Actualise();
            tracker->SetSize(kTrackerWidth, kTrackerHeight);
            tracker->SetMinClientSize(kTrackerWidth, kTrackerHeight);
            tracker->notify.AddMethodHandler(&panel, &NuPluginParameters::OnParameterControlChanged);
            control = tracker;
        }
        target.AddLabel(control, NuContentData::CreateFromString(id, 24));
        // The same index goes into the control's attached data and the panel's registration, so a
        // change handler and a lookup by index agree on the parameter.
        NuPluginParameters::SetParameterIndex(control->GetAttachedData(), i);
        panel.AddParameterControl(i, control);
        (advanced ? record.advancedControl : record.mainControl) = control;
    }
}

class PanelWindow : public NuWindow {
public:
    PanelWindow() : NuWindow(nullptr, NuString("parameterpanel")) {}
    // The panel lets go of the host before the host goes, and the controls
    // go while the style they were measured with lives.
    ~PanelWindow() override {
        // This has to happen in the destructor's body: the host and the owned style are destroyed
        // right after it, before the base class destructor runs.
        DestroyChildren(0);
        SetStyle(nullptr);
    }

    // Null when the style belongs to someone else.
    std::unique_ptr<NuStyle> ownStyle;
    SampleHost host;
    NuPluginParameters* panel = nullptr;
};

}  // namespace

namespace {

std::unique_ptr<NuWindow> MakePanelWindow(NuStyle* style, std::unique_ptr<NuStyle> owned) {
    auto window = std::make_unique<PanelWindow>();
    window->ownStyle = std::move(owned);
    window->SetStyle(style);
    new NuLayoutOccupyBorder(window.get(), 8, 8, 8, 8);
    window->panel = new NuPluginParameters(window.get(), NuString("MainPluginParameters"), false, false);
    window->SetClientControl(window->panel);
    // Bound through the sample's builder; the process-wide one comes back.
    const NuPluginParameters::GroupBuilder previous = NuPluginParameters::GetGroupBuilder();
    // SampleBuilder names controls from kSample, so it must not stay installed for other panels;
    // SetParameters has to run before the previous builder returns.
    NuPluginParameters::SetGroupBuilder(&SampleBuilder);
    window->panel->SetParameters(&window->host, false);
    NuPluginParameters::SetGroupBuilder(previous);
    return window;
}

}  // namespace

std::unique_ptr<NuWindow> NuMakeParameterPanelWindow() {
    // Created on the first call and shared by every window made this way, it outlives them unless
    // they are static too.
    static NuPlainTrackerStyle style;
    return MakePanelWindow(&style, nullptr);
}

std::unique_ptr<NuWindow> NuMakeParameterPanelWindow(std::unique_ptr<NuStyle> style) {
    // The raw pointer is read first because argument order is unspecified: style.get() beside the
    // move could already return null.
    NuStyle* use = style.get();
    return MakePanelWindow(use, std::move(style));
}

NuPluginParameters* NuFindParameterPanel(NuWindow& root) {
    // The window class is local to this file, so the cast succeeds only for windows made here.
    auto* window = dynamic_cast<PanelWindow*>(&root);
    return window != nullptr ? window->panel : nullptr;
}
