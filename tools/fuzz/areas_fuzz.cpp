// libFuzzer target: arbitrary bytes as an XML document read as the visual
// areas' stored form (the product's "Areas" element), then the areas graph
// painted over a graph editor twice, at two sizes. Refusals are
// NuExceptions; a crash, a sanitizer report, a leak, a hang or a check
// state outside 0..3 is a fault.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "core/exception.h"
#include "editor/areas_loading.h"
#include "io/memory_stream.h"
#include "io/xml_item.h"
#include "tools/fuzz/headless_environment.h"
#include "ui/draw/bitmap_drawer.h"
#include "ui/graphics/bitmap.h"
#include "ui/graphs/graph_editor.h"

namespace {

[[noreturn]] void Fault(const char* what) {
    std::fprintf(stderr, "areas_fuzz: %s\n", what);
    std::abort();
}

bool Parse(const uint8_t* data, size_t size, NuXMLItem& root) {
    NuMemoryStream stream;
    stream.AttachData(data, static_cast<int32_t>(size));
    try {
        return root.Load(stream);
    } catch (const NuException&) {
        return false;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (size_t(1) << 20))
        return 0;
    NuXMLItem root;
    if (!Parse(data, size, root))
        return 0;

    static NuFuzzHeadlessEnvironment environment("/tmp/nu-areas-fuzz-XXXXXX");
    NuFrequencyAreasGraph graph;
    try {
        NuLoadAreas(graph, root);
    } catch (const NuException&) {
        return 0;
    }
    for (const NuFrequencyAreasGraph::Item& item : graph.GetItems())
        if (item.enabled > 3)
            Fault("check state outside 0..3");
    // A reload replaces every area.
    const size_t count = graph.GetItems().size();
    NuLoadAreas(graph, root);
    if (graph.GetItems().size() != count)
        Fault("a second load kept areas of the first");

    for (const NuSize area : {NuSize{400, 200}, NuSize{37, 23}}) {
        NuGraphEditor editor(nullptr, NuString("Graph"));
        editor.SetSize(area.width, area.height);
        editor.Layout();
        editor.AddGraph(&graph, false);
        NuBitmap target(area, false);
        NuDrawerToNuBitmap drawer(&target);
        graph.Paint(editor, drawer);
    }
    return 0;
}
