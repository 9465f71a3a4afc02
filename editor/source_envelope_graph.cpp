/*
 * Shows and edits the product's source envelope in place, takes the level range from the product,
 * and refreshes the transform before painting and mouse handling so that pixels map by the current
 * range.
 */
#include "editor/source_envelope_graph.h"

#include "equalizer/product/tonalign_audio_effect_plugin.h"

NuSourceEnvelopeGraph::NuSourceEnvelopeGraph(TonalignAudioEffectPlugin& product) : product_(product) {
    SetPoints(&product.sourceEnvelope, false);
    // The state storage reads and writes the envelope under the same mutex.
    SetLockPointer(&product.GetProductMutex());
    SetGraphFlag(kVisible, product.drawingMode);
}

void NuSourceEnvelopeGraph::GetRanges(double& minX, double& maxX, double& minY, double& maxY) {
    NuEnvelopeGraph::GetRanges(minX, maxX, minY, maxY);
    const double reference = product_.sourceEnvelopeReference;
    // A reference of -60 with an offset of 5 gives levels from -55 to 5; a reference of 0 or more
    // keeps the envelope's own range.
    if (reference < 0.0) {
        minY = reference + product_.sourceEnvelopeOffset;
        maxY = product_.sourceEnvelopeOffset;
    }
}

void NuSourceEnvelopeGraph::Paint(NuGraphEditor& editor, NuDrawer& drawer) {
    UpdateTransform(editor);
    NuEnvelopeGraph::Paint(editor, drawer);
}

bool NuSourceEnvelopeGraph::ProcessEvent(NuGraphEditor& editor, const NuSystemEvent& event) {
    UpdateTransform(editor);
    return NuEnvelopeGraph::ProcessEvent(editor, event);
}
