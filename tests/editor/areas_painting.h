#pragma once
// The visual areas painted as a spectrum view paints them, for the tests
// that look at the result.

#include "ui/draw/bitmap_drawer.h"
#include "ui/graphics/bitmap.h"
#include "ui/graphs/areas_graph.h"
#include "ui/graphs/graph_editor.h"

namespace nu_editor_test {

constexpr int32_t kAreasWidth = 300, kAreasHeight = 150;

// Paints the graph over a graph editor of the target's size
// (kAreasWidth x kAreasHeight); returns the editor's plot rectangle.
inline NuRect PaintAreas(NuAreasGraphT<NuValueFrequencyLog>& graph, NuBitmap& target) {
    NuGraphEditor editor(nullptr, NuString("Graph"));
    editor.SetSize(kAreasWidth, kAreasHeight);
    editor.Layout();
    NuDrawerToNuBitmap drawer(&target);
    graph.Paint(editor, drawer);
    return editor.GetGraphRect();
}

}  // namespace nu_editor_test
