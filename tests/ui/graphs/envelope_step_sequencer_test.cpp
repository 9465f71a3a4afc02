// The envelope point menu's "Step sequencer" through the real installation:
// the step sequencer window opens modally over the menu on the graph's step
// memory, and OK leaves its steps as "Stairs" points.
#include <gtest/gtest.h>

#include <vector>

#include "tests/ui/graphs/envelope_rig.h"
#include "ui/graphs/envelope_graph_menu.h"
#include "ui/graphs/step_sequencer_editor.h"

using envelope_test::Drain;
using envelope_test::EnvelopeEditing;

namespace {

// Four steps 0, 0.25, 0.5, 0.75, and what the window was opened with.
struct Seen {
    int32_t count = 0;
    double min = 0.0;
    double max = 0.0;
};

void FourSteps(NuWindow& window, void* context) {
    auto& editor = dynamic_cast<NuStepSequencerEditor&>(window);
    auto* seen = static_cast<Seen*>(context);
    seen->count = *editor.GetSteps().GetCountPointer();
    seen->min = editor.Min;
    seen->max = editor.Max;
    *editor.GetSteps().GetCountPointer() = 4;
    for (int32_t i = 0; i < 4; ++i)
        editor.GetSteps().GetValues()[i] = 0.25f * float(i);
    editor.OnCountChange();
}

}  // namespace

TEST_F(EnvelopeEditing, TheMenusStepSequencerIsTheStepSequencerWindow) {
    NuInstallEnvelopeStepSequencer(true);
    Envelope().Points.DeleteAll();
    Envelope().Points.AddPoint(0.0, 0.5);
    Envelope().Points.AddPoint(1.0, 0.5);
    std::vector<NuEnvelopePoint*> points{&Point(0), &Point(1)};
    Seen seen;
    NuModalScript script;
    script.Click(NuString("EnvelopeMenu"), NuString("StepSequencer"))
        .Call(NuString("Step sequencer"), FourSteps, &seen)
        .Click(NuString("Step sequencer"), NuString("okbutton"));
    {
        NuEnvelopeGraphMenu menu(*editor, graph, 100, 100, points, true);
        menu.ExecuteMenu();
    }
    Drain();
    NuInstallEnvelopeStepSequencer(false);
    EXPECT_EQ(NuEnvelopeGraphMenu::GetStepSequencerRunner(), nullptr);
    EXPECT_TRUE(script.IsDone());
    EXPECT_EQ(seen.count, 8) << "a fresh graph starts with eight steps";
    EXPECT_EQ(seen.min, Envelope().MinY);
    EXPECT_EQ(seen.max, Envelope().MaxY);
    ASSERT_EQ(Count(), 4);
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(Point(i).x, 0.25 * i);
        EXPECT_DOUBLE_EQ(Point(i).y, 0.25 * i);
        EXPECT_EQ(Point(i).Type, NuEnvelopePoint::kTypeStairs);
    }
}
