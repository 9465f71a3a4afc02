#pragma once
// A plug-in host with a parameter table whose interface function records
// what the panels tell the plug-in, a builder standing in for the
// parameter-group builder, and an open headless window holding a panel.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/content_data.h"
#include "core/event_processor.h"
#include "plugin/product_protocol.h"
#include "tests/ui/layouts/test_style.h"
#include "ui/controls/button.h"
#include "ui/controls/edit.h"
#include "ui/parameters/plugin_parameters.h"
#include "ui/window/caption_button.h"
#include "ui/window/layout.h"
#include "ui/window/native_window.h"
#include "ui/window/window.h"
#include "ui/window/window_system_headless.h"
#include "ui/window/windows.h"

namespace nu_parameters_test {

// What happened, in order, across host, panel and listeners.
using Log = std::vector<std::string>;

inline std::string Entry(const char* what, int64_t value) { return std::string(what) + " " + std::to_string(value); }

// A host whose plug-in is the host itself: every call of the interface
// function and every plug-in call back to the host is logged.
class TestHost : public NuPluginHost {
public:
    explicit TestHost(Log& log) : log_(log) {
        interfaceFunction_ = &TestHost::Interface;
        pluginObject_ = this;
        SetHandler(6, &TestHost::OnPanelReleased);
        SetParameterTable(&table);
    }
    bool Connect(NuPluginInterfaceFunction) override { return false; }

    // Records of kinds by index; the table points into them.
    void AddRecords(const std::vector<int32_t>& kinds) {
        for (int32_t kind : kinds) {
            auto record = std::make_unique<NuPluginParameterRecord>();
            record->kind = kind;
            table.records.Append(record.get());
            records.push_back(std::move(record));
        }
    }
    NuPluginParameterRecord& Record(int32_t index) { return *records.at(static_cast<size_t>(index)); }

    NuPluginParameterTable table;
    std::vector<std::unique_ptr<NuPluginParameterRecord>> records;
    std::vector<void*> releasedPanels;
    // Runs inside every call of the interface function.
    std::function<void(int64_t operation)> onCall;

private:
    static int64_t Interface(void* object, int64_t operation, NuPluginCallArguments* arguments) {
        auto* host = static_cast<TestHost*>(object);
        if (host->onCall)
            host->onCall(operation);
        if (operation == 4)
            host->log_.push_back(Entry("edited", static_cast<int32_t>(arguments->slots[0].value)));
        else
            host->log_.push_back(Entry("call", operation));
        return 0;
    }
    static void OnPanelReleased(NuPluginHost* host, int64_t, NuPluginCallArguments* arguments) {
        static_cast<TestHost*>(host)->releasedPanels.push_back(arguments->slots[0].GetPointer());
    }

    Log& log_;
};

// Records kinds the test builder knows.
constexpr int32_t kKindValue = 1;
constexpr int32_t kKindSwitch = 4;
constexpr int32_t kKindButton = NuPluginParameterRecord::kKindButton;
constexpr int32_t kKindText = NuPluginParameterRecord::kKindText;

// A parameter's control that counts its refreshes and layouts.
class ParameterView : public NuControl {
public:
    ParameterView(NuControl* parent, const NuString& identifier) : NuControl(parent, identifier) {
        SetMinClientSize(40, 12);
    }
    void Actualise() override { ++actualised; }
    void Layout() override {
        NuControl::Layout();
        ++layouts;
    }
    int32_t actualised = 0;
    int32_t layouts = 0;
};

// What the test builder made, for the tests to reach.
struct BuiltContents {
    int32_t builds = 0;
    std::vector<NuControl*> controls;  // by record index; null for switches
    std::vector<std::unique_ptr<NuCaptionButton>> switches;
    std::vector<NuCaptionButton*> switchByIndex;
    void Clear() {
        controls.clear();
        switches.clear();
        switchByIndex.clear();
    }
};

inline BuiltContents& Built() {
    static BuiltContents contents;
    return contents;
}

// One control per record: a view for values, an edit for texts, a button
// for buttons, a caption button (drawn by the panel) for switches.
inline void TestBuilder(NuPluginParameters& panel, NuContainer& target,
                        const NuArray<NuPluginParameterRecord*>& records, const NuPluginParameterGroupRecord*, bool advanced) {
    BuiltContents& built = Built();
    ++built.builds;
    built.controls.assign(static_cast<size_t>(records.GetCount()), nullptr);
    built.switchByIndex.assign(static_cast<size_t>(records.GetCount()), nullptr);
    if (target.GetLayoutCount() == 0)
        new NuLayoutTop(&target);
    NuLayout* column = target.GetLayoutAt(0);
    for (int32_t i = 0; i < records.GetCount(); ++i) {
        NuPluginParameterRecord& record = *records[i];
        const NuString id = NuString::ConcatText("p", NuString::FromInteger(i, 10, 0, u'0'));
        NuControl* control = nullptr;
        if (record.kind == kKindSwitch) {
            auto item = std::make_unique<NuCaptionButton>(id, false);
            NuPluginParameters::SetParameterIndex(item->GetAttachedData(), i);
            item->click.AddMethodHandler(&panel, &NuPluginParameters::OnParameterItemChanged);
            panel.AddDrawnParameter(i, item.get());
            built.switchByIndex[static_cast<size_t>(i)] = item.get();
            built.switches.push_back(std::move(item));
            continue;
        }
        if (record.kind == kKindButton) {
            control = new NuButton(&target, id, NuContentDataRef::Create());
            control->leftClick.AddMethodHandler(&panel, &NuPluginParameters::OnParameterButton);
        } else if (record.kind == kKindText) {
            control = new NuEdit(&target, id, record.text, false);
            control->notify.AddMethodHandler(&panel, &NuPluginParameters::OnParameterControlChanged);
        } else {
            control = new ParameterView(&target, id);
            control->notify.AddMethodHandler(&panel, &NuPluginParameters::OnParameterControlChanged);
        }
        column->AddControl(control);
        NuPluginParameters::SetParameterIndex(control->GetAttachedData(), i);
        panel.AddParameterControl(i, control);
        (advanced ? record.advancedControl : record.mainControl) = control;
        built.controls[static_cast<size_t>(i)] = control;
    }
}

// A caption button's click as its caption panel fires it.
inline void ClickItem(NuCaptionButton* item, void* sender = nullptr) {
    NuOnItemParams<NuCaptionButton*> record;
    record.sender = sender;
    record.item = item;
    item->click.CallWith(record);
}

// A panel that logs its parameter-changed calls.
class LoggingPanel : public NuPluginParameters {
public:
    LoggingPanel(NuControl* parent, const char* id, bool scrolled, Log& log)
        : NuPluginParameters(parent, NuString(id), false, scrolled), log_(log) {}
    void ParameterChanged(int32_t index) override { log_.push_back(Entry("changed", index)); }

private:
    Log& log_;
};

// Logs the panel's change events as they are delivered.
class ChangeListener : public NuEventTarget {
public:
    explicit ChangeListener(Log& log) : log_(log) {}
    void OnChange(NuOnPluginParameterChangeParams* params) {
        log_.push_back(Entry("event", params->index));
        sources.push_back(params->change);
    }
    std::vector<void*> sources;

private:
    Log& log_;
};

// A 300 x 200 window on the headless window system, opened in a host
// frame, with the test builder installed.
class PanelWindow : public ::testing::Test {
protected:
    PanelWindow() : frame(NuNativeWindow::CreateFrame(NuString("host"), 800, 600, false)) {
        Built().Clear();
        Built().builds = 0;
        NuPluginParameters::SetGroupBuilder(&TestBuilder);
        NuSetWindows(&windows);
        NuWindow::Create(root, nullptr, NuString("parameters"), 0, 0, 0, 300, 200);
        root.SetMinClientSize(300, 200);
        root.SetParentHandle(frame, 0);
    }
    ~PanelWindow() override {
        root.Hide();
        NuGetEventProcessor().ExecuteEvents();
        NuNativeWindow::DestroyFrame(frame);
        NuSetWindows(nullptr);
        NuPluginParameters::SetGroupBuilder(nullptr);
    }
    void Open() { root.Open(); }
    // Runs what was queued; the log then holds the deliveries too.
    void Deliver() { NuGetEventProcessor().ExecuteEvents(); }

    Log log;
    // Outlive the window, whose panels let go of them when destroyed.
    TestHost host{log};
    TestHost other{log};
    void* frame;
    NuWindowSystemHeadless* system = new NuWindowSystemHeadless();
    NuTestStyle* style = new NuTestStyle();
    NuWindows windows{nullptr, style, system};
    NuWindow root{nullptr, NuString("root")};
};

}  // namespace nu_parameters_test
