#pragma once
// Envelope graph tests: a 400 x 200 graph editor with one envelope graph in
// an open window over the default style, fed with mouse and key events
// through the window's own event routing; the modal script drives the
// point menu and the editors' windows.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "audio/envelope/envelope.h"
#include "core/event_processor.h"
#include "tests/support/dialog_windows.h"
#include "tests/support/modal_script.h"
#include "tests/ui/controls/textured_fixture.h"
#include "ui/graphs/envelope_graph.h"
#include "ui/graphs/graph_editor.h"
#include "ui/input/system_event.h"
#include "ui/window/layout.h"
#include "ui/window/window.h"
#include "ui/window/window_system.h"

namespace envelope_test {

inline void Drain() { NuGetEventProcessor().ExecuteEvents(); }

class CountingListener : public NuSpecialParameterEditor::ChangeListener {
public:
    void OnEditorChange(int32_t, int32_t) override { ++calls; }
    int32_t calls = 0;
};

// Counts the deliveries of an event while it lives.
class EventCounter : public NuEventTarget {
public:
    EventCounter(NuEnvelopeGraph::ChangeEvent& event, int32_t& count) : count_(count) {
        event.AddMethodHandler(this, &EventCounter::OnEvent);
    }
    void OnEvent(NuOnNotifyParams*) { ++count_; }

private:
    int32_t& count_;
};

class EnvelopeEditing : public ::testing::Test {
protected:
    static constexpr int32_t kWidth = 400;
    static constexpr int32_t kHeight = 200;

    EnvelopeEditing() : windows(textured_test::MakeDefaultStyle()) {}
    void SetUp() override {
        if (!windows.IsAvailable())
            GTEST_SKIP() << "the system makes no windows here (no display)";
        const NuRect area{0, 0, 1599, 899};
        NuWindowSystem::SetWorkAreaOverride(&area);
        NuWindow::Create(root, nullptr, NuString("envelopes"), 0, 0, 0, kWidth, kHeight);
        root.SetMinClientSize(kWidth + 20, kHeight + 20);
        // The envelope must not come back from the window state of the test before.
        root.SetWindowFlag(NuControl::kAutoSaveState, false);
        editor = new NuGraphEditor(&root, NuString("Graph"));
        // Placed by the test, not by a layout, at exactly 400 x 200.
        editor->GetFlags().layoutPlaced = true;
        editor->AddGraph(&graph, true);
        root.Open();
        editor->SetPosition(0, 0);
        editor->SetSize(kWidth, kHeight);
        editor->Relayout();
        Drain();
    }
    void TearDown() override {
        if (root.HasNativeWindow())
            root.Hide();
        Drain();
        NuWindowSystem::SetWorkAreaOverride(nullptr);
        NuSetKeyStateOverride(-1);
    }

    NuEnvelope& Envelope() { return graph.GetEnvelope(); }
    NuEnvelopePoint& Point(int32_t index) { return *Envelope().Points[index]; }
    int32_t Count() { return Envelope().Points.GetCount(); }
    // Fresh ranges: the graph and the editor take them again.
    void Relayout() {
        double x0, x1, y0, y1;
        graph.GetRanges(x0, x1, y0, y1);
        editor->SetRangeX(x0, x1);
        editor->SetRangeY(y0, y1);
        graph.UpdateFromEditor(*editor);
    }

    // Pixel positions of values (inside the editor) as the graph maps them.
    int32_t PX(double x) { return static_cast<int32_t>(graph.ValueToPixelX(x)); }
    int32_t PY(double y) { return static_cast<int32_t>(graph.ValueToPixelY(y)); }
    double VX(int32_t px) { return graph.PixelToValueX(px); }
    double VY(int32_t py) { return graph.PixelToValueY(py); }

    // An event in editor coordinates through the window's routing, with the
    // buttons that are held.
    uint32_t Send(int32_t kind, int32_t x, int32_t y, uint8_t modifiers = 0, int32_t value = 0, int32_t key = 0) {
        NuSystemEvent event;
        event.kind = kind;
        event.x = x + editor->GetX();
        event.y = y + editor->GetY();
        event.modifiers = static_cast<uint8_t>(modifiers | held);
        event.value = value;
        event.key = key;
        NuSetKeyStateOverride(event.modifiers);
        return NuWindow::ProcessEvent(root, event);
    }
    void Press(int32_t x, int32_t y, uint8_t modifiers = 0) {
        held |= NuSystemEvent::kLeftButton;
        Send(NuSystemEvent::LeftDown, x, y, modifiers);
    }
    void Move(int32_t x, int32_t y, uint8_t modifiers = 0) { Send(NuSystemEvent::MouseMove, x, y, modifiers); }
    void Release(int32_t x, int32_t y, uint8_t modifiers = 0) {
        held &= static_cast<uint8_t>(~NuSystemEvent::kLeftButton);
        Send(NuSystemEvent::LeftUp, x, y, modifiers);
    }
    void Drag(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t modifiers = 0) {
        Press(x0, y0, modifiers);
        Move(x1, y1, modifiers);
        Release(x1, y1, modifiers);
        Drain();
    }
    void DoubleClick(int32_t x, int32_t y, uint8_t modifiers = 0) {
        Send(NuSystemEvent::LeftDown, x, y, modifiers);
        Send(NuSystemEvent::LeftUp, x, y, modifiers);
        Send(NuSystemEvent::LeftDoubleClick, x, y, modifiers);
        Send(NuSystemEvent::LeftUp, x, y, modifiers);
        Drain();
    }
    void KeyUp(int32_t key, uint8_t modifiers = 0) {
        Send(NuSystemEvent::KeyUp, 0, 0, modifiers, 0, key);
        Drain();
    }

    textured_test::SystemFonts fonts;
    NuDialogTestWindows windows;
    NuEnvelopeGraph graph;
    NuWindow root{nullptr, NuString("envelopes")};
    NuGraphEditor* editor = nullptr;
    uint8_t held = 0;
};

}  // namespace envelope_test
