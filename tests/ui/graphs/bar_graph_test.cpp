// Bar graphs over the graph editor: geometry, painting and drawing with
// the mouse, for both the float array and the step sequencer steps.
#include <gtest/gtest.h>

#include <vector>

#include "audio/signal_generator.h"
#include "core/event_processor.h"
#include "tests/ui/graphs/graph_editor_fixture.h"
#include "ui/graphs/bar_graph.h"

using namespace nu_graphs_test;

namespace {

using ArrayBars = NuBarGraph<NuBarGraphArrayWithCountBase<float, 256>>;

class ItemCounter : public NuEventTarget {
public:
    void OnItem(NuOnItemParams<int>* params) { items.push_back(params->item); }
    std::vector<int> items;
};

struct Bars {
    // The plotting area is width - 46 pixels wide and height - 22 high.
    Bars(int32_t width, int32_t height, int32_t n) : e(width, height), count(n), values(256, 0.5f) {
        graph.values = values.data();
        graph.count = &count;
        e.editor.AddGraph(&graph, false);
        graph.OnItemChange.AddMethodHandler(&counter, &ItemCounter::OnItem);
    }
    std::vector<int> Changed() {
        NuGetEventProcessor().ExecuteEvents();
        return counter.items;
    }

    Editor e;
    int32_t count;
    std::vector<float> values;
    ArrayBars graph;
    ItemCounter counter;
};

}  // namespace

TEST(BarGraph, BarsNarrowerThanTwoPixelsAreInert) {
    Bars b(346, 122, 200);  // 300 pixels, 1.5 per bar
    b.e.Paint();
    EXPECT_TRUE(b.e.drawer.fills.empty());
    EXPECT_FALSE(b.e.Send(NuSystemEvent::LeftDown, 100, 50));
    EXPECT_FALSE(b.e.Send(NuSystemEvent::RightDown, 100, 50));
    EXPECT_EQ(b.values[40], 0.5f);
    // A count of 0 (and no count at all) is inert too.
    b.count = 0;
    EXPECT_FALSE(b.e.Send(NuSystemEvent::LeftDown, 100, 50));
    b.graph.count = nullptr;
    EXPECT_FALSE(b.e.Send(NuSystemEvent::LeftDown, 100, 50));
}

TEST(BarGraph, ALeftDragSetsEveryBarPassedFromTheMouseHeight) {
    Bars b(446, 122, 10);  // 400 x 100 pixels at 41, 5: bars of 40 pixels
    const NuRect r = b.e.editor.GetGraphRect();
    ASSERT_EQ(r.right - r.left + 1, 400);
    ASSERT_EQ(r.bottom - r.top + 1, 100);
    EXPECT_TRUE(b.e.Send(NuSystemEvent::LeftDown, r.left + 5, r.top + 10));
    b.e.editor.GetFlags().leftButtonDown = true;
    for (int32_t i = 1; i < 10; ++i)
        EXPECT_TRUE(b.e.Send(NuSystemEvent::MouseMove, r.left + 5 + 40 * i, r.top + 10 * (i + 1)));
    for (int32_t i = 0; i < 10; ++i)
        EXPECT_NEAR(b.values[i], 1.0 - 0.1 * (i + 1), 1e-6) << i;
    EXPECT_EQ(b.Changed(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));

    // Above the area gives Max, below it Min; past the last bar nothing,
    // but the event is still taken.
    EXPECT_TRUE(b.e.Send(NuSystemEvent::MouseMove, r.left + 5, r.top - 20));
    EXPECT_EQ(b.values[0], 1.0f);
    EXPECT_TRUE(b.e.Send(NuSystemEvent::MouseMove, r.left + 45, r.bottom + 20));
    EXPECT_EQ(b.values[1], 0.0f);
    b.e.editor.GetOptions().showZoomerX = false;  // lets the move reach past the zoom gestures
    EXPECT_TRUE(b.e.Send(NuSystemEvent::MouseMove, r.right + 3, r.top));
    EXPECT_EQ(b.values[10], 0.5f);
    // A move without a held button is not the graph's.
    b.e.editor.GetFlags().leftButtonDown = false;
    EXPECT_FALSE(b.graph.ProcessEvent(b.e.editor, [] {
        NuSystemEvent move;
        move.kind = NuSystemEvent::MouseMove;
        return move;
    }()));
}

TEST(BarGraph, ARightClickSetsTheDefault) {
    Bars b(446, 122, 10);
    const NuRect r = b.e.editor.GetGraphRect();
    EXPECT_TRUE(b.e.Send(NuSystemEvent::RightDown, r.left + 85, r.top));
    EXPECT_EQ(b.values[2], 0.0f);
    EXPECT_EQ(b.Changed(), (std::vector<int>{2}));
    EXPECT_TRUE(b.e.Send(NuSystemEvent::RightDown, r.right + 2, r.top)) << "past the bars: taken, nothing set";
    EXPECT_EQ(b.values[10], 0.5f);
}

TEST(BarGraph, BarsAlternateAndStandOnTheDefault) {
    Bars b(446, 122, 4);  // bars of 100 pixels
    b.values[0] = 1.0f;
    b.values[1] = 0.0f;  // equal to Default: a line at the base
    b.values[2] = 0.5f;
    b.values[3] = 0.25f;
    b.e.Paint();
    ASSERT_EQ(b.e.drawer.fills.size(), 4u);
    const NuRect r = b.e.editor.GetGraphRect();
    const NuRect& full = b.e.drawer.fills[0];
    EXPECT_EQ((std::vector<int32_t>{full.left, full.top, full.right, full.bottom}),
              (std::vector<int32_t>{r.left, r.top, r.left + 99, r.bottom})) << "cut to the area";
    const NuRect& line = b.e.drawer.fills[1];
    EXPECT_EQ(line.top, r.bottom);
    EXPECT_EQ(line.bottom, r.bottom);
    EXPECT_EQ(b.e.drawer.fills[2].top, r.bottom - 50);
    const uint8_t a = b.e.drawer.style.alpha;
    EXPECT_EQ(b.e.drawer.fillColors[0].alpha, (a + 1) * 100 >> 8);
    EXPECT_EQ(b.e.drawer.fillColors[1].alpha, (a + 1) * 80 >> 8);
    EXPECT_EQ(b.e.drawer.frames.size(), 4u) << "outlined while it takes input";
    b.graph.SetGraphFlag(NuGraph::kTakesInput, false);
    b.e.Paint();
    EXPECT_TRUE(b.e.drawer.frames.empty());
}

TEST(BarGraph, StepsTakeTheCurrentTypeAndTellTheChangeOwner) {
    NuSignalGenerator generator;
    float steps[NuSignalGenerator::kStepCount] = {};
    int32_t count = 8;
    NuBarGraph<NuStepSequencerGraphBase> graph;
    graph.values = steps;
    graph.count = &count;
    graph.Min = -1.0;
    graph.stepTypeOwner = &generator;
    NuBarItemEvent ownerEvent;
    ItemCounter owner, changes;
    ownerEvent.AddMethodHandler(&owner, &ItemCounter::OnItem);
    graph.stepEventOwner = &ownerEvent;
    graph.OnItemChange.AddMethodHandler(&changes, &ItemCounter::OnItem);
    Editor e(446, 122);  // after the graph, which must outlive it
    e.editor.AddGraph(&graph, false);
    const NuRect r = e.editor.GetGraphRect();

    e.Send(NuSystemEvent::LeftDown, r.left + 60, r.top);  // step 1 at the top
    NuGetEventProcessor().ExecuteEvents();
    EXPECT_EQ(steps[1], 1.0f);
    EXPECT_EQ(generator.StepTypes[1], 0) << "no current type: no type written";
    EXPECT_TRUE(owner.items.empty());

    graph.currentStepType = 5;
    e.Send(NuSystemEvent::RightDown, r.left + 110, r.top);  // step 2 to the default
    NuGetEventProcessor().ExecuteEvents();
    EXPECT_EQ(steps[2], 0.0f);
    EXPECT_EQ(generator.StepTypes[2], 5);
    EXPECT_EQ(owner.items, (std::vector<int>{2}));
    EXPECT_EQ(changes.items, (std::vector<int>{1, 2}));
}
