#pragma once
// The areas list: the list box template over the graph's area records.
#include "ui/graphs/areas_graph.h"
#include "ui/lists/list_box.h"

using NuAreasList = NuListBoxT<NuAreasGraphT<NuValueFrequencyLog>::ItemList>;
extern template class NuListBoxT<NuAreasGraphT<NuValueFrequencyLog>::ItemList>;
