// The graph editor's Alt double click over a real envelope graph: the view
// zooms out and the envelope still takes the double click.
#include "tests/ui/graphs/envelope_rig.h"
#include "ui/controls/zoomer.h"

using namespace envelope_test;

TEST_F(EnvelopeEditing, AnAltDoubleClickZoomsOutAndReachesTheEnvelope) {
    NuEnvelope& envelope = Envelope();
    envelope.Points.DeleteAll();
    for (const double x : {0.0, 0.5, 1.0})
        envelope.Points.AddPoint(x, 0.5)->Flags |= x == 0.5 ? 0 : NuEnvelopePoint::kFixedX;
    graph.MinPointCount = 0;
    editor->GetZoomerX()->SetRange(0.0, 1.0, 0.25, 0.5, false);
    editor->GetZoomerY()->SetRange(0.0, 1.0, 0.25, 0.5, false);
    editor->OnZoomChange();
    Drain();
    DoubleClick(PX(0.5), PY(0.5), NuSystemEvent::kAlt);
    EXPECT_NEAR(editor->GetZoomerX()->GetPageSize(), 0.5 / 0.8, 1e-12) << "zoomed out";
    EXPECT_NEAR(editor->GetZoomerY()->GetPageSize(), 0.5 / 0.8, 1e-12);
    EXPECT_EQ(Count(), 2) << "and the envelope removed the point under the mouse";
}
