#pragma once
// A product with a headless editor window whose analysis states reach the
// automatic-equalizer panel's buttons, as the product editor applies them.

#include <gtest/gtest.h>

#include "core/event_processor.h"
#include "editor/auto_equalizer_panel.h"
#include "tests/equalizer/product/analysis_test_support.h"
#include "tests/ui/layouts/test_style.h"
#include "ui/window/layout.h"
#include "ui/window/native_window.h"
#include "ui/window/window.h"
#include "ui/window/window_system_headless.h"
#include "ui/window/windows.h"

namespace nu_editor_test {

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
