#pragma once
// A product with a headless editor window whose analysis states reach the
// automatic-equalizer panel's buttons, as the product editor applies them.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/event_processor.h"
#include "editor/auto_equalizer_panel.h"
#include "io/xml_item.h"
#include "tests/equalizer/product/analysis_test_support.h"
#include "tests/ui/layouts/test_style.h"
#include "ui/controls/control_value.h"
#include "ui/window/layout.h"
#include "ui/window/native_window.h"
#include "ui/window/window.h"
#include "ui/window/window_system_headless.h"
#include "ui/window/windows.h"

namespace nu_editor_test {

// The text a value control shows.
inline std::string Shown(NuControlValue* control) {
    NuContentDataRef content;
    control->GetContent(content);
    return content.IsNull() ? std::string() : NuToStdString(content.Get()->GetText());
}

// An element's attributes and those of its children, as name=value lines.
inline std::string Attributes(const NuXMLItem& element) {
    std::string text = NuToStdString(element.GetName()) + "\n";
    for (int32_t i = 0; i < element.GetAttributeCount(); ++i)
        text += NuToStdString(element.GetAttributes()[i]->name) + "=" +
                NuToStdString(element.GetAttributes()[i]->value) + "\n";
    for (int32_t i = 0; i < element.GetSubItemCount(); ++i)
        text += Attributes(*element.GetSubItemAt(i));
    return text;
}

// A target with a bump at 1 kHz against a flat source, both defined, so
// that Equalize and Separate fit different bands.
inline void DefineBumpAnalyses(TonalignAudioEffectPlugin& p) {
    for (int32_t i = 0; i < TonalignAudioEffectPlugin::kPoints; ++i) {
        p.sourceSpectrum[i] = 0.01f;
        const double d = (i - nu_analysis_test::PointOf(1000.0)) / 20.0;
        p.targetSpectrum[i] = static_cast<float>(0.01 * (1.0 + 9.0 * std::exp(-d * d)));
    }
    p.sourceAnalysisDefined = 1;
    p.targetAnalysisDefined = 1;
}

class PanelEditor : public nu_analysis_test::HeadlessEditor {
public:
    void ApplyElementStates(const NuProductElementStates& s) override {
        HeadlessEditor::ApplyElementStates(s);
        if (buttons != nullptr)
            NuApplyAutoEqualizerStates(*buttons, s);
    }
    const NuAutoEqualizerButtons* buttons = nullptr;
};

class EditorWindowTest : public ::testing::Test {
protected:
    EditorWindowTest()
        : frame(NuNativeWindow::CreateFrame(NuString("host"), 800, 600, false)),
          rig(nu_analysis_test::kEditions[0], 48000.0, false) {
        NuSetWindows(&windows);
        NuWindow::Create(root, nullptr, NuString("editor"), 0, 0, 0, 800, 560);
        root.SetWindowFlag(NuControl::kAutoSaveState, false);
        client = new NuLayoutVertical(&root);
    }
    ~EditorWindowTest() override {
        rig.product->AttachEditor(nullptr);
        root.Hide();
        root.DestroyChildren(0);
        NuNativeWindow::DestroyFrame(frame);
        system->Drain();
        NuSetWindows(nullptr);
        NuTakeEventsPending();
        NuGetEventProcessor().ExecuteEvents();
    }
    // Shows the window in the host frame; it lays out.
    void Open() {
        root.SetMinClientSize(600, 200);
        root.SetParentHandle(frame, 0);
        root.Open();
    }
    // A point inside the control (dx, dy from its top left), in window
    // coordinates.
    NuPoint At(const NuControl* control, int32_t dx, int32_t dy) const {
        const NuPoint o = const_cast<NuControl*>(control)->GetWindowOffset();
        return NuPoint{o.x + dx, o.y + dy};
    }
    static intptr_t Packed(NuPoint p) {
        return static_cast<intptr_t>((static_cast<uint32_t>(static_cast<uint16_t>(p.y)) << 16) |
                                     static_cast<uint16_t>(p.x));
    }
    // A left click through the window's messages, then the queued handlers.
    void ClickAt(NuPoint p) { PressAt(p, kLeftDown, kLeftUp, 0x1); }
    // The same with the right button.
    void RightClickAt(NuPoint p) { PressAt(p, kRightDown, kRightUp, 0x2); }
    void PressAt(NuPoint p, uint32_t down, uint32_t up, uintptr_t button) {
        system->SetMouse(p, static_cast<uint8_t>(button));
        system->Deliver(root, kMouseMove, button, Packed(p));
        system->Deliver(root, down, button, Packed(p));
        system->SetMouse(p, 0);
        system->Deliver(root, up, 0, Packed(p));
        NuGetEventProcessor().ExecuteEvents();
    }
    // Files dropped at the point; whether a control took them.
    bool DropAt(NuPoint p, const std::vector<NuString>& names) {
        system->SetDroppedFiles(names);
        system->SetMouse(p, 0);
        const bool taken = !system->Deliver(root, kDropFiles, 1, 0).useDefault;
        NuGetEventProcessor().ExecuteEvents();
        return taken;
    }
    static constexpr uint32_t kMouseMove = 512;
    static constexpr uint32_t kLeftDown = 513;
    static constexpr uint32_t kLeftUp = 514;
    static constexpr uint32_t kRightDown = 516;
    static constexpr uint32_t kRightUp = 517;
    static constexpr uint32_t kDropFiles = 563;

    // A click as the button takes it, then the queued handlers.
    static void Click(NuButton* button) {
        button->OnClick(0, 0);
        NuGetEventProcessor().ExecuteEvents();
    }

    void* frame;
    NuWindowSystemHeadless* system = new NuWindowSystemHeadless();
    NuTestStyle* style = new NuTestStyle();
    NuWindows windows{nullptr, style, system};
    NuWindow root;
    NuLayout* client = nullptr;
    nu_analysis_test::ProductRig rig;
    PanelEditor editor;
};

} // namespace nu_editor_test
