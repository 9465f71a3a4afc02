// The graph editor in a shown headless window, driven by window messages:
// the Alt gestures, the wheel, the digits, a bar drag with the button held,
// and the mouse-values box.
#include <gtest/gtest.h>

#include <vector>

#include "core/event_processor.h"
#include "tests/ui/graphs/graph_editor_fixture.h"
#include "tests/ui/layouts/test_style.h"
#include "ui/controls/zoomer.h"
#include "ui/graphs/bar_graph.h"
#include "ui/window/native_window.h"
#include "ui/window/window.h"
#include "ui/window/window_system_headless.h"
#include "ui/window/windows.h"

using namespace nu_graphs_test;

namespace {

// These are the message numbers of the Windows API, which the headless system delivers in the same
// form.
constexpr uint32_t kMouseMove = 512;
constexpr uint32_t kLeftDown = 513;
constexpr uint32_t kLeftUp = 514;
constexpr uint32_t kLeftDouble = 515;
constexpr uint32_t kChar = 258;
constexpr uint32_t kKeyDown = 256;
constexpr uint32_t kWheel = 522;
constexpr uint8_t kLeft = 0x01;
constexpr uint8_t kAlt = 0x20;

// Puts an editor with ten bars into a window on the headless system. Input goes in as window
// messages and passes through the window to the editor. Each helper pumps afterwards, so a test
// sees the finished result.
class EditorWindow : public ::testing::Test {
protected:
    EditorWindow() : frame(NuNativeWindow::CreateFrame(NuString("host"), 800, 600, false)) {
        NuSetWindows(&windows);
        NuWindow::Create(root, nullptr, NuString("graphs"), 0, 0, 0, 400, 200);
        root.SetWindowFlag(NuControl::kAutoSaveState, false);
        root.SetMinClientSize(400, 200);
        editor = new NuGraphEditor(&root, NuString("Graph"));
        root.SetClientControl(editor);
        values.assign(256, 0.5f);
        // The graph works on the memory of the vector, so the vector must not be resized while the
        // graph is in use.
        bars.values = values.data();
        bars.count = &count;
        editor->AddGraph(&bars, false);
        root.SetParentHandle(frame, 0);
        root.Open();
        Pump();
    }
    ~EditorWindow() override {
        // The window and its children go first, while the graph and the system still exist. The
        // global pointer is cleared before the windows member is destroyed, and the last queued
        // events are run so that none reach the next test.
        root.Hide();
        root.DestroyChildren(0);
        NuNativeWindow::DestroyFrame(frame);
        system->Drain();
        NuSetWindows(nullptr);
        NuTakeEventsPending();
        NuGetEventProcessor().ExecuteEvents();
    }
    // Packs y into the upper and x into the lower 16 bits: 3, 2 becomes 0x00020003. The casts to
    // 16 bits keep a negative x from overwriting y.
    static intptr_t Point(int32_t x, int32_t y) {
        return static_cast<intptr_t>((static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16) |
                                     static_cast<uint16_t>(x));
    }
    // Editor coordinates to the window's.
    NuPoint At(int32_t x, int32_t y) {
        const NuPoint o = editor->GetWindowOffset();
        return NuPoint{x + o.x, y + o.y};
    }
    // Sets the mouse state before the message is delivered, so code that asks the system during
    // handling sees the same position and keys as the message.
    void Mouse(uint32_t message, int32_t x, int32_t y, uint8_t keys, uintptr_t wParam = 0) {
        const NuPoint p = At(x, y);
        system->SetMouse(p, keys);
        system->Deliver(root, message, wParam != 0 ? wParam : (keys & kLeft), Point(p.x, p.y));
        Pump();
    }
    void Pump() {
        NuQueuedMessage message;
        // Messages come before events, because handling a message can queue events.
        while (system->Peek(message))
            system->Dispatch(message);
        NuGetEventProcessor().ExecuteEvents();
    }

    void* frame;
    // Declared before windows, whose initialiser takes this pointer; members are initialised in
    // the order of declaration.
    NuWindowSystemHeadless* system = new NuWindowSystemHeadless();
    NuWindows windows{nullptr, new NuTestStyle(), system};
    NuWindow root{nullptr, NuString("root")};
    NuGraphEditor* editor = nullptr;
    std::vector<float> values;
    // Only the first ten of the 256 values are shown, each a tenth of the area wide.
    int32_t count = 10;
    NuBarGraph<NuBarGraphArrayWithCountBase<float, 256>> bars;
};

}  // namespace

// The three ways to zoom run one after the other on the same view, so each expected page builds on
// the step before.
TEST_F(EditorWindow, AltGesturesWheelAndDigitsThroughTheWindow) {
    const NuRect r = editor->GetGraphRect();
    ASSERT_TRUE(editor->HasPlottingArea());
    const int32_t w = r.right - r.left, h = r.bottom - r.top;
    // Alt drag over the middle half in both directions.
    Mouse(kMouseMove, r.left + w / 4, r.top + h / 4, kAlt);
    Mouse(kLeftDown, r.left + w / 4, r.top + h / 4, kAlt | kLeft);
    Mouse(kMouseMove, r.left + 3 * w / 4, r.top + 3 * h / 4, kAlt | kLeft);
    Mouse(kLeftUp, r.left + 3 * w / 4, r.top + 3 * h / 4, kAlt);
    // The quarters are rounded to whole pixels, so the page is near 0.5 but not exactly that.
    EXPECT_NEAR(editor->GetZoomerX()->GetPageSize(), 0.5, 0.01);
    EXPECT_NEAR(editor->GetViewStartY(), 0.25, 0.01);
    // The drag began a quarter of the way across, which is in bar 2 of ten, so this bar would have
    // changed first.
    EXPECT_EQ(values[2], 0.5f) << "the bars saw none of it";

    // The wheel zooms out once, the digit 1 shows everything.
    const NuPoint p = At(r.left + w / 2, r.top + h / 2);
    system->SetMouse(p, 0);
    // The wheel delta is in the upper 16 bits of the first parameter. The cast to 16 bits keeps
    // the sign bits of -120 inside that half.
    system->Deliver(root, kWheel, uintptr_t(uint16_t(-120)) << 16, Point(p.x, p.y));
    Pump();
    EXPECT_NEAR(editor->GetZoomerX()->GetPageSize(), 0.5 / 0.8, 0.01);
    system->Deliver(root, kChar, u'1', 0);
    Pump();
    EXPECT_DOUBLE_EQ(editor->GetZoomerX()->GetPageSize(), 1.0);
    EXPECT_DOUBLE_EQ(editor->GetViewEndY(), 1.0);

    // An Alt double click zooms out; here it is already out: nothing moves.
    Mouse(kLeftDouble, r.left + w / 2, r.top + h / 2, kAlt | kLeft);
    EXPECT_DOUBLE_EQ(editor->GetZoomerX()->GetPageSize(), 1.0);
}

// A press at the top edge sets a bar to 1.0, and moving with the button held sets the bars on the
// way.
TEST_F(EditorWindow, ABarDragWithTheButtonHeldSetsTheBarsPassed) {
    const NuRect r = editor->GetGraphRect();
    // The area includes its right edge, so its width needs the added 1 before it is split into ten
    // bars.
    const double bar = (r.right - r.left + 1) / 10.0;
    Mouse(kMouseMove, r.left + 2, r.top, 0);
    Mouse(kLeftDown, r.left + 2, r.top, kLeft);
    for (int32_t i = 1; i < 4; ++i)
        Mouse(kMouseMove, r.left + 2 + int32_t(i * bar), r.top, kLeft);
    Mouse(kLeftUp, r.left + 2 + int32_t(3 * bar), r.top, 0);
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(values[i], 1.0f) << i;
    EXPECT_EQ(values[4], 0.5f);
    // Bar 5 lies beyond the drag and still has its first value, so any drawing after the release
    // would show.
    Mouse(kMouseMove, r.left + 2 + int32_t(5 * bar), r.top, 0);
    EXPECT_EQ(values[5], 0.5f) << "moves without the button draw nothing";
}

// The box keeps 20 pixels from the mouse and changes sides when it would not fit.
TEST_F(EditorWindow, TheMouseValuesBoxFlipsLeftNearTheRightEdge) {
    editor->GetOptions().showMouseValues = true;
    const NuRect r = editor->GetGraphRect();
    RecordingDrawer drawer;
    auto boxAt = [&](int32_t x, int32_t y) {
        const NuPoint p = At(x, y);
        // No mouse message is sent: painting takes the position from the window system.
        system->SetMouse(p, 0);
        drawer.Clear();
        editor->PaintContent(drawer);
        EXPECT_FALSE(drawer.frames.empty());
        return drawer.frames.empty() ? NuRect{} : drawer.frames.back();
    };
    const NuRect right = boxAt(r.left + 50, r.top + 40);
    // 50 + 20 = 70 from the left edge. Near the right edge the box ends 5 + 20 = 25 pixels before
    // it.
    EXPECT_EQ(right.left, r.left + 70);
    const NuRect left = boxAt(r.right - 5, r.top + 40);
    EXPECT_EQ(left.right, r.right - 25);
    const NuRect low = boxAt(r.left + 50, r.bottom);
    // At the bottom edge the box is moved up and stays one pixel inside the area.
    EXPECT_LE(low.bottom, r.bottom - 1);
    EXPECT_GE(low.top, r.top + 1);
}

// With its Y zoomer hidden, the editor leaves Up to the window, which moves the focus to the
// control above.
TEST_F(EditorWindow, UpWithoutAYZoomerMovesTheFocus) {
    auto* other = new NuControl(&root, NuString("other"));
    other->GetFlags().layoutPlaced = true;
    other->SetPosition(0, 0);
    other->SetSize(20, 20);
    // The second control was added after the window was opened, so the tab order is built again to
    // include it.
    root.BuildTabOrder();
    NuWindow::SetFocus(*editor);
    ASSERT_TRUE(editor->IsFocused());
    // The position 0.5 leaves room to scroll up, so an unwanted scroll would be visible.
    editor->GetZoomerY()->SetRange(0.0, 1.0, 0.5, 0.25, false);
    editor->GetOptions().showZoomerY = false;
    system->Deliver(root, kKeyDown, 38, 0);
    Pump();
    EXPECT_DOUBLE_EQ(editor->GetZoomerY()->GetWindowPosition(), 0.5) << "the hidden zoomer stays";
    EXPECT_TRUE(other->IsFocused());
}
