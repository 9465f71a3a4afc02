// libFuzzer target: arbitrary bytes as an XML document read as the visual
// areas' stored form (the product's "Areas" element), stored again and
// read back, then the areas graph painted over a graph editor twice, at two
// sizes. Refusals are NuExceptions; a crash, a sanitizer report, a leak, a
// hang, a loaded value out of its range or a stored form that does not
// read back as itself is a fault.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/exception.h"
#include "io/memory_stream.h"
#include "io/xml_item.h"
#include "tools/fuzz/areas_checks.h"
#include "tools/fuzz/headless_environment.h"
#include "ui/draw/bitmap_drawer.h"
#include "ui/graphics/bitmap.h"
#include "ui/graphs/areas_graph.h"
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

std::string Text(const NuXMLItem& item) {
    NuMemoryStream stream;
    item.Save(stream, true);
    return std::string(reinterpret_cast<const char*>(stream.GetData()), static_cast<size_t>(stream.GetLength()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (size_t(1) << 20))
        return 0;
    NuXMLItem root;
    if (!Parse(data, size, root))
        return 0;

    static NuFuzzHeadlessEnvironment environment("areas");
    using Graph = NuAreasGraphT<NuValueFrequencyLog>;
    Graph graph;
    try {
        graph.Serialize(NuStoreContext(false, &root));
    } catch (const NuException&) {
        return 0;
    }
    if (const char* problem = nu_areas_fuzz::OutOfRange(graph))
        Fault(problem);
    // A reload replaces every area, and what is stored reads back as itself.
    const int32_t count = graph.GetItems().GetCount();
    NuXMLItem stored(NuString("Areas"));
    graph.Serialize(NuStoreContext(true, &stored));
    graph.Serialize(NuStoreContext(false, &stored));
    if (graph.GetItems().GetCount() != count)
        Fault("a second load kept areas of the first");
    NuXMLItem again(NuString("Areas"));
    graph.Serialize(NuStoreContext(true, &again));
    if (Text(stored) != Text(again))
        Fault("the stored form changed on a reload");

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
