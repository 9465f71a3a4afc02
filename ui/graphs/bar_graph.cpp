#include "ui/graphs/bar_graph.h"

#include "audio/signal_generator.h"
#include "ui/graphs/graph_editor.h"

void NuStepSequencerGraphBase::SetStep(int32_t index, double value) { values[index] = static_cast<float>(value); }

template <class Base>
NuBarGraph<Base>::~NuBarGraph() = default;

template <class Base>
void NuBarGraph<Base>::Paint(NuGraphEditor& editor, NuDrawer& drawer) {
    PaintBars(editor, drawer);
}

template <class Base>
void NuBarGraph<Base>::PaintBars(NuGraphEditor&, NuDrawer&) {}

template <class Base>
bool NuBarGraph<Base>::ProcessEvent(NuGraphEditor&, const NuSystemEvent&) {
    return false;
}

template <class Base>
bool NuBarGraph<Base>::GetGeometry(NuGraphEditor&, Geometry&) const {
    return false;
}

template <class Base>
int32_t NuBarGraph<Base>::ValuePixel(NuGraphEditor&, const Geometry&, double) const {
    return 0;
}

template <class Base>
void NuBarGraph<Base>::SetBar(NuGraphEditor&, int32_t, double) {}

template class NuBarGraph<NuBarGraphArrayWithCountBase<float, 256>>;
template class NuBarGraph<NuStepSequencerGraphBase>;
