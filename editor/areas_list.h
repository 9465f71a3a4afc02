#pragma once
// The list of the product's visual areas in the areas editor: one row per
// area with a check box for its enabled state and its name. Rows are
// ticked and dragged into a new drawing order; the list never creates or
// deletes an area.

#include "ui/graphs/areas_graph.h"
#include "ui/lists/list_box.h"

class NuControl;

using NuAreasList = NuListBoxT<NuList<NuAreasGraphT<NuValueFrequencyLog>::Item, 2>>;
extern template class NuListBoxT<NuList<NuAreasGraphT<NuValueFrequencyLog>::Item, 2>>;

// The list "ListBox" with the caption "Areas", a child of parent, over the
// graph's own item list: item checks and movable items on, one selection,
// the check box 4 from the row's edge. The list reads and writes the areas
// under its window's GUI lock, never under the graph's mutex.
NuAreasList* NuCreateAreasList(NuControl* parent, NuAreasGraphT<NuValueFrequencyLog>& graph);
