/*
 * Drives the two envelope adapters by parameter index and a value from 0 to 1, as a host does, and
 * checks what lands in the envelope's points. A point takes four consecutive parameters, so index
 * 4 * p + part means X, Y, curvature or smoothness of point p, counted from 0. ParameterEnvelope
 * writes straight into an envelope and finds an editor graph through a holder pointer that may
 * still be null, while ParameterEnvelopeGraph has the graph itself as its object.
 * TestEnvelopeGraph stands in for that graph and records connections, callbacks and the lock
 * state. The last test checks which rectangle UpdateEditor asks to have repainted.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/event_processor.h"
#include "core/lock.h"
#include "parameter_fixture.h"
#include "plugin/parameters/parameter_envelope.h"
#include "tests/support/depth_lock.h"
#include "ui/values/value_formats.h"
#include "ui/window/control.h"
#include "ui/window/window_system_headless.h"
#include "ui/window/windows.h"

namespace {

std::string S(const NuString& text) { return NuToStdString(text); }

// An envelope graph as the adapters see it: its envelope, its lock, the
// change event of its edits and the change callbacks.
class TestEnvelopeGraph : public NuSpecialEnvelopeGraph, public NuEventTarget {
public:
    NuEnvelope& GetPresetEnvelope() override { return *envelope; }
    NuSynchronizer* GetPresetLock() override { return &lock; }
    void OnPresetLoaded() override {}
    void ConnectChanges(NuSpecialParameterEditor::ChangeListener* listener) override {
        // Counts every call, while the list below takes a listener once, so a repeated connect
        // changes the count but not the number of notifications.
        ++connects;
        if (std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
            listeners.push_back(listener);
    }
    void DisconnectChanges(NuSpecialParameterEditor::ChangeListener* listener) override {
        // A listener that was never connected is simply not found, and the list stays as it is.
        listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
    }
    void RaiseEdit() {
        // The loop walks the live vector, so a listener must not connect or disconnect from inside
        // OnEditorChange; that would invalidate the iteration.
        for (auto* listener : listeners)
            listener->OnEditorChange(0, 0);
    }
    // The callback records whether both locks were held while it ran.
    void OnChanged() {
        ++callbacks;
        // The depth is read first, and the null check keeps a graph without a product mutex from
        // dereferencing it. A result of 0 from Lock(0) counts as acquired, and the Unlock below
        // gives back exactly that one acquisition.
        heldDuringCallback = lock.depth > 0 && productMutex != nullptr && productMutex->Lock(0) == 0;
        if (heldDuringCallback)
            productMutex->Unlock();
    }

    // Used by the graph variant's test. EnvelopeRig points the pointer below at its own envelope
    // instead, so the adapter and the graph share one set of points.
    NuEnvelope own;
    NuEnvelope* envelope = &own;
    // Knows whether it is held (by anyone).
    NuDepthLock lock;
    NuSynchronizer* productMutex = nullptr;
    std::vector<NuSpecialParameterEditor::ChangeListener*> listeners;
    int32_t connects = 0;
    int32_t callbacks = 0;
    bool heldDuringCallback = false;
};

// Points at x 0, 0.2, 0.5, 0.8, 1 over x 0..1 and y -1..1.
void FillFivePoints(NuEnvelope& envelope) {
    // Points are appended, not replaced, so a caller that refills an envelope has to empty it
    // first. With y running from -1 to 1, the points' y of 0 reads as 0.5 through the adapter.
    envelope.MinY = -1.0;
    envelope.MaxY = 1.0;
    const double xs[5] = {0.0, 0.2, 0.5, 0.8, 1.0};
    for (double x : xs)
        envelope.Points.AddPoint(x, 0.0);
}

// A host, a product and one ParameterEnvelope wired together over the five points. The adapter is
// created with new and handed to the host; the rig itself does not delete it.
struct EnvelopeRig {
    NuAudioPlugin host;
    RecordingHostAdapter recorder;
    RecordingProduct product;
    NuEnvelope envelope;
    TestEnvelopeGraph graph;
    // The adapter gets the address of this pointer, not its value. It starts null, and a test
    // attaches the graph later by assigning it, without touching the adapter.
    NuSpecialEnvelopeGraph* editorGraph = nullptr;
    NuControl* graphControl = nullptr;
    ParameterEnvelope* adapter = new ParameterEnvelope();

    EnvelopeRig() {
        FillFivePoints(envelope);
        graph.envelope = &envelope;
        // The graph's callback probes the product's own mutex, so the pointer must be in place
        // before any write runs the callbacks.
        graph.productMutex = product.GetLockPointer();
        host.SetHostAdapter(&recorder);
        adapter->plugin = &product;
        adapter->object = &envelope;
        adapter->editorHolder = &editorGraph;
        adapter->graphControlHolder = &graphControl;
        adapter->owner = &host;
        host.AddAutomationAdapter(adapter);
        // Numbering comes after the adapter has been added, so that its parameters are part of it.
        host.UpdateParameterIndices();
    }
    // The index must name an existing point, because the element is dereferenced without a check.
    NuEnvelopePoint& Point(int32_t p) { return *envelope.Points[p]; }
};

TEST(EnvelopeParameters, NamesValuesTextsAndParsing) {
    EnvelopeRig rig;
    ParameterEnvelope& a = *rig.adapter;
    EXPECT_EQ(a.GetNumberOfParameters(), 20);
    EXPECT_TRUE(a.IsInterpolated(7));
    // Values other than the defaults make a mixed-up part visible: y 0.5 reads as (0.5 + 1) / 2 =
    // 0.75, and curvature -0.5 as (-0.5 + 1) / 2 = 0.25.
    rig.Point(1).y = 0.5;
    rig.Point(1).c = -0.5;
    rig.Point(1).SmoothX1 = 0.3;
    struct Case {
        uint32_t index;
        const char* name;
        double value;
        std::string text;
        double from01;
        std::string textFrom01;
        const char* parsed;
        double parseResult;
    };
    // Y shows its position in the range as a percentage, so 0.75 gives 75 percent although y is
    // 0.5. Curvature shows its signed value instead: 0.25 reads as -50 percent, and parsing "-50"
    // gives (-0.5 + 1) / 2 = 0.25 again. The name counts points from 1, so index 4 belongs to
    // "Point 2".
    const Case cases[] = {
        {4, "Point 2 X", 0.2, S(NuFormatPercents(0.2)), 0.3, "30.0%", "50", 0.5},
        {5, "Point 2 Y", 0.75, S(NuFormatPercents(0.75)), 0.25, "25.0%", "20", 0.2},
        {6, "Point 2 curvature", 0.25, S(NuFormatPercents(-0.5)), 0.25, S(NuFormatPercents(-0.5)), "-50", 0.25},
        {7, "Point 2 smoothness", 0.3, S(NuFormatPercents(0.3)), 0.004, S(NuFormatPercents(0.004)), "abc", 0.0},
        {19, "Point 5 smoothness", 0.0, S(NuFormatPercents(0.0)), 1.0, "100.0%", "100", 1.0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(S(a.GetParameterName(k.index)), k.name);
        EXPECT_DOUBLE_EQ(a.GetValue(k.index), k.value);
        EXPECT_EQ(S(a.GetValueName(k.index)), k.text);
        EXPECT_EQ(S(a.GetValueNameFrom01(k.index, k.from01)), k.textFrom01);
        EXPECT_DOUBLE_EQ(a.ParseValueName(k.index, NuString(k.parsed)), k.parseResult);
    }
    // Index 20 is the first one past the five points. It yields empty texts and 0 rather than
    // reaching outside the envelope.
    EXPECT_EQ(S(a.GetParameterName(20)), "");
    EXPECT_EQ(S(a.GetValueNameFrom01(20, 0.5)), "");
    EXPECT_EQ(a.ParseValueName(20, NuString("50")), 0.0);
    // Texts that a lenient number parser might accept count as 0 here. On the curvature parameter
    // 0 percent lies in the middle of -1..1, hence 0.5, whereas the smoothness row above gives 0.0
    // for "abc".
    for (const char* text : {"nan", "inf", "0x10"})
        EXPECT_EQ(a.ParseValueName(6, NuString(text)), 0.5) << text;
}

TEST(EnvelopeParameters, WritesStayInTheRangesAndTheXOrder) {
    EnvelopeRig rig;
    ParameterEnvelope& a = *rig.adapter;
    struct Case {
        const char* what;
        uint32_t index;
        double value;
        int32_t point;
        double x;
        double y;
        double c;
        double smooth;
    };
    // Each case starts from the five points 0, 0.2, 0.5, 0.8, 1 at y 0.
    const Case cases[] = {
        {"x below the previous point", 8, 0.0, 2, 0.2 + 1e-10, 0.0, 0.0, 0.0},
        {"x beyond the next point", 8, 0.9, 2, 0.8 - 1e-10, 0.0, 0.0, 0.0},
        {"x between its neighbours", 8, 0.6, 2, 0.6, 0.0, 0.0, 0.0},
        {"the last point pushed to the range's end", 16, 1.0, 4, 1.0, 0.0, 0.0, 0.0},
        {"y over the whole range", 9, 0.25, 2, 0.5, -0.5, 0.0, 0.0},
        {"curvature", 10, 0.25, 2, 0.5, 0.0, -0.5, 0.0},
        {"smoothness", 11, 0.4, 2, 0.5, 0.0, 0.0, 0.4},
        {"a non-finite value writes nothing", 9, std::nan(""), 2, 0.5, 0.0, 0.0, 0.0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Emptying comes before filling, since the fill only appends; otherwise points moved by
        // the previous case would remain.
        rig.envelope.Points.DeleteAll();
        FillFivePoints(rig.envelope);
        rig.product.changed.clear();
        a.SetValue(k.index, k.value, false);
        const NuEnvelopePoint& p = rig.Point(k.point);
        EXPECT_DOUBLE_EQ(p.x, k.x);
        EXPECT_DOUBLE_EQ(p.y, k.y);
        EXPECT_DOUBLE_EQ(p.c, k.c);
        // One smoothness parameter writes both SmoothX1 and SmoothX2, although reading it uses
        // SmoothX1.
        EXPECT_DOUBLE_EQ(p.SmoothX1, k.smooth);
        EXPECT_DOUBLE_EQ(p.SmoothX2, k.smooth);
        // One write gives one notification with -1 in place of a definition index. The non-finite
        // case is no exception: it changes no point but still notifies.
        EXPECT_EQ(rig.product.changed, std::vector<int32_t>{-1});
        // Strict order is the invariant behind the 1e-10 gap; two points with the same x would
        // already fail here.
        for (int32_t i = 1; i < rig.envelope.Points.GetCount(); ++i)
            EXPECT_LT(rig.Point(i - 1).x, rig.Point(i).x);
    }
}

TEST(EnvelopeParameters, LockedAndFixedPoints) {
    EnvelopeRig rig;
    ParameterEnvelope& a = *rig.adapter;
    rig.Point(1).Flags |= NuEnvelopePoint::kLocked;
    rig.Point(2).Flags |= NuEnvelopePoint::kFixedX;
    rig.Point(3).Flags |= NuEnvelopePoint::kFixedY;
    // Each pass writes one part of the three flagged points, with a different value per point so
    // that a write to the wrong point would show.
    for (uint32_t part = 0; part < 4; ++part) {
        a.SetValue(4 + part, 0.3, false);  // locked: nothing
        a.SetValue(8 + part, 0.35, false);
        a.SetValue(12 + part, 0.7, false);
    }
    EXPECT_EQ(rig.Point(1).x, 0.2);
    EXPECT_EQ(rig.Point(1).y, 0.0);
    EXPECT_EQ(rig.Point(1).c, 0.0);
    EXPECT_EQ(rig.Point(1).SmoothX1, 0.0);
    // x fixed: y, curvature and smoothness still change.
    EXPECT_EQ(rig.Point(2).x, 0.5);
    // 0.35 on the range -1..1 is -1 + 0.35 * 2 = -0.3, for y and for curvature alike.
    EXPECT_DOUBLE_EQ(rig.Point(2).y, -0.3);
    EXPECT_DOUBLE_EQ(rig.Point(2).c, -0.3);
    EXPECT_DOUBLE_EQ(rig.Point(2).SmoothX2, 0.35);
    // y fixed: x moves, y stays.
    EXPECT_DOUBLE_EQ(rig.Point(3).x, 0.7);
    EXPECT_EQ(rig.Point(3).y, 0.0);
    EXPECT_DOUBLE_EQ(rig.Point(3).c, 0.4);
    // Every write notified, ignored or not.
    EXPECT_EQ(rig.product.changed.size(), 12u);
}

TEST(EnvelopeParameters, MissingPointsReadZeroAndIgnoreWrites) {
    EnvelopeRig rig;
    ParameterEnvelope& a = *rig.adapter;
    rig.envelope.Points.DeleteAll();
    rig.envelope.Points.AddPoint(0.0, 0.0);
    rig.envelope.Points.AddPoint(0.5, 1.0);
    rig.envelope.Points.AddPoint(1.0, 0.0);
    // With three points left, indices 12 to 19 belong to the fourth and fifth point, which no
    // longer exist. Their names remain while their value texts are empty, and writing to them must
    // not create points.
    for (uint32_t index = 12; index < 20; ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(a.GetValue(index), 0.0);
        EXPECT_EQ(S(a.GetValueName(index)), "");
        EXPECT_NE(S(a.GetParameterName(index)), "");
        a.SetValue(index, 0.5, false);
    }
    EXPECT_EQ(rig.envelope.Points.GetCount(), 3);
    EXPECT_EQ(rig.product.changed.size(), 8u);
    // A broken range reads 0, never a non-finite value.
    rig.envelope.MaxX = rig.envelope.MinX;
    EXPECT_EQ(a.GetValue(4), 0.0);
}

TEST(EnvelopeParameters, PlainEnvelopeRunsTheEditorGraphsCallbacksInsideTheLocks) {
    EnvelopeRig rig;
    ParameterEnvelope& a = *rig.adapter;
    rig.graph.GetChangeCallbacks().AddMethodHandler(&rig.graph, &TestEnvelopeGraph::OnChanged);
    // Without the editor graph there is nobody to call.
    a.SetValue(1, 0.75, false);
    EXPECT_EQ(rig.graph.callbacks, 0);
    EXPECT_FALSE(rig.host.IsUpdatePending(&a));

    rig.editorGraph = &rig.graph;
    // The silent flag does not hold back the callbacks or the editor update here. What decides is
    // the graph in the holder: the loud write above had none and left no update pending.
    a.SetValue(1, 0.25, true);
    EXPECT_EQ(rig.graph.callbacks, 1);
    EXPECT_TRUE(rig.graph.heldDuringCallback);
    // The lock must be released again once the callbacks have returned.
    EXPECT_EQ(rig.graph.lock.depth, 0);
    EXPECT_TRUE(rig.host.IsUpdatePending(&a));
    EXPECT_DOUBLE_EQ(rig.Point(0).y, -0.5);
    // The holder is cleared while the graph still exists, because the rig destroys its graph
    // before its host.
    rig.editorGraph = nullptr;
}

TEST(EnvelopeParameters, GraphVariantTakesHostEditsThroughTheGraph) {
    NuAudioPlugin host;
    RecordingHostAdapter recorder;
    RecordingProduct product;
    TestEnvelopeGraph graph;
    FillFivePoints(graph.own);
    graph.productMutex = product.GetLockPointer();
    graph.GetChangeCallbacks().AddMethodHandler(&graph, &TestEnvelopeGraph::OnChanged);
    NuControl* graphEditor = nullptr;
    auto* adapter = new ParameterEnvelopeGraph();
    adapter->plugin = &product;
    // The pointer handed over is that of the NuSpecialEnvelopeGraph base. In a class with two
    // bases, a base's address need not be that of the whole object.
    adapter->object = static_cast<NuSpecialEnvelopeGraph*>(&graph);
    adapter->editorHolder = &graphEditor;
    adapter->owner = &host;
    host.SetHostAdapter(&recorder);
    host.AddAutomationAdapter(adapter);
    host.UpdateParameterIndices();

    // No graph editor exists yet, but a host edit still runs the graph's callbacks. Only the
    // listener connection below waits for the editor.
    adapter->SetValue(8, 0.0, false);
    EXPECT_DOUBLE_EQ(graph.own.Points[2]->x, 0.2 + 1e-10);
    EXPECT_EQ(graph.callbacks, 1);
    EXPECT_TRUE(graph.heldDuringCallback);

    // The graph's edits reach the host once the graph editor exists, and
    // connecting again keeps one connection.
    adapter->ConnectEvents();
    EXPECT_TRUE(graph.listeners.empty());
    NuControl editor;
    graphEditor = &editor;
    adapter->ConnectEvents();
    adapter->ConnectEvents();
    EXPECT_EQ(graph.listeners.size(), 1u);
    graph.RaiseEdit();
    // One edit in the graph sends all 20 parameters to the host. Entry 8 carries the X limited
    // above; with x running from 0 to 1 the value sent equals the stored x.
    ASSERT_EQ(recorder.sent.size(), 20u);
    EXPECT_EQ(recorder.sent[8].first, 8);
    EXPECT_DOUBLE_EQ(recorder.sent[8].second, 0.2 + 1e-10);
    // The graph and graphEditor go out of scope before the host that holds the adapter, so the
    // connection and the holder are cleared while both still exist.
    graph.DisconnectChanges(graph.listeners.front());
    graphEditor = nullptr;
}

TEST(EnvelopeParameters, UpdateEditorMarksTheWholeGraphControlDirty) {
    NuEnvelope envelope;
    NuControl control;
    control.SetSize(200, 100);
    control.SetAlternativeSize(300, 0);
    control.SetStateFlag(true);
    NuControl* graphControl = &control;
    // Edges are inclusive: a rectangle one pixel wide has right equal to left, and only right
    // below left means empty.
    auto isEmpty = [](const NuRect& r) { return r.right < r.left; };
    {
        // Without a window system nothing is asked for.
        ParameterEnvelope a;
        a.object = &envelope;
        a.graphControlHolder = &graphControl;
        a.UpdateEditor();
        EXPECT_TRUE(isEmpty(a.GetPendingRepaint()));
    }
    // From here on a window system exists, so the same call that asked for nothing above can
    // request a repaint. The two calls with a missing holder and with a null control must still
    // ask for nothing.
    auto windows = std::make_unique<NuWindows>(nullptr, nullptr, new NuWindowSystemHeadless());
    NuSetWindows(windows.get());
    auto owned = std::make_unique<ParameterEnvelope>();
    ParameterEnvelope& a = *owned;
    a.object = &envelope;
    a.UpdateEditor();  // no holder
    EXPECT_TRUE(isEmpty(a.GetPendingRepaint()));
    NuControl* none = nullptr;
    a.graphControlHolder = &none;
    a.UpdateEditor();
    EXPECT_TRUE(isEmpty(a.GetPendingRepaint()));
    a.graphControlHolder = &graphControl;
    a.UpdateEditor();
    const NuRect pending = a.GetPendingRepaint();
    // The second size where it is set, the normal one where it is 0.
    EXPECT_EQ(pending.left, 0);
    EXPECT_EQ(pending.top, 0);
    // Width 300 comes from the second size and height 100 from the normal one, as the second
    // height is 0. Inclusive edges make that 299 and 99.
    EXPECT_EQ(pending.right, 299);
    EXPECT_EQ(pending.bottom, 99);
    // The graph variant marks its graph editor the same way.
    TestEnvelopeGraph graph;
    NuControl editor;
    editor.SetSize(40, 30);
    NuControl* editorHolder = &editor;
    auto graphAdapter = std::make_unique<ParameterEnvelopeGraph>();
    graphAdapter->object = static_cast<NuSpecialEnvelopeGraph*>(&graph);
    graphAdapter->editorHolder = &editorHolder;
    graphAdapter->UpdateEditor();
    const NuRect graphPending = graphAdapter->GetPendingRepaint();
    EXPECT_EQ(graphPending.right, 39);
    EXPECT_EQ(graphPending.bottom, 29);
    // The user-interface thread takes the rectangle with the event.
    NuGetEventProcessor().ExecuteEvents();
    graphAdapter.reset();
    owned.reset();
    NuSetWindows(nullptr);
    windows.reset();
    NuGetEventProcessor().ExecuteEvents();
}

}  // namespace
