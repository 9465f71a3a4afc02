/*
 * Applies one preset body to an areas graph through its editor's preset manager and aborts when a
 * rule is broken. The graph and the editor last across calls, so each body lands on whatever the
 * bodies before it left. LoadAreas first takes the stored text of the graph. A refused body is
 * then judged by that text alone, while an accepted one has its queued events run before the
 * ranges, the editor's bindings and a round trip through a second graph are checked.
 */
#include "tools/fuzz/areas_presets_fuzz_part.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/event_processor.h"
#include "core/exception.h"
#include "editor/areas_editor.h"
#include "io/memory_stream.h"
#include "io/xml_item.h"
#include "tools/fuzz/headless_environment.h"
#include "ui/controls/tracker.h"

namespace {

using Graph = NuAreasGraphT<NuValueFrequencyLog>;

[[noreturn]] void Fault(const char* what) {
    std::fprintf(stderr, "areas presets fuzz: %s\n", what);
    std::abort();
}

// Two graphs are compared by this text, so a difference shows only in what Serialize writes.
std::string Stored(Graph& graph) {
    NuXMLItem element(NuString("Areas"));
    graph.Serialize(NuStoreContext(true, &element));
    NuMemoryStream out;
    element.Save(out, false, NuString("utf-8"));
    return std::string(reinterpret_cast<const char*>(out.GetData()), static_cast<size_t>(out.GetLength()));
}

bool InFrequencyRange(const NuValueFrequencyLog& value) {
    const double v = value.GetValue();
    return std::isfinite(v) && v >= value.GetMinimum() && v <= value.GetMaximum();
}

void CheckRanges(Graph& graph) {
    if (graph.RowHeight < 2 || graph.RowHeight > 64)
        Fault("row height outside 2..64");
    // Written as a negated range so that a NaN, for which both comparisons are false, also ends
    // here.
    if (!(graph.Alpha >= 0.0 && graph.Alpha <= 1.0))
        Fault("opacity outside 0..1");
    for (Graph::Item* item : graph.GetItems()) {
        if (item == nullptr)
            Fault("an empty area slot");
        if (item->row < 0 || item->row > 16 || item->height < 1 || item->height > 16)
            Fault("row or height outside the editor's ranges");
        if (!InFrequencyRange(item->minimum) || !InFrequencyRange(item->maximum))
            Fault("a frequency outside 20 Hz..20 kHz");
        if (item->GetCheck() > 3)
            Fault("check state outside 0..3");
    }
}

// The properties show the list's current area and no other.
void CheckShown(NuAreasEditor& editor) {
    Graph& graph = editor.GetGraph();
    const int32_t count = graph.GetItems().GetCount();
    const int32_t current = editor.GetList()->GetCurrentIndex();
    if (count == 0) {
        // With no area left, the controls must have let go of the removed item: a null tracker
        // value and a row value on its own storage.
        if (editor.GetMinTracker()->GetValue() != nullptr || !editor.GetRowValue().IsOwnStorage())
            Fault("a control kept an area after the last one went");
        return;
    }
    if (current < 0 || current >= count)
        Fault("current index outside the areas");
    Graph::Item* item = graph.GetItems()[current];
    // Addresses are compared, not values, since two areas may hold equal numbers and hide a
    // control bound to the wrong one.
    if (editor.GetMinTracker()->GetValue() != &item->minimum || editor.GetRowValue().GetVariable() != &item->row ||
        editor.GetHeightValue().GetVariable() != &item->height)
        Fault("the properties do not show the current area");
}

NuAreasEditor* gEditor = nullptr;
Graph* gGraph = nullptr;

}  // namespace

namespace NuAreasPresetsFuzz {

void LoadAreas(NuXMLItem& body) {
    static NuFuzzHeadlessEnvironment environment("areas-presets");
    // The environment above must exist before the editor, and the graph before the editor that
    // refers to it.
    if (gEditor == nullptr) {
        gGraph = new Graph();
        gEditor = new NuAreasEditor(nullptr, NuString(NuAreasEditing::kWindowIdentifier), *gGraph);
    }
    const std::string before = Stored(*gGraph);
    try {
        if (!gEditor->GetPresetManager().LoadPresetItem(body, nullptr))
            Fault("the areas refused a body without an error");
    } catch (const NuException&) {
        if (Stored(*gGraph) != before)
            Fault("a refused body changed the areas");
        return;
    }
    // Must run before CheckShown, which looks at the editor's controls as they stand once the
    // queued events are done.
    NuGetEventProcessor().ExecuteEvents();
    CheckRanges(*gGraph);
    CheckShown(*gEditor);

    // What the areas store reads back to the same areas (in other areas:
    // the editor shows these).
    NuXMLItem element(NuString("Areas"));
    gGraph->Serialize(NuStoreContext(true, &element));
    Graph copy;
    copy.Serialize(NuStoreContext(false, &element));
    if (Stored(copy) != Stored(*gGraph))
        Fault("the stored form does not read back to itself");
}

}  // namespace NuAreasPresetsFuzz
