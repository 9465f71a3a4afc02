// The signal generator viewer: reference resolution, its size and cursors,
// the filled curve and the drag, wheel and double click on its target.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "audio/signal_generator.h"
#include "core/event_processor.h"
#include "tests/ui/graphs/graph_editor_fixture.h"
#include "ui/graphs/signal_generator_viewer.h"
#include "ui/input/system_event.h"

using namespace nu_graphs_test;

namespace {

// A viewer over a generator of its own. Members are built in declaration order, so generator and
// reference must stay above viewer, whose constructor takes the reference.
struct Viewer {
    // With target false the drag target stays unset, which gives a viewer that only displays.
    explicit Viewer(int32_t width = 200, int32_t height = 100, bool target = true)
        : reference(&generator), viewer(nullptr, NuString("Viewer"), reference) {
        if (target)
            viewer.dragTarget = &phase;
        viewer.SetSize(width, height);
        viewer.Layout();
        viewer.notify.AddMethodHandler(&notifies, &NotifyCounter::OnNotify);
        viewer.OnChange.AddMethodHandler(&changes, &NotifyCounter::OnNotify);
    }
    bool Send(int32_t kind, int32_t x = 0, int32_t y = 0, int32_t value = 0) {
        NuSystemEvent event;
        event.kind = kind;
        event.x = x;
        event.y = y;
        event.value = value;
        return viewer.ProcessEvent(event);
    }
    // The row stays at 50, so only the horizontal distance counts: one drag moves phase by (to -
    // from) / width, kept within -1 to 1.
    void Drag(int32_t from, int32_t to) {
        Send(NuSystemEvent::LeftDown, from, 50);
        Send(NuSystemEvent::MouseMove, to, 50);
        Send(NuSystemEvent::LeftUp, to, 50);
    }
    // Clearing first keeps the recorded fills and lines those of a single paint.
    void Paint() {
        drawer.Clear();
        viewer.PaintContent(drawer);
    }
    // Change notifications are queued, so the counters stand still until the event processor runs.
    void Deliver() { NuGetEventProcessor().ExecuteEvents(); }

    NuSignalGenerator generator;
    NuSignalGeneratorReference reference;
    double phase = 0.0;
    NuSignalGeneratorViewer viewer;
    RecordingDrawer drawer;
    NotifyCounter notifies;
    NotifyCounter changes;
};

// Harmonics mode without harmonics: a table of zeros.
void MakeSilent(NuSignalGenerator& g) {
    g.Mode = NuSignalGenerator::kModeHarmonics;
    g.Harmonics.Count = 0;
    // Painting reads the computed table, so changed settings show only after this call.
    g.ComputeWaveTable();
}

}  // namespace

TEST(SignalGeneratorViewer, ResolvesItsReference) {
    NuSignalGenerator external;
    NuSignalGeneratorReference outside(&external);
    NuSignalGeneratorViewer a(nullptr, NuString("A"), outside);
    EXPECT_EQ(a.GetGenerator(), &external);

    // No generator is pointed to and hasValue is unset, so the 12.0 below is ignored and b starts
    // from the default shape position.
    NuSignalGeneratorReference own;
    own.value.ShapePosition = 12.0;
    NuSignalGeneratorViewer b(nullptr, NuString("B"), own);
    EXPECT_NE(b.GetGenerator(), &own.value);
    EXPECT_EQ(b.GetGenerator()->ShapePosition, kNuSignalGeneratorDefaultShapePosition);
    // Now the value counts, but as a copy: c has 12.0 at an address other than own.value.
    own.hasValue = 1;
    NuSignalGeneratorViewer c(nullptr, NuString("C"), own);
    EXPECT_NE(c.GetGenerator(), &own.value);
    EXPECT_EQ(c.GetGenerator()->ShapePosition, 12.0);
    EXPECT_FALSE(c.IsTabStop());
    EXPECT_EQ(c.GetControlType(), 1);
}

TEST(SignalGeneratorViewer, MinimalSizeAndCursors) {
    Viewer v;
    int32_t w = 0, h = 0;
    v.viewer.GetMinimalSize(w, h);
    EXPECT_EQ(w, 1);
    EXPECT_EQ(h, 92);
    EXPECT_EQ(v.viewer.GetCursor(10, 10), NuSignalGeneratorViewer::kCursorArrowLeftRight);
    v.Send(NuSystemEvent::LeftDown, 10, 10);
    EXPECT_EQ(v.viewer.GetCursor(10, 10), NuSignalGeneratorViewer::kCursorHollow);
    v.Send(NuSystemEvent::LeftUp, 10, 10);
    EXPECT_EQ(v.viewer.GetCursor(10, 10), NuSignalGeneratorViewer::kCursorArrowLeftRight);

    Viewer display(200, 100, false);
    // A bare control of the same size supplies the expected values: without a target the viewer
    // must answer exactly as its base class does.
    NuControl plain(nullptr, NuString("Plain"));
    plain.SetSize(200, 100);
    EXPECT_EQ(display.viewer.GetCursor(10, 10), plain.GetCursor(10, 10));
    display.Send(NuSystemEvent::LeftDown, 10, 10);
    EXPECT_FALSE(display.viewer.IsDragging());
    NuSystemEvent wheel;
    wheel.kind = NuSystemEvent::MouseWheel;
    wheel.value = 120;
    EXPECT_EQ(display.viewer.ProcessEvent(wheel), plain.ProcessEvent(wheel));
    // Without delivery a wrongly queued change would stay unseen and the zero count would prove
    // nothing.
    display.Deliver();
    EXPECT_EQ(display.changes.count, 0);
}

TEST(SignalGeneratorViewer, DragsMoveTheTargetByTheWidthAndStopAtTheEnds) {
    Viewer v;
    v.Drag(100, 150);
    // 50 pixels of a width of 200 make 0.25.
    EXPECT_DOUBLE_EQ(v.phase, 0.25);
    v.Deliver();
    EXPECT_EQ(v.changes.count, 1);
    EXPECT_EQ(v.notifies.count, 1);
    // Each drag adds 199 / 200 = 0.995, so the first already passes 1 from 0.25. The limit is hit
    // exactly, hence the exact comparison below.
    for (int i = 0; i < 4; ++i)
        v.Drag(0, 199);
    EXPECT_EQ(v.phase, 1.0);
    // From 1.0 the drags give 0.005, then -0.99, then the stop at -1.0; the remaining ones push
    // against the end.
    for (int i = 0; i < 10; ++i)
        v.Drag(199, 0);
    EXPECT_EQ(v.phase, -1.0);
    // A move without a press changes nothing.
    v.Send(NuSystemEvent::MouseMove, 150, 50);
    EXPECT_EQ(v.phase, -1.0);
}

TEST(SignalGeneratorViewer, WheelStepsAndDoubleClick) {
    // A step is 0.01 per 120 of delta. A smaller delta still makes one whole step in its
    // direction, so 30 gives 0.01, while 360 gives three steps.
    const struct {
        int32_t delta;
        double change;
    } cases[] = {{120, 0.01}, {30, 0.01}, {-30, -0.01}, {360, 0.03}, {-240, -0.02}, {0, 0.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.delta);
        Viewer v;
        EXPECT_TRUE(v.Send(NuSystemEvent::MouseWheel, 10, 10, c.delta));
        EXPECT_NEAR(v.phase, c.change, 1e-15);
        v.Deliver();
        // The delta of 0 also counts: it moves nothing, yet the event is handled and one change is
        // notified.
        EXPECT_EQ(v.changes.count, 1);
    }
    Viewer v;
    v.phase = 0.995;
    // 0.995 + 0.03 would be 1.025, so the target stops at 1.0.
    v.Send(NuSystemEvent::MouseWheel, 10, 10, 360);
    EXPECT_EQ(v.phase, 1.0);
    EXPECT_TRUE(v.Send(NuSystemEvent::LeftDoubleClick, 10, 10));
    EXPECT_EQ(v.phase, 0.0);
    // Notifies even when the target already was 0.
    v.Send(NuSystemEvent::LeftDoubleClick, 10, 10);
    v.Deliver();
    // The wheel and both double clicks were queued before this single delivery; they arrive as
    // three changes and are not merged.
    EXPECT_EQ(v.changes.count, 3);
    EXPECT_EQ(v.notifies.count, 3);
}

TEST(SignalGeneratorViewer, PaintsTheZeroLineFillsAndCurve) {
    // 200 x 100: l 0, t 0, r 199, b 99; w 190, h 45, zero row 49.
    Viewer v;
    v.drawer.style = NuColor{10, 20, 30, 255};
    MakeSilent(v.generator);
    v.Paint();
    ASSERT_EQ(v.drawer.fills.size(), 190u);
    ASSERT_EQ(v.drawer.lines.size(), 190u);
    // Rectangles include their right and bottom edges, so equal edges mean one pixel. The 190
    // columns run from x = 5 to 194, and silence keeps them all on row 99 - 5 - 45 = 49.
    for (size_t i = 0; i < v.drawer.fills.size(); ++i) {
        const NuRect& f = v.drawer.fills[i];
        EXPECT_EQ(f.left, 5 + static_cast<int32_t>(i));
        EXPECT_EQ(f.right, f.left);
        EXPECT_EQ(f.top, 49);
        EXPECT_EQ(f.bottom, 49);
        EXPECT_EQ(v.drawer.lines[i].y1, 49.0);
    }
    EXPECT_EQ(v.drawer.fillColors[0].alpha, 100);
    EXPECT_EQ(v.drawer.lines[0].color.alpha, 200);
    EXPECT_EQ(v.drawer.lines[0].x0, 5.0);

    // A sine: column 0 on the zero row, the top at b - 5 - 2h, the bottom
    // at b - 5.
    v.generator.Mode = NuSignalGenerator::kModeNormal;
    v.generator.ShapePosition = 5.0;
    v.generator.ComputeWaveTable();
    v.Paint();
    // Start values beyond any row of the viewer, so the first fill replaces both.
    int32_t top = 1000, bottom = -1000;
    for (const NuRect& f : v.drawer.fills) {
        top = std::min(top, f.top);
        bottom = std::max(bottom, f.bottom);
    }
    EXPECT_EQ(v.drawer.fills[0].top, 49);
    EXPECT_EQ(v.drawer.fills[0].bottom, 49);
    // Fills reach from the zero row to the curve, so their outermost edges are the curve's peaks:
    // rows 4 and 94.
    EXPECT_EQ(top, 99 - 5 - 90);
    EXPECT_EQ(bottom, 99 - 5);
}

TEST(SignalGeneratorViewer, SmallSizesDrawTheZeroLineOnly) {
    // Five pixels are left free on each side: width 11 leaves one column, width 10 none. The
    // height halves what remains, so 12 gives (12 - 10) / 2 = 1 and 11 gives 0, where nothing is
    // filled.
    const struct {
        int32_t width, height;
        size_t columns;
    } cases[] = {{11, 12, 1}, {10, 40, 0}, {40, 11, 0}, {11, 11, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width * 1000 + c.height);
        Viewer v(c.width, c.height);
        MakeSilent(v.generator);
        v.Paint();
        EXPECT_EQ(v.drawer.fills.size(), c.columns);
    }
}

namespace {

// Starts a recomputation on another thread at the first fill and checks
// that it has to wait for the paint to end.
class RacingDrawer : public RecordingDrawer {
public:
    explicit RacingDrawer(NuSignalGenerator& g) : generator(g) {}
    void FillRectangle(const NuRect& rect, const NuColor& color, int32_t op) override {
        // Later fills find the thread joinable and skip this, so one recomputation is started per
        // drawer.
        if (!worker.joinable()) {
            worker = std::thread([this] {
                started = true;
                generator.ComputeWaveTable();
                computed = true;
            });
            // The pause below must count from when the thread really runs; otherwise a slow start
            // could look like waiting for the lock.
            while (!started)
                std::this_thread::yield();
            // Time enough for a recomputation that is not held back to finish and set computed.
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            computedDuringPaint = computed.load();
        }
        RecordingDrawer::FillRectangle(rect, color, op);
    }
    NuSignalGenerator& generator;
    std::thread worker;
    std::atomic<bool> started{false};
    std::atomic<bool> computed{false};
    // Starts as true so that a paint without a single fill fails the test instead of passing
    // unnoticed.
    bool computedDuringPaint = true;
};

}  // namespace

TEST(SignalGeneratorViewer, PaintingHoldsTheGeneratorsLock) {
    Viewer v;
    RacingDrawer drawer(v.generator);
    v.viewer.PaintContent(drawer);
    // The paint has returned and released the lock, so the worker can finish. Destroying a thread
    // that is still joinable would end the program.
    drawer.worker.join();
    EXPECT_FALSE(drawer.computedDuringPaint);
    EXPECT_TRUE(drawer.computed);
}
