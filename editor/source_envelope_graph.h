#pragma once
// The draw-mode graph: the product's hand-drawn source curve, edited in
// place under the product mutex and shown while the draw mode is on. Its
// level range runs from the analyser's display resolution (taken when the
// draw mode starts) to 0 dB, so it lines up with the analyser's curves.

#include "ui/graphs/envelope_graph.h"

class TonalignAudioEffectPlugin;

class NuSourceEnvelopeGraph : public NuEnvelopeGraph {
public:
    explicit NuSourceEnvelopeGraph(TonalignAudioEffectPlugin& product);

    // The envelope's frequency range; levels from the product's reference
    // (plus its offset) to the offset, or the envelope's own range before
    // the draw mode first started.
    void GetRanges(double& minX, double& maxX, double& minY, double& maxY) override;
    // The range changes when the draw mode starts; painting and the mouse
    // map with the current one even before the viewer is laid out again.
    void Paint(NuGraphEditor& editor, NuDrawer& drawer) override;
    bool ProcessEvent(NuGraphEditor& editor, const NuSystemEvent& event) override;

private:
    TonalignAudioEffectPlugin& product_;
};
