#include "ui/graphs/areas_graph.h"

#include "ui/graphs/graph_editor.h"
#include "ui/values/unit_values.h"

template <class V>
NuAreasGraphT<V>::NuAreasGraphT() = default;

template <class V>
NuAreasGraphT<V>::~NuAreasGraphT() = default;

template <class V>
void NuAreasGraphT<V>::Paint(NuGraphEditor&, NuDrawer&) {}

template <class V>
double NuAreasGraphT<V>::NormalisedPosition(double value) const {
    return value;
}

template class NuAreasGraphT<NuValueFrequencyLog>;
