/*
 * Registers one five-point graph as a special parameter of the test product and checks both
 * directions through the adapter. SetUp stores a Configure callback that the product interface
 * runs when InitializeWith makes the product, so it has to be in place by then. Host values travel
 * from SetParameter into the graph's points; graph edits travel from NotifyChange, with the event
 * processor run, to the recording host.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/event_processor.h"
#include "plugin/parameters/parameter_special.h"
#include "tests/effect/effect_fixture.h"
#include "ui/graphs/envelope_graph.h"
#include "ui/window/control.h"

// A real envelope graph in a product's special list: the host writes its
// points, and the graph's own edits reach the host.

namespace {

class EnvelopeGraphSpecial : public NuEffectTest {
protected:
    void SetUp() override {
        NuEffectTest::SetUp();
        const double xs[5] = {0.0, 0.25, 0.5, 0.75, 1.0};
        for (double x : xs)
            graph.GetEnvelope().Points.AddPoint(x, 0.5);
        NuEffectTestProduct::Configure = [this](NuEffectTestProduct& p) {
            NuPluginSpecialParameter record;
            record.kind = NuPluginSpecialParameter::kEnvelopeGraph;
            record.name = NuString("Shape");
            record.object = static_cast<NuSpecialEnvelopeGraph*>(&graph);
            record.data = &graphControl;
            record.order = 2;
            p.GetInformation().specialParameters.Append(record);
        };
    }

    // Declared first: the graph outlives the adapters over it.
    NuEnvelopeGraph graph;
    NuControl editorControl;
    NuControl* graphControl = &editorControl;
};

}  // namespace

TEST_F(EnvelopeGraphSpecial, HostWritesReachThePointsAndTheGraphsEditsReachTheHost) {
    NuTestEffectAdapter adapter(ReducedEdition());
    adapter.InitializeWith();
    NuRecordingHostAdapter host;
    adapter.SetHostAdapter(&host);
    // Point numbers in parameter names start at 1: "Point 2 Y" is Points[1], and "Point 3 Y"
    // further down is Points[2].
    const int32_t y2 = adapter.FindParameterByID(NuString("Shape - Point 2 Y"));
    ASSERT_GE(y2, 0);
    adapter.SetParameter(y2, 0.75);
    EXPECT_DOUBLE_EQ(graph.GetEnvelope().Points[1]->y, 0.75);

    uint32_t local = 0;
    auto* special = dynamic_cast<ParameterSpecialMainBase*>(adapter.FindAutomationAdapter(y2, local));
    ASSERT_NE(special, nullptr);
    special->ConnectEvents();
    // Drops what was recorded so far, so a match below can only come from after this point.
    host.automation.clear();
    graph.GetEnvelope().Points[2]->y = 0.25;
    graph.NotifyChange();
    NuGetEventProcessor().ExecuteEvents();
    bool sentY3 = false;
    const int32_t y3 = adapter.FindParameterByID(NuString("Shape - Point 3 Y"));
    for (const auto& sent : host.automation)
        sentY3 = sentY3 || (sent.first == y3 && sent.second == 0.25);
    EXPECT_TRUE(sentY3);
    // host is declared after adapter and so destroyed first; detaching it keeps the adapter from
    // outliving its host.
    adapter.SetHostAdapter(nullptr);
}
