#include "ui/graphs/line_graph.h"

#include "ui/graphs/graph_editor.h"

template <class Base>
void NuLineGraphVertical<Base>::Paint(NuGraphEditor&, NuDrawer&) {}

template <class Base>
bool NuLineGraphVertical<Base>::ProcessEvent(NuGraphEditor&, const NuSystemEvent&) {
    return false;
}

template <class Base>
int32_t NuLineGraphVertical<Base>::GetCursor(NuGraphEditor&, int32_t, int32_t) {
    return NuGraph::kNoCursor;
}

template <class Base>
int32_t NuLineGraphVertical<Base>::LinePixel() {
    return 0;
}

template class NuLineGraphVertical<NuGraphWithRangesBase<0, 1, 0, 1>>;

double NuLineGraphVerticalLogFrequency::ValueToPosition(double value) { return value; }
double NuLineGraphVerticalLogFrequency::PositionToValue(double position) { return position; }
